/*
 * Runs a two-sided battle from the check of a joining player to the result report. A START goes to
 * the user API first and returns to the game logic only when the reply matches the request.
 * Created units enter per-side lists and players get a score; a death updates scores and mission
 * counts, sends events and sets timers for the respawn and the body removal. Update watches counts
 * and clock, and the end of the game posts the remaining scores. HTTP replies go through a shared
 * Liveness block, so they may arrive after the game is gone. Init must come first, because it
 * stores the game pointer the hooks use.
 */
#include "sim/modes/io_game_mode.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/util.h"
#include "data/game_server_api.h"
#include "net/config.h"
#include "net/io_error.h"
#include "net/io_http.h"
#include "net/io_timer.h"
#include "net/log.h"
#include "net/messages/events.h"
#include "net/messages/start.h"
#include "net/zorvo/game_enums.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"
#include "sim/game_output.h"
#include "sim/modes/arg.h"
#include "sim/modes/user_tag.h"
#include "sim/units/base_unit.h"
#include "sim/units/obstacle_unit.h"

namespace {

using zorvo::GAME_MISSION;
using zorvo::GameMissionUnit;

// Sides are held as bytes here so that they compare directly with the uint8_t side of units and
// requests.
constexpr uint8_t kNone = static_cast<uint8_t>(zorvo::SIDE::NONE);
constexpr uint8_t kDown = static_cast<uint8_t>(zorvo::SIDE::DOWN);
constexpr uint8_t kUp = static_cast<uint8_t>(zorvo::SIDE::UP);
constexpr int kTierBunker = GameImpl::TIER_BUNKER;

std::string ApiBase() {
  // Trailing slashes are dropped because Init adds its own "/" before each path.
  std::string base = Config::server.api_uri;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

bool Has(const std::vector<zorvo::NATION>& nations, zorvo::NATION nation) {
  return std::find(nations.begin(), nations.end(), nation) != nations.end();
}

// Entries with a ratio of 0 or less are fixed groups, and their counts are added to `fixed`, which
// the caller carries from one side to the other. A count above MAX_PLANNED_UNITS is refused before
// the addition, so a huge number never reaches the sum.
bool ValidUnits(const std::vector<GameMissionUnit>& units, int& fixed) {
  for (const auto& unit : units) {
    if (unit.level < 0 || unit.level > 255) return false;
    if (!std::isfinite(unit.ratio)) return false;
    if (unit.ratio <= 0 && unit.count > 0) {
      if (unit.count > IoGameMode::MAX_PLANNED_UNITS) return false;
      fixed += unit.count;
    }
  }
  return true;
}

// Cuts a UTF-8 name to `max` characters without splitting a character.
std::string CutName(const std::string& name, size_t max) {
  // A UTF-8 continuation byte has the top bits 10; every other byte starts a character. With "aéb"
  // and max 2, the two bytes of "é" count once, the start of "b" finds two characters already
  // counted, and the first three bytes are returned.
  size_t chars = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
      if (chars == max) return name.substr(0, i);
      ++chars;
    }
  }
  return name;
}

}  // namespace

// The one object the HTTP callbacks share with the rules. While the game runs they go through
// `mode`; afterwards they use the values FreezeForLateReplies stored here.
struct IoGameMode::Liveness {
  IoGameMode* mode = nullptr;  // null once the game is destroyed
  // What a late result reply still needs once the game is gone.
  std::unordered_map<int, int> peerByUnit;
  zorvo::GameEndData frozen;
  // The match root the game sent through, and its start in which the game ran; its
  // connections end with it.
  GameOutput* output = nullptr;
  uint64_t epoch = 0;
};

IoGameMode::IoGameMode()
    : _missionEvent(std::make_unique<ioengine::MissionEvent>()),
      _userStatEvent(std::make_unique<ioengine::UserStatEvent>()),
      _live(std::make_shared<Liveness>()) {
  _live->mode = this;
}

// Does the freezing when Destroy has not run, so the game logic must still exist at that point.
// Virtual calls made from here stop at this class: a variant's GetWinSide decides the frozen
// winner only if Destroy ran first.
IoGameMode::~IoGameMode() {
  if (_live->mode != nullptr) FreezeForLateReplies();
}

// The five positive ratios add up to 1 (0.5 + 4 x 0.125) and have no count of their own (-1). The
// last entry is the reverse: a fixed group of 6 with a negative ratio, so two default sides add 12
// fixed units.
std::vector<GameMissionUnit> IoGameMode::DefaultUnits() {
  const auto none = zorvo::UID::NONE;
  return {GameMissionUnit{none, 0, 1, -1, 0.5f},   GameMissionUnit{none, 1, 1, -1, 0.125f},
          GameMissionUnit{none, 2, 1, -1, 0.125f}, GameMissionUnit{none, 3, 1, -1, 0.125f},
          GameMissionUnit{none, 4, 1, -1, 0.125f}, GameMissionUnit{none, 10, 1, 6, -1.0f}};
}

