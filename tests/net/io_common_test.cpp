/*
 * Pins down the helpers for directions, counted in hundredths of a degree, and for layer masks,
 * using small tables of inputs and results.
 */
#include "net/io_common.h"

#include <gtest/gtest.h>

namespace {

TEST(IoCommonTest, DirectionsAboveDirMaxAreInvalid) {
  const struct {
    int32_t direction;
    bool valid;
  } cases[] = {{0, true}, {35999, true}, {36000, true}, {36001, false}, {65535, false},
               {-1, true}};
  // Only the upper end is checked: 36000 still passes, and so does -1.
  for (const auto& c : cases) EXPECT_EQ(IoCommon::IsValidDirection(c.direction), c.valid) << c.direction;
}

TEST(IoCommonTest, ToDirectionTruncatesToWholeDegrees) {
  const struct {
    int32_t rotation;
    uint16_t degrees;
  } cases[] = {{35999, 359}, {99, 0}, {100, 1}, {18050, 180}, {0, 0}};
  // Divides by 100 and drops the rest, so 18050 gives 180 and 99 gives 0.
  for (const auto& c : cases) EXPECT_EQ(IoCommon::ToDirection(c.rotation), c.degrees) << c.rotation;
  EXPECT_EQ(IoCommon::FromDirection(12345), 12345);
}

TEST(IoCommonTest, EnemyMasksLeaveOutOwnLayerConcealmentAndForTargetsTheNeutralLayer) {
  const struct {
    uint8_t side;
    int32_t obstacleMask;
    int32_t enemyMask;
  } cases[] = {
      {0, ~(1 | 65536), ~(1 | 65536)},
      {1, ~(2 | 65536), ~(2 | 1 | 65536)},
      {2, ~(4 | 65536), ~(4 | 1 | 65536)},
      // A side beyond the word has no layer bit of its own.
      {40, ~65536, ~(1 | 65536)},
  };
  // For side 1 the obstacle mask drops bit 1 << 1 = 2 and the concealment bit 65536. The target
  // mask drops the neutral bit 1 as well.
  for (const auto& c : cases) {
    EXPECT_EQ(IoCommon::GetEnemyObstacleLayerMask(c.side), c.obstacleMask) << int{c.side};
    EXPECT_EQ(IoCommon::GetEnemyLayerMask(c.side), c.enemyMask) << int{c.side};
  }
  EXPECT_EQ(IoCommon::ALL_OBSTACLE_MASK, ~IoCommon::CONCEAL_MASK);
}

}  // namespace
