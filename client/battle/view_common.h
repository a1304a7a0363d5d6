#pragma once
// Conversions between map space (hundredths of an engine unit; map x on the engine's x axis,
// map y on its z axis) and engine space.
#include <cstdint>

#include "core/vector.h"
#include "platform/engine/maths.h"

class ViewCommon {
 public:
  static constexpr double INT_PER_FLOAT = 100.0;

  // v x 100 rounded to the nearest integer, halves to even.
  static int32_t ToInt100(float v);
  static float ToFloat(int32_t v) { return static_cast<float>(v / INT_PER_FLOAT); }
  // (x / 100, height, y / 100); the height is already in engine units.
  static t2::engine::Vec3 ToVector3(int32_t x, int32_t y, float height);
  // (x / 100, height / 100, y / 100) of the vector.
  static t2::engine::Vec3 ToVector3(const t2::Vector& v, int32_t height);
  static t2::Vector ToT2Vector(t2::engine::Vec3 p);
};
