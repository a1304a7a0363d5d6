#include "core/liang_barsky.h"

#include <gtest/gtest.h>

#include "core/aabb.h"

namespace t2 {
namespace {

TEST(SegmentAgainstBox, EntryPointRoundsHalvesToEven) {
  // Box left side at x = 1: entry parameter 1/2 along dy = 5 gives 2.5 -> 2; dy = 7 gives 3.5 -> 4.
  AABB box;
  box._minX = 1; box._maxX = 10; box._minY = -100; box._maxY = 100;
  Vector hit;
  ASSERT_TRUE(LiangBarsky::CheckIntersect(Vector(0, 0), 2, 5, box, hit));
  EXPECT_TRUE(hit.Equal(Vector(1, 2))) << hit.ToString();
  ASSERT_TRUE(LiangBarsky::CheckIntersect(Vector(0, 0), 2, 7, box, hit));
  EXPECT_TRUE(hit.Equal(Vector(1, 4))) << hit.ToString();
}

}  // namespace
}  // namespace t2
