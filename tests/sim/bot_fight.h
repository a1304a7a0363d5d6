// A running battle for measuring ticks: computer units, bunkers and bot players on an open
// map written to a folder of its own, so both sides meet and fight. Each bot aims at its
// nearest enemy, closes in, fires, and sends START again a while after its unit died;
// computer units respawn by the game's own rules. Every snapshot and event is framed into
// the server's 2048-byte send buffer. Shared by the tick benchmark and the allocation test.
#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/idle_stack.h"
#include "core/util.h"
#include "net/byte_stream.h"
#include "net/config.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "net/messages.h"
#include "net/zorvo/game_enums.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/stat_enums.h"
#include "sim/data/resource_path.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/units/base_unit.h"
#include "t2_paths.h"

namespace bot_fight {

struct Setup {
  int players = 10;
  int warmUpTicks = 600;
  int seed = 11;
  // How long a bot waits after its unit died before it starts again.
  int64_t restartDelayMs = 3000;
};

// One timed tick: the server's part (START handling, opening and routing the input frames,
// the tick itself), the allocations counted in it, and what happened.
struct Sample {
  double seconds = 0;
  uint64_t allocations = 0;
  int deaths = 0;
  int starts = 0;
  // Times a pool took from the heap in this tick (it had never had so many objects out).
  uint64_t poolGrowths = 0;
  bool quiet = false;  // no death, no start, nothing sent but snapshots
};

// Reads the calling program's allocation count (each program counts with its own hook).
using AllocationCounter = uint64_t (*)();

class Fight {
 public:
  Fight(Setup setup, AllocationCounter allocations) : _setup(setup), _allocations(allocations) {}
  Fight(const Fight&) = delete;
  Fight& operator=(const Fight&) = delete;

  // False when the game could not be set up.
  bool Init() {
    if (!WriteResources()) return false;
    Log::SetEngineSink([](int, std::string_view) {});
    _now = Util::GetTimestamp();
    Util::SetClock([this] { return _now; });
    Util::SeedRandom(_setup.seed);
    Config::server = Config::Server{};
    Config::server.api_uri = "http://127.0.0.1:9";
    _configs = {GameConfig(std::string("bench"), 1, kMapId, _setup.players, Mission())};
    GameLoop::Instance().Init([this](int, IPacket& msg) { _transport.Send(msg); }, {}, {}, &_configs);
    _game = GameLoop::Instance().FindGame("bench");
    if (_game == nullptr) return false;
    _diedAt.assign(static_cast<size_t>(_setup.players) + 1, -1);
    _startRequests.resize(static_cast<size_t>(_setup.players) + 1);
    for (int peer = 1; peer <= _setup.players; ++peer) _restarts.push_back(peer);
    for (int i = 0; i < _setup.warmUpTicks; ++i) Step();
    return true;
  }
  ~Fight() {
    if (_root.empty()) return;
    GameLoop::Instance().Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
    Resources::SetRoot({});
    Util::SetClock({});
    Log::SetEngineSink({});
  }

  Sample Step() {
    PlanInputs();
    _alive.clear();
    for (const BaseUnit* unit : _game->GetUnitList()) {
      if (unit->Hp() > 0) _alive.push_back(unit->Id());
    }
    uint64_t eventsBefore = _transport.events;
    uint64_t growthsBefore = t2::PoolGrowthCount();
    uint64_t allocsBefore = _allocations();
    auto start = std::chrono::steady_clock::now();
    for (int peer : _restarts) _game->ProcessStartRequest(peer, _startRequests[static_cast<size_t>(peer)]);
    for (size_t i = 0; i < _frameCount; ++i) Deliver(_frames[i].first, _frames[i].second);
    _now += 100;
    GameLoop::Instance().Update(_now);
    auto end = std::chrono::steady_clock::now();
    Sample s;
    s.allocations = _allocations() - allocsBefore;
    s.poolGrowths = t2::PoolGrowthCount() - growthsBefore;
    s.seconds = std::chrono::duration<double>(end - start).count();
    for (int id : _alive) {
      const BaseUnit* unit = _game->GetUnitById(id);
      if (unit == nullptr || unit->Hp() <= 0) ++s.deaths;
    }
    s.starts = static_cast<int>(_restarts.size());
    s.quiet = s.deaths == 0 && _restarts.empty() && _transport.events == eventsBefore;
    _starts += _restarts.size();
    _restarts.clear();
    ++_ticks;
    _deaths += static_cast<uint64_t>(s.deaths);
    return s;
  }

