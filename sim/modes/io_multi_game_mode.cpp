/*
 * Keeps each side stocked with computer units and limits how many players may join it. Init lets
 * the base class load the mission, then SetMissionUnits turns its entries into a target per tier
 * and a total per side. A repeating timer calls CheckRespawn, which counts the living units of
 * each side and asks the spawn logic for the difference. Players enter through CreateUserUnit and
 * leave through EndUserUnit, which hands over their result.
 */
#include "sim/modes/io_multi_game_mode.h"

#include "net/io_error.h"
#include "net/io_timer.h"
#include "net/log.h"
#include "net/zorvo/game_enums.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"
#include "sim/modes/user_tag.h"
#include "sim/units/base_unit.h"

namespace {
constexpr uint8_t kDown = static_cast<uint8_t>(zorvo::SIDE::DOWN);
constexpr uint8_t kUp = static_cast<uint8_t>(zorvo::SIDE::UP);
}  // namespace

bool IoMultiGameMode::Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& /*userIds*/,
                           const std::string& gameData) {
  if (!IoGameMode::Init(gameLogic, std::nullopt, gameData)) return false;
  SetMissionUnits();
  // Runs until the game is destroyed, also between its end and its removal.
  IoTimer::Instance().SetInterval(_timerKey, REFILL_INTERVAL, [this] { CheckRespawn(); });
  return true;
}

void IoMultiGameMode::SetMissionUnits() {
  _downMissionUnitCount = 0;
  _upMissionUnitCount = 0;
  _downMissionUnitMap.clear();
  _upMissionUnitMap.clear();
  auto collect = [](const std::vector<zorvo::GameMissionUnit>& units, std::map<int, zorvo::GameMissionUnit>& map,
                    int& count) {
    for (const auto& unit : units) {
      // Tiers outside 0 to 9 never reach the targets. The stage generator gives bunkers tier 10,
      // so they stay out here, just as CheckRespawnBySide leaves them out of its counts.
      if (unit.tier < 0 || unit.tier > 9) continue;
      map[unit.tier] = unit;
      // A sizeless entry (count -1) spawns nothing and must not lower the target.
      if (unit.count > 0) count += unit.count;
    }
  };
  collect(_gameMission.downUnits, _downMissionUnitMap, _downMissionUnitCount);
  collect(_gameMission.upUnits, _upMissionUnitMap, _upMissionUnitCount);
}

int IoMultiGameMode::CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name,
                                    uint8_t level, const std::vector<int32_t>& userData) {
  // Life and nation are checked before the head count, so the first failed test decides the error
  // code and nothing is spawned on a refusal.
  if (!CheckLifeAtCreateUserUnit(userId)) return IoError::CREATE_USER_ERROR_BY_LIFE;
  if (!CheckNationAtCreateUserUnit(userId, uid, side)) return IoError::CREATE_USER_ERROR_BY_NATION;
  // The side the unit will really join follows its nation, not the side asked for.
  uint8_t realSide = _spawnLogic.GetSideByUid(uid);
  // A side of 0 means the nation is in neither list. SpawnUserUnit places such a unit on the up
  // side, so it has to be counted there too.
  if (realSide == 0) realSide = kUp;
  int count = 0;
  for (const BaseUnit* unit : _userUnits) {
    if (unit->Side() == realSide) ++count;
  }
  // Integer division rounds down: a maximum of 5 players gives 2 places per side.
  int half = _gameLogic->MaxUserCount() / 2;
  if (count >= half) {
    Log::Error("CreateUserUnit failed by unitCount: " + UserTag(userId) + ", " + std::to_string(count) + ", " +
               std::to_string(half));
    return IoError::CREATE_USER_ERROR_BY_UNIT_COUNT;
  }
  return _spawnLogic.SpawnUserUnit(uid, side, name, level, userId, userData);
}

void IoMultiGameMode::EndUserUnit(BaseUnit& userUnit) {
  // A computer unit and a player without a stat entry both end up with a null stat and take the
  // same error path.
  zorvo::UserStat* stat = userUnit.IsUser() ? FindUserStat(userUnit.UserId()) : nullptr;
  if (stat == nullptr) {
    Log::Error("EndUserUnit error: not user " + UserTag(userUnit.UserId()) + " " + std::to_string(userUnit.Id()) +
               " " + std::to_string(userUnit.Uid()));
    _gameLogic->SendErrorEventById(userUnit.Id(), IoError::END_NOT_USER_ERROR, "End Not User Error");
    return;
  }
  if (_gameMission.life <= 0 || stat->life <= 0) return;
  // The stat is copied first, because the pointer may no longer be valid once RemoveUserStat has
  // run.
  zorvo::UserStat leaving = *stat;
  RemoveUserStat(leaving.userId);
  InvokePostGameEnd({std::move(leaving)});
}

void IoMultiGameMode::OnDieUnitRespawn(BaseUnit& dead) {
  // Only bunkers come back one by one; the refill tops up the rest.
  if (!dead.IsUser() && dead.Tier() == GameImpl::TIER_BUNKER) RespawnLater(dead);
}

void IoMultiGameMode::CheckRespawn() {
  CheckRespawnBySide(kDown, _downMissionUnitCount, _downMissionUnitMap, _downUnits);
  CheckRespawnBySide(kUp, _upMissionUnitCount, _upMissionUnitMap, _upUnits);
}

void IoMultiGameMode::CheckRespawnBySide(uint8_t side, int totalMissionUnitCount,
                                         const std::map<int, zorvo::GameMissionUnit>& missionUnitMap,
                                         const std::vector<BaseUnit*>& units) {
  _countMap.clear();
  int sum = 0;
  for (const BaseUnit* unit : units) {
    if (unit->Tier() == GameImpl::TIER_BUNKER) continue;
    ++_countMap[unit->Tier()];
    ++sum;
  }
  // Player units are in the side's list as well, so each counts twice.
  for (const BaseUnit* unit : _userUnits) {
    if (unit->Side() != side || unit->Tier() == GameImpl::TIER_BUNKER) continue;
    ++_countMap[unit->Tier()];
    ++sum;
  }
  // With a target of 20 and 15 units in the list, 2 of them players, the sum is 17 and at most 3
  // units are added.
  int shortfall = totalMissionUnitCount - sum;
  if (shortfall <= 0) return;
  // Spawning changes the side's list, not the counts taken above.
  _present.assign(_countMap.begin(), _countMap.end());
  // Tiers come in ascending order from the map copy, and only those with at least one counted unit
  // are visited. Low tiers therefore use up the shortfall first.
  for (const auto& [tier, count] : _present) {
    if (shortfall <= 0) break;
    auto it = missionUnitMap.find(tier);
    if (it == missionUnitMap.end()) continue;
    for (int n = count; n < it->second.count && shortfall > 0; ++n) {
      _spawnLogic.SpawnNpcUnitByTier(side, tier, it->second.level);
      // The shortfall drops even when no unit could be placed, so a crowded map cannot hold the
      // loop here; the next timer run counts again.
      --shortfall;
    }
  }
}
