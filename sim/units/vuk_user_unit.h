#pragma once
// The unit every player gets: a player body with two skill slots from the player's equipped
// skills, their charge gauges, every skill effect, and the engine fire that critical hits set.
#include <cstdint>
#include <string>
#include <vector>

#include "data/stat_records.h"
#include "net/bit.h"
#include "sim/units/user_unit.h"

namespace t2 {
class Tile;
}

class VukUserUnit : public UserUnit {
 public:
  static constexpr int32_t MG_COOLDOWN = 700;
  static constexpr int32_t STATE_RESTORE_TIME = 5000;
  static constexpr int32_t STATE_BIT_CONCEAL = 4;
  static constexpr int32_t STATE_BIT_ENGINE_FIRE = 8;
  static constexpr int32_t SKILL_PERCENT_MAX = 15;
  static constexpr int64_t BOMB_DELAY = 3000;
  static constexpr int64_t BOMB_STEP_DELAY = 200;
  static constexpr int32_t BOMB_OFFSET = 200;
  static constexpr int64_t MINE_DELAY = 2000;
  static constexpr int32_t MINE_CRITICAL_PERCENT = 70;
  static constexpr int64_t SMOKE_DELAY = 1000;
  static constexpr int64_t REPAIR_INTERVAL = 1000;

  VukUserUnit();
  ~VukUserUnit() override;

  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;

  int32_t FrontArmor() const override;
  int32_t FlankArmor() const override;
  int32_t RearArmor() const override;
  int32_t Cooldown() const override;
  int32_t SkillPer1() const override { return GetSkillPercent(0); }
  int32_t SkillPer2() const override { return GetSkillPercent(1); }
  uint16_t State() const override;
  void AddHp(int32_t hp) override;
  void AddDamage(int32_t damage, bool critical) override;
  void Die() override;
  bool CanRotateTurretByAttackDirection(int32_t attackId) const override;
  bool CanRotateHullAttackDirection(int32_t attackId) const override;
  bool ForceStop() const override { return _sandbagSkill; }
  int32_t Speed() const override;
  int32_t Accel() const override;
  void DoSkill() override;
  // Infantry never block a player's vehicle; every other unit does.
  bool NotEmptyUnitFilter(const t2::Unit& unit) const override;

  // Charge of a slot, 0..15 (15 = ready); 0 for a missing slot.
  int32_t GetSkillPercent(size_t index) const;
  size_t SkillCount() const { return _skillStats.size(); }
  bool SandbagOn() const { return _sandbagSkill; }
  bool QuickReloadOn() const { return _quickReloadSkill; }
  bool FastMoveOn() const { return _fastMoveSkill; }
  bool EngineOnFire() const { return _state.Contains(STATE_BIT_ENGINE_FIRE); }

 protected:
  void Detach() override;
  GiveFn PoolGiver() const override;

  void DoSkillAttack(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillAttackHullMg(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillSingle(int64_t& lastSkill, const zorvo::SkillStat& skill, uint8_t attackType);
  void DoSkillBomb(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillPersist(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillSmoke(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillMine(int64_t& lastSkill, const zorvo::SkillStat& skill);
  void DoSkillSupport(int64_t& lastSkill, const zorvo::SkillStat& skill);

 private:
  // One smoke cloud: its tiles, and whether its concealment is on them now.
  struct Smoke {
    std::vector<t2::Tile*> tiles;
    bool applied = false;
    bool done = false;
  };

  const zorvo::SkillStat* SkillOfAttackId(int32_t attackId) const;
  bool SkillReady(int64_t lastSkill, int32_t cooldown) const;
  void SetEffect(bool& flag, int64_t duration, uint8_t action);
  void ApplySmoke(size_t index);
  void ClearSmoke(size_t index);
  void SettleSmokes();
  void ResetLife();

  // Slot rows; null for an equipped skill that has no row (such a slot does nothing).
  std::vector<const zorvo::SkillStat*> _skillStats;
  std::vector<int64_t> _lastSkills;
  int32_t _timerKey = -1;
  bool _sandbagSkill = false;
  bool _quickReloadSkill = false;
  bool _fastMoveSkill = false;
  BitUshort _state;
  std::vector<Smoke> _smokes;
};
