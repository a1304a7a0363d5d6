/*
 * Stands in for the running game behind the UnitGame interface. Spawn initialises a unit with this
 * object, its physics and its grid; Tick then moves the clock, and the unit calls back for stats,
 * targets, waypoints and timers. Shots and path requests are only recorded: no hit points change
 * and no path is found unless the test does it. The test owns a spawned unit until Release gives
 * it back, while the side lists hold plain pointers to it.
 */
#pragma once
// A small game for unit tests: a code-built grid with its queries, an injected clock, keyed
// timers run on that clock, code-made stat and skill rows, the rules' side lists and
// waypoint, and a record of every shot and path request the units make.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/physics.h"
#include "core/tile_map.h"
#include "data/stat_records.h"
#include "net/stat.h"
#include "sim/units/base_unit.h"
#include "sim/units/unit_game.h"

namespace unit_test {

struct Shot {
  int32_t attackerId = 0;
  uint8_t type = 0;
  int32_t damage = 0;
  int32_t penetrate = 0;
  int32_t radius = 0;
  int32_t elapsed = 0;
  int32_t targetId = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool ballistic = false;
  bool critical = false;
};

// The callback is not owned. A test answers through it, so the unit that asked must still be
// alive.
struct PathRequest {
  int32_t unitId = 0;
  PathFindCallback* cb = nullptr;
  t2::Vector target;
};

// Spawn lists units of these two sides only; obstacles use side 0 and so do not turn up among
// possible targets.
constexpr uint8_t DOWN = 1;
constexpr uint8_t UP = 2;
constexpr uint8_t VEHICLE = 1;
constexpr uint8_t INFANTRY = 0;

class TestGame : public UnitGame {
 public:
  // A square map of (2 x half) map units, tiles 100 wide.
  explicit TestGame(int32_t half = 1000) {
    // The grid has to exist before the physics is set up on it. By default it has 20 by 20 tiles,
    // and column 10 starts at x 0.
    tileMap.Create(-half, -half, half, half, 100);
    physics.Init(tileMap);
  }

  t2::TileMap tileMap;
  t2::Physics physics;
  // Milliseconds. Adding to it directly runs no timers; they catch up on the next Advance or Tick.
  int64_t now = 10000;
  std::vector<Shot> shots;
  std::vector<PathRequest> paths;
  std::vector<BaseUnit*> downUnits;
  std::vector<BaseUnit*> upUnits;
  std::optional<t2::Vector> waypoint;
  std::map<uint16_t, ioengine::Stat> stats;
  std::map<uint8_t, zorvo::SkillStat> skills;
  std::vector<std::unique_ptr<BaseUnit>> released;

  // A vehicle row with plain numbers; tests change what they need.
  ioengine::Stat& AddStat(uint16_t uid, uint8_t attackType = 4, int32_t tier = 1, uint8_t unitType = VEHICLE) {
    // A second call for the same uid resets the fields below and leaves others, such as the
    // obstacle flag, as they were. The reference stays valid while more rows are added, since map
    // entries do not move.
    ioengine::Stat& s = stats[uid];
    s.set_uid(uid);
    s.set_width(100);
    s.set_height(100);
    s.set_hp(1000);
    s.set_speed(30);
    s.set_rotateSpeed(500);
    s.set_turretType(1);
    s.set_attackType(attackType);
    s.set_fireAngle(1000);
    s.set_range(600);
    s.set_cooldown(1000);
    s.set_damage(100);
    s.set_penetrate(100);
    s.set_tier(tier);
    s.set_unitType(unitType);
    s.set_isPhysics(true);
    return s;
  }

  zorvo::SkillStat& AddSkill(zorvo::SID sid, zorvo::SKILL_TYPE type = zorvo::SKILL_TYPE::NONE) {
    zorvo::SkillStat& row = skills[static_cast<uint8_t>(sid)];
    row.sid = sid;
    row.skillType = type;
    row.cooldown = 10000;
    row.range = 1000;
    row.damage = 100;
    row.penetrate = 100;
    row.radius = 100;
    row.duration = 5000;
    return row;
  }

  template <class T>
  std::unique_ptr<T> Spawn(int32_t id, uint16_t uid, uint8_t side, int32_t x, int32_t y, int32_t rotation = 0,
                           const std::vector<int32_t>* userData = nullptr) {
    auto unit = std::make_unique<T>();
    // Static, so the address passed to Init stays valid after Spawn returns.
    static const std::string user = "user";
    bool ok = unit->Init(id, x, y, rotation, "unit", side, uid, 1, userData ? &user : nullptr, userData, *this,
                         physics, tileMap);
    // A refused unit is destroyed here and reaches neither side list.
    if (!ok) return nullptr;
    if (side == DOWN) downUnits.push_back(unit.get());
    if (side == UP) upUnits.push_back(unit.get());
    return unit;
  }

