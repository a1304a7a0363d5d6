/*
 * Splits aiming from steering for vehicles with a turret.
 */
#include "sim/units/npc_turret_vehicle_unit.h"

#include "core/physics.h"
#include "sim/units/unit_motion.h"

bool NpcTurretVehicleUnit::RotateToTarget() {
  if (!TargetAlive()) return false;
  bool done = false;
  int32_t direction = t2::Physics::LookRotation(_pos, _target->Pos());
  // Only the turret turns here, so a hull still braking keeps its course.
  _turretRotation = UnitMotion::Rotate(
      _turretRotation, UnitMotion::GetRotationToTarget(_turretRotation, direction, _stat->rotateSpeed(), done));
  return done;
}

// Passing true gives the turret the hull's step, which preserves the angle between them.
bool NpcTurretVehicleUnit::RotateToNextPos() { return TurnHullToNext(true); }

BaseUnit::GiveFn NpcTurretVehicleUnit::PoolGiver() const {
  return &GiveToPool<NpcTurretVehicleUnit>;
}
