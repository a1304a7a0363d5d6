/*
 * Runs a game that is scored by bunkers destroyed by players. Init keeps the list of user ids,
 * CreateUserUnit admits players against it, and OnDieUnit scores each death and decides whether
 * the unit comes back.
 */
#include "sim/modes/siege_game_mode.h"

#include "net/io_error.h"
#include "net/log.h"
#include "net/zorvo/game_enums.h"
#include "sim/data/game_impl.h"
#include "sim/modes/invited_users.h"
#include "sim/modes/user_tag.h"
#include "sim/units/base_unit.h"

namespace {
constexpr uint8_t kDown = static_cast<uint8_t>(zorvo::SIDE::DOWN);
constexpr uint8_t kUp = static_cast<uint8_t>(zorvo::SIDE::UP);
}  // namespace

bool SiegeGameMode::Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
                         const std::string& gameData) {
  // Stored before the base Init runs, so the list is already in place for whatever that call sets
  // off.
  _userIds = userIds;
  return IoGameMode::Init(gameLogic, userIds, gameData);
}

zorvo::GameMission SiegeGameMode::DefaultMission() const {
  zorvo::GameMission m = IoGameMode::DefaultMission();
  m.mission = zorvo::GAME_MISSION::KILL_BUNKER;
  m.totalCount = -1;
  m.timeSec = -1;
  return m;
}

int SiegeGameMode::CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name,
                                  uint8_t level, const std::vector<int32_t>& userData) {
  if (!CheckLifeAtCreateUserUnit(userId)) return IoError::CREATE_USER_ERROR_BY_LIFE;
  if (!CheckNationAtCreateUserUnit(userId, uid, side)) return IoError::CREATE_USER_ERROR_BY_NATION;
  // Asked last, so a player refused for life or nation never gets as far as the id list.
  if (!AdmitInvited(_userIds, userId)) {
    Log::Error("CreateUserUnit failed by userId: " + UserTag(userId));
    return IoError::CREATE_USER_ERROR_BY_USER_ID;
  }
  return _spawnLogic.SpawnUserUnit(uid, side, name, level, userId, userData);
}

void SiegeGameMode::OnDieUnit(BaseUnit* attacker, BaseUnit& dead) {
  UpdateUserStat(attacker, dead);
  bool killBunker = _gameMission.mission == zorvo::GAME_MISSION::KILL_BUNKER;
  // Only a player's kill scores. A bunker destroyed by a computer unit, or without an attacker,
  // changes neither count.
  if (killBunker && attacker != nullptr && attacker->IsUser() && dead.Tier() == GameImpl::TIER_BUNKER) {
    // The point goes to the side opposite the lost bunker.
    if (dead.Side() == kUp) ++_downCount;
    if (dead.Side() == kDown) ++_upCount;
  }
  if (!dead.IsUser() && dead.Tier() != GameImpl::TIER_BUNKER) RespawnLater(dead);
  // Comes last, so the stats and bunker counts already include this death.
  FinishDeath(attacker, dead);
}
