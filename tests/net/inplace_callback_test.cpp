/*
 * Checks who owns the callable inside InplaceCallback by counting the references to a captured
 * shared_ptr. The count stays at 2 through both moves, so a moved-from callback keeps no copy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "net/inplace_callback.h"

namespace {

TEST(InplaceCallbackTest, MovesCarryTheCallableAndItsCapturesEndExactlyOnce) {
  auto held = std::make_shared<int>(0);
  {
    InplaceCallback<48> a = [held] { ++*held; };
    EXPECT_EQ(held.use_count(), 2);
    InplaceCallback<48> b = std::move(a);
    EXPECT_FALSE(a);
    b();
    InplaceCallback<48> c;
    c = std::move(b);
    c();
    EXPECT_EQ(*held, 2);
    EXPECT_EQ(held.use_count(), 2);
    c = nullptr;
    EXPECT_EQ(held.use_count(), 1);
    c = [held] { *held += 10; };
    // The first lambda is replaced before it is called, so only 100 is added and the total ends at
    // 2 + 100 = 102.
    c = [held] { *held += 100; };  // the replaced callable lets go of its captures
    EXPECT_EQ(held.use_count(), 2);
    c();
  }
  EXPECT_EQ(*held, 102);
  EXPECT_EQ(held.use_count(), 1);
}

TEST(InplaceCallbackTest, CallingAnEmptyCallbackThrowsAsAFunctionTypeDoes) {
  InplaceCallback<16> empty;
  EXPECT_THROW(empty(), std::bad_function_call);
}

}  // namespace