// The -1 values switch limits off: CheckGameEnd tests the count and the time only above 0, and
// lives are limited only above 0. A game with this mission therefore does not end by score or
// clock.
zorvo::GameMission IoGameMode::DefaultMission() const {
  zorvo::GameMission m;
  m.mission = GAME_MISSION::KILL_TANK;
  m.totalCount = -1;
  m.timeSec = -1;
  m.downNations = {zorvo::NATION::U};
  m.upNations = {zorvo::NATION::G};
  m.downUnits = DefaultUnits();
  m.upUnits = DefaultUnits();
  m.downRatio = 0.5f;
  m.upRatio = 0.5f;
  m.life = -1;
  return m;
}

bool IoGameMode::ValidateMission(const zorvo::GameMission& mission, int maxUserCount) {
  // Tested before the comparisons because NaN makes each of them false and would pass as a valid
  // ratio.
  if (!std::isfinite(mission.downRatio) || !std::isfinite(mission.upRatio)) return false;
  if (mission.downRatio < 0 || mission.upRatio < 0 || mission.downRatio + mission.upRatio <= 0) return false;
  int fixed = 0;
  if (!ValidUnits(mission.downUnits, fixed) || !ValidUnits(mission.upUnits, fixed)) return false;
  // Adds up in 64 bits, with a negative player limit counted as 0. With the default mission and 10
  // players this is NPC_SLOTS + 12 + 10, which must not exceed 100.
  int64_t planned = int64_t{IoSpawnLogic::NPC_SLOTS} + fixed + std::max(maxUserCount, 0);
  return planned <= MAX_PLANNED_UNITS;
}

// The order matters: the mode adjusts the mission, the result is validated, and only then are the
// start time set, the JSON made and the spawn logic started. When it returns false the timer key
// is still held, and Destroy gives it back.
bool IoGameMode::Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& /*userIds*/,
                      const std::string& gameData) {
  _timerKey = IoTimer::Instance().GetKey();
  _gameLogic = &gameLogic;
  if (gameData.empty()) {
    _gameMission = DefaultMission();
  } else {
    try {
      _gameMission = zorvo::FromJson<zorvo::GameMission>(gameData);
    } catch (const InvalidDataError& e) {
      Log::Error("game " + gameLogic.Id() + ": mission data is not readable: " + e.what());
      return false;
    }
  }
  if (!PrepareMission(_gameMission) || !ValidateMission(_gameMission, gameLogic.MaxUserCount())) {
    Log::Error("game " + gameLogic.Id() + ": mission cannot be played (ratios, levels or unit counts)");
    return false;
  }
  _gameMission.startTimestamp = gameLogic.Timestamp();
  // Made after the start timestamp is set, so the text GetGameData returns contains it. Later
  // changes to _gameMission do not show up in this text.
  _gameData = zorvo::ToJson(_gameMission);
  _spawnLogic.Init(gameLogic, gameLogic.GetTileMap(), _gameMission);
  _endedTimestamp = -1;
  _downCount = 0;
  _upCount = 0;
  _startTime = gameLogic.Timestamp();
  // Game time is in milliseconds: a timeSec of 300 ends 300000 after the start. Widening before
  // the multiplication keeps values above 2147483 seconds from overflowing an int. -1 means no
  // time limit.
  _endTime = _gameMission.timeSec > 0 ? _startTime + int64_t{_gameMission.timeSec} * 1000 : -1;
  std::string base = ApiBase();
  _putUserApiUri = base + "/" + std::string(PutUserReq::Curi);
  _postGameEndApiUri = base + "/" + std::string(PostGameEndReq::Curi);
  return true;
}

bool IoGameMode::IsDestroy() const {
  // IsEnded comes first, so the -1 of a running game is never used as a time. A game that ended at
  // 10000 can be removed from 14000 on.
  return IsEnded() && _gameLogic->Timestamp() >= _endedTimestamp + DESTROY_TIME;
}

void IoGameMode::Destroy() {
  // The timer key goes first because callbacks set under it hold this object or the game.
  // Resetting it to -1, like the null test on `mode` below, makes a second call harmless.
  if (_timerKey != -1) {
    IoTimer::Instance().Remove(_timerKey);
    _timerKey = -1;
  }
  if (_live->mode != nullptr) FreezeForLateReplies();
  _downUnits.clear();
  _upUnits.clear();
  _downBunkers.clear();
  _upBunkers.clear();
  _userUnits.clear();
}

