// A unit's game services, answered by the game instance it lives in.
#include <utility>

#include "net/io_timer.h"
#include "sim/data/game_impl.h"
#include "sim/data/stat_impl.h"
#include "sim/units/obstacle_unit.h"  // complete before the rules, which hand obstacles out owned
#include "sim/game_logic.h"
#include "sim/modes/game_mode.h"
#include "sim/units/base_unit.h"
#include "sim/units/unit_game.h"

namespace {
// Lets GetUnitList return a reference even when there is no game instance.
const std::vector<BaseUnit*> kNoUnits;
}

int64_t UnitGame::Timestamp() const { return _gameLogic ? _gameLogic->Timestamp() : 0; }

// Without a game instance the damage is dropped silently.
void UnitGame::EnqueueDamage(BaseUnit& unit, uint8_t attackType, int32_t damage, int32_t penetrate,
                             int32_t radius, int32_t elapsed, int32_t targetId, int32_t targetX,
                             int32_t targetY, bool ballistic, bool critical) {
  if (_gameLogic) {
    _gameLogic->EnqueueDamage(unit, attackType, damage, penetrate, radius, elapsed, targetId, targetX,
                              targetY, ballistic, critical);
  }
}

void UnitGame::EnqueueFindPath(int32_t unitId, PathFindCallback* cb, int32_t unitSize,
                               const t2::Vector& targetPos) {
  if (_gameLogic) _gameLogic->EnqueueFindPath(unitId, cb, unitSize, targetPos);
}

const std::vector<BaseUnit*>& UnitGame::GetUnitList(uint8_t side) {
  return _gameLogic ? _gameLogic->GetGameMode().GetUnitList(side) : kNoUnits;
}

std::optional<t2::Vector> UnitGame::GetNextWaypoint(uint8_t side) {
  if (!_gameLogic) return std::nullopt;
  return _gameLogic->GetGameMode().GetNextWaypoint(side);
}

std::unique_ptr<ioengine::Stat> UnitGame::GetStat(uint16_t uid, uint8_t level,
                                                  const std::vector<int32_t>* userData) {
  return GameImpl::GetStat(uid, level, userData);
}

// Refills a stat object the unit already holds, so a reused unit needs no new one. A null userData
// counts as an empty span.
void UnitGame::LoadStat(std::unique_ptr<ioengine::Stat>& stat, uint16_t uid, uint8_t level,
                        const std::vector<int32_t>* userData) {
  // An empty stat or one of another type gives null here and falls through to GetStat.
  if (auto* held = dynamic_cast<StatImpl*>(stat.get())) {
    if (const zorvo::Stat* row = GameImpl::GetStat(uid)) {
      *held = StatImpl(*row, level, userData ? std::span<const int32_t>(*userData) : std::span<const int32_t>());
      return;
    }
  }
  // A kind without a row also ends here; replacing the old object keeps a reused unit from living
  // on with its former kind's numbers. BaseUnit::LoadStat tests the result for null.
  stat = GetStat(uid, level, userData);
}

const zorvo::SkillStat* UnitGame::GetSkillStat(uint8_t sid) {
  return GameImpl::GetSkillStat(static_cast<int32_t>(sid));
}

// Keys and timers belong to the one IoTimer reached through Instance, so these three calls work
// without a game instance.
int32_t UnitGame::AcquireTimerKey() { return IoTimer::Instance().GetKey(); }

void UnitGame::SetTimer(int32_t key, int64_t delay, IoTimer::Callback callback) {
  IoTimer::Instance().SetTimer(key, delay, std::move(callback));
}

void UnitGame::RemoveTimers(int32_t key) { IoTimer::Instance().Remove(key); }

// With no game instance or no give function, the unit is destroyed along with the parameter.
void UnitGame::ReturnToPool(std::unique_ptr<BaseUnit> unit, GiveFn give) {
  if (_gameLogic && give) give(_gameLogic->Pool(), std::move(unit));
}
