/*
 * Draws each axis separately from EngineRandom; braces evaluate left to right, so x, y and z take
 * their numbers in that order.
 */
#include "client/battle/min_max.h"

#include "platform/engine/random.h"

using t2::engine::EngineRandom;

float MinMax::GetRandomInRange() const { return EngineRandom::Range(Min, Max); }

t2::engine::Vec2 MinMax2::GetRandomInRange() const {
  return {EngineRandom::Range(Min.x, Max.x), EngineRandom::Range(Min.y, Max.y)};
}

t2::engine::Vec3 MinMax3::GetRandomInRange() const {
  return {EngineRandom::Range(Min.x, Max.x), EngineRandom::Range(Min.y, Max.y), EngineRandom::Range(Min.z, Max.z)};
}
