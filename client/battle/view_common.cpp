/*
 * Converts between the map's integer coordinates and the engine's floats; positions and headings
 * share the scale of 100, so the two directions mirror each other.
 */
#include "client/battle/view_common.h"

#include <cmath>

#include "core/math.h"
#include "core/rounding.h"
#include "platform/engine/world.h"

int32_t ViewCommon::ToInt100(float v) { return t2::RoundToInt32(static_cast<double>(v) * INT_PER_FLOAT); }

ViewCommon::Vec3 ViewCommon::ToVector3(int32_t x, int32_t y, float height) {
  return {ToFloat(x), height, ToFloat(y)};
}

ViewCommon::Vec3 ViewCommon::ToVector3(const t2::Vector& v, int32_t height) {
  return {ToFloat(v._x), ToFloat(height), ToFloat(v._y)};
}

t2::Vector ViewCommon::ToT2Vector(Vec3 p) { return t2::Vector(ToInt100(p.x), ToInt100(p.z)); }

ViewCommon::Quat ViewCommon::ToQuaternion(int32_t rotation) {
  // Rotation 0 gives yaw 450, the same heading as 90, which faces +x; ToAngle turns yaw 90 back
  // into 45000 - 9000 = 36000, wrapped to 0.
  return Quat::Yaw(static_cast<float>((D450 - rotation) / INT_PER_FLOAT));
}

int32_t ViewCommon::ToAngle(Quat q) {
  const double yaw = q.YawDegrees();
  const auto truncated = static_cast<int32_t>(std::trunc(yaw * INT_PER_FLOAT));
  return t2::Math::WrapTo360(D450 - truncated);
}

float ViewCommon::WrapTo360(float d) {
  while (d < 0) d += 360;
  // A tiny negative can round to exactly 360 in the addition above, so this test has to follow the
  // loop.
  if (d >= 360) d = std::fmod(d, 360.0f);
  return d;
}

float ViewCommon::AngleDiffAbs(float cur, float to) {
  // Expects both angles within one turn: 350 and 10 differ by 340, which gives 20.
  const float d = std::fabs(cur - to);
  return d > 180 ? 360 - d : d;
}

float ViewCommon::ConvertStatValueToFixedFloat(int32_t v) {
  return static_cast<float>(v) * 10 / 100 * static_cast<float>(t2::engine::World::Get().Time().fixedDeltaTime);
}

ViewCommon::Vec3 ViewCommon::Bezier3(Vec3 p1, Vec3 p2, Vec3 p3, float mu) {
  const float a = 1 - mu;
  return p1 * (a * a) + p2 * (2 * a * mu) + p3 * (mu * mu);
}
