/*
 * Clips a segment against the four sides of a box to find where it enters. For each side, p holds
 * the movement towards it and q the distance left to it, so q / p is the fraction of the segment
 * at which that side's line is crossed.
 */
#include "core/liang_barsky.h"

#include <limits>

#include "core/aabb.h"
#include "core/rounding.h"
#include "core/wrap32.h"

namespace t2 {

bool LiangBarsky::CheckIntersect(const Vector& start, const Vector& end, const AABB& aabb,
                                 Vector& collision) {
  return CheckIntersect(start, wrap32::Sub(end._x, start._x), wrap32::Sub(end._y, start._y), aabb,
                        collision);
}

bool LiangBarsky::CheckIntersect(const Vector& start, int32_t dx, int32_t dy, const AABB& aabb,
                                 Vector& collision) {
  p = {wrap32::Neg(dx), dx, wrap32::Neg(dy), dy};
  q = {wrap32::Sub(start._x, aabb._minX), wrap32::Sub(aabb._maxX, start._x),
       wrap32::Sub(start._y, aabb._minY), wrap32::Sub(aabb._maxY, start._y)};
  float u1 = -std::numeric_limits<float>::max();
  float u2 = std::numeric_limits<float>::max();
  for (int i = 0; i < 4; ++i) {
    // Movement parallel to this side gives no crossing, but a start beyond the side rules out a
    // hit.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    float t = static_cast<float>(q[i]) / static_cast<float>(p[i]);
    if (p[i] < 0 && t > u1) u1 = t;
    if (p[i] > 0 && t < u2) u2 = t;
  }
  // Rejects a start inside or past the box, a miss, and a box out of reach. From (0,0) with dx 10,
  // dy 0 and a box of x 4..8, y -1..1, u1 is 0.4 and u2 is 0.8, so the hit is (4,0).
  if (u1 < 0 || u1 > u2 || u1 > 1) return false;
  float ox = u1 * static_cast<float>(dx);
  float oy = u1 * static_cast<float>(dy);
  collision._x = wrap32::Add(start._x, RoundToInt32(ox));
  collision._y = wrap32::Add(start._y, RoundToInt32(oy));
  return true;
}

}  // namespace t2
