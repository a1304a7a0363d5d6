/*
 * Runs a unit whose tick consists only of targeting: a target that is gone or out of reach is
 * dropped, another is sought, and the turret turns until it may fire.
 */
#include "sim/units/npc_bunker_unit.h"

#include "core/physics.h"
#include "sim/units/unit_motion.h"

bool NpcBunkerUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                         uint16_t uid, uint8_t level, const std::string* userId,
                         const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                         t2::TileMap& tileMap) {
  if (!NpcUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  _moving = false;
  return true;
}

void NpcBunkerUnit::Update() {
  if (!Dead()) UpdateAttack();
}

bool NpcBunkerUnit::UpdateAttack() {
  // Existence is checked by id before _target is followed; id 0 means no target.
  if (_targetId != 0 && !_physics->Exist(_targetId)) ClearTarget();
  if (_targetId == 0 || !CanAttack()) {
    ClearTarget();
    if (!FindAttackableEnemy()) return false;
  }
  // The turn is limited by the rotate speed, so a target can be held for several ticks before the
  // first shot.
  if (RotateToTarget()) Attack();
  return true;
}

bool NpcBunkerUnit::RotateToTarget() {
  // A dead target stops the turret and holds fire.
  if (!TargetAlive()) return false;
  bool done = false;
  int32_t direction = t2::Physics::LookRotation(_pos, _target->Pos());
  _turretRotation = UnitMotion::Rotate(
      _turretRotation, UnitMotion::GetRotationToTarget(_turretRotation, direction, _stat->rotateSpeed(), done));
  return done;
}

BaseUnit::GiveFn NpcBunkerUnit::PoolGiver() const {
  return &GiveToPool<NpcBunkerUnit>;
}
