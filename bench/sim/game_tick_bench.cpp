// One game tick of a running battle: 50 computer units, 4 bunkers and 10 players on a 30 x 30
// tile map without walls, so that both sides meet and fight. The players are bots: each aims
// at its nearest enemy, closes in, fires, and sends START again a while after its unit died.
// Computer units respawn by the game's own rules. Every snapshot and event is framed into the
// server's 2048-byte send buffer. Ticks in which a unit dies are counted apart from quiet ticks
// (nothing sent but snapshots).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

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

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC cannot see that these
// deletes pair with the malloc of this very operator new, so its pairing check is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kMapId = 77;
constexpr int kPlayers = 10;
constexpr int kWarmUpTicks = 600;
// How long a bot waits after its unit died before it starts again.
constexpr int64_t kRestartDelayMs = 3000;
constexpr uint8_t kDown = 1;

void WriteResources() {
  std::filesystem::path source = std::getenv("T2_RESOURCES") ? std::getenv("T2_RESOURCES") : T2_SOURCE_RESOURCES;
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("t2_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Data" / "Map");
  for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"}) {
    std::filesystem::copy_file(source / "Data" / table, root / "Data" / table,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Spawn rows 2300 apart and bunker places between them: the sides meet in the middle.
  std::ofstream map(root / "Data" / "Map" / ("map" + std::to_string(kMapId) + ".txt"));
  map << "H:1,3000,3000,1\n";
  for (int i = 0; i < 14; ++i) {
    for (int row : {-1150, -1250}) map << "D:" << -1300 + 200 * i << "," << row << "\n";
    for (int row : {1150, 1250}) map << "P:" << -1300 + 200 * i << "," << row << "\n";
  }
  for (int i = 0; i < 4; ++i) map << "C:" << -750 + 500 * i << ",-500\nE:" << -750 + 500 * i << ",500\n";
  for (int i = 0; i < 6; ++i) map << "U:" << 206 + i % 9 << "," << -1250 + 500 * i << ",0\n";
  Resources::SetRoot(root);
}

std::string Mission() {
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

// Hundredths of a degree, counter-clockwise from +x.
uint16_t AngleTo(const BaseUnit& from, const BaseUnit& to) {
  double deg = std::atan2(static_cast<double>(to.Y() - from.Y()), static_cast<double>(to.X() - from.X())) * 180.0 /
               3.14159265358979323846;
  if (deg < 0) deg += 360.0;
  return static_cast<uint16_t>(static_cast<int>(deg * 100.0) % 36000);
}

struct Sample {
  double seconds = 0;
  uint64_t allocations = 0;
  int deaths = 0;
  bool quiet = false;
};

// The battle and its bots. Client work (choosing and framing inputs) and the counting of
// deaths stay outside the timed step; the server's part (opening the input frames, routing
// them, starting units and the tick itself) is timed.
class Fight {
 public:
  bool Init() {
    WriteResources();
    Log::SetEngineSink([](int, std::string_view) {});
    _now = Util::GetTimestamp();
    Util::SetClock([this] { return _now; });
    Util::SeedRandom(11);
    Config::server = Config::Server{};
    Config::server.api_uri = "http://127.0.0.1:9";
    _configs = {GameConfig(std::string("bench"), 1, kMapId, kPlayers, Mission())};
    GameLoop::Instance().Init([this](int, IPacket& msg) { _transport.Send(msg); }, {}, {}, &_configs);
    _game = GameLoop::Instance().FindGame("bench");
    if (_game == nullptr) return false;
    _diedAt.assign(kPlayers + 1, -1);
    for (int peer = 1; peer <= kPlayers; ++peer) _restarts.push_back(peer);
    for (int i = 0; i < kWarmUpTicks; ++i) Step();
    return true;
  }
  ~Fight() {
    GameLoop::Instance().Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(Resources::Root(), ignored);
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
    uint64_t allocsBefore = g_allocations.load(std::memory_order_relaxed);
    auto start = std::chrono::steady_clock::now();
    for (int peer : _restarts) Restart(peer);
    for (size_t i = 0; i < _frameCount; ++i) Deliver(_frames[i].first, _frames[i].second);
    _now += 100;
    GameLoop::Instance().Update(_now);
    auto end = std::chrono::steady_clock::now();
    Sample s;
    s.allocations = g_allocations.load(std::memory_order_relaxed) - allocsBefore;
    s.seconds = std::chrono::duration<double>(end - start).count();
    for (int id : _alive) {
      const BaseUnit* unit = _game->GetUnitById(id);
      if (unit == nullptr || unit->Hp() <= 0) ++s.deaths;
    }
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
  void Restart(int peer) {
    auto uid = static_cast<uint16_t>(peer % 2 ? zorvo::UID::U_Sherman : zorvo::UID::G_Panzer4);
    ioengine::StartRequest req(ioengine::MESSAGE_TYPE::START, "user" + std::to_string(peer), uid, 0,
                               "Player" + std::to_string(peer), 1, {0, 0, 0});
    _game->ProcessStartRequest(peer, req);
  }

  // Two frames per player and tick, as the client's 20 Hz sends: aim at the nearest enemy,
  // close in to within most of the weapon's reach, press and release the trigger.
  void PlanInputs() {
    _frameCount = 0;
    for (int peer = 1; peer <= kPlayers; ++peer) {
      const BaseUnit* own = _game->GetUnitByPeer(peer);
      if (own == nullptr || own->Hp() <= 0) {
        if (_diedAt[peer] < 0) _diedAt[peer] = _now;
        if (_now - _diedAt[peer] >= kRestartDelayMs) {
          _restarts.push_back(peer);
          _diedAt[peer] = -1;
        }
        continue;
      }
      _diedAt[peer] = -1;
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
  static double Distance(const BaseUnit& a, const BaseUnit& b) {
    return std::hypot(static_cast<double>(a.X() - b.X()), static_cast<double>(a.Y() - b.Y()));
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

  int64_t _now = 0;
  std::vector<GameConfig> _configs;
  Transport _transport;
  GameLogic* _game = nullptr;
  uint32_t _seq = 0;
  std::vector<std::pair<int, std::array<uint8_t, 256>>> _frames;
  size_t _frameCount = 0;
  std::vector<int> _restarts;
  std::vector<int64_t> _diedAt;
  std::vector<int> _alive;
  uint64_t _ticks = 0;
  uint64_t _deaths = 0;
  uint64_t _starts = 0;
};

// Time and allocations of one class of ticks.
struct Tally {
  double seconds = 0;
  uint64_t allocations = 0;
  uint64_t ticks = 0;
  void Add(const Sample& s) {
    seconds += s.seconds;
    allocations += s.allocations;
    ++ticks;
  }
  double MicrosPerTick() const { return ticks == 0 ? 0 : seconds * 1e6 / static_cast<double>(ticks); }
  double AllocsPerTick() const { return ticks == 0 ? 0 : static_cast<double>(allocations) / static_cast<double>(ticks); }
};

// Every tick is timed; the counters split them, within the same run, into quiet ticks, ticks
// in which a unit dies, and the rest (a respawn, a body removed or a player starting again).
void BM_GameTick(benchmark::State& state) {
  Fight fight;
  if (!fight.Init()) {
    state.SkipWithError("game not created");
    return;
  }
  Tally all, quiet, kill, other;
  for (auto _ : state) {
    Sample s = fight.Step();
    state.SetIterationTime(s.seconds);
    all.Add(s);
    (s.quiet ? quiet : s.deaths > 0 ? kill : other).Add(s);
  }
  const auto share = [&](const Tally& t) { return static_cast<double>(t.ticks) / static_cast<double>(all.ticks); };
  state.counters["allocs/tick"] = all.AllocsPerTick();
  state.counters["quiet_us"] = quiet.MicrosPerTick();
  state.counters["quiet_allocs"] = quiet.AllocsPerTick();
  state.counters["quiet_share"] = share(quiet);
  state.counters["kill_us"] = kill.MicrosPerTick();
  state.counters["kill_allocs"] = kill.AllocsPerTick();
  state.counters["kill_share"] = share(kill);
  state.counters["other_us"] = other.MicrosPerTick();
  state.counters["other_allocs"] = other.AllocsPerTick();
  state.counters["deaths/min"] = fight.DeathsPerMinute();
  state.counters["starts/min"] = fight.StartsPerMinute();
  state.counters["units"] = static_cast<double>(fight.Units());
  state.counters["bytes/tick"] = fight.BytesPerTick();
}

BENCHMARK(BM_GameTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
