#pragma once
// Segment-against-box test of the simulation, in single precision like every other build.
// Its scratch arrays are process-wide, so it runs on the simulation's one thread.
#include <array>
#include <cstdint>

#include "core/vector.h"

namespace t2 {

class AABB;

class LiangBarsky {
 public:
  // True when the segment enters the box; the entry point goes to collision. A segment that
  // starts inside the box does not hit it; one starting on its entering border hits at start.
  static bool CheckIntersect(const Vector& start, const Vector& end, const AABB& aabb,
                             Vector& collision);
  static bool CheckIntersect(const Vector& start, int32_t dx, int32_t dy, const AABB& aabb,
                             Vector& collision);

  static inline std::array<int32_t, 4> p{};
  static inline std::array<int32_t, 4> q{};
};

}  // namespace t2
