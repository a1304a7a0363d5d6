#pragma once
// A repair tent: never fights or travels; every cooldown it heals the own side's vehicles
// around it.
#include <cstdint>
#include <vector>

#include "sim/units/npc_unit.h"

class NpcRepairTentUnit : public NpcUnit {
 public:
  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  void Update() override;
  int64_t NextHealTime() const { return _nextHealTime; }

 protected:
  GiveFn PoolGiver() const override;

 private:
  int64_t _nextHealTime = 0;
  std::vector<t2::Unit*> _around;
};
