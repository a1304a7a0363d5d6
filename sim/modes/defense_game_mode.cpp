/*
 * Rules for a game in which one side holds its bunkers against a time limit. Both bunker counters
 * are taken at the start and again at each death, by counting the living rather than by
 * subtracting. The end check and the winner count afresh, so they do not depend on those counters.
 */
#include "sim/modes/defense_game_mode.h"

#include "net/io_error.h"
#include "net/io_timer.h"
#include "net/log.h"
#include "net/zorvo/game_enums.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"
#include "sim/modes/invited_users.h"
#include "sim/modes/user_tag.h"
#include "sim/units/base_unit.h"

namespace {
constexpr uint8_t kDown = static_cast<uint8_t>(zorvo::SIDE::DOWN);
constexpr uint8_t kUp = static_cast<uint8_t>(zorvo::SIDE::UP);

// Leaves out exceptId whatever its Dead() says, so a unit whose death is being handled is not
// counted. Unit ids start at 1, so 0 leaves out none.
int LivingBunkers(const std::vector<BaseUnit*>& bunkers, int exceptId) {
  int n = 0;
  for (const BaseUnit* b : bunkers) {
    if (b->Id() != exceptId && !b->Dead()) ++n;
  }
  return n;
}
}  // namespace

bool DefenseGameMode::Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
                           const std::string& gameData) {
  // Copied because CreateUserUnit needs the list long after this call.
  _userIds = userIds;
  if (!IoGameMode::Init(gameLogic, userIds, gameData)) return false;
  // The counters are the bunkers standing from the start, so a defence that loses none is
  // counted as held.
  _downCount = LivingBunkers(_downBunkers, 0);
  _upCount = LivingBunkers(_upBunkers, 0);
  return true;
}

zorvo::GameMission DefenseGameMode::DefaultMission() const {
  zorvo::GameMission m = IoGameMode::DefaultMission();
  m.mission = zorvo::GAME_MISSION::DEFENSE_BUNKER;
  m.totalCount = -1;
  m.timeSec = 300;
  return m;
}

bool DefenseGameMode::PrepareMission(zorvo::GameMission& mission) {
  for (const auto& unit : mission.downUnits) {
    // The first bunker entry sets the target, replacing the -1 of the default mission.
    if (unit.tier == GameImpl::TIER_BUNKER) {
      mission.totalCount = unit.count;
      return true;
    }
  }
  Log::Error("defence mission without bunkers for the player side");
  return false;
}

int DefenseGameMode::CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name,
                                    uint8_t level, const std::vector<int32_t>& userData) {
  if (!CheckLifeAtCreateUserUnit(userId)) return IoError::CREATE_USER_ERROR_BY_LIFE;
  if (!CheckNationAtCreateUserUnit(userId, uid, side)) return IoError::CREATE_USER_ERROR_BY_NATION;
  if (side != USER_SIDE) {
    Log::Error("CreateUserUnit failed by side: " + UserTag(userId) + ", " + std::to_string(side));
    return IoError::CREATE_USER_ERROR_BY_SIDE;
  }
  // Comes last, so a player refused for life, nation or side never reaches the invitation list.
  if (!AdmitInvited(_userIds, userId)) {
    Log::Error("CreateUserUnit failed by userId: " + UserTag(userId));
    return IoError::CREATE_USER_ERROR_BY_USER_ID;
  }
  return _spawnLogic.SpawnUserUnit(uid, side, name, level, userId, userData);
}

void DefenseGameMode::OnDieUnit(BaseUnit* attacker, BaseUnit& dead) {
  UpdateUserStat(attacker, dead);
  // No kills are counted here: the counters are the bunkers still standing.
  _downCount = LivingBunkers(_downBunkers, dead.Id());
  _upCount = LivingBunkers(_upBunkers, dead.Id());
  // Bunkers do not come back, so a lost one stays lost; players are not respawned from here
  // either.
  if (!dead.IsUser() && dead.Tier() != GameImpl::TIER_BUNKER) RespawnLater(dead);
  FinishDeath(attacker, dead);
}

void DefenseGameMode::CheckGameEnd() {
  if (IsEnded()) return;
  bool lost = LivingBunkers(_downBunkers, 0) == 0;
  // A timeSec of 0 or less means no time limit, and then only the loss of the last bunker ends the
  // game.
  bool timeUp = _gameMission.timeSec > 0 && _gameLogic->Timestamp() >= _endTime;
  if (!lost && !timeUp) return;
  // This mode sends no destroy event; the game is removed all the same.
  MarkEnded(false);
  ReportAllAndClear();
}

// One living bunker is enough for DOWN to win when time runs out; if the last falls as time ends,
// UP wins.
uint8_t DefenseGameMode::GetWinSide() const { return LivingBunkers(_downBunkers, 0) == 0 ? kUp : kDown; }
