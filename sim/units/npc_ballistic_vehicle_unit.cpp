#include "sim/units/npc_ballistic_vehicle_unit.h"

#include "sim/game_logic.h"

bool NpcBallisticVehicleUnit::InSight(BaseUnit& candidate) {
  t2::Vector collision;
  return candidate.CheckLineIntersect(_pos, candidate.Pos(), collision);
}

BaseUnit::GiveFn NpcBallisticVehicleUnit::PoolGiver() const {
  return [](GameLogic& game, std::unique_ptr<BaseUnit> unit) {
    game.ReleaseAs<NpcBallisticVehicleUnit>(std::move(unit));
  };
}
