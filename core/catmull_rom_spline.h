#pragma once
// Uniform Catmull-Rom curves through 2D points in single precision, sampled about once per
// unit of x between each pair of inner points.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CatmullRomSpline {
 public:
  struct Point {
    float x = 0;
    float y = 0;
  };

  // The error a caller reports when Generate gets fewer than four points (this library
  // does not log).
  static constexpr std::string_view TOO_FEW_POINTS = "CatmullRomSpline requires at least 4 points";

  // The point at t (0..1) between p1 and p2.
  static Point PointOnCurve(Point p0, Point p1, Point p2, Point p3, float t);
  // For each run of four points, (x span of the inner pair, truncated) samples from the
  // first inner point on, then the second-to-last point; no list for fewer than four points.
  static std::optional<std::vector<Point>> Generate(std::span<const Point> points);
};
