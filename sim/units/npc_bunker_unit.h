#pragma once
// A bunker: never travels; its turret turns to a target and fires as soon as it faces it.
#include "sim/units/npc_unit.h"

class NpcBunkerUnit : public NpcUnit {
 public:
  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  void Update() override;
  bool UpdateAttack() override;
  bool RotateToTarget() override;

 protected:
  GiveFn PoolGiver() const override;
};
