#pragma once
// A computer vehicle with a turret: the turret aims; hull and turret turn together to steer.
#include "sim/units/npc_no_turret_vehicle_unit.h"

class NpcTurretVehicleUnit : public NpcNoTurretVehicleUnit {
 public:
  bool RotateToTarget() override;
  bool RotateToNextPos() override;

 protected:
  GiveFn PoolGiver() const override;
};
