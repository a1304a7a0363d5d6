/*
 * Turns a pair of positions into a direction in two ways. The Get overloads share one comparison
 * per axis, so a slope of any steepness counts as diagonal, while Get4 and Get8 sort an angle in
 * hundredths of a degree into sectors. From (0,0) to (10,1) is UP_RIGHT for Get, but the angle is
 * about 571, which makes it RIGHT for Get8.
 */
#include "core/direction.h"

#include "core/physics.h"

namespace t2 {

DIRECTION Direction::ByCoordinates(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  if (ax < bx) {
    if (ay < by) return DIRECTION::UP_RIGHT;
    if (ay > by) return DIRECTION::DOWN_RIGHT;
    return DIRECTION::RIGHT;
  }
  if (ax > bx) {
    if (ay < by) return DIRECTION::UP_LEFT;
    if (ay > by) return DIRECTION::DOWN_LEFT;
    return DIRECTION::LEFT;
  }
  if (ay < by) return DIRECTION::UP;
  if (ay > by) return DIRECTION::DOWN;
  // Only equal positions get here; Get4 and Get8 have no such case and always name a direction.
  return DIRECTION::NONE;
}

DIRECTION Direction::Get(const Tile& a, const Tile& b) { return ByCoordinates(a.X(), a.Y(), b.X(), b.Y()); }

DIRECTION Direction::Get(const Vector& a, const Vector& b) {
  return ByCoordinates(a._x, a._y, b._x, b._y);
}

DIRECTION Direction::Get4(const Vector& a, const Vector& b) {
  int32_t r = Physics::LookRotation(a, b);
  if (r <= 4500) return DIRECTION::RIGHT;
  if (r <= 13500) return DIRECTION::UP;
  if (r <= 22500) return DIRECTION::LEFT;
  if (r <= 31500) return DIRECTION::DOWN;
  // The RIGHT sector straddles angle zero, so the part just below a full turn needs its own
  // return.
  return DIRECTION::RIGHT;
}

DIRECTION Direction::Get8(const Vector& a, const Vector& b) {
  int32_t r = Physics::LookRotation(a, b);
  if (r <= D22_5) return DIRECTION::RIGHT;
  if (r <= D67_5) return DIRECTION::UP_RIGHT;
  if (r <= D112_5) return DIRECTION::UP;
  if (r <= D157_5) return DIRECTION::UP_LEFT;
  if (r <= D202_5) return DIRECTION::LEFT;
  if (r <= D247_5) return DIRECTION::DOWN_LEFT;
  if (r <= D292_5) return DIRECTION::DOWN;
  if (r <= D337_5) return DIRECTION::DOWN_RIGHT;
  return DIRECTION::RIGHT;
}

const char* Direction::Name(DIRECTION direction) {
  switch (direction) {
    case DIRECTION::NONE: return "NONE";
    case DIRECTION::UP: return "UP";
    case DIRECTION::DOWN: return "DOWN";
    case DIRECTION::LEFT: return "LEFT";
    case DIRECTION::RIGHT: return "RIGHT";
    case DIRECTION::UP_LEFT: return "UP_LEFT";
    case DIRECTION::UP_RIGHT: return "UP_RIGHT";
    case DIRECTION::DOWN_LEFT: return "DOWN_LEFT";
    case DIRECTION::DOWN_RIGHT: return "DOWN_RIGHT";
  }
  // Reached only by a value cast from outside the enum, so the result is never null.
  return "NONE";
}

}  // namespace t2