void IoGameMode::FreezeForLateReplies() {
  // The scores stay empty here because each pending report carries its own list.
  _live->frozen = MakeEndData({}, "");
  _live->peerByUnit.clear();
  if (_gameLogic != nullptr) {
    // Turned round to unit id -> peer, since a score knows only its unit id. Without a game logic
    // the output stays null and late replies are dropped.
    for (const auto& [peerKey, unitId] : _gameLogic->PeerUnits()) _live->peerByUnit[unitId] = peerKey;
    _live->output = &_gameLogic->Output();
    _live->epoch = _live->output->Epoch();
  }
  // Comes last: from here on callbacks no longer touch this object and rely on what was stored
  // above.
  _live->mode = nullptr;
}

// --- admission ---

bool IoGameMode::CheckUser(int peerKey, const ioengine::StartRequest& startReq) {
  // Only starts the check. The false tells the game to create nothing yet; CheckUserCallback hands
  // the START back once the reply is accepted.
  InvokeCheckUser(peerKey, startReq);
  return false;
}

void IoGameMode::InvokeCheckUser(int peerKey, const ioengine::StartRequest& startReq) {
  // The ticket marks this very check. EndStartCheck gets it back with the reply, so an answer to
  // an earlier START can be told apart.
  uint64_t ticket = _gameLogic->BeginStartCheck(peerKey);
  // The game's own START object is refilled by the next START: the check keeps a copy.
  ioengine::StartRequest copy(ioengine::MESSAGE_TYPE::START, startReq.userId, startReq.uid, startReq.side,
                              CutName(startReq.name, MAX_NAME_LENGTH), startReq.level, startReq.userData);
  auto token = std::make_shared<Arg<int, ioengine::StartRequest, uint64_t>>(peerKey, std::move(copy), ticket);
  PutUserReq req;
  req.UserId = startReq.userId;
  // A local copy for the callback to capture, which keeps the block alive without keeping the
  // rules object alive.
  std::shared_ptr<Liveness> live = _live;
  IoHttp::Instance().PutAsync(_putUserApiUri, nlohmann::json(req).dump(),
                              [live, token](const AsyncHttpResponse& response, std::any&) {
                                // A check for a game that is gone is dropped.
                                if (live->mode == nullptr) return;
                                live->mode->CheckUserCallback(response, token->arg1, token->arg3, token->arg2);
                              });
}

void IoGameMode::CheckUserCallback(const AsyncHttpResponse& response, int peerKey, uint64_t ticket,
                                   const ioengine::StartRequest& startReq) {
  // A peer that left (or started over) meanwhile gets no unit from this check.
  if (!_gameLogic->EndStartCheck(peerKey, ticket)) return;
  auto refuse = [&](int code, const std::string& message) {
    _gameLogic->SendErrorEventByPeer(peerKey, code, message);
  };
  if (response.code != 200) return refuse(response.code, response.message);
  PutUserAck ack;
  try {
    auto j = nlohmann::json::parse(response.body);
    // contains() is tested before j["Units"], because operator[] on a non-const object would
    // insert a null entry for a missing key.
    if (!j.is_object() || !j.contains("Units") || !j["Units"].is_object()) {
      return refuse(IoError::INTERNAL_SERVER_ERROR, "get-user reply without units");
    }
    ack = j.get<PutUserAck>();
  } catch (const std::exception&) {
    return refuse(IoError::INTERNAL_SERVER_ERROR, "get-user reply unreadable");
  }
  if (ack.Id != startReq.userId) {
    // Both ids are credentials: the message names neither.
    Log::Error("user check: id mismatch for " + UserTag(startReq.userId));
    return refuse(IoError::INVALID_USER_ID_ERROR, "user id mismatch");
  }
  auto it = ack.Units.find(static_cast<zorvo::UID>(startReq.uid));
  if (it == ack.Units.end()) return refuse(IoError::INVALID_UID_ERROR, std::to_string(startReq.uid));
  const Unit& unit = it->second;
  if (unit.Lv != startReq.level) {
    return refuse(IoError::INVALID_UNIT_LEVEL_ERROR, std::to_string(unit.Lv) + "," + std::to_string(startReq.level));
  }
  // userData holds Plv first and then up to two skill ids, so an empty list cannot be checked. For
  // example {3, 7, 0} needs a record with Plv 3, Sid1 7 and Sid2 0.
  if (startReq.userData.empty()) {
    return refuse(IoError::INVALID_UNIT_PLV_ERROR, std::to_string(unit.Plv) + ",");
  }
  if (unit.Plv != startReq.userData[0]) {
    return refuse(IoError::INVALID_UNIT_PLV_ERROR,
                  std::to_string(unit.Plv) + "," + std::to_string(startReq.userData[0]));
  }
  // The equipped skills must be the record's, and real skills.
  const int32_t owned[2] = {static_cast<int32_t>(unit.Sid1), static_cast<int32_t>(unit.Sid2)};
  const auto maxSid = static_cast<int32_t>(zorvo::SID::MAX);
  // Must stand before the loop: a fourth entry would make owned[i - 1] read past its two elements.
  // Fewer skills than two are accepted, and only those sent are compared.
  if (startReq.userData.size() > 3) return refuse(IoError::INVALID_UNIT_PLV_ERROR, "too many skills");
  for (size_t i = 1; i < startReq.userData.size(); ++i) {
    int32_t sid = startReq.userData[i];
    if (sid < 0 || sid >= maxSid || sid != owned[i - 1]) {
      return refuse(IoError::INVALID_UNIT_PLV_ERROR,
                    "skill " + std::to_string(i) + ": " + std::to_string(owned[i - 1]) + "," + std::to_string(sid));
    }
  }
  ioengine::StartRequest copy = startReq;
  _gameLogic->ProcessStartRequest(peerKey, copy);
}

