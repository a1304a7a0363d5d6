/*
 * Checks single points on the curve and the sampled list built from a row of control points. The
 * first and last control points only shape the curve, which runs between the inner ones.
 */
#include "core/catmull_rom_spline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using P = CatmullRomSpline::Point;

// Parameter 0 must give p1 and parameter 1 must give p2.
TEST(CatmullRomSpline, CurvePassesThroughTheInnerPoints) {
  P p0{0, 0}, p1{1, 2}, p2{3, 5}, p3{4, 4};
  P start = CatmullRomSpline::PointOnCurve(p0, p1, p2, p3, 0);
  P end = CatmullRomSpline::PointOnCurve(p0, p1, p2, p3, 1);
  EXPECT_FLOAT_EQ(start.x, 1);
  EXPECT_FLOAT_EQ(start.y, 2);
  EXPECT_FLOAT_EQ(end.x, 3);
  EXPECT_FLOAT_EQ(end.y, 5);
  // Evenly spaced points on a line stay on it at the midpoint.
  P mid = CatmullRomSpline::PointOnCurve({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, 1.5f);
  EXPECT_FLOAT_EQ(mid.y, 1.5f);
}

TEST(CatmullRomSpline, GenerateSamplesByTheInnerXSpan) {
  std::vector<P> points{{0, 0}, {10, 0}, {13.9f, 0}, {20, 0}, {22, 0}};
  auto samples = CatmullRomSpline::Generate(points);
  ASSERT_TRUE(samples.has_value());
  // Runs: inner span 3.9 -> 3 samples, 6.1 -> 6 samples, then the second-to-last point.
  ASSERT_EQ(samples->size(), 3u + 6u + 1u);
  EXPECT_FLOAT_EQ((*samples)[0].x, 10);
  // Index 3 opens the second run, so it sits exactly on the control point where the first run
  // ended.
  EXPECT_FLOAT_EQ((*samples)[3].x, 13.9f);
  EXPECT_FLOAT_EQ(samples->back().x, 20);
}

// Too few points give an empty optional, which differs from an empty list.
TEST(CatmullRomSpline, FewerThanFourPointsGiveNoList) {
  std::vector<P> three{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(CatmullRomSpline::Generate(three).has_value());
  EXPECT_EQ(CatmullRomSpline::TOO_FEW_POINTS, "CatmullRomSpline requires at least 4 points");
}

}  // namespace
