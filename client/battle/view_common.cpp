#include "client/battle/view_common.h"

#include "core/rounding.h"

int32_t ViewCommon::ToInt100(float v) { return t2::RoundToInt32(static_cast<double>(v) * INT_PER_FLOAT); }

t2::engine::Vec3 ViewCommon::ToVector3(int32_t x, int32_t y, float height) {
  return {ToFloat(x), height, ToFloat(y)};
}

t2::engine::Vec3 ViewCommon::ToVector3(const t2::Vector& v, int32_t height) {
  return {ToFloat(v._x), ToFloat(height), ToFloat(v._y)};
}

t2::Vector ViewCommon::ToT2Vector(t2::engine::Vec3 p) { return t2::Vector(ToInt100(p.x), ToInt100(p.z)); }
