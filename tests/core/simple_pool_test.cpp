/*
 * Runs the same ownership checks on the plain and the synchronised pool, then loads the
 * synchronised one from several threads. Objects move out through Acquire and back through
 * Release, last in, first out, and a new one is made when the stack is empty.
 */
#include "core/simple_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Item { int payload = 0; };

template <typename P>
class StackPools : public ::testing::Test {};
using PoolTypes = ::testing::Types<SimplePool<Item>, SimpleSyncPool<Item>>;
// Each TYPED_TEST below is built once per listed pool, so both must keep the same behaviour.
TYPED_TEST_SUITE(StackPools, PoolTypes);

TYPED_TEST(StackPools, LastReleasedComesBackFirst) {
  TypeParam pool;
  auto a = std::make_unique<Item>();
  auto b = std::make_unique<Item>();
  Item* ra = a.get();
  Item* rb = b.get();
  pool.Release(std::move(a));
  pool.Release(std::move(b));
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Acquire().get(), rb);
  EXPECT_EQ(pool.Acquire().get(), ra);
  EXPECT_EQ(pool.Count(), 0);
}

TYPED_TEST(StackPools, AnEmptyPoolMakesANewObjectEachTime) {
  TypeParam pool;
  auto x = pool.Acquire();
  auto y = pool.Acquire();
  ASSERT_NE(x, nullptr);
  EXPECT_NE(x.get(), y.get());
}

TYPED_TEST(StackPools, ReleasingTwiceIsRefused) {
  TypeParam pool;
  auto a = std::make_unique<Item>();
  Item* raw = a.get();
  pool.Release(std::move(a));
  EXPECT_THROW(pool.Release(std::unique_ptr<Item>(raw)), std::logic_error);
  EXPECT_THROW(pool.Release(nullptr), std::invalid_argument);
  // Neither the repeated object nor the null was stored.
  EXPECT_EQ(pool.Count(), 1);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

TEST(SimpleSyncPool, ManyThreadsNeverShareAnObject) {
  SimpleSyncPool<Item> pool;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool] {
      for (int i = 0; i < 2000; ++i) {
        auto item = pool.Acquire();
        item->payload++;
        pool.Release(std::move(item));
      }
    });
  }
  for (auto& t : threads) t.join();
  // A new object is made only when the stack is empty, and each thread holds one at a time, so
  // four threads never need more than four.
  EXPECT_LE(pool.Count(), 4);
  int total = 0;
  while (pool.Count() > 0) total += pool.Acquire()->payload;
  // The payload is raised without a lock, so two threads holding one object could lose counts.
  // With exclusive use, 4 threads times 2000 rounds leave 8000 spread over the pooled objects.
  EXPECT_EQ(total, 8000);
}

}  // namespace
