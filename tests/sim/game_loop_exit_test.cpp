// A process that exits while games still run (no Destroy first) tears the match root down
// before the loop services its units still hold timers in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/util.h"
#include "net/config.h"
#include "sim/battle_harness.h"
#include "sim/game_loop.h"

namespace {

[[noreturn]] void RunGamesThenExit() {
  battle::UseTestResources();
  static int64_t now = 1'700'000'000'000;
  Util::SetClock([] { return now; });
  Log::SetEngineSink([](int, std::string_view) {});
  Config::server = Config::Server{};
  // Made before any timer exists, as in a server that creates its games at start.
  GameLoop& loop = GameLoop::Instance();
  const std::vector<GameConfig> configs = {
      GameConfig(std::string("g1"), 1, battle::TestMaps::kBattle, 8, std::nullopt),
      GameConfig(std::string("g3"), 3, battle::TestMaps::kBattle, 4, std::nullopt)};
  loop.Init([](int, IPacket&) {}, [](int, const std::string&) {}, [](int) {}, &configs);
  for (int i = 0; i < 30; ++i) {
    now += 100;
    loop.Update(now);
  }
  std::exit(loop.Games().size() == configs.size() ? 0 : 3);
}

TEST(GameLoopExitDeathTest, ExitWithLiveGamesAndUnitTimersEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunGamesThenExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
