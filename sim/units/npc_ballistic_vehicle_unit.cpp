/*
 * Supplies the overrides that let this unit ignore obstacles in between and return to its own
 * pool.
 */
#include "sim/units/npc_ballistic_vehicle_unit.h"


bool NpcBallisticVehicleUnit::InSight(BaseUnit& candidate) {
  t2::Vector collision;
  return candidate.CheckLineIntersect(_pos, candidate.Pos(), collision);
}

BaseUnit::GiveFn NpcBallisticVehicleUnit::PoolGiver() const {
  return &GiveToPool<NpcBallisticVehicleUnit>;
}
