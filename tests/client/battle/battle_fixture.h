#pragma once
// Battle scene helpers on the shared driver: single play on the real in-process server, or a
// test-owned server end for exact snapshots.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripted_server.h"
#include "client/battle/fps_display.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/game_ui.h"
#include "client/battle/io_server_local.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/match_info.h"
#include "client/battle/unit_controller.h"
#include "client/battle/view_impl.h"
#include "client/client_driver.h"
#include "net/config.h"
#include "net/messages.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "sim/mission_builder.h"

namespace t2::test {

// No computer units unless asked for.
inline zorvo::GameMission QuietMission(zorvo::GAME_MISSION mission = zorvo::GAME_MISSION::KILL_TANK,
                                       int totalCount = -1, int timeSec = -1, int life = -1) {
  return battle::EmptyMission(mission, totalCount, timeSec, life);
}

inline ioengine::Unit SnapshotUnit(uint32_t id, uint16_t uid, uint16_t side, int16_t x, int16_t y, uint32_t hp = 31) {
  return ioengine::Unit(uid, 0, side, 0, 0, hp, 90, 90, id, 1, x, y, {});
}

class BattleTest : public ApiClientTest {
 protected:
  GameManager* Session() const { return GameManager::Instance(); }
  GameUI* Hud() const { return GameUI::Instance(); }
  IoServerLocal* Server() const { return IoServerLocal::Instance(); }
  FPSDisplay* Fps() const { return FPSDisplay::Instance(); }

  // Single play against the in-process server, with the given mission.
  void StartLocal(const zorvo::GameMission& mission, zorvo::GAME_MODE mode = zorvo::GAME_MODE::IO,
                  zorvo::SID sid1 = zorvo::SID::NONE, zorvo::SID sid2 = zorvo::SID::NONE) {
    MatchInfo::InitLocal(mode, zorvo::UID::U_Greyhound, sid1, sid2);
    Config::gameConfigs.front().gameData = zorvo::ToJson(mission);
    LoadScene(GameScene::NAME);
  }

  // The kept log, for failure messages.
  static std::string LogText() {
    std::string out;
    for (const auto& line : engine::EngineLog::Lines()) out += line.text + "\n";
    return out;
  }

  // Copies of the window `name` open on the scene's canvas.
  static int WindowCount(const std::string& name) {
    int n = 0;
    if (engine::Object* canvas = World().FindRoot("Canvas"))
      for (engine::Object* c : canvas->Children())
        if (c->Name() == name + "(Clone)") ++n;
    return n;
  }

  bool ReachFirstSnapshot(int frameBudget = 600) {
    return StepUntil([this] { return Session() && Session()->FirstServerTimestamp() != -1; }, frameBudget);
  }

  // The test holds the server end; the session talks to it over the in-process pair.
  void StartScripted(zorvo::GAME_MODE mode = zorvo::GAME_MODE::IO, zorvo::SID sid1 = zorvo::SID::NONE,
                     zorvo::SID sid2 = zorvo::SID::NONE) {
    MatchInfo::InitLocal(mode, zorvo::UID::U_Greyhound, sid1, sid2);
    IoServerLocal::IsLocalMode = false;
    server = std::make_unique<ScriptedServer>();
    LoadScene(GameScene::NAME);
  }

  // Frames until the session sent a message of that kind; every frame drained on the way is kept.
  std::optional<SentFrame> NextSent(ioengine::MESSAGE_TYPE type, int frameBudget = 60) {
    for (int i = 0; i <= frameBudget; ++i) {
      for (SentFrame& f : server->Drain()) sent.push_back(std::move(f));
      for (size_t k = 0; k < sent.size(); ++k) {
        if (sent[k].type == type) {
          SentFrame f = sent[k];
          sent.erase(sent.begin(), sent.begin() + static_cast<long>(k) + 1);
          return f;
        }
      }
      Step();
    }
    return std::nullopt;
  }

  // Join, start as unit `myId` and send the first snapshot, through the scripted end.
  void JoinAndStart(uint16_t myId, uint8_t side, const zorvo::GameMission& mission = QuietMission()) {
    ASSERT_TRUE(NextSent(ioengine::MESSAGE_TYPE::JOIN));
    server->Send(ioengine::JoinResponse(ioengine::MESSAGE_TYPE::JOIN, true, 1, zorvo::ToJson(mission)));
    ASSERT_TRUE(NextSent(ioengine::MESSAGE_TYPE::START));
    server->Send(ioengine::StartResponse(ioengine::MESSAGE_TYPE::START, myId, side));
    Steps(4);
  }

  void SendSnapshot(uint32_t seq, std::vector<ioengine::Unit> units, int64_t timestamp = -1) {
    server->Send(ioengine::GameResponse(ioengine::MESSAGE_TYPE::GAME, timestamp < 0 ? NowMillis() : timestamp,
                                        seq, std::move(units)));
  }

  std::unique_ptr<ScriptedServer> server;
  std::vector<SentFrame> sent;
};

}  // namespace t2::test
