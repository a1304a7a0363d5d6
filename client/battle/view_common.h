#pragma once
// Conversions between map space (hundredths of an engine unit, centidegrees counter-clockwise
// from +x, map y on the engine's z axis) and engine space, plus a few angle helpers.
#include <cstdint>

#include "core/vector.h"
#include "platform/engine/maths.h"

class ViewCommon {
 public:
  static constexpr double INT_PER_FLOAT = 100.0;
  static constexpr int32_t D450 = 45000;

  using Vec3 = t2::engine::Vec3;
  using Quat = t2::engine::Quat;

  // v × 100, nearest, halves to even.
  static int32_t ToInt100(float v);
  static float ToFloat(int32_t v) { return static_cast<float>(v / INT_PER_FLOAT); }
  // Height already in engine units.
  static Vec3 ToVector3(int32_t x, int32_t y, float height);
  static Vec3 ToVector3(const t2::Vector& v, int32_t height);
  static t2::Vector ToT2Vector(Vec3 p);
  static Quat ToQuaternion(int32_t rotation);
  // The yaw × 100 truncated toward zero, then 45000 minus it wrapped into 0..35999.
  static int32_t ToAngle(Quat q);
  static Quat Add(Quat a, Quat b) { return a * b; }
  static Quat Subtract(Quat a, Quat b) { return a * Quat::Inverse(b); }
  static float WrapTo360(float d);
  static float AngleDiffAbs(float cur, float to);
  static float ConvertStatValueToFixedFloat(int32_t v);
  static Vec3 Bezier3(Vec3 p1, Vec3 p2, Vec3 p3, float mu);
};
