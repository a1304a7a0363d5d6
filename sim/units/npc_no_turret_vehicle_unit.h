#pragma once
// A computer vehicle without a turret: the hull aims and steers; a critical hit sets its
// engine on fire for a while, slowing it to a third.
#include <cstdint>

#include "net/bit.h"
#include "sim/units/npc_unit.h"

class NpcNoTurretVehicleUnit : public NpcUnit {
 public:
  static constexpr int32_t STATE_BIT_ENGINE_FIRE = 8;
  static constexpr int64_t STATE_RESTORE_TIME = 5000;
  static constexpr int32_t DRIVE_ANGLE = 4500;

  ~NpcNoTurretVehicleUnit() override;

  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  bool RotateToNextPos() override;
  int32_t Speed() const override;
  int32_t Accel() const override;
  void AddHp(int32_t hp) override;
  void AddDamage(int32_t damage, bool critical) override;
  void Die() override;
  uint16_t State() const override;
  bool EngineOnFire() const { return _state.Contains(STATE_BIT_ENGINE_FIRE); }

 protected:
  void Detach() override;
  GiveFn PoolGiver() const override;
  void RemoveTimers();

  int32_t _timerKey = -1;
  BitUshort _state;
};
