#pragma once
// The level-scaled stat of one unit: answers the stat interface from a shared table row, the
// unit's level and its promotion level (hit points and damage grow with both).

#include <cstdint>
#include <span>

#include "data/stat_records.h"
#include "net/stat.h"

class StatImpl : public ioengine::Stat {
 public:
  static constexpr int32_t MIN_LEVEL = 1;
  static constexpr int32_t MAX_LEVEL = 40;
  static constexpr int32_t MAX_LEVEL1 = 30;
  static constexpr int32_t MAX_LEVEL2 = 5;

  // The row must outlive the stat (table rows live for the process). userData[0], when
  // present, is the promotion level; a negative one counts as none.
  StatImpl(const zorvo::Stat& row, uint8_t level, std::span<const int32_t> userData);

  static int32_t GetValueByLevel(int32_t value, uint8_t level, uint8_t level2);

  const zorvo::Stat& Row() const { return *_vukStat; }
  uint8_t Level() const { return _level; }
  uint8_t Level2() const { return _level2; }

  int32_t width() const override { return 100; }
  int32_t height() const override { return 100; }
  std::string name() const override;
  uint16_t uid() const override { return static_cast<uint16_t>(_vukStat->uid); }
  uint8_t realm() const override { return static_cast<uint8_t>(_vukStat->nation); }
  uint8_t unitType() const override { return static_cast<uint8_t>(_vukStat->unitType); }
  int32_t hp() const override { return GetValueByLevel(_vukStat->hp, _level, _level2); }
  int32_t frontArmor() const override { return _vukStat->frontArmor; }
  int32_t flankArmor() const override { return _vukStat->flankArmor; }
  int32_t rearArmor() const override { return _vukStat->rearArmor; }
  int32_t speed() const override { return _vukStat->speed; }
  int32_t rotateSpeed() const override { return _vukStat->rotateSpeed; }
  uint8_t turretType() const override { return static_cast<uint8_t>(_vukStat->turretType); }
  uint8_t attackType() const override { return static_cast<uint8_t>(_vukStat->attackType); }
  int32_t fireAngle() const override { return _vukStat->fireAngle; }
  int32_t range() const override { return _vukStat->range; }
  int32_t cooldown() const override { return _vukStat->cooldown; }
  int32_t damage() const override { return GetValueByLevel(_vukStat->damage, _level, _level2); }
  int32_t penetrate() const override { return _vukStat->penetrate; }
  int32_t radius() const override { return _vukStat->radius; }
  int32_t delay() const override { return 0; }
  int32_t tier() const override { return _vukStat->tier; }
  bool reverse() const override { return _vukStat->reverse; }
  bool isPhysics() const override { return _vukStat->isPhysics; }
  bool isObstacle() const override { return _vukStat->isObstacle; }
  std::optional<int32_t> overrideLayerMask() const override;

 private:
  const zorvo::Stat* _vukStat;
  uint8_t _level;
  uint8_t _level2;
};
