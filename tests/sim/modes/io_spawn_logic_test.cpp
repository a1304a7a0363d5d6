/*
 * Runs computer unit and bunker spawning inside whole games, and checks the slot arithmetic
 * directly through a static call. Most tests build a mission, pass it to the fixture's Start, and
 * then read the unit lists, bunker lists or error log the game leaves behind. The expected results
 * depend on the chosen test map as much as on the mission, because free spawn tiles and bunker
 * points limit what can be placed. Running out of room is expected to skip the spawn and log an
 * error while the game carries on.
 */
#include "sim/modes/io_spawn_logic.h"

#include <gtest/gtest.h>

#include "core/tile.h"
#include "core/tile_map.h"
#include "net/io_error.h"
#include "net/zorvo/game_enums.h"
#include "sim/battle_harness.h"
#include "sim/mission_builder.h"
#include "sim/modes/io_game_mode.h"
#include "sim/units/base_unit.h"

namespace battle {
namespace {

using zorvo::UID;
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;

class Spawner : public ::testing::Test {
 protected:
  void Start(const zorvo::GameMission& mission, int map = TestMaps::kSmall) {
    // The game exists only after Init and one Tick, so mission and map must be final before this
    // call, and R() is usable only after it.
    h.Init({Harness::Config(1, map, 4, Json(mission))});
    h.Tick();
  }
  // The cast is unchecked, so it holds only for missions played in a mode that is an IoGameMode.
  IoGameMode& R() { return static_cast<IoGameMode&>(h.Game().GetGameMode()); }
  size_t CountKind(uint8_t side, int tier) {
    size_t n = 0;
    for (BaseUnit* u : R().GetUnitList(side)) n += u->Tier() == tier ? 1 : 0;
    return n;
  }
  Harness h;
};

TEST(SpawnerSizing, RatiosSplitTheFiftySlotsAndTruncate) {
  struct Case {
    float downRatio, upRatio;
    int downTotal;
  };
  const Case cases[] = {{0.5f, 0.5f, 25}, {0.42f, 0.58f, 21}, {0.48f, 0.52f, 24}, {1.0f, 0.0f, 50}};
  for (const Case& c : cases) {
    std::vector<zorvo::GameMissionUnit> down = {Share(0, 1, 1.0f)};
    // The cast drops any fraction: 0.48 * 50 / (0.48 + 0.52) gives 24. Dividing by the sum keeps
    // the split right for ratios that don't add up to 1.
    int total = static_cast<int>(c.downRatio * 50.0f / (c.downRatio + c.upRatio));
    EXPECT_EQ(total, c.downTotal);
    IoSpawnLogic::CalcNpcUnitCountBySide(kDown, down, total);
    EXPECT_EQ(down[0].count, c.downTotal);
  }
  std::vector<zorvo::GameMissionUnit> mix = IoGameMode::DefaultUnits();
  IoSpawnLogic::CalcNpcUnitCountBySide(kDown, mix, 25);
  std::vector<int> counts;
  for (const auto& u : mix) counts.push_back(u.count);
  // The counts add up to 30 although 25 was passed in, so the total is not a cap on the whole
  // list.
  EXPECT_EQ(counts, (std::vector<int>{12, 3, 3, 3, 3, 6}));
}

TEST_F(Spawner, FixedEntriesSpawnTheirKindAndSizelessEntriesNothing) {
  auto mission = EmptyMission();
  // The second entry has -1 for both count and ratio, so nothing gives it a size; the two units
  // expected below come from the Fixed entry alone.
  mission.downUnits = {Fixed(0, 3, 2, UID::U_BAZOOKA), zorvo::GameMissionUnit{UID::NONE, 1, 1, -1, -1.0f}};
  mission.upUnits = {Fixed(1, 4, 3)};
  Start(mission, TestMaps::kNoBunkers);
  ASSERT_EQ(R().GetUnitList(kDown).size(), 2u);
  for (BaseUnit* u : R().GetUnitList(kDown)) {
    EXPECT_EQ(u->Uid(), static_cast<uint16_t>(UID::U_BAZOOKA));
    EXPECT_EQ(u->Level(), 3);
    EXPECT_EQ(u->Rotation(), 9000);
  }
  ASSERT_EQ(R().GetUnitList(kUp).size(), 3u);
  for (BaseUnit* u : R().GetUnitList(kUp)) {
    EXPECT_EQ(u->Tier(), 1);
    // The up entry passes no UID, so only the tier and the name prefix are checked, not one exact
    // kind.
    EXPECT_EQ(zorvo::Name(static_cast<UID>(u->Uid())).substr(0, 2), "G_");
    EXPECT_EQ(u->Rotation(), 27000);
    // Units stand at the centre of a spawn tile of their side.
    EXPECT_EQ(u->Y(), 350);
  }
}

TEST_F(Spawner, KindsWithoutAComputerClassNeverEnterTheBuckets) {
  Start(EmptyMission());
  for (const auto* buckets : {&R().SpawnLogic().DownUids(), &R().SpawnLogic().UpUids(), &R().SpawnLogic().MidUids()}) {
    for (const auto& [tier, uids] : *buckets) {
      EXPECT_GE(tier, 0);
      EXPECT_LE(tier, 10);
      for (uint16_t uid : uids) EXPECT_TRUE(IoSpawnLogic::HasNpcClass(uid)) << uid;
    }
  }
  for (UID uid : {UID::U_Calliope, UID::G_Brummbar, UID::G_Sturmtiger, UID::G_Panzerwerfer}) {
    EXPECT_FALSE(IoSpawnLogic::HasNpcClass(static_cast<uint16_t>(uid)));
  }
  EXPECT_FALSE(R().SpawnLogic().MidUids().at(10).empty());
}

TEST_F(Spawner, ABunkerGoesNextToATakenBunkerPointInOffsetOrder) {
  auto mission = EmptyMission();
  mission.downUnits = {Fixed(10, 1, 3)};
  Start(mission);
  const auto& bunkers = R().Bunkers(kDown);
  ASSERT_EQ(bunkers.size(), 3u);
  // Two bunker points at (-450,-250) and (-350,-250): the third stands one tile above one of them.
  EXPECT_EQ(bunkers[0]->Y(), -250);
  EXPECT_EQ(bunkers[1]->Y(), -250);
  EXPECT_EQ(bunkers[2]->Y(), -150);
  // Either X is accepted because the test does not fix which of the two points the third bunker is
  // placed against.
  EXPECT_TRUE(bunkers[2]->X() == -450 || bunkers[2]->X() == -350);
}

TEST_F(Spawner, ASideWithoutAFreeSpawnTileSkipsTheSpawn) {
  auto mission = EmptyMission();
  mission.downUnits = {Fixed(0, 1, 3)};
  Start(mission, TestMaps::kOneSpawn);
  // The first unit takes the map's single tile, and the other two of the three requested are
  // dropped.
  EXPECT_EQ(R().GetUnitList(kDown).size(), 1u);
  EXPECT_TRUE(h.LoggedError("spawn skipped: no free spawn tile for side 1"));
  h.Api().AddPlayer("p1", UID::U_Sherman, 1, 0);
  h.Join(1);
  // That unit still holds the tile, so the player's start is answered with an error event.
  h.Start(1, h.StartMsg("p1", UID::U_Sherman));
  auto err = h.Last<ioengine::ErrorEvent>(1, MESSAGE_TYPE::ERROR_EVENT);
  EXPECT_EQ(err.errorCode, IoError::CREATE_USER_ERROR);
  EXPECT_EQ(err.errorMessage, "create user unit error: -1");
}

TEST_F(Spawner, BunkersWithoutAnyFreePlaceAreSkipped) {
  auto mission = EmptyMission();
  mission.downUnits = {Fixed(10, 1, 3)};
  Start(mission, TestMaps::kNoBunkers);
  EXPECT_TRUE(R().Bunkers(kDown).empty());
  EXPECT_TRUE(h.LoggedError("no free bunker place"));
}

}  // namespace
}  // namespace battle
