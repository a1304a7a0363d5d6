// Arbitrary text as a battle map: the reader either reads it or refuses it as invalid data,
// and a game set up from it as a map file (in every rules variant) is either refused or runs
// its first ticks and is destroyed without fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/util.h"
#include "net/config.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/game_loop.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int32_t MAP_ID = 7;
int64_t g_now = 1'700'000'000'000;

void Parse(std::string_view text) {
  try {
    (void)MapLoader::ParseHeader(text);
  } catch (const MapDataError&) {
  }
  MapInfo info;
  try {
    MapLoader::LoadMapCore(text, info);
  } catch (const MapDataError&) {
  }
}

void SetUpGame(std::string_view text, int gameMode) {
  fuzz_support::WriteFile(fuzz_support::ScratchDir() / "Data" / "Map" / (MapLoader::MapName(MAP_ID) + ".txt"), text);
  GameLoop& loop = GameLoop::Instance();
  if (loop.CreateGameLogic(std::string("fuzz"), gameMode, MAP_ID, 2, std::nullopt, "") != nullptr) {
    for (int i = 0; i < 3; ++i) {
      g_now += 100;
      loop.Update(g_now);
    }
  }
  loop.Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  const auto& dir = fuzz_support::ScratchDir();
  std::filesystem::create_directories(dir / "Data" / "Map");
  for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"}) {
    std::filesystem::copy_file(fuzz_support::SourceResources() / "Data" / table, dir / "Data" / table,
                               std::filesystem::copy_options::overwrite_existing);
  }
  Resources::SetRoot(dir);
  Util::SetClock([] { return g_now; });
  Util::SeedRandom(7);
  Config::server = Config::Server{};
  GameLoop::Instance().Init([](int, IPacket&) {}, [](int, const std::string&) {}, [](int) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint8_t mode = data[0];
  if ((mode & 1) == 0) {
    Parse(text);
  } else {
    SetUpGame(text, (mode >> 1) % 5);
  }
  return 0;
}
