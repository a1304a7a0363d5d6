#pragma once
// Segment-against-segment crossing test, integer numerators and single-precision ratios.
#include "core/vector.h"

namespace t2 {

class LineSegments {
 public:
  // True when p0-p1 crosses p2-p3 (ends count); the crossing point goes to collision.
  // Parallel or degenerate segments never cross.
  static bool CheckIntersect(const Vector& p0, const Vector& p1, const Vector& p2,
                             const Vector& p3, Vector& collision);
};

}  // namespace t2
