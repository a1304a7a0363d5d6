/*
 * Slides a window of four points along the input and samples the curve between the two inner ones,
 * so the first and last points only shape it.
 */
#include "core/catmull_rom_spline.h"

namespace {

float Blend(float p0, float p1, float p2, float p3, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

CatmullRomSpline::Point CatmullRomSpline::PointOnCurve(Point p0, Point p1, Point p2, Point p3,
                                                       float t) {
  return {Blend(p0.x, p1.x, p2.x, p3.x, t), Blend(p0.y, p1.y, p2.y, p3.y, t)};
}

std::optional<std::vector<CatmullRomSpline::Point>> CatmullRomSpline::Generate(
    std::span<const Point> points) {
  if (points.size() < 4) return std::nullopt;
  std::vector<Point> out;
  for (size_t i = 0; i + 3 < points.size(); ++i) {
    // An inner pair whose x falls, or grows by less than 1, adds no samples; x from 2 to 5.7 gives
    // n = 3 and t = 0, 1/3, 2/3.
    int n = static_cast<int>(points[i + 2].x - points[i + 1].x);
    for (int k = 0; k < n; ++k) {
      out.push_back(PointOnCurve(points[i], points[i + 1], points[i + 2], points[i + 3],
                                 static_cast<float>(k) / static_cast<float>(n)));
    }
  }
  // The loop stops short of t = 1 in each window, so the curve's end has to be added here.
  out.push_back(points[points.size() - 2]);
  return out;
}