int IoGameMode::CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name,
                               uint8_t level, const std::vector<int32_t>& userData) {
  // Refusals return their code before anything is spawned; the life check wins when both would
  // fail.
  if (!CheckLifeAtCreateUserUnit(userId)) return IoError::CREATE_USER_ERROR_BY_LIFE;
  if (!CheckNationAtCreateUserUnit(userId, uid, side)) return IoError::CREATE_USER_ERROR_BY_NATION;
  return _spawnLogic.SpawnUserUnit(uid, side, name, level, userId, userData);
}

bool IoGameMode::CheckLifeAtCreateUserUnit(const std::string& userId) {
  // A mission life of 0 or less means unlimited lives. With a limit, a player without a score
  // passes, and one with a score needs at least one life left.
  if (_gameMission.life <= 0) return true;
  const zorvo::UserStat* stat = FindUserStat(userId);
  if (stat == nullptr || stat->life > 0) return true;
  Log::Error("CreateUserUnit failed by Life: " + UserTag(userId) + ", " + std::to_string(stat->life) + ", " +
             std::to_string(_gameMission.life));
  return false;
}

bool IoGameMode::CheckNationAtCreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side) {
  zorvo::NATION nation = GameImpl::GetNation(uid);
  // Serves as both verdict and log text: null means admitted. A player who names no side passes if
  // either side accepts the nation, so under the default mission NONE takes U or G, while DOWN
  // takes only U.
  const char* line = nullptr;
  if (side == kUp && !Has(_gameMission.upNations, nation)) line = "CreateUserUnit failed by Nation 3: ";
  if (side == kDown && !Has(_gameMission.downNations, nation)) line = "CreateUserUnit failed by Nation 2: ";
  if (side == kNone && !Has(_gameMission.upNations, nation) && !Has(_gameMission.downNations, nation)) {
    line = "CreateUserUnit failed by Nation 1: ";
  }
  if (line == nullptr) return true;
  Log::Error(line + UserTag(userId) + ", " + std::string(zorvo::Name(nation)) + ", " + std::to_string(uid) + ", " +
             std::to_string(side));
  return false;
}

std::unique_ptr<ObstacleUnit> IoGameMode::AcquireObstacle(GameLogic& gameLogic, uint16_t /*uid*/) {
  return gameLogic.Acquire<ObstacleUnit>();
}

// --- units and scores ---

void IoGameMode::OnCreateUnit(BaseUnit& unit, const std::string* userId, const std::vector<int32_t>* userData) {
  bool bunker = unit.Tier() == kTierBunker;
  // Whatever is not DOWN goes to the UP lists, the same split GetUnitList and Bunkers use. The
  // lists hold plain pointers and own nothing.
  if (unit.Side() == kDown) {
    _downUnits.push_back(&unit);
    if (bunker) _downBunkers.push_back(&unit);
  } else {
    _upUnits.push_back(&unit);
    if (bunker) _upBunkers.push_back(&unit);
  }
  if (userId != nullptr && userData != nullptr) {
    _userUnits.push_back(&unit);
    // The score has to exist before the event is sent, since SendUserStatEvent looks it up and
    // sends nothing without one.
    AddUserStat(unit, *userId);
    SendUserStatEvent(&unit);
  }
}

