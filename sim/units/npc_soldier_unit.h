#pragma once
// A computer infantry squad: walks while it turns and hides in concealing tiles.
#include "sim/units/npc_unit.h"

class NpcSoldierUnit : public NpcUnit {
 public:
  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  bool RotateToNextPos() override;
  uint16_t State() const override;

 protected:
  GiveFn PoolGiver() const override;
};
