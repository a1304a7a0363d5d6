#pragma once
// Eight compass directions between tiles or points (up is +y, right is +x), by coordinate
// comparison or by angle sector.
#include <cstdint>

#include "core/tile.h"
#include "core/vector.h"

namespace t2 {

enum class DIRECTION : int32_t {
  NONE = 0,
  UP = 1,
  DOWN = 2,
  LEFT = 3,
  RIGHT = 4,
  UP_LEFT = 5,
  UP_RIGHT = 6,
  DOWN_LEFT = 7,
  DOWN_RIGHT = 8,
};

class Direction {
 public:
  static constexpr int32_t D22_5 = 2250;
  static constexpr int32_t D67_5 = 6750;
  static constexpr int32_t D112_5 = 11250;
  static constexpr int32_t D157_5 = 15750;
  static constexpr int32_t D202_5 = 20250;
  static constexpr int32_t D247_5 = 24750;
  static constexpr int32_t D292_5 = 29250;
  static constexpr int32_t D337_5 = 33750;

  // By comparing column and row (or x and y) of a with b.
  static DIRECTION Get(const Tile& a, const Tile& b);
  static DIRECTION Get(const Vector& a, const Vector& b);
  // By the angle from a to b: four sectors, or eight; upper bounds inclusive.
  static DIRECTION Get4(const Vector& a, const Vector& b);
  static DIRECTION Get8(const Vector& a, const Vector& b);

  static const char* Name(DIRECTION direction);

 private:
  static DIRECTION ByCoordinates(int32_t ax, int32_t ay, int32_t bx, int32_t by);
};

}  // namespace t2