// The pointer leads into the vector and is good only until a score is added or removed.
zorvo::UserStat* IoGameMode::FindUserStat(const std::string& userId) {
  for (auto& stat : _userStats) {
    if (stat.userId == userId) return &stat;
  }
  return nullptr;
}

void IoGameMode::RemoveUserStat(const std::string& userId) {
  // userId must not refer to a string inside _userStats: erasing moves the elements while they are
  // still being compared with it.
  std::erase_if(_userStats, [&](const zorvo::UserStat& s) { return s.userId == userId; });
}

void IoGameMode::AddUserStat(BaseUnit& unit, const std::string& userId) {
  if (zorvo::UserStat* stat = FindUserStat(userId)) {
    // A player who returns with a new unit keeps kills, deaths and remaining lives. Only the unit
    // id changes, so that events and the final report reach the new unit.
    stat->id = unit.Id();
    return;
  }
  zorvo::UserStat stat;
  stat.userId = userId;
  stat.id = unit.Id();
  stat.side = static_cast<zorvo::SIDE>(unit.Side());
  stat.life = _gameMission.life;
  _userStats.push_back(std::move(stat));
}

// A uid without a stat row gives -1 instead of a tier.
int IoGameMode::TierOf(uint16_t uid) const {
  const zorvo::Stat* row = GameImpl::GetStat(uid);
  return row != nullptr ? row->tier : -1;
}

void IoGameMode::UpdateUserStat(BaseUnit* attacker, BaseUnit& dead) {
  // At the end of the game the scores have moved into the report, so later deaths must not change
  // them.
  if (IsEnded()) return;
  if (attacker != nullptr && attacker->IsUser()) {
    if (zorvo::UserStat* stat = FindUserStat(attacker->UserId())) {
      int tier = TierOf(dead.Uid());
      if (GameImpl::IsSoldier(tier)) ++stat->killSoldier;
      if (GameImpl::IsTank(tier)) ++stat->killTank;
      if (GameImpl::IsBunker(tier)) ++stat->killBunker;
    }
  }
  if (dead.IsUser()) {
    if (zorvo::UserStat* stat = FindUserStat(dead.UserId())) {
      ++stat->death;
      // Only positive lives go down: 3 becomes 2, while the -1 of an unlimited mission stays as it
      // is.
      if (stat->life > 0) --stat->life;
    }
  }
}

void IoGameMode::OnDieUnit(BaseUnit* attacker, BaseUnit& dead) {
  // Runs before FinishDeath so that the score events sent there already contain this death.
  UpdateUserStat(attacker, dead);
  if (attacker != nullptr && attacker->IsUser()) {
    int tier = TierOf(dead.Uid());
    bool counted = false;
    // Only kills by players reach this point, and only the kind the mission asks for counts. Any
    // other mission type leaves both counts alone.
    switch (_gameMission.mission) {
      case GAME_MISSION::KILL_TANK: counted = GameImpl::IsTank(tier); break;
      case GAME_MISSION::KILL_BUNKER: counted = GameImpl::IsBunker(tier); break;
      case GAME_MISSION::KILL_ENEMY: counted = GameImpl::IsUnit(tier); break;
      default: break;
    }
    if (counted) {
      // The point goes to the side opposite the dead unit: under KILL_TANK, a lost UP tank raises
      // the DOWN count by one.
      if (dead.Side() == kUp) ++_downCount;
      if (dead.Side() == kDown) ++_upCount;
    }
  }
  OnDieUnitRespawn(dead);
  FinishDeath(attacker, dead);
}

void IoGameMode::FinishDeath(BaseUnit* attacker, BaseUnit& dead) {
  SendMissionAndKillLogEventAll(attacker, dead);
  SendUserStatEvent(attacker);
  SendUserStatEvent(&dead);
  // The unit leaves the lists at once, so nobody picks it as a target, while the body stays in the
  // game for DEAD_BODY_TIME. The lists must drop the pointer before DestroyUnit runs.
  RemoveUnitAll(dead.Id());
  InvokeDestroyUnit(dead.Id());
}

void IoGameMode::OnDieUnitRespawn(BaseUnit& dead) {
  // Computer units come back by themselves; player units do not. A variant can override this to
  // change who returns.
  if (!dead.IsUser()) RespawnLater(dead);
}

void IoGameMode::RespawnLater(const BaseUnit& dead) {
  if (IsEnded()) return;
  // The values are copied because the timer must not use `dead`: the body is due for removal after
  // 5000 ms, the same delay as the respawn.
  uint8_t side = dead.Side();
  int tier = TierOf(dead.Uid());
  int level = dead.Level();
  IoTimer::Instance().SetTimer(_timerKey, RESPAWN_TIME, [this, side, tier, level] {
    // Asked again because the game may have ended during the wait.
    if (!IsEnded()) _spawnLogic.SpawnNpcUnitByTier(side, tier, level);
  });
}

