/*
 * Limits a bunker's targets to an arc around its hull, regardless of where the turret points.
 */
#include "sim/units/npc_bunker_unit2.h"

#include "core/math.h"
#include "core/physics.h"

bool NpcBunkerUnit2::CheckAngle(const BaseUnit& candidate) const {
  int32_t direction = t2::Physics::LookRotation(_pos, candidate.Pos());
  // A difference of exactly 5500 is refused.
  return t2::Math::AngleDiffAbs(_rotation, direction) < D55;
}

BaseUnit::GiveFn NpcBunkerUnit2::PoolGiver() const {
  return &GiveToPool<NpcBunkerUnit2>;
}
