/*
 * Checks how a stage number and a unit kind turn into a mission, and that such missions can be
 * played. Build takes an injected Random, so a test can fix the mode draw and the ratio draws,
 * while Get wraps the result as a list of game configurations with the mission as JSON text.
 * Stages fall into bands that set level, kill target, time, side ratio and the modes on offer,
 * which is why the cases sit on both sides of a band edge such as 300 and 301. The last test feeds
 * one stage of each band to the real game loop.
 */
#include "sim/modes/stage_generator.h"

#include <gtest/gtest.h>

#include "net/zorvo/game_enums.h"
#include "net/zorvo/json_text.h"
#include "sim/battle_harness.h"

namespace battle {
namespace {

using zorvo::GAME_MISSION;
using zorvo::GAME_MODE;
using zorvo::UID;

// The mode draw picks list index `pick` (IO, DEFENSE, SIEGE); decimals take the range's low end.
StageGenerator::Random Pick(int pick) {
  StageGenerator::Random r;
  // The upper bound is exclusive, and a pick beyond it is clamped to the last choice. With two
  // modes on offer, pick 2 becomes index 1, so stage 50 gives DEFENSE for picks 1 and 2 alike;
  // with one mode, each pick gives IO.
  r.next = [pick](int32_t min, int32_t max) { return std::min(min + pick, max - 1); };
  r.range = [](float min, float) { return min; };
  return r;
}

// Returns the first entry of the tier, or null if the list has none. The pointer leads into the
// given vector, so that vector must outlive it and stay unchanged.
const zorvo::GameMissionUnit* Entry(const std::vector<zorvo::GameMissionUnit>& units, int tier) {
  for (const auto& u : units) {
    if (u.tier == tier) return &u;
  }
  return nullptr;
}

TEST(StageGenerator, StageValuesFollowTheBands) {
  struct Case {
    int stage;
    int pick;
    GAME_MODE mode;
    GAME_MISSION mission;
    int level;
    int target;
    int timeSec;
    float downRatio;
    int downBunkers;
  };
  // Level and target grow with the stage up to 20, and the down side's ratio falls from 0.5 to
  // 0.42. DEFENSE rows have no kill target (-1), give the down side 3 bunkers instead of 6, and at
  // stages 50 and 150 run 60 seconds shorter than the other modes.
  const Case cases[] = {
      {0, 0, GAME_MODE::IO, GAME_MISSION::KILL_ENEMY, 1, 1, 300, 0.5f, 6},
      {1, 2, GAME_MODE::IO, GAME_MISSION::KILL_ENEMY, 1, 1, 300, 0.5f, 6},
      {5, 0, GAME_MODE::IO, GAME_MISSION::KILL_ENEMY, 2, 3, 300, 0.5f, 6},
      {10, 0, GAME_MODE::IO, GAME_MISSION::KILL_ENEMY, 3, 5, 300, 0.5f, 6},
      {50, 0, GAME_MODE::IO, GAME_MISSION::KILL_TANK, 5, 6, 300, 0.48f, 6},
      {50, 1, GAME_MODE::DEFENSE, GAME_MISSION::DEFENSE_BUNKER, 5, -1, 240, 0.48f, 3},
      {50, 2, GAME_MODE::DEFENSE, GAME_MISSION::DEFENSE_BUNKER, 5, -1, 240, 0.48f, 3},
      {150, 0, GAME_MODE::IO, GAME_MISSION::KILL_TANK, 11, 12, 420, 0.46f, 6},
      {150, 1, GAME_MODE::DEFENSE, GAME_MISSION::DEFENSE_BUNKER, 11, -1, 360, 0.46f, 3},
      {150, 2, GAME_MODE::SIEGE, GAME_MISSION::KILL_BUNKER, 11, 6, 420, 0.46f, 6},
      {300, 0, GAME_MODE::IO, GAME_MISSION::KILL_TANK, 20, 20, 600, 0.44f, 6},
      {300, 1, GAME_MODE::DEFENSE, GAME_MISSION::DEFENSE_BUNKER, 20, -1, 600, 0.44f, 3},
      {301, 0, GAME_MODE::IO, GAME_MISSION::KILL_TANK, 20, 20, 600, 0.42f, 6},
      {450, 2, GAME_MODE::SIEGE, GAME_MISSION::KILL_BUNKER, 20, 6, 600, 0.42f, 6},
      {450, 1, GAME_MODE::DEFENSE, GAME_MISSION::DEFENSE_BUNKER, 20, -1, 600, 0.42f, 3},
  };
  for (const Case& c : cases) {
    auto built = StageGenerator::Build(static_cast<uint16_t>(UID::U_Sherman), c.stage, Pick(c.pick));
    ASSERT_TRUE(built.has_value());
    const zorvo::GameMission& m = built->mission;
    std::string at = "stage " + std::to_string(c.stage) + " pick " + std::to_string(c.pick);
    EXPECT_EQ(built->gameMode, static_cast<int>(c.mode)) << at;
    EXPECT_EQ(m.mission, c.mission) << at;
    EXPECT_EQ(m.totalCount, c.target) << at;
    EXPECT_EQ(m.timeSec, c.timeSec) << at;
    EXPECT_FLOAT_EQ(m.downRatio, c.downRatio) << at;
    // The two ratios are complements, so they add up to 1 and a down ratio of 0.44 leaves 0.56 for
    // the up side.
    EXPECT_FLOAT_EQ(m.upRatio, 1.0f - c.downRatio) << at;
    EXPECT_EQ(m.life, StageGenerator::STAGE_LIFE);
    EXPECT_EQ(m.startTimestamp, 0);
    for (const auto& u : m.downUnits) EXPECT_EQ(u.level, c.level) << at;
    ASSERT_NE(Entry(m.downUnits, 10), nullptr);
    EXPECT_EQ(Entry(m.downUnits, 10)->count, c.downBunkers) << at;
    // The up side keeps its 6 bunkers in each mode, even where DEFENSE cuts the down side to 3.
    EXPECT_EQ(Entry(m.upUnits, 10)->count, 6) << at;
    EXPECT_EQ(m.downUnits.back().tier, 10);
    // The down side plays the nation of the unit passed to Build and the up side the opposing one;
    // the G_Tiger test below has them swapped.
    EXPECT_EQ(m.downNations, std::vector<zorvo::NATION>{zorvo::NATION::U});
    EXPECT_EQ(m.upNations, std::vector<zorvo::NATION>{zorvo::NATION::G});
  }
}

TEST(StageGenerator, RatiosOfTheMiddleBandsMoveWithTheStage) {
  // The mission is copied out of the temporary optional, so the pointers Entry returns stay valid
  // for the checks below.
  auto s50 = StageGenerator::Build(static_cast<uint16_t>(UID::U_Sherman), 50, Pick(0))->mission;
  EXPECT_NEAR(Entry(s50.downUnits, 0)->ratio, 0.5f, 1e-6);
  // The shares of tiers 0, 1 and 2 still add up to 1: 0.5 + 0.2654 + 0.2346.
  EXPECT_NEAR(Entry(s50.downUnits, 1)->ratio, 0.2654f, 1e-4);
  EXPECT_NEAR(Entry(s50.downUnits, 2)->ratio, 0.2346f, 1e-4);
  // A count of -1 marks an entry sized by its ratio; the bunker entries carry a real count
  // instead.
  EXPECT_EQ(Entry(s50.downUnits, 1)->count, -1);
  auto s300 = StageGenerator::Build(static_cast<uint16_t>(UID::U_Sherman), 300, Pick(0))->mission;
  // A tier that has dropped out of the mix has no entry at all, rather than one with a ratio of 0.
  EXPECT_EQ(Entry(s300.downUnits, 1), nullptr);
  EXPECT_NEAR(Entry(s300.downUnits, 2)->ratio, 0.1f, 1e-5);
  EXPECT_NEAR(Entry(s300.downUnits, 3)->ratio, 0.3f, 1e-5);
  EXPECT_NEAR(Entry(s300.downUnits, 4)->ratio, 0.3f, 1e-5);
}

TEST(StageGenerator, TheLastBandDrawsSixRatiosDownListFirst) {
  std::vector<std::pair<float, float>> draws;
  StageGenerator::Random r = Pick(0);
  // Records the bounds of each draw and returns the high end, so a ratio taken from a draw is told
  // apart from the low end Pick would give.
  r.range = [&](float min, float max) {
    draws.emplace_back(min, max);
    return max;
  };
  auto m = StageGenerator::Build(static_cast<uint16_t>(UID::G_Tiger), 301, r)->mission;
  ASSERT_EQ(draws.size(), 6u);
  // The pairs are compared exactly, so the generator has to pass these very float bounds.
  EXPECT_EQ(draws[0], std::make_pair(0.2f, 0.4f));
  EXPECT_EQ(draws[1], std::make_pair(0.4f, 0.6f));
  EXPECT_EQ(draws[2], std::make_pair(0.4f, 0.7f));
  EXPECT_EQ(draws[3], draws[0]);
  EXPECT_FLOAT_EQ(Entry(m.downUnits, 4)->ratio, 0.7f);
  EXPECT_EQ(m.downNations, std::vector<zorvo::NATION>{zorvo::NATION::G});
  EXPECT_EQ(m.upNations, std::vector<zorvo::NATION>{zorvo::NATION::U});
}

TEST(StageGenerator, TheConfigurationIsTheOneLocalGame) {
  // No Random is passed here, so the checks rely on values that a stage as low as 5 fixes without
  // a mode draw.
  auto configs = StageGenerator::Get(static_cast<uint16_t>(UID::U_Sherman), 5);
  ASSERT_TRUE(configs.has_value());
  ASSERT_EQ(configs->size(), 1u);
  const GameConfig& c = configs->front();
  EXPECT_EQ(c.gameId, std::string(StageGenerator::GAME_ID_LOCAL));
  EXPECT_EQ(c.gameMode, 1);
  EXPECT_EQ(c.mapId, 1);
  EXPECT_EQ(c.maxUserCount, 1);
  auto mission = zorvo::FromJson<zorvo::GameMission>(*c.gameData);
  EXPECT_EQ(mission.totalCount, 3);
}

TEST(StageGenerator, AUnitOfAnotherNationGetsNoStage) {
  std::vector<std::string> errors;
  Log::SetEngineSink([&](int, std::string_view line) { errors.emplace_back(line); });
  EXPECT_FALSE(StageGenerator::Get(static_cast<uint16_t>(UID::MGBunker), 5).has_value());
  // The sink captures the local vector by reference, so it must be replaced before the test ends,
  // or a later log line would write to a destroyed object.
  Log::SetEngineSink({});
  // Has to stop the test on failure, since back() on an empty vector is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("invalid nation:N"), std::string::npos);
}

TEST(StageGenerator, EveryBandSetsUpAPlayableGame) {
  Harness h;
  h.Init({});
  int n = 0;
  for (int stage : {1, 50, 150, 250, 400}) {
    for (int pick : {0, 1, 2}) {
      auto built = StageGenerator::Build(static_cast<uint16_t>(UID::U_Sherman), stage, Pick(pick));
      std::string id = "s" + std::to_string(n++);
      GameLogic* game = GameLoop::Instance().CreateGameLogic(id, built->gameMode, TestMaps::kBattle, 1, std::nullopt,
                                                             zorvo::ToJson(built->mission));
      ASSERT_NE(game, nullptr) << stage << "/" << pick;
      // The two sides' ratios split fifty slots, so passing 50 takes the bunkers too: 9 in
      // DEFENSE, 12 otherwise.
      EXPECT_GT(game->GetUnitList().size(), 50u);
      GameLoop::Instance().Destroy();
    }
  }
}

}  // namespace
}  // namespace battle