  // One game tick: the clock moves on, due timers run, then the unit updates.
  void Tick(BaseUnit& unit) {
    // Timers run before Update, so the unit already sees what fell due in this tick. A cooldown of
    // 300 spans three ticks.
    Advance(100);
    unit.Update();
  }
  void Advance(int64_t ms) {
    // The clock jumps in one go. A timer due at 10300 that runs during Advance(5000) from 10000
    // sees 15000, and any delay it sets counts from there.
    now += ms;
    RunTimers();
  }
  void RunTimers() {
    for (;;) {
      // The earliest timer is looked up anew each round, because a callback may add or remove
      // timers. Those due at the same time run in the order they were set.
      auto it = std::min_element(_timers.begin(), _timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
      if (it == _timers.end() || it->due > now) return;
      // The callback is moved out and its entry erased before the call, as changes to the list
      // would invalidate the iterator.
      IoTimer::Callback cb = std::move(it->cb);
      _timers.erase(it);
      cb();
    }
  }
  size_t PendingTimers() const { return _timers.size(); }
  size_t LiveKeys() const { return _keys.size(); }

  int64_t Timestamp() const override { return now; }
  void EnqueueDamage(BaseUnit& unit, uint8_t attackType, int32_t damage, int32_t penetrate, int32_t radius,
                     int32_t elapsed, int32_t targetId, int32_t targetX, int32_t targetY, bool ballistic,
                     bool critical) override {
    // The last argument marks a hit, which needs both damage and a target. The target itself is
    // not hurt here.
    unit.EnqueueAction(attackType, targetId, targetX, targetY, damage > 0 && targetId != 0);
    shots.push_back(Shot{unit.Id(), attackType, damage, penetrate, radius, elapsed, targetId, targetX, targetY,
                         ballistic, critical});
  }
  void EnqueueFindPath(int32_t unitId, PathFindCallback* cb, int32_t /*unitSize*/,
                       const t2::Vector& targetPos) override {
    paths.push_back(PathRequest{unitId, cb, targetPos});
  }
  const std::vector<BaseUnit*>& GetUnitList(uint8_t side) override { return side == DOWN ? downUnits : upUnits; }
  std::optional<t2::Vector> GetNextWaypoint(uint8_t /*side*/) override { return waypoint; }
  std::unique_ptr<ioengine::Stat> GetStat(uint16_t uid, uint8_t /*level*/,
                                          const std::vector<int32_t>* /*userData*/) override {
    auto it = stats.find(uid);
    // The caller owns a copy, so later edits to the row do not reach it. Skill rows below are
    // handed out by pointer and do show later edits.
    return it == stats.end() ? nullptr : std::make_unique<ioengine::Stat>(it->second);
  }
  const zorvo::SkillStat* GetSkillStat(uint8_t sid) override {
    auto it = skills.find(sid);
    return it == skills.end() ? nullptr : &it->second;
  }
  int32_t AcquireTimerKey() override {
    // Keys count up from 1 and are not reused, so 0 is never handed out.
    _keys.insert(++_lastKey);
    return _lastKey;
  }
  void SetTimer(int32_t key, int64_t delay, IoTimer::Callback callback) override {
    _timers.push_back(Timer{key, now + delay, std::move(callback)});
  }
  void RemoveTimers(int32_t key) override {
    // Drops all timers under the key and then the key itself, which is what PendingTimers and
    // LiveKeys let a test check.
    std::erase_if(_timers, [key](const Timer& t) { return t.key == key; });
    _keys.erase(key);
  }
  void ReturnToPool(std::unique_ptr<BaseUnit> unit, GiveFn /*give*/) override {
    // Both lists are cleared of the pointer before the move, after which unit.get() would be null.
    // The object lives on in released.
    std::erase(downUnits, unit.get());
    std::erase(upUnits, unit.get());
    released.push_back(std::move(unit));
  }

 private:
  struct Timer {
    int32_t key;
    int64_t due;
    IoTimer::Callback cb;
  };
  std::vector<Timer> _timers;
  std::set<int32_t> _keys;
  int32_t _lastKey = 0;
};

}  // namespace unit_test
