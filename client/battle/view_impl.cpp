/*
 * Turns session traffic into scene objects and HUD calls for the local player. Join, snapshot,
 * mission, stat and end messages go to the scene's instance and are dropped when there is none.
 * The join has to come first, because it sets the time limit, start timestamp and lives that later
 * messages work with. Requests travel the other way, through a queue that the HUD fills and the
 * session drains. When the battle ends, the reward id is left in RuntimeData for the lobby to
 * claim.
 */
#include "client/battle/view_impl.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "backend/global.h"
#include "client/battle/game_end_manager.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_ui.h"
#include "client/battle/joystick.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/match_info.h"
#include "client/battle/res.h"
#include "client/battle/unit_controller.h"
#include "client/battle/view_common.h"
#include "client/lobby/common/runtime_data.h"
#include "net/log.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"
#include "sim/modes/user_tag.h"

using t2::engine::Object;
using t2::engine::World;

namespace {

GameUI* Hud() { return GameUI::Instance(); }

void AppendInt(std::string& out, int value) {
  // The longest int, with its sign, takes 11 characters, so the buffer cannot run out and the
  // result needs no error check.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The end data with every user id replaced by its tag, for the log.
std::string EndDataForLog(const zorvo::GameEndData& data) {
  // Works on a copy because GameEndEvent still compares the real user ids after logging.
  zorvo::GameEndData copy = data;
  for (zorvo::UserStat& stat : copy.userStats) stat.userId = UserTag(stat.userId);
  return zorvo::ToJson(copy);
}

}  // namespace

// --- the session's calls ---

void ViewImpl::OnJoin(const ioengine::JoinResponse& res) {
  if (ViewImpl* v = Instance()) v->Join(res);
}

void ViewImpl::OnGame(const ioengine::GameResponse& res) {
  if (ViewImpl* v = Instance()) v->Game(res);
}

void ViewImpl::Join(const ioengine::JoinResponse& res) {
  LocalTileMap* map = LocalTileMap::Instance();
  const bool mapBuilt = map && map->Init(res.mapId, [](const t2::Unit* unit) {
    // Infantry never blocks the own vehicle's predicted move.
    const auto* body = dynamic_cast<const LocalUnit*>(unit);
    return body != nullptr && unit->_isPhysics && !GameImpl::IsSoldier(body->_tier);
  });
  // A missing tile map counts as a failed build too. Only the obstacles and ground are left out
  // then; the sticks, mission, lives and clock below are still set up.
  if (!mapBuilt) {
    if (Hud()) Hud()->SetError("Internal Server Error");
  } else {
    PlaceObstacles(res.mapId);
  }
  SetUpSkillSticks();
  const auto mission = zorvo::FromJson<zorvo::GameMission>(res.gameData);
  const int missionKind = static_cast<int>(mission.mission);
  // A bunker defence starts with its full count, such as 3/3, while the other missions start at
  // 0/3.
  SetMission(missionKind, mission.mission == zorvo::GAME_MISSION::DEFENSE_BUNKER ? mission.totalCount : 0,
             mission.totalCount);
  _limitedLives = mission.life > 0;
  _life = _limitedLives ? mission.life : UNLIMITED_LIFE;
  ShowLife();
  _timeSec = mission.timeSec;
  _startTimestamp = mission.startTimestamp;
  // Without a time limit the HUD gets -1 once, and Game leaves the clock alone from then on.
  if (Hud()) Hud()->SetTime(_timeSec > 0 ? _timeSec : -1);
}

void ViewImpl::PlaceObstacles(int32_t mapId) {
  World& world = World::Get();
  // A second join replaces the obstacles of the first instead of stacking a new set on top of
  // them.
  if (Object* old = world.FindRoot("ObstacleParent")) world.Destroy(old);
  Object& parent = world.CreateObject("ObstacleParent");
  // The ground depends on the map's header alone, so it is placed before the full map is loaded
  // and may fail.
  PlaceGround(mapId);
  std::unique_ptr<MapInfo> map = GameImpl::LoadMap(mapId);
  if (!map) return;
  for (const MapUnitInfo& entry : map->unitInfos) {
    Object* tmpl = Res::GetTemplate(static_cast<zorvo::UID>(entry.uid));
    if (!tmpl) continue;  // logged by the registry
    world.Instantiate(*tmpl, ViewCommon::ToVector3(entry.pos, 0), t2::engine::Quat::Identity(), &parent);
  }
}

// One flat mesh under the whole map, so the field reads as ground and not as empty space.
void ViewImpl::PlaceGround(int32_t mapId) {
  World& world = World::Get();
  // The old ground goes before the header is checked, so a map without a usable size shows none
  // rather than the previous map's.
  if (Object* old = world.FindRoot("Ground")) world.Destroy(old);
  const std::optional<MapHeader> header = GameImpl::LoadHeader(mapId);
  if (!header || header->mapWidth <= 0 || header->mapHeight <= 0) return;
  Object& ground = world.CreateObject("Ground");
  // The header's size is in map units: a width of 6000 stretches the mesh to 60 engine units. The
  // height scale stays 1.
  ground.SetLocalScale({ViewCommon::ToFloat(header->mapWidth), 1, ViewCommon::ToFloat(header->mapHeight)});
  ground.Add<t2::engine::MeshRenderer>().mesh = "Ground";
}

void ViewImpl::SetUpSkillSticks() {
  GameManager* session = GameManager::Instance();
  if (!session) return;
  const std::pair<zorvo::SID, SkillJoystick*> slots[] = {{MatchInfo::skillId1(), session->SkillJoystick1()},
                                                         {MatchInfo::skillId2(), session->SkillJoystick2()}};
  for (const auto& [sid, stick] : slots) {
    if (!stick) continue;
    const zorvo::SkillStat* stat = sid == zorvo::SID::NONE ? nullptr : GameImpl::GetSkillStat(sid);
    // An empty slot and a skill without a stat both hide the stick, but only the second is an
    // error worth logging.
    if (sid != zorvo::SID::NONE && !stat) Log::Error("no skill stat for " + std::string(zorvo::Name(sid)));
    if (!stat) {
      stick->Owner().SetActive(false);
      continue;
    }
    // Undoes the hiding above, in case an earlier join left this slot without a skill.
    stick->Owner().SetActive(true);
    // The cooldown is stored in milliseconds and the stick takes seconds, so 1500 becomes 1.5.
    stick->Init(Res::GetSprite(zorvo::Name(sid)), static_cast<float>(stat->cooldown) / 1000.0f,
                stat->skillType == zorvo::SKILL_TYPE::NONE);
  }
}

void ViewImpl::SetMission(int mission, int count, int totalCount) {
  GameUI* hud = Hud();
  if (!hud) return;
  const char* format = nullptr;
  switch (static_cast<zorvo::GAME_MISSION>(mission)) {
    case zorvo::GAME_MISSION::KILL_TANK: format = "Kill Enemy Tanks: "; break;
    case zorvo::GAME_MISSION::KILL_BUNKER: format = "Kill Enemy Bunkers: "; break;
    case zorvo::GAME_MISSION::KILL_ENEMY: format = "Kill Any Enemies: "; break;
    case zorvo::GAME_MISSION::DEFENSE_BUNKER: format = "Defend Bunkers: "; break;
    default: break;
  }
  // An unlisted mission or a total of 0 or less clears the line, so a text like "0/0" is not
  // shown.
  if (!format || totalCount <= 0) {
    hud->SetMission(std::nullopt);
    return;
  }
  // Assigning and appending reuse the string's capacity from the last call. With count 2 and total
  // 5 the line reads "Kill Enemy Tanks: 2/5".
  _missionText.assign(format);
  AppendInt(_missionText, count);
  _missionText.push_back('/');
  AppendInt(_missionText, totalCount);
  hud->SetMission(_missionText);
}

void ViewImpl::ShowLife() {
  // The HUD takes -1 for unlimited lives, whatever _life holds.
  if (Hud()) Hud()->SetLife(_limitedLives ? _life : -1);
}

void ViewImpl::Game(const ioengine::GameResponse& res) {
  GameUI* hud = Hud();
  // The loading screen stays up until the first snapshot; the flag keeps later ones from hiding it
  // again.
  if (!_started) {
    _started = true;
    if (hud) hud->HideLoading();
  }
  if (_timeSec > 0 && hud) {
    // Timestamps are in milliseconds and the limit in seconds. With a limit of 180 and 61500 ms
    // elapsed, 61 whole seconds are taken off and 119 are shown. Snapshots past the limit are held
    // at 0 instead of going negative.
    const int64_t left = _timeSec - (res.timestamp - _startTimestamp) / 1000;
    hud->SetTime(static_cast<int>(std::max<int64_t>(left, 0)));
  }
}

UnitController* ViewImpl::CreateUnit(const ioengine::Unit& unit, const ioengine::User* user) {
  ViewImpl* self = Instance();
  Object* tmpl = Res::GetTemplate(static_cast<zorvo::UID>(unit.uid));
  UnitController* ctrl = nullptr;
  if (tmpl) {
    Object& copy = World::Get().Instantiate(*tmpl);
    ctrl = copy.Get<UnitController>();
    // A template without a presenter has already been copied into the scene, so the copy is
    // removed or it would stay there with nothing driving it.
    if (!ctrl) World::Get().Destroy(&copy);
  }
  if (!ctrl) {
    // The list of reported kinds belongs to the instance, so without one the failure is not
    // logged, though the caller still gets null.
    if (self && std::find(self->_missingKinds.begin(), self->_missingKinds.end(), unit.uid) ==
                    self->_missingKinds.end()) {
      self->_missingKinds.push_back(unit.uid);
      Log::Error("no presenter for unit kind " + std::string(zorvo::Name(static_cast<zorvo::UID>(unit.uid))));
    }
    return nullptr;
  }
  ctrl->Init(unit, user);
  return ctrl;
}

// --- events ---

void ViewImpl::ProcessMissionEvent(const ioengine::MissionEvent& res) {
  if (ViewImpl* v = Instance()) v->MissionEvent(res);
}

void ViewImpl::MissionEvent(const ioengine::MissionEvent& res) {
  zorvo::MissionData& data = _missionData;
  zorvo::ReadJson(res.missionData, data);
  GameManager* session = GameManager::Instance();
  // Each side has its own count in the event. Without a session the player is treated as being on
  // the upper side.
  const bool down = session && session->MySide() == static_cast<uint8_t>(zorvo::SIDE::DOWN);
  SetMission(static_cast<int>(data.mission), down ? data.downCount : data.upCount, data.totalCount);
  if (GameUI* hud = Hud()) {
    hud->SetKillLog(data.attackerUid, data.attackerName, data.attackerSide, data.attackerIsUser, data.deadUid,
                    data.deadName, data.deadSide, data.deadIsUser);
  }
}

void ViewImpl::ProcessUserStatEvent(const ioengine::UserStatEvent& res) {
  if (ViewImpl* v = Instance()) v->UserStatEvent(res);
}

void ViewImpl::UserStatEvent(const ioengine::UserStatEvent& res) {
  const auto stat = zorvo::FromJson<zorvo::UserStat>(res.userStatData);
  // The event carries a whole record, which replaces the user's previous one.
  _userStats[stat.userId] = stat;
  // The lookup follows the store, so an event about the local player is shown with its new values.
  // Nothing is shown until such a record has arrived.
  auto mine = _userStats.find(Global::User.Id);
  if (mine != _userStats.end() && Hud()) Hud()->SetUserStat(mine->second);
  if (_limitedLives) _life = stat.life;
  ShowLife();
}

void ViewImpl::ProcessGameEndEvent(const ioengine::GameEndEvent& res) {
  if (ViewImpl* v = Instance()) v->GameEndEvent(res);
}

void ViewImpl::GameEndEvent(const ioengine::GameEndEvent& res) {
  const auto data = zorvo::FromJson<zorvo::GameEndData>(res.endData);
  Log::Info(">>>>> ProcessGameEndEvent: " + res.gameId + " " + EndDataForLog(data));
  // The lobby takes this id with battle_claims::TakeMatchId, which also clears it, so it must be
  // stored before the player leaves the battle.
  RuntimeData::GameEndRewardId = data.rewardData;
  GameManager* session = GameManager::Instance();
  const auto side = static_cast<zorvo::SIDE>(session ? session->MySide() : 0);
  const bool success = GameEndManager::GetMissionSuccess(side, data);
  // Stays empty when the player is not in the list; the HUD still gets the result, just without a
  // personal record.
  std::optional<zorvo::UserStat> mine;
  for (const zorvo::UserStat& stat : data.userStats) {
    if (stat.userId == Global::User.Id) {
      mine = stat;
      break;
    }
  }
  if (GameUI* hud = Hud()) hud->SetGameEnd(success, mine);
}

void ViewImpl::ProcessGameDestroyEvent(const ioengine::GameDestroyEvent& res) {
  Log::Info(">>>>> ProcessGameDestroyEvent:" + res.gameId);
}

void ViewImpl::ProcessErrorEvent(const ioengine::ErrorEvent& res) {
  Log::Error("ProcessErrorEvent:" + std::to_string(res.errorCode) + "/" + res.errorMessage);
  if (GameUI* hud = Hud()) hud->SetError(res.errorCode == -9 ? "Disconnected By Server" : "Internal Server Error");
}

// --- requests and rules ---

void ViewImpl::PushRequestList(IPacket* packet) {
  // The queue holds bare pointers and does not own them. Null packets are refused here, so a null
  // from PopRequestList means there is nothing to send.
  if (ViewImpl* v = Instance(); v && packet) v->_reqList.push_back(packet);
}

IPacket* ViewImpl::PopRequestList() {
  ViewImpl* v = Instance();
  if (!v || v->_reqList.empty()) return nullptr;
  IPacket* packet = v->_reqList.front();
  v->_reqList.pop_front();
  return packet;
}

bool ViewImpl::CanRespawn() {
  ViewImpl* v = Instance();
  // The flag is tested before the count because UNLIMITED_LIFE is -1 and would fail the
  // comparison. Without an instance there is no limit to enforce, so the answer is yes.
  return !v || !v->_limitedLives || v->_life > 0;
}

float ViewImpl::GetElapsed(t2::engine::Vec3 start, t2::engine::Vec3 end, uint8_t attackType) {
  // The simulation works in map units and milliseconds, so both points are converted on the way in
  // and the result is divided into seconds.
  return static_cast<float>(
             GameImpl::GetElapsed(ViewCommon::ToT2Vector(start), ViewCommon::ToT2Vector(end), attackType)) /
         1000.0f;
}

std::string ViewImpl::GetUserId() { return Global::User.Id; }
uint16_t ViewImpl::GetUserUid() { return static_cast<uint16_t>(MatchInfo::myUid()); }
uint8_t ViewImpl::GetUserSide() { return MatchInfo::gameMode == zorvo::GAME_MODE::DEFENSE ? 1 : 0; }
std::string ViewImpl::GetUserName() { return Global::User.Account.Name; }
uint8_t ViewImpl::GetUserLevel() { return MatchInfo::myLv(); }

std::vector<int32_t> ViewImpl::GetUserData() {
  const int32_t plv = MatchInfo::myPlv();
  Log::Info(">>>>> MatchInfo.myUid:" + std::string(zorvo::Name(MatchInfo::myUid())) +
            " Global.User.CurrentUid:" + std::string(zorvo::Name(Global::User.CurrentUid)) +
            " Global.User.Units[MatchInfo.myUid].Plv:" + std::to_string(plv));
  // The reader of the start request sees bare numbers, so the order matters: plv, then the first
  // and the second skill id.
  return {plv, static_cast<int32_t>(MatchInfo::skillId1()), static_cast<int32_t>(MatchInfo::skillId2())};
}

std::string ViewImpl::GetGameId() { return MatchInfo::gameId; }
