/*
 * Keeps two public ends and draws anew on each call. The vector forms treat every axis as its own
 * range, so results fill a box and not just the line from Min to Max.
 */
#pragma once
// Small float ranges that draw a uniform value between their ends.
#include "platform/engine/maths.h"

struct MinMax {
  float Min = 0, Max = 0;
  MinMax() = default;
  MinMax(float min, float max) : Min(min), Max(max) {}
  float GetRandomInRange() const;
};

struct MinMax2 {
  t2::engine::Vec2 Min, Max;
  MinMax2() = default;
  MinMax2(t2::engine::Vec2 min, t2::engine::Vec2 max) : Min(min), Max(max) {}
  t2::engine::Vec2 GetRandomInRange() const;
};

struct MinMax3 {
  t2::engine::Vec3 Min, Max;
  MinMax3() = default;
  MinMax3(t2::engine::Vec3 min, t2::engine::Vec3 max) : Min(min), Max(max) {}
  t2::engine::Vec3 GetRandomInRange() const;
};
