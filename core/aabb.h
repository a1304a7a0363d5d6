#pragma once
// Axis-aligned box in map coordinates with inclusive bounds, moved by re-centring.
#include <cstdint>

#include "core/vector.h"

namespace t2 {

class AABB {
 public:
  int32_t _minX = 0;
  int32_t _minY = 0;
  int32_t _maxX = 0;
  int32_t _maxY = 0;
  int32_t _halfWidth = 0;
  int32_t _halfHeight = 0;

  void Init(int32_t width, int32_t height);
  void Set(const Vector& pos);
  // Inside or on the border.
  bool InRect(const Vector& pos) const;
  bool CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision) const;
};

}  // namespace t2