  // Per minute of game time, warm-up included.
  double DeathsPerMinute() const { return static_cast<double>(_deaths) * 600.0 / static_cast<double>(_ticks); }
  double StartsPerMinute() const { return static_cast<double>(_starts) * 600.0 / static_cast<double>(_ticks); }
  size_t Units() const { return _game->GetUnitList().size(); }
  double BytesPerTick() const { return static_cast<double>(_transport.bytes) / static_cast<double>(_ticks); }

 private:
  static constexpr int kMapId = 77;
  static constexpr uint8_t kDown = 1;

  // The dedicated server's framing: one fixed send buffer for every message.
  struct Transport {
    std::array<uint8_t, 2048> buf{};
    uint64_t bytes = 0;
    uint64_t events = 0;  // messages other than snapshots
    void Send(IPacket& msg) {
      ByteStream ms(buf);
      ByteWriter writer(ms);
      bytes += static_cast<uint64_t>(IoPack::Pack(buf, ms, writer, msg));
      if (IoPack::GetMessageType(buf) != ioengine::MESSAGE_TYPE::GAME) ++events;
    }
  };

  bool WriteResources() {
    std::filesystem::path source = std::getenv("T2_RESOURCES") ? std::getenv("T2_RESOURCES") : T2_SOURCE_RESOURCES;
    std::string pattern = (std::filesystem::temp_directory_path() / "t2_fight_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    _root = pattern;
    std::filesystem::create_directories(_root / "Data" / "Map");
    for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"}) {
      std::filesystem::copy_file(source / "Data" / table, _root / "Data" / table,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // Spawn rows 2300 apart and bunker places between them: the sides meet in the middle.
    std::ofstream map(_root / "Data" / "Map" / ("map" + std::to_string(kMapId) + ".txt"));
    map << "H:1,3000,3000,1\n";
    for (int i = 0; i < 14; ++i) {
      for (int row : {-1150, -1250}) map << "D:" << -1300 + 200 * i << "," << row << "\n";
      for (int row : {1150, 1250}) map << "P:" << -1300 + 200 * i << "," << row << "\n";
    }
    for (int i = 0; i < 4; ++i) map << "C:" << -750 + 500 * i << ",-500\nE:" << -750 + 500 * i << ",500\n";
    for (int i = 0; i < 6; ++i) map << "U:" << 206 + i % 9 << "," << -1250 + 500 * i << ",0\n";
    map.close();
    Resources::SetRoot(_root);
    return static_cast<bool>(map);
  }

  static std::string Mission() {
    zorvo::GameMission m;
    m.mission = zorvo::GAME_MISSION::KILL_TANK;
    m.totalCount = -1;
    m.timeSec = -1;
    m.downNations = {zorvo::NATION::U};
    m.upNations = {zorvo::NATION::G};
    auto share = [](int tier, float ratio) { return zorvo::GameMissionUnit{zorvo::UID::NONE, tier, 1, -1, ratio}; };
    m.downUnits = {share(0, 0.4f), share(1, 0.2f), share(2, 0.2f), share(3, 0.2f),
                   zorvo::GameMissionUnit{zorvo::UID::NONE, 10, 1, 2, -1.0f}};
    m.upUnits = m.downUnits;
    m.downRatio = 0.5f;
    m.upRatio = 0.5f;
    m.life = -1;
    return zorvo::ToJson(m);
  }

  // Hundredths of a degree, counter-clockwise from +x.
  static uint16_t AngleTo(const BaseUnit& from, const BaseUnit& to) {
    double deg = std::atan2(static_cast<double>(to.Y() - from.Y()), static_cast<double>(to.X() - from.X())) *
                 180.0 / 3.14159265358979323846;
    if (deg < 0) deg += 360.0;
    return static_cast<uint16_t>(static_cast<int>(deg * 100.0) % 36000);
  }
  static double Distance(const BaseUnit& a, const BaseUnit& b) {
    return std::hypot(static_cast<double>(a.X() - b.X()), static_cast<double>(a.Y() - b.Y()));
  }

  // The client's side of a START, filled outside the timed part (the server empties its
  // user data).
  void FillStart(int peer) {
    ioengine::StartRequest& req = _startRequests[static_cast<size_t>(peer)];
    req.type = ioengine::MESSAGE_TYPE::START;
    req.userId = "user" + std::to_string(peer);
    req.uid = static_cast<uint16_t>(peer % 2 ? zorvo::UID::U_Sherman : zorvo::UID::G_Panzer4);
    req.side = 0;
    req.name = "Player" + std::to_string(peer);
    req.level = 1;
    req.userData.assign({0, 0, 0});
  }

  // Two frames per player and tick, as the client's 20 Hz sends: aim at the nearest enemy,
  // close in to within most of the weapon's reach, press and release the trigger.
  void PlanInputs() {
    _frameCount = 0;
    for (int peer = 1; peer <= _setup.players; ++peer) {
      const BaseUnit* own = _game->GetUnitByPeer(peer);
      size_t slot = static_cast<size_t>(peer);
      if (own == nullptr || own->Hp() <= 0) {
        if (_diedAt[slot] < 0) _diedAt[slot] = _now;
        if (_now - _diedAt[slot] >= _setup.restartDelayMs) {
          _restarts.push_back(peer);
          _diedAt[slot] = -1;
        }
        continue;
      }
      _diedAt[slot] = -1;
      const BaseUnit* target = Nearest(*own);
      uint16_t aim = target != nullptr ? AngleTo(*own, *target) : (own->Side() == kDown ? 9000 : 27000);
      bool close = target != nullptr && Distance(*own, *target) < 600.0;
      for (int i = 0; i < 2; ++i) {
        ++_seq;
        ioengine::GameRequest req(ioengine::MESSAGE_TYPE::GAME, _seq, aim, close ? 0 : 1, 1, i == 0 ? 1 : 0, aim, 100,
                                  0, 0, 0, 0, 0);
        Frame(peer, req);
      }
    }
    for (int peer : _restarts) FillStart(peer);
  }
  const BaseUnit* Nearest(const BaseUnit& own) const {
    const BaseUnit* best = nullptr;
    double bestDistance = 0;
    for (const BaseUnit* unit : _game->GetUnitList()) {
      if (unit->Side() == own.Side() || unit->Side() == 0 || unit->Hp() <= 0) continue;
      double d = Distance(own, *unit);
      if (best == nullptr || d < bestDistance) {
        best = unit;
        bestDistance = d;
      }
    }
    return best;
  }
  void Frame(int peer, const IPacket& req) {
    if (_frameCount == _frames.size()) _frames.emplace_back();
    auto& [to, buf] = _frames[_frameCount++];
    to = peer;
    ByteStream ms(buf);
    ByteWriter writer(ms);
    IoPack::Pack(buf, ms, writer, req);
  }
  void Deliver(int peer, std::array<uint8_t, 256>& buf) {
    ByteStream frame(buf, buf.size());
    IoPack::Unpack(buf, frame);
    ByteReader reader(frame);
    GameLoop::Instance().ProcessRequest(peer, "bench", reader);
  }

  Setup _setup;
  AllocationCounter _allocations;
  std::filesystem::path _root;
  int64_t _now = 0;
  std::vector<GameConfig> _configs;
  Transport _transport;
  GameLogic* _game = nullptr;
  uint32_t _seq = 0;
  std::vector<std::pair<int, std::array<uint8_t, 256>>> _frames;
  size_t _frameCount = 0;
  std::vector<int> _restarts;
  std::vector<ioengine::StartRequest> _startRequests;
  std::vector<int64_t> _diedAt;
  std::vector<int> _alive;
  uint64_t _ticks = 0;
  uint64_t _deaths = 0;
  uint64_t _starts = 0;
};

}  // namespace bot_fight
