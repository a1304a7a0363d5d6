#pragma once
// A battle of about 60 units on the in-process pair under a manual clock, stepped one client frame
// (60 per second) at a time: the battle frame benchmark's set-up, shared with the test that
// warmed frames allocate nothing. It can record the server's frames, or replay them with the
// server off.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "backend/global.h"
#include "backend/http_request.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/io_server_local.h"
#include "client/battle/match_info.h"
#include "client/battle/res.h"
#include "core/util.h"
#include "net/config.h"
#include "net/io_http.h"
#include "net/io_pack.h"
#include "net/local_socket.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "sim/game_loop.h"
#include "tools/local_api/local_api_server.h"

namespace battle_frames {

namespace eng = t2::engine;
using zorvo::UID;

inline constexpr const char* PLAYER_KEY = "6b1f1c1e-2a55-4c8e-9a43-5d0c0f3b7e21";

// The server's frames of one battle, each with the client frame (counted from the scene's load)
// in which the server sent it.
// The bytes go into one store with its room made beforehand, so that keeping a frame allocates
// nothing inside the measured window of the recording.
struct Recording {
  struct Frame {
    int frame;
    size_t offset;
    size_t size;
  };
  std::vector<uint8_t> bytes;
  std::vector<Frame> frames;
  int framesBeforeMeasuring = 0;

  Recording() {
    bytes.reserve(size_t{64} << 20);
    frames.reserve(size_t{1} << 16);
  }
  std::span<const uint8_t> Bytes(const Frame& f) const { return std::span<const uint8_t>(bytes).subspan(f.offset, f.size); }
};

struct Battle {
  std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
  std::unique_ptr<LocalApiServer> api;
  // Recording: every frame the server sends is also kept here.
  Recording* record = nullptr;
  // Replaying: the server stays off and this end stands in for it.
  const Recording* replay = nullptr;
  std::unique_ptr<LocalSocket> serverEnd;
  size_t nextReplayed = 0;
  int frame = 0;
  std::vector<uint8_t> packBuf, drainBuf;
  std::optional<ByteStream> packStream;
  std::optional<ByteWriter> packWriter;

  explicit Battle(Recording* recordInto = nullptr, const Recording* replayFrom = nullptr)
      : record(recordInto), replay(replayFrom) {
    eng::Platform::ResetProcess();
    // Seeded chance on both ends, so every run plays the same battle.
    Util::SeedRandom(7);
    eng::EngineRandom::SetSeed(7);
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
    if (replay) {
      // The in-process server removes itself; this end takes queue id 0 before the session's.
      IoServerLocal::IsLocalMode = false;
      LocalSocket::Destroy();
      serverEnd = std::make_unique<LocalSocket>();
      drainBuf.assign(IoServerLocal::BUF_READER_SIZE, 0);
    }
    eng::World::Get().LoadScene(GameScene::NAME);
    Frame();  // the scene is built at the end of this step; the server has not ticked yet
    if (record) Tap();
  }
  ~Battle() {
    eng::Platform::ResetProcess();
    eng::Clock::Use(nullptr);
    api.reset();
    IoServerLocal::IsLocalMode = false;
  }
  // The server's replies go through here: kept, then sent as the in-process server sends them.
  void Tap() {
    packBuf.assign(IoServerLocal::BUF_READER_SIZE, 0);
    packStream.emplace(packBuf);
    packWriter.emplace(*packStream);
    GameLoop::Instance().Init(
        [this](int key, IPacket& packet) {
          const int32_t n = IoPack::Pack(packBuf, *packStream, *packWriter, packet);
          record->frames.push_back({frame, record->bytes.size(), static_cast<size_t>(n)});
          record->bytes.insert(record->bytes.end(), packBuf.begin(), packBuf.begin() + n);
          if (IoServerLocal* server = IoServerLocal::Instance()) server->SendResponse(key, packet);
        },
        [](int key, const std::string& gameId) {
          if (IoServerLocal* server = IoServerLocal::Instance()) server->SetGameId(key, gameId);
        },
        [](int) {}, &Config::gameConfigs);
  }
  static void WaitForHttp() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((IoHttp::Instance().InWorkCount() > 0 || eng::Platform::Http().Pending() > 0) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Frame() {
    clock->SetMicros(clock->NowMicros() + 16667);
    ++frame;
    eng::World::Get().Step();
    if (serverEnd) Feed();
  }
  // What the server sent in the frame just stepped goes out now, so the session reads it in the
  // next step, as it did behind the server; the session's requests are dropped.
  void Feed() {
    while (serverEnd->PollRecv()) serverEnd->Recv(drainBuf, 0);
    for (; nextReplayed < replay->frames.size() && replay->frames[nextReplayed].frame <= frame; ++nextReplayed)
      serverEnd->Send(replay->Bytes(replay->frames[nextReplayed]));
  }
  bool Started() const { return GameManager::Instance() && GameManager::Instance()->FirstServerTimestamp() != -1; }
  // Steps until the session's first snapshot, waiting out the server's HTTP asks; false if none came.
  bool Start() {
    for (int i = 0; i < 600 && !Started(); ++i) {
      WaitForHttp();
      Frame();
    }
    if (Started()) return true;
    for (const auto& line : eng::EngineLog::Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    return false;
  }
};

}  // namespace battle_frames
