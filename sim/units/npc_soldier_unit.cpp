/*
 * Adapts the common computer unit to infantry, which starts as moving, never slows for a turn and
 * reports concealment as its sole state bit.
 */
#include "sim/units/npc_soldier_unit.h"


bool NpcSoldierUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                          uint16_t uid, uint8_t level, const std::string* userId,
                          const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                          t2::TileMap& tileMap) {
  if (!NpcUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  _moving = true;
  return true;
}

bool NpcSoldierUnit::RotateToNextPos() {
  // Infantry walk while they turn.
  TurnHullToNext(false);
  // UpdateMove brakes on false, so the result of the turn is dropped and true keeps the squad
  // accelerating whatever the angle.
  return true;
}

uint16_t NpcSoldierUnit::State() const { return TileConcealed() ? STATE_BIT_CONCEAL : 0; }

BaseUnit::GiveFn NpcSoldierUnit::PoolGiver() const {
  return &GiveToPool<NpcSoldierUnit>;
}
