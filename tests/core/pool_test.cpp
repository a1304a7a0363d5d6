/*
 * Hands objects out of a registry that keeps one stack per type, and checks ownership as they go
 * back. Acquire is what registers a type, so it has to come before the first Release of that type.
 * Most tests use their own Pool, so their counts do not depend on the process-wide instance.
 */
#include "core/pool.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace t2 {
namespace {

struct Shell { int value = 0; };
struct Order { int id = 7; };

TEST(PoolRegistry, AcquireRegistersAndReleaseReturnsTheSameObject) {
  Pool pool;
  std::unique_ptr<Shell> fresh = pool.Acquire<Shell>();
  ASSERT_NE(fresh, nullptr);
  Shell* raw = fresh.get();
  pool.Release(std::move(fresh));
  EXPECT_EQ(pool.Count<Shell>(), 1);
  EXPECT_EQ(pool.Acquire<Shell>().get(), raw);
}

TEST(PoolRegistry, OneStackPerTypeAndClearKeepsThePoolsRegistered) {
  Pool pool;
  auto shell = pool.Acquire<Shell>();
  auto order = pool.Acquire<Order>();
  pool.Release(std::move(shell));
  pool.Release(std::move(order));
  EXPECT_EQ(pool.Count<Shell>(), 1);
  EXPECT_EQ(pool.Count<Order>(), 1);
  pool.Clear();
  EXPECT_EQ(pool.Count<Shell>(), 0);
  EXPECT_EQ(pool.Count<Order>(), 0);
  // Clear drops the stored objects but not the type's registration, so this Release needs no new
  // Acquire.
  EXPECT_NO_THROW(pool.Release(std::make_unique<Shell>()));
  EXPECT_EQ(pool.Count<Shell>(), 1);
}

TEST(PoolRegistry, ReleasingATypeNeverAcquiredIsAMissingKey) {
  Pool pool;
  EXPECT_THROW(pool.Release(std::make_unique<Order>()), std::out_of_range);
}

TEST(PoolRegistry, AnObjectReleasedTwiceIsRefusedAndHandedOutOnce) {
  Pool pool;
  auto first = pool.Acquire<Shell>();
  Shell* raw = first.get();
  pool.Release(std::move(first));
  // Wraps the same address in a second owner. Had the pool stored it again, the two Acquire calls
  // below would both return raw.
  EXPECT_THROW(pool.Release(std::unique_ptr<Shell>(raw)), std::logic_error);
  EXPECT_EQ(pool.Count<Shell>(), 1);
  auto a = pool.Acquire<Shell>();
  auto b = pool.Acquire<Shell>();
  EXPECT_EQ(a.get(), raw);
  EXPECT_NE(b.get(), raw);
}

TEST(PoolRegistry, InstanceIsOneProcessWideRegistry) { EXPECT_EQ(&Pool::Instance(), &Pool::Instance()); }

}  // namespace
}  // namespace t2
