/*
 * Checks whether two segments cross and at which point.
 */
#include "core/line_segments.h"

#include <gtest/gtest.h>

#include <vector>

namespace t2 {
namespace {

TEST(SegmentAgainstSegment, CrossingsParallelsAndEnds) {
  // The first segment runs from p0 to p1, the second from p2 to p3. Touching at an end counts as a
  // hit, but x = 5 is out of reach for a segment stopping at 4.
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

}  // namespace
}  // namespace t2
