// One client frame of the battle scene with about 60 units at 60 frames per second, the own
// vehicle predicted every frame, after warm-up; µs per frame and heap allocations per warmed frame. This figure
// has the in-process server ticking the same units inside the frames it measures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "alloc_counter.h"
#include "backend/global.h"
#include "backend/http_request.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/match_info.h"
#include "client/battle/res.h"
#include "net/config.h"
#include "net/io_http.h"
#include "net/io_pack.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"
#include "tools/local_api/local_api_server.h"

namespace {

namespace eng = t2::engine;
using zorvo::UID;

constexpr const char* PLAYER_KEY = "6b1f1c1e-2a55-4c8e-9a43-5d0c0f3b7e21";

struct Battle {
  std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
  std::unique_ptr<LocalApiServer> api;

  Battle() {
    eng::Platform::ResetProcess();
    eng::Clock::Use(clock);
    eng::EngineLog::Install();
    eng::EngineLog::SetEcho(false);
    IoPack::EnableCipher(true);
    LocalApiServer::Options options;
    options.seed = 7;
    api = std::make_unique<LocalApiServer>(options);
    api->Start();
    HttpRequest::ApiServer = api->BaseUrl();
    MatchInfo::ApiServer = api->BaseUrl();
    ::Unit owned;
    owned.Uid = UID::U_Greyhound;
    owned.Lv = 1;
    api->State().RegisterPlayer(PLAYER_KEY, {owned});
    std::optional<::User> user = api->State().Player(PLAYER_KEY);
    Global::User = *user;
    Res::Load();
    GameScene::Register();
    eng::World::Get().Step();

    // Computer units on both sides: vehicles, squads and bunkers moving and fighting.
    zorvo::GameMission m;
    m.mission = zorvo::GAME_MISSION::KILL_TANK;
    m.totalCount = -1;
    m.timeSec = -1;
    m.life = -1;
    m.downNations = {zorvo::NATION::U};
    m.upNations = {zorvo::NATION::G};
    m.downRatio = 0.5f;
    m.upRatio = 0.5f;
    // The server's 50 computer slots shared by squads and tiers 1 to 4, plus six bunkers a side.
    const std::vector<zorvo::GameMissionUnit> units = {
        {UID::NONE, 0, 1, -1, 0.5f},   {UID::NONE, 1, 1, -1, 0.125f}, {UID::NONE, 2, 1, -1, 0.125f},
        {UID::NONE, 3, 1, -1, 0.125f}, {UID::NONE, 4, 1, -1, 0.125f}, {UID::NONE, 10, 1, 6, -1.0f}};
    m.downUnits = units;
    m.upUnits = units;
    MatchInfo::InitLocal(zorvo::GAME_MODE::IO, UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
    Config::gameConfigs.front().gameData = zorvo::ToJson(m);
    eng::World::Get().LoadScene(GameScene::NAME);
    Frame();
  }
  ~Battle() {
    eng::Platform::ResetProcess();
    eng::Clock::Use(nullptr);
    api.reset();
  }
  static void WaitForHttp() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((IoHttp::Instance().InWorkCount() > 0 || eng::Platform::Http().Pending() > 0) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Frame() {
    clock->SetMicros(clock->NowMicros() + 16667);
    eng::World::Get().Step();
  }
};

void BM_BattleFrameWithServerTicking(benchmark::State& state) {
  Battle battle;
  for (int i = 0; i < 600 && !(GameManager::Instance() && GameManager::Instance()->FirstServerTimestamp() != -1);
       ++i) {
    Battle::WaitForHttp();
    battle.Frame();
  }
  if (!GameManager::Instance() || GameManager::Instance()->FirstServerTimestamp() == -1) {
    for (const auto& line : eng::EngineLog::Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    state.SkipWithError("the battle did not start");
    return;
  }
  for (int i = 0; i < 600; ++i) battle.Frame();  // warm-up: pools, buffers and scratch lists fill
  const uint64_t before = t2::bench::AllocationCount();
  for (auto _ : state) battle.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(t2::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  GameManager* session = GameManager::Instance();
  state.counters["presenters"] = static_cast<double>(session ? session->PresenterCount() : 0);
}
BENCHMARK(BM_BattleFrameWithServerTicking)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