void IoGameMode::SendMissionAndKillLogEventAll(BaseUnit* attacker, BaseUnit& dead) {
  if (attacker == nullptr) return;
  // The same object serves each death, so every field has to be set anew or it would show the
  // previous one.
  zorvo::MissionData& data = _missionData;
  data.mission = _gameMission.mission;
  data.downCount = _downCount;
  data.upCount = _upCount;
  data.totalCount = _gameMission.totalCount;
  data.attackerUid = attacker->Uid();
  data.attackerName = attacker->Name();
  data.attackerSide = attacker->Side();
  data.attackerIsUser = attacker->IsUser();
  data.deadUid = dead.Uid();
  data.deadName = dead.Name();
  data.deadSide = dead.Side();
  data.deadIsUser = dead.IsUser();
  _missionEvent->type = ioengine::MESSAGE_TYPE::MISSION_EVENT;
  zorvo::WriteJson(data, _missionEvent->missionData);
  _gameLogic->SendResponseAll(*_missionEvent);
}

void IoGameMode::SendUserStatEvent(BaseUnit* userUnit) {
  // Callers may pass a null attacker or a computer unit; both are ignored.
  if (userUnit == nullptr || !userUnit->IsUser()) return;
  zorvo::UserStat* stat = FindUserStat(userUnit->UserId());
  if (stat == nullptr) return;
  _userStatEvent->type = ioengine::MESSAGE_TYPE::USER_STAT_EVENT;
  zorvo::WriteJson(*stat, _userStatEvent->userStatData);
  _gameLogic->SendResponse(userUnit->Id(), *_userStatEvent);
  // The last life is gone: the player has just received the score with life 0, and this one score
  // is now reported without waiting for the game to end. It is copied first, because
  // RemoveUserStat destroys what `stat` points to.
  if (_gameMission.life > 0 && stat->life == 0) {
    zorvo::UserStat last = *stat;
    RemoveUserStat(last.userId);
    InvokePostGameEnd({std::move(last)});
  }
}

void IoGameMode::RemoveUnit(std::vector<BaseUnit*>& units, int id) {
  auto it = std::find_if(units.begin(), units.end(), [id](const BaseUnit* u) { return u->Id() == id; });
  if (it != units.end()) units.erase(it);
}

// An id missing from a list is skipped, so calling this again for the same unit changes nothing.
void IoGameMode::RemoveUnitAll(int id) {
  RemoveUnit(_downUnits, id);
  RemoveUnit(_upUnits, id);
  RemoveUnit(_downBunkers, id);
  RemoveUnit(_upBunkers, id);
  RemoveUnit(_userUnits, id);
}

void IoGameMode::InvokeDestroyUnit(int deadId) {
  GameLogic* game = _gameLogic;
  // Captures the id rather than the unit, so the game looks the unit up when the timer fires.
  IoTimer::Instance().SetTimer(_timerKey, DEAD_BODY_TIME, [game, deadId] { game->DestroyUnit(deadId); });
}

void IoGameMode::OnDestroyUser(int id) {
  // Finds the user id through the unit, so it must run before RemoveUnitAll for that id. A player
  // whose unit has died is no longer listed, and the score is kept.
  auto it = std::find_if(_userUnits.begin(), _userUnits.end(), [id](const BaseUnit* u) { return u->Id() == id; });
  if (it != _userUnits.end()) RemoveUserStat((*it)->UserId());
}

void IoGameMode::EndUserUnit(BaseUnit& userUnit) {
  // The result so far goes to this one player, with no reward and no report to the API. The score
  // itself stays in place.
  zorvo::UserStat* stat = userUnit.IsUser() ? FindUserStat(userUnit.UserId()) : nullptr;
  if (stat == nullptr) {
    Log::Error("EndUserUnit error: " + UserTag(userUnit.UserId()) + " " + std::to_string(userUnit.Id()) + " " +
               std::to_string(userUnit.Uid()));
    _gameLogic->SendErrorEventById(userUnit.Id(), IoError::END_NOT_USER_ERROR, "End Not User Error");
    return;
  }
  _gameLogic->SendGameEnd(userUnit.Id(), zorvo::ToJson(MakeEndData({*stat}, "")));
}

// --- end of the game ---

