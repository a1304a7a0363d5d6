/*
 * Checks where a segment enters a box and which points the box contains. Boxes are built by
 * setting the size first and then the centre.
 */
#include "core/aabb.h"

#include <gtest/gtest.h>

#include <vector>

namespace t2 {
namespace {

// Here x and y are the centre, not a corner.
AABB BoxAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  AABB box;
  box.Init(w, h);
  box.Set(Vector(x, y));
  return box;
}

TEST(SegmentAgainstBox, HitsOnlyWhenEnteringTheBox) {
  AABB box = BoxAt(0, 0, 100, 100);  // -50..50 on both axes
  struct Case { Vector start, end; bool hit; Vector entry; const char* what; };
  // In the last case the line rises 1 over 200, so at x = -50 it is at y = 25.25, which becomes
  // 25.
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
    // A start value no case expects, so a hit that leaves the point unwritten fails.
    Vector hit(999, 999);
    EXPECT_EQ(box.CheckLineIntersect(c.start, c.end, hit), c.hit) << c.what;
    if (c.hit) {
      EXPECT_TRUE(hit.Equal(c.entry)) << c.what << " at " << hit.ToString();
    }
  }
}

TEST(SegmentAgainstBox, InRectIncludesTheBorder) {
  // The box covers x -10..30 and y 15..25, so x = 31 and y = 14 are each one unit outside.
  AABB box = BoxAt(10, 20, 41, 10);  // half width 20 (truncated), half height 5
  EXPECT_EQ(box._halfWidth, 20);
  EXPECT_TRUE(box.InRect(Vector(30, 25)));
  EXPECT_FALSE(box.InRect(Vector(31, 25)));
  EXPECT_FALSE(box.InRect(Vector(10, 14)));
}

}  // namespace
}  // namespace t2
