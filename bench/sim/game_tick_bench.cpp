// One game tick of a full battle: 50 computer units and 10 players on a 50 x 50 tile map,
// each player sending two inputs per tick and receiving its snapshot through a transport
// that frames it into the server's 2048-byte send buffer.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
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

void WriteResources() {
  std::filesystem::path source = std::getenv("T2_RESOURCES") ? std::getenv("T2_RESOURCES") : T2_SOURCE_RESOURCES;
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("t2_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Data" / "Map");
  for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"}) {
    std::filesystem::copy_file(source / "Data" / table, root / "Data" / table,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::ofstream map(root / "Data" / "Map" / ("map" + std::to_string(kMapId) + ".txt"));
  map << "H:1,5000,5000,1\n";
  for (int i = 0; i < 20; ++i) {
    for (int row : {-2150, -2350}) map << "D:" << -1950 + 200 * i << "," << row << "\n";
    for (int row : {2150, 2350}) map << "P:" << -1950 + 200 * i << "," << row << "\n";
  }
  for (int i = 0; i < 6; ++i) map << "C:" << -1250 + 500 * i << ",-1850\nE:" << -1250 + 500 * i << ",1850\n";
  for (int i = 0; i < 30; ++i) map << "U:" << 206 + i % 9 << "," << -1450 + 100 * i << "," << (i % 2 ? 250 : -250) << "\n";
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
  m.downUnits = {share(0, 0.4f), share(1, 0.2f), share(2, 0.2f), share(3, 0.2f)};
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
  void Send(IPacket& msg) {
    ByteStream ms(buf);
    ByteWriter writer(ms);
    bytes += static_cast<uint64_t>(IoPack::Pack(buf, ms, writer, msg));
  }
};

void BM_GameTick(benchmark::State& state) {
  WriteResources();
  Log::SetEngineSink([](int, std::string_view) {});
  int64_t now = Util::GetTimestamp();
  Util::SetClock([&now] { return now; });
  Util::SeedRandom(11);
  Config::server = Config::Server{};
  Config::server.api_uri = "http://127.0.0.1:9";
  Transport transport;
  std::vector<GameConfig> configs{GameConfig(std::string("bench"), 1, kMapId, kPlayers, Mission())};
  GameLoop& loop = GameLoop::Instance();
  loop.Init([&transport](int, IPacket& msg) { transport.Send(msg); }, {}, {}, &configs);
  GameLogic* game = loop.FindGame("bench");
  if (game == nullptr) {
    state.SkipWithError("game not created");
    return;
  }
  for (int peer = 1; peer <= kPlayers; ++peer) {
    auto uid = static_cast<uint16_t>(peer % 2 ? zorvo::UID::U_Sherman : zorvo::UID::G_Panzer4);
    ioengine::StartRequest req(ioengine::MESSAGE_TYPE::START, "user" + std::to_string(peer), uid, 0,
                               "Player" + std::to_string(peer), 1, {0, 0, 0});
    game->ProcessStartRequest(peer, req);
  }

  std::array<uint8_t, 2048> in{};
  uint32_t seq = 0;
  auto tick = [&] {
    for (int peer = 1; peer <= kPlayers; ++peer) {
      for (int i = 0; i < 2; ++i) {
        ++seq;
        uint16_t dir = peer % 2 ? 9000 : 27000;
        ioengine::GameRequest req(ioengine::MESSAGE_TYPE::GAME, seq, dir, 1, 1, (seq / 2) % 2, dir, 100, 0, 0, 0, 0,
                                  0);
        ByteStream ms(in);
        ByteWriter writer(ms);
        IoPack::Pack(in, ms, writer, req);
        ByteStream frame(in, in.size());
        IoPack::Unpack(in, frame);
        ByteReader reader(frame);
        loop.ProcessRequest(peer, "bench", reader);
      }
    }
    now += 100;
    loop.Update(now);
  };
  for (int i = 0; i < 300; ++i) tick();  // warm-up: pools, queues and message records grow to size

  uint64_t allocations = 0;
  uint64_t ticks = 0;
  for (auto _ : state) {
    uint64_t before = g_allocations.load(std::memory_order_relaxed);
    tick();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++ticks;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
  state.counters["units"] = static_cast<double>(game->GetUnitList().size());
  state.counters["bytes/tick"] = static_cast<double>(transport.bytes) / static_cast<double>(ticks + 300);
  loop.Destroy();
  std::error_code ignored;
  std::filesystem::remove_all(Resources::Root(), ignored);
  Resources::SetRoot({});
  Util::SetClock({});
  Log::SetEngineSink({});
}

BENCHMARK(BM_GameTick)->Unit(benchmark::kMicrosecond);

}  // namespace
