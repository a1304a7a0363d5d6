#include "core/liang_barsky.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/aabb.h"
#include "core/line_segments.h"
#include "core/obb.h"

namespace t2 {
namespace {

AABB BoxAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  AABB box;
  box.Init(w, h);
  box.Set(Vector(x, y));
  return box;
}

TEST(SegmentAgainstBox, HitsOnlyWhenEnteringTheBox) {
  AABB box = BoxAt(0, 0, 100, 100);  // -50..50 on both axes
  struct Case { Vector start, end; bool hit; Vector entry; const char* what; };
  std::vector<Case> cases{
      {{-200, 0}, {200, 0}, true, {-50, 0}, "straight through"},
      {{-200, 0}, {0, 0}, true, {-50, 0}, "ends inside"},
      {{0, 0}, {200, 0}, false, {}, "starts inside"},
      {{-50, 10}, {100, 10}, true, {-50, 10}, "starts on the entering border"},
      {{10, 10}, {10, 10}, false, {}, "zero length inside"},
      {{-200, 60}, {200, 60}, false, {}, "passes above"},
      {{-200, 0}, {-60, 0}, false, {}, "stops short"},
      {{-150, -150}, {150, 150}, true, {-50, -50}, "diagonal through a corner"},
      {{-100, 25}, {100, 26}, true, {-50, 25}, "entry rounded"},
  };
  for (const Case& c : cases) {
    Vector hit(999, 999);
    EXPECT_EQ(box.CheckLineIntersect(c.start, c.end, hit), c.hit) << c.what;
    if (c.hit) {
      EXPECT_TRUE(hit.Equal(c.entry)) << c.what << " at " << hit.ToString();
    }
  }
}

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

TEST(SegmentAgainstBox, InRectIncludesTheBorder) {
  AABB box = BoxAt(10, 20, 41, 10);  // half width 20 (truncated), half height 5
  EXPECT_EQ(box._halfWidth, 20);
  EXPECT_TRUE(box.InRect(Vector(30, 25)));
  EXPECT_FALSE(box.InRect(Vector(31, 25)));
  EXPECT_FALSE(box.InRect(Vector(10, 14)));
}

TEST(SegmentAgainstSegment, CrossingsParallelsAndEnds) {
  struct Case { Vector p0, p1, p2, p3; bool hit; Vector at; const char* what; };
  std::vector<Case> cases{
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}, "X"},
      {{0, 0}, {10, 0}, {10, -5}, {10, 5}, true, {10, 0}, "touches at the end"},
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {}, "parallel"},
      {{0, 0}, {0, 0}, {0, -5}, {0, 5}, false, {}, "degenerate"},
      {{0, 0}, {4, 0}, {5, -5}, {5, 5}, false, {}, "would cross beyond the end"},
  };
  for (const Case& c : cases) {
    Vector hit;
    EXPECT_EQ(LineSegments::CheckIntersect(c.p0, c.p1, c.p2, c.p3, hit), c.hit) << c.what;
    if (c.hit) {
      EXPECT_TRUE(hit.Equal(c.at)) << c.what << " at " << hit.ToString();
    }
  }
}

TEST(OrientedBox, CornersInsideAndNearestCrossing) {
  OBB box;
  box.Init(200, 100);
  box.Set(Vector(0, 0), 0);
  // Half diagonal 111 (integer root) at 2656 (lower arctangent index): the corners come out
  // one unit short in x, exactly as every build computes them.
  EXPECT_TRUE(box.A().Equal(Vector(99, 50))) << box.A().ToString();
  EXPECT_TRUE(box.B().Equal(Vector(-99, 50))) << box.B().ToString();
  EXPECT_TRUE(box.C().Equal(Vector(-99, -50))) << box.C().ToString();
  EXPECT_TRUE(box.D().Equal(Vector(99, -50))) << box.D().ToString();
  EXPECT_TRUE(box.InRect(Vector(0, 0)));
  EXPECT_TRUE(box.InRect(Vector(99, 49)));
  EXPECT_FALSE(box.InRect(Vector(0, 60)));
  Vector hit;
  ASSERT_TRUE(box.CheckLineIntersect(Vector(-300, 0), Vector(300, 0), hit));
  EXPECT_TRUE(hit.Equal(Vector(-99, 0))) << hit.ToString();
  EXPECT_FALSE(box.CheckLineIntersect(Vector(-300, 80), Vector(300, 80), hit));

  box.Set(Vector(0, 0), 9000);  // turned a quarter: now 100 wide and 200 high
  EXPECT_TRUE(box.InRect(Vector(0, 99)));
  EXPECT_FALSE(box.InRect(Vector(99, 0)));
}

}  // namespace
}  // namespace t2
