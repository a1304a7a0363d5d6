/*
 * Checks a pool that hands out ids from 1 up to the Init count in queue order. Released ids join
 * the back of the queue, and an empty pool gives -1.
 */
#include "core/id_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(IdPool, HandsOutIdsFirstInFirstOut) {
  IdPool pool;
  pool.Init(3);
  EXPECT_EQ(pool.Acquire(), 1);
  EXPECT_EQ(pool.Acquire(), 2);
  EXPECT_EQ(pool.Acquire(), 3);
  EXPECT_EQ(pool.Acquire(), -1);
  pool.Release(2);
  pool.Release(1);
  EXPECT_EQ(pool.Acquire(), 2);
  EXPECT_EQ(pool.Acquire(), 1);
}

// Ids 2 to 511 are still waiting when 1 comes back, so 1 is handed out last.
TEST(IdPool, AFreedIdWaitsBehindTheOthers) {
  IdPool pool;
  pool.Init(511);
  int32_t first = pool.Acquire();
  pool.Release(first);
  for (int32_t expected = 2; expected <= 511; ++expected) ASSERT_EQ(pool.Acquire(), expected);
  EXPECT_EQ(pool.Acquire(), first);
}

TEST(IdPool, IdsReleasedPastTheRoomOfAWrappedQueueKeepTheirOrder) {
  IdPool pool;
  pool.Init(3);
  EXPECT_EQ(pool.Acquire(), 1);
  EXPECT_EQ(pool.Acquire(), 2);
  // The waiting ids now wrap round the queue's room before it has to grow.
  for (int32_t id : {7, 8, 1, 9, 2, 10}) pool.Release(id);
  // Id 3 was still waiting and six were released. Ids above the Init count are accepted too.
  EXPECT_EQ(pool.Count(), 7);
  for (int32_t expected : {3, 7, 8, 1, 9, 2, 10}) EXPECT_EQ(pool.Acquire(), expected);
  EXPECT_EQ(pool.Acquire(), -1);
}

TEST(IdPool, InitBelowOneAddsNothing) {
  IdPool pool;
  pool.Init(0);
  EXPECT_EQ(pool.Acquire(), -1);
}

TEST(IdPool, AnIdReleasedTwiceIsRefusedSoItHasOneOwner) {
  IdPool pool;
  pool.Init(2);
  int32_t id = pool.Acquire();
  pool.Release(id);
  EXPECT_THROW(pool.Release(id), std::logic_error);
  EXPECT_THROW(pool.Release(2), std::logic_error);  // never handed out
  EXPECT_THROW(pool.Release(-1), std::invalid_argument);
  // The refused releases must leave the queue unchanged: 2 still waits, followed by the returned
  // 1.
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Acquire(), 2);
  EXPECT_EQ(pool.Acquire(), 1);
  EXPECT_EQ(pool.Acquire(), -1);
}

}  // namespace
