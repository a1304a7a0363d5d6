// A whole game through the match root's entry points: two players and computer units on a
// full-size map until the time limit, with the result posted to the game API server.
#include <gtest/gtest.h>

#include "net/zorvo/game_end_data.h"
#include "sim/battle_harness.h"
#include "sim/mission_builder.h"
#include "sim/modes/game_mode.h"

namespace battle {
namespace {

using zorvo::GAME_MISSION;
using zorvo::UID;

TEST(BattleGame, TwoPlayersAndComputerUnitsPlayToTheEndAndTheResultIsPosted) {
  Harness h;
  auto mission = EmptyMission(GAME_MISSION::KILL_ENEMY, 50, 15, 3);
  mission.downUnits = {Share(0, 1, 0.5f), Share(1, 1, 0.25f), Share(2, 1, 0.25f), Fixed(10, 1, 2)};
  mission.upUnits = mission.downUnits;
  h.Init({Harness::Config(1, TestMaps::kBattle, 2, Json(mission))});
  h.Tick();
  h.Api().AddPlayer("alice", UID::U_Sherman, 1, 0);
  h.Api().AddPlayer("bob", UID::G_Panzer4, 1, 0);
  h.Join(1);
  h.Join(2);
  h.Start(1, h.StartMsg("alice", UID::U_Sherman));
  h.Start(2, h.StartMsg("bob", UID::G_Panzer4));
  ASSERT_EQ(h.Count(1, MESSAGE_TYPE::START), 1u);
  ASSERT_EQ(h.Count(2, MESSAGE_TYPE::START), 1u);
  GameLogic& game = h.Game();
  EXPECT_EQ(game.UserCount(), 2);
  EXPECT_GT(game.GetUnitList().size(), 50u);

  uint32_t seq = 0;
  bool ended = false;
  for (int tick = 0; tick < 200 && GameLoop::Instance().FindGame("g1") != nullptr; ++tick) {
    // Two inputs per tick, as a client sends them at 20 per second: drive ahead, fire on release.
    for (int i = 0; i < 2; ++i) {
      ++seq;
      uint8_t fire = (seq % 4) < 2 ? 1 : 0;
      h.Send(1, ioengine::GameRequest(MESSAGE_TYPE::GAME, seq, 9000, 1, 1, fire, 9000, 100, 0, 0, 0, 0, 0));
      h.Send(2, ioengine::GameRequest(MESSAGE_TYPE::GAME, seq, 27000, 1, 1, fire, 27000, 100, 0, 0, 0, 0, 0));
    }
    h.Tick();
    if (!ended && game.GetGameMode().IsEnded()) {
      ended = true;
      // Every due hit is discarded from now on; the players' results are on their way.
      ASSERT_TRUE(h.WaitFor([&] { return h.Api().Reports().size() == 1; }));
    }
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(GameLoop::Instance().FindGame("g1"), nullptr);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_DESTROY_EVENT), 1u);
  EXPECT_EQ(h.Count(2, MESSAGE_TYPE::GAME_DESTROY_EVENT), 1u);

  // The snapshots reported the inputs each player's unit had consumed.
  auto snaps = h.All<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  ASSERT_GT(snaps.size(), 100u);
  EXPECT_GT(snaps[snaps.size() / 2].seq, 0u);
  EXPECT_LE(snaps.back().seq, seq);

  auto reports = h.Api().Reports();
  ASSERT_EQ(reports.size(), 1u);
  const auto& end = reports[0]["GameEnd"];
  EXPECT_EQ(end["Id"], "g1");
  EXPECT_EQ(end["Mode"], 1);
  EXPECT_EQ(end["Mission"], static_cast<int>(GAME_MISSION::KILL_ENEMY));
  EXPECT_EQ(end["TimeSec"], 15);
  EXPECT_EQ(end["TotalCount"], 50);
  EXPECT_GE(end["ElapsedTimeSec"].get<int>(), 15);
  std::map<std::string, nlohmann::json> byUser;
  for (const auto& s : end["UserStats"]) byUser[s["UserId"].get<std::string>()] = s;
  ASSERT_EQ(byUser.size(), 2u);
  EXPECT_EQ(byUser["alice"]["Side"], 1);
  EXPECT_EQ(byUser["bob"]["Side"], 2);
  EXPECT_EQ(byUser["alice"]["Life"].get<int>(), 3 - byUser["alice"]["Death"].get<int>());

  // The reply to the report may come back after the game was removed; it is still delivered.
  ASSERT_TRUE(h.WaitFor([&] {
    return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) > 0 && h.Count(2, MESSAGE_TYPE::GAME_END_EVENT) > 0;
  }));
  for (int peer : {1, 2}) {
    auto result = zorvo::FromJson<zorvo::GameEndData>(
        h.Last<ioengine::GameEndEvent>(peer, MESSAGE_TYPE::GAME_END_EVENT).endData);
    EXPECT_EQ(result.rewardData, "match-1");
    EXPECT_EQ(result.mission, GAME_MISSION::KILL_ENEMY);
    EXPECT_EQ(result.userStats.size(), 2u);
  }
}

}  // namespace
}  // namespace battle
