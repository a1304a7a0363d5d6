#pragma once
// The indestructible body of one map obstacle; grass conceals the tile it stands on.
#include "sim/units/base_unit.h"

class ObstacleUnit : public BaseUnit {
 public:
  static constexpr uint16_t GRASS_UID = 224;

  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  void AddHp(int32_t /*hp*/) override {}
  void AddDamage(int32_t /*damage*/, bool /*critical*/) override {}
  void Die() override {}

 protected:
  void Detach() override;
  GiveFn PoolGiver() const override;

 private:
  // The tile this grass conceals, while it stands.
  t2::Tile* _concealTile = nullptr;
};
