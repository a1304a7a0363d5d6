#pragma once
// Computer artillery: fires over obstacles at any living enemy in range.
#include "sim/units/npc_no_turret_vehicle_unit.h"

class NpcBallisticVehicleUnit : public NpcNoTurretVehicleUnit {
 protected:
  // Only the target's own box is tested on the line to its centre.
  bool InSight(BaseUnit& candidate) override;
  GiveFn PoolGiver() const override;
};
