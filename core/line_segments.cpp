/*
 * Solves p0 + t * s1 = p2 + s * s2 for the two fractions with cross products and accepts the
 * crossing when both lie in 0..1.
 */
#include "core/line_segments.h"

#include "core/rounding.h"
#include "core/wrap32.h"

namespace t2 {

bool LineSegments::CheckIntersect(const Vector& p0, const Vector& p1, const Vector& p2,
                                  const Vector& p3, Vector& collision) {
  using namespace wrap32;
  Vector s1 = p1 - p0;
  Vector s2 = p3 - p2;
  int32_t d = Sub(Mul(s1._x, s2._y), Mul(s1._y, s2._x));
  // Keeps a zero divisor out of the ratios below; collinear segments that overlap also end here.
  if (d == 0) return false;
  int32_t dy02 = Sub(p0._y, p2._y);
  int32_t dx02 = Sub(p0._x, p2._x);
  int32_t sNum = Sub(Mul(s1._x, dy02), Mul(s1._y, dx02));
  int32_t tNum = Sub(Mul(s2._x, dy02), Mul(s2._y, dx02));
  float s = static_cast<float>(sNum) / static_cast<float>(d);
  float t = static_cast<float>(tNum) / static_cast<float>(d);
  if (s < 0 || s > 1 || t < 0 || t > 1) return false;
  // For (0,0)-(4,0) against (2,-2)-(2,2), d is 16 and both numerators are 8, so t = 0.5 and the
  // hit is (2,0).
  float ox = t * static_cast<float>(s1._x);
  float oy = t * static_cast<float>(s1._y);
  collision._x = Add(p0._x, RoundToInt32(ox));
  collision._y = Add(p0._y, RoundToInt32(oy));
  return true;
}

}  // namespace t2