void IoGameMode::MarkEnded(bool destroyEvent) {
  // Setting the timestamp is what ends the game: IsEnded only compares it with -1.
  _endedTimestamp = _gameLogic->Timestamp();
  if (!destroyEvent) return;
  GameLogic* game = _gameLogic;
  // Counted from the game's time, as IsDestroy is: the event is then due in the very tick
  // that removes the game, and the timers run first in a tick.
  IoTimer::Instance().SetTimerFrom(_timerKey, _endedTimestamp, DESTROY_TIME, [game] { game->SendGameDestroy(); });
}

void IoGameMode::CheckGameEnd() {
  // Keeps the report from being sent again on later ticks. A total of 10 ends the game once either
  // count reaches 10; a total or time of 0 or less is not a limit.
  if (IsEnded()) return;
  int total = _gameMission.totalCount;
  if (total > 0 && (_downCount >= total || _upCount >= total)) MarkEnded(true);
  if (_gameMission.timeSec > 0 && _gameLogic->Timestamp() >= _endTime) MarkEnded(true);
  if (IsEnded()) ReportAllAndClear();
}

void IoGameMode::ReportAllAndClear() {
  std::vector<zorvo::UserStat> all = std::move(_userStats);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. Score lookups find
  // nothing from here on.
  _userStats.clear();
  InvokePostGameEnd(std::move(all));
}

// DOWN is tested first and so wins if both counts have reached the total. When time runs out at 7
// to 3 of 10, neither has, and the winner is NONE.
uint8_t IoGameMode::GetWinSide() const {
  int total = _gameMission.totalCount;
  if (total > 0 && _downCount >= total) return kDown;
  if (total > 0 && _upCount >= total) return kUp;
  return kNone;
}

int IoGameMode::GetElapsedTimeSec() const {
  // Whole seconds, rounded down: 59999 ms gives 59.
  return static_cast<int>((_gameLogic->Timestamp() - _startTime) / 1000);
}

zorvo::GameEndData IoGameMode::MakeEndData(std::vector<zorvo::UserStat> stats, std::string rewardData) const {
  zorvo::GameEndData data;
  // The null tests let the destructor build this data for a game whose Init never ran.
  data.gameId = _gameLogic != nullptr ? _gameLogic->Id() : "";
  data.mission = _gameMission.mission;
  data.downCount = _downCount;
  data.upCount = _upCount;
  data.totalCount = _gameMission.totalCount;
  data.elapsedTimeSec = _gameLogic != nullptr ? GetElapsedTimeSec() : 0;
  data.timeSec = _gameMission.timeSec;
  data.winSide = static_cast<zorvo::SIDE>(GetWinSide());
  data.userStats = std::move(stats);
  data.rewardData = std::move(rewardData);
  return data;
}

void IoGameMode::InvokePostGameEnd(std::vector<zorvo::UserStat> userStatList) {
  PostGameEndReq req;
  GameEnd& end = req.GameEnd;
  end.Id = _gameLogic->Id();
  end.Mode = static_cast<zorvo::GAME_MODE>(Mode());
  end.Mission = _gameMission.mission;
  end.DownCount = _downCount;
  end.UpCount = _upCount;
  end.TotalCount = _gameMission.totalCount;
  end.ElapsedTimeSec = GetElapsedTimeSec();
  end.TimeSec = _gameMission.timeSec;
  end.WinSide = static_cast<zorvo::SIDE>(GetWinSide());
  for (const auto& s : userStatList) {
    // This is the API's global UserStat, not zorvo::UserStat. It is filled by position, so the
    // values must follow the order of its fields.
    end.UserStats.push_back(::UserStat{s.userId, s.id, s.side, s.killSoldier, s.killTank, s.killBunker, s.death, s.life});
  }
  end.LastUpdated = DateTime::UtcNow();
  // Moved only after the loop above has read the list. The callback shares it to know whom to
  // answer.
  auto scores = std::make_shared<std::vector<zorvo::UserStat>>(std::move(userStatList));
  std::shared_ptr<Liveness> live = _live;
  IoHttp::Instance().PostAsync(_postGameEndApiUri, nlohmann::json(req).dump(),
                               [live, scores](const AsyncHttpResponse& response, std::any&) {
                                 PostGameEndCallback(live, response, *scores);
                               });
}

