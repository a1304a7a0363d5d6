/*
 * Keeps a box as a centre-relative half size plus absolute bounds; Init must precede Set, which
 * derives the bounds from the halves.
 */
#include "core/aabb.h"

#include "core/liang_barsky.h"
#include "core/wrap32.h"

namespace t2 {

void AABB::Init(int32_t width, int32_t height) {
  // Halves truncate: widths 4 and 5 both give 2, so centre 10 spans 8 to 12.
  _halfWidth = width / 2;
  _halfHeight = height / 2;
}

void AABB::Set(const Vector& pos) {
  _minX = wrap32::Sub(pos._x, _halfWidth);
  _minY = wrap32::Sub(pos._y, _halfHeight);
  _maxX = wrap32::Add(pos._x, _halfWidth);
  _maxY = wrap32::Add(pos._y, _halfHeight);
}

bool AABB::InRect(const Vector& pos) const {
  return _minX <= pos._x && pos._x <= _maxX && _minY <= pos._y && pos._y <= _maxY;
}

bool AABB::CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision) const {
  return LiangBarsky::CheckIntersect(start, end, *this, collision);
}

}  // namespace t2
