// Map-space and engine-space conversions.
#include <gtest/gtest.h>

#include "client/battle/view_common.h"

namespace {

// Halves go to the even neighbour on both sides of zero: 12.5 to 12, -12.5 to -12.
TEST(ViewCommonTest, HundredthsRoundHalvesToEven) {
  const struct {
    float v;
    int32_t expected;
  } cases[] = {{0.125f, 12}, {0.375f, 38}, {-0.125f, -12}, {1.5f, 150}, {-24.5f, -2450}, {0.004f, 0}};
  for (const auto& c : cases) EXPECT_EQ(ViewCommon::ToInt100(c.v), c.expected) << c.v;
}

TEST(ViewCommonTest, MapPositionsBecomeGroundPointsAndBack) {
  const t2::engine::Vec3 p = ViewCommon::ToVector3(t2::Vector(-1450, 250), 0);
  EXPECT_FLOAT_EQ(p.x, -14.5f);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 2.5f);
  // Beside a Vector the height is in hundredths, so 50 is 0.5; beside two separate coordinates it
  // is already in engine units.
  EXPECT_FLOAT_EQ(ViewCommon::ToVector3(t2::Vector(0, 0), 50).y, 0.5f);
  const t2::engine::Vec3 q = ViewCommon::ToVector3(150, -250, 0.01f);
  EXPECT_FLOAT_EQ(q.y, 0.01f);
  EXPECT_FLOAT_EQ(q.z, -2.5f);
  // The way back reads x and z and ignores the height.
  const t2::Vector back = ViewCommon::ToT2Vector(p);
  EXPECT_EQ(back._x, -1450);
  EXPECT_EQ(back._y, 250);
}

}  // namespace