void IoGameMode::PostGameEndCallback(const std::shared_ptr<Liveness>& live, const AsyncHttpResponse& response,
                                     const std::vector<zorvo::UserStat>& scores) {
  // Null when the game has been removed; that is why this function is static and takes the block
  // instead of using members.
  IoGameMode* mode = live->mode;
  // Sends to the player of a listed unit: through the game while it runs, else to the
  // peer that unit had when the game was removed.
  auto send = [&](int unitId, IPacket& message) {
    if (mode != nullptr) {
      mode->_gameLogic->SendResponse(unitId, message);
      return;
    }
    // Peer keys belong to one start of the output. If its epoch has changed since, the message is
    // dropped rather than sent to a connection of a later start.
    if (live->output == nullptr || live->epoch != live->output->Epoch()) return;
    auto it = live->peerByUnit.find(unitId);
    if (it != live->peerByUnit.end()) live->output->SendResponse(it->second, message);
  };
  ioengine::ErrorEvent error;
  error.type = ioengine::MESSAGE_TYPE::ERROR_EVENT;
  if (response.code != 200) {
    error.errorCode = IoError::INTERNAL_SERVER_ERROR;
    error.errorMessage = "PostGameEndAck error: " + std::to_string(response.code);
    for (const auto& s : scores) send(s.id, error);
    return;
  }
  PostGameEndAck ack;
  try {
    ack = nlohmann::json::parse(response.body).get<PostGameEndAck>();
  } catch (const std::exception&) {
    // An unreadable reply is handled like a refused report, so the players get an error event
    // instead of waiting for a result.
    ack.Result = false;
  }
  if (!ack.Result) {
    error.errorCode = IoError::INVALID_GAME_END_ERROR;
    error.errorMessage = "PostGameEndAck.Result error";
    for (const auto& s : scores) send(s.id, error);
    return;
  }
  // A running game gives its current figures, a removed one those frozen at its removal. Reward
  // and scores are filled in below in both cases.
  zorvo::GameEndData data = mode != nullptr ? mode->MakeEndData({}, "") : live->frozen;
  data.rewardData = ack.GameEnd.Id;
  data.userStats = scores;
  ioengine::GameEndEvent event;
  event.type = ioengine::MESSAGE_TYPE::GAME_END_EVENT;
  event.gameId = data.gameId;
  // Each player sees its own user id only: the others' are credentials.
  for (size_t i = 0; i < scores.size(); ++i) {
    // A fresh copy for each player, as the loop blanks ids in it. With three scores, the second
    // player's copy loses the ids of the first and the third.
    zorvo::GameEndData own = data;
    for (size_t k = 0; k < own.userStats.size(); ++k) {
      if (k != i) own.userStats[k].userId.clear();
    }
    event.endData = zorvo::ToJson(own);
    send(scores[i].id, event);
  }
}

// --- lobby info and computer goals ---

std::string IoGameMode::GetInfoData() {
  _gameInfoData.gameId = _gameLogic->Id();
  _gameInfoData.alliesUserCount = 0;
  _gameInfoData.axisUserCount = 0;
  for (const BaseUnit* unit : _userUnits) {
    // Counted by the power of the unit's uid, not by its side; whatever is not ALLIES counts as
    // axis. Dead players are not included, since they have left _userUnits.
    if (GameImpl::GetPower(unit->Uid()) == zorvo::POWER::ALLIES) {
      ++_gameInfoData.alliesUserCount;
    } else {
      ++_gameInfoData.axisUserCount;
    }
  }
  // Integer division: a limit of 9 shows 4 places for each power.
  _gameInfoData.alliesTotalUserCount = _gameLogic->MaxUserCount() / 2;
  _gameInfoData.axisTotalUserCount = _gameLogic->MaxUserCount() / 2;
  return zorvo::ToJson(_gameInfoData);
}

std::optional<t2::Vector> IoGameMode::GetNextWaypoint(uint8_t side) {
  const MapInfo& info = _gameLogic->GetMapInfo();
  const std::vector<BaseUnit*>& bunkers = side == kDown ? _upBunkers : _downBunkers;
  // Fallen bunkers have left the list, so the goal is one still standing on the other side. The
  // position is returned by value and outlives the bunker.
  if (!bunkers.empty()) {
    const BaseUnit* target = bunkers[static_cast<size_t>(Util::RandomNext(0, static_cast<int32_t>(bunkers.size())))];
    return t2::Vector(target->X(), target->Y());
  }
  const std::vector<t2::Vector>& points = side == kDown ? info.downBunkerInfos : info.upBunkerInfos;
  // Tested before the random pick, which needs at least one entry to choose from.
  if (points.empty()) return std::nullopt;
  return points[static_cast<size_t>(Util::RandomNext(0, static_cast<int32_t>(points.size())))];
}

const std::vector<BaseUnit*>& IoGameMode::GetUnitList(uint8_t side) const {
  // This is the live list itself, not a copy: births and deaths change it, so a caller must not
  // keep iterators across them.
  return side == kDown ? _downUnits : _upUnits;
}

const std::vector<BaseUnit*>& IoGameMode::Bunkers(uint8_t side) const {
  return side == kDown ? _downBunkers : _upBunkers;
}
