/*
 * Prepares a battle by writing the chosen mode, unit and skills and by switching between the
 * in-process server and a remote one. The choices go through StoreChoices into the platform
 * settings, while the rest sits in static fields and in Config. InitLocal builds a single game
 * configuration itself, InitLocalStage takes a list from StageGenerator, and InitMulti leaves
 * gameId and Config as they are.
 */
#include "client/battle/match_info.h"

#include <string_view>

#include "backend/global.h"
#include "backend/http_request.h"
#include "client/battle/io_server_local.h"
#include "net/config.h"
#include "net/local_socket.h"
#include "net/log.h"
#include "platform/engine/platform.h"
#include "sim/game_loop.h"
#include "sim/modes/stage_generator.h"

namespace {

auto& Settings() { return t2::engine::Platform::Settings(); }

// The stored unit is part of the key, so each unit remembers its own two skills.
std::string SkillKey(const char* prefix) {
  return std::string(prefix) + std::string(zorvo::Name(MatchInfo::myUid()));
}

// Registered during static initialisation, so a platform reset also runs MatchInfo::Reset.
const int kResetHook = t2::engine::Platform::AddResetHook([] { MatchInfo::Reset(); });

}  // namespace

zorvo::UID MatchInfo::myUid() { return static_cast<zorvo::UID>(Settings().GetInt(MY_UID_KEY, 0)); }
void MatchInfo::myUid(zorvo::UID uid) { Settings().SetInt(MY_UID_KEY, static_cast<int32_t>(uid)); }

zorvo::UID MatchInfo::lastUsedUnit() {
  return static_cast<zorvo::UID>(
      Settings().GetInt(LAST_USED_UNIT_KEY, static_cast<int32_t>(zorvo::UID::U_Greyhound)));
}
void MatchInfo::lastUsedUnit(zorvo::UID uid) { Settings().SetInt(LAST_USED_UNIT_KEY, static_cast<int32_t>(uid)); }

zorvo::SID MatchInfo::skillId1() { return static_cast<zorvo::SID>(Settings().GetInt(SkillKey("s1_"), 0)); }
void MatchInfo::skillId1(zorvo::SID sid) { Settings().SetInt(SkillKey("s1_"), static_cast<int32_t>(sid)); }
zorvo::SID MatchInfo::skillId2() { return static_cast<zorvo::SID>(Settings().GetInt(SkillKey("s2_"), 0)); }
void MatchInfo::skillId2(zorvo::SID sid) { Settings().SetInt(SkillKey("s2_"), static_cast<int32_t>(sid)); }

const ::Unit* MatchInfo::MyUnit() {
  auto it = Global::User.Units.find(myUid());
  // The pointer leads into Global::User.Units, so look it up again after the player's record
  // changes.
  return it == Global::User.Units.end() ? nullptr : &it->second;
}

uint8_t MatchInfo::myLv() {
  const ::Unit* unit = MyUnit();
  return unit ? static_cast<uint8_t>(unit->Lv) : 0;
}

int32_t MatchInfo::myPlv() {
  const ::Unit* unit = MyUnit();
  return unit ? unit->Plv : 0;
}

void MatchInfo::StoreChoices(zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  // The unit must be stored first: the skill setters build their keys from myUid, and in another
  // order the skills would be saved under the previous unit.
  myUid(uid);
  lastUsedUnit(uid);
  skillId1(sid1);
  skillId2(sid2);
}

void MatchInfo::UseLocalServer() {
  IoServerLocal::IsLocalMode = true;
  // Starts from a default Server, so no setting from an earlier remote match remains beside the
  // new api_uri.
  Config::server = Config::Server{};
  Config::server.api_uri = ApiServer;
}

void MatchInfo::InitLocal(zorvo::GAME_MODE mode, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  gameMode = mode;
  gameId = GAME_ID_LOCAL;
  StoreChoices(uid, sid1, sid2);
  UseLocalServer();
  Config::gameConfigs.clear();
  Config::gameConfigs.emplace_back(std::string(GAME_ID_LOCAL), static_cast<int32_t>(gameMode), mapIdLocal, 1,
                                   std::nullopt);
}

bool MatchInfo::InitLocalStage(int32_t stage, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  // The stage is looked up before anything is written, which is what lets a failure leave the
  // previous parameters intact.
  std::optional<std::vector<GameConfig>> configs = StageGenerator::Get(static_cast<uint16_t>(uid), stage);
  if (!configs || configs->empty()) {
    Log::Error("InitLocalStage: no game for unit " + std::string(zorvo::Name(uid)) + " in stage " +
               std::to_string(stage));
    return false;
  }
  gameId = GAME_ID_LOCAL;
  StoreChoices(uid, sid1, sid2);
  UseLocalServer();
  Config::gameConfigs = std::move(*configs);
  // Read from Config because configs has just been moved from. The first game of the stage decides
  // the mode.
  gameMode = static_cast<zorvo::GAME_MODE>(Config::gameConfigs.front().gameMode);
  return true;
}

void MatchInfo::InitMulti(zorvo::GAME_MODE mode, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  gameMode = mode;
  StoreChoices(uid, sid1, sid2);
  IoServerLocal::IsLocalMode = false;
}

void MatchInfo::Reset() {
  (void)kResetHook;
  // These values repeat the initialisers in the class and must change together with them. The unit
  // and skill choices in the settings store are not touched here.
  gameMode = zorvo::GAME_MODE::NONE;
  gameId.clear();
  mapIdLocal = 1;
  ApiServer = T2_API_SERVER;
  IoServerInfo::host.clear();
  IoServerInfo::port = -1;
  IoServerLocal::IsLocalMode = false;
  // The in-process server's match root and queues, should a battle have been cut short.
  GameLoop::Instance().Destroy();
  LocalSocket::Destroy();
}
