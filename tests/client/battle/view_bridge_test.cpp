// The view bridge's conversions, texts and lives, and the local collision map's moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "battle_fixture.h"
#include "client/battle/view_common.h"
#include "core/tile.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"
#include "sim/data/resource_path.h"
#include "t2_paths.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/units/base_unit.h"

namespace t2::test {
namespace {

using ioengine::MESSAGE_TYPE;
using engine::Quat;
using engine::Vec3;

// Map space counts in hundredths and turns from +x towards +y; engine space counts in whole units
// and yaws from +z. Both kinds of value must convert without drift, or bodies on the map and their
// views part ways.
TEST(ViewCommonConversions, MapAndEngineSpaceMeetAtTheSameAngleAndScale) {
  // 0.125 and 0.375 are exact in binary, so times 100 they are true halves, 12.5 and 37.5, and
  // each goes to its even neighbour. Rounding halves up would give 13 for the first.
  EXPECT_EQ(ViewCommon::ToInt100(0.125f), 12);
  EXPECT_EQ(ViewCommon::ToInt100(0.375f), 38);
  EXPECT_EQ(ViewCommon::ToInt100(-1.005f), -100);
  EXPECT_FLOAT_EQ(ViewCommon::ToFloat(250), 2.5f);
  EXPECT_EQ(ViewCommon::ToVector3(150, -250, 0.5f), (Vec3{1.5f, 0.5f, -2.5f}));
  // The height's unit depends on the overload: engine units beside two separate coordinates (0.5),
  // hundredths beside a Vector (50). Both give the same point.
  EXPECT_EQ(ViewCommon::ToVector3(t2::Vector(150, -250), 50), (Vec3{1.5f, 0.5f, -2.5f}));
  // Engine z becomes map y and the height of 9 is dropped. 123.4 rounds to 123, and -0.5 is a half
  // that goes to the even 0.
  const t2::Vector v = ViewCommon::ToT2Vector({1.234f, 9, -0.005f});
  EXPECT_EQ(v._x, 123);
  EXPECT_EQ(v._y, 0);

  // Map angle 0 (+x) is engine yaw 90; map 9000 (+y, the engine's +z) is yaw 0.
  EXPECT_NEAR(ViewCommon::ToQuaternion(0).YawDegrees(), 90, 1e-3);
  EXPECT_NEAR(std::fmod(ViewCommon::ToQuaternion(9000).YawDegrees() + 360, 360), 0, 1e-3);
  // The angle is 45000 less the yaw in hundredths, less full turns: yaw 90 gives 36000, which
  // wraps to 0, and yaw 0 gives 45000, which wraps to 9000.
  EXPECT_EQ(ViewCommon::ToAngle(Quat::Yaw(90)), 0);
  EXPECT_NEAR(ViewCommon::ToAngle(Quat::Yaw(89.9f)), 10, 1);  // 45000 - 8990, truncated
  EXPECT_EQ(ViewCommon::ToAngle(Quat::Yaw(0)), 9000);
  for (int angle : {0, 100, 4500, 9000, 18000, 27000, 35900}) {
    EXPECT_NEAR(ViewCommon::ToAngle(ViewCommon::ToQuaternion(angle)), angle, 1) << angle;
  }

  EXPECT_FLOAT_EQ(ViewCommon::WrapTo360(-30), 330);
  EXPECT_FLOAT_EQ(ViewCommon::WrapTo360(725), 5);
  // The shorter way round counts: 350 and 10 lie 340 apart directly but only 20 apart across zero.
  EXPECT_FLOAT_EQ(ViewCommon::AngleDiffAbs(350, 10), 20);
  EXPECT_FLOAT_EQ(ViewCommon::AngleDiffAbs(100, 10), 90);
  // The middle point is a control point that the curve does not touch. At 0.5 the weights are 1/4,
  // 1/2 and 1/4, so y is half of 2.
  const Vec3 mid = ViewCommon::Bezier3({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f);
  EXPECT_NEAR(mid.x, 1, 1e-5);
  EXPECT_NEAR(mid.y, 1, 1e-5);
}

// A 10 x 10 grid with a rock above the body's tile, one at its diagonal, an infantry squad to
// its left and a tile with closed sides.
class LocalTileMapTest : public BattleTest {
 protected:
  // Must match the number in the name of the map file that SetUp writes.
  static constexpr int kMap = 97;

  // The order matters: the map file is written and the root set before Init reads them, and the
  // scene is loaded before the map instance is fetched. A fatal failure here keeps the test body
  // from running, so the tests use the map pointer unchecked.
  void SetUp() override {
    BattleTest::SetUp();
    // The simulation reads maps from its resource root: the shipped tables plus this map.
    const std::filesystem::path root = data_.Path() / "res";
    std::filesystem::create_directories(root / "Data" / "Map");
    const char* env = std::getenv("T2_RESOURCES");
    const std::filesystem::path shipped = env ? env : T2_SOURCE_RESOURCES;
    for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"})
      std::filesystem::copy_file(shipped / "Data" / table, root / "Data" / table);
    // The map spans -500 to 500 on both axes in tiles of 100, so x 50 lies in column (50 + 500) /
    // 100 = 5 and y 150 in row 6. The temporary stream closes at the end of the statement, so the
    // text is on disk before Init.
    std::ofstream(root / "Data" / "Map" / "map97.txt") << "H:1,1000,1000,1\n"
                                                          "U:211,50,150\n"    // tile (5, 6)
                                                          "U:212,250,250\n"   // tile (7, 7)
                                                          "T:2,2,5\n";        // tile (2, 2): RIGHT and LEFT closed
    Resources::SetRoot(root);
    MatchInfo::InitMulti(zorvo::GAME_MODE::IO, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
    // Set before the scene loads, so that the scripted server answers the session and not the
    // in-process one.
    IoServerLocal::IsLocalMode = false;
    server = std::make_unique<ScriptedServer>();
    LoadScene(GameScene::NAME);
    map = LocalTileMap::Instance();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Init(kMap));
  }

  // The resource root outlives the fixture, so it is reset here; otherwise later tests would still
  // look in this test's folder.
  void TearDown() override {
    BattleTest::TearDown();
    Resources::SetRoot({});
  }

  // Not owned. SetUp fetches it again for each test.
  LocalTileMap* map = nullptr;
};

TEST_F(LocalTileMapTest, ObstaclesTakeIdsFrom512InFileOrderAndTilesTheirClosedSides) {
  ASSERT_NE(map->Find(512), nullptr);
  ASSERT_NE(map->Find(513), nullptr);
  EXPECT_EQ(map->Find(512)->_uid, 211);
  EXPECT_EQ(map->Find(513)->_uid, 212);
  EXPECT_EQ(map->Find(514), nullptr);
  EXPECT_TRUE(map->GetUnitList().empty());  // side 0 bodies are no game units
  const t2::Tile* closed = map->Tiles().GetTile(2, 2);
  ASSERT_NE(closed, nullptr);
  EXPECT_TRUE(closed->ClosedRight());
  EXPECT_TRUE(closed->ClosedLeft());
  EXPECT_FALSE(closed->ClosedUp());
}

// Each case makes one prediction step on a unit of its own and checks both the body on the map and
// the engine position returned for the view, which must agree.
TEST_F(LocalTileMapTest, PredictedMovesSlideAlongABlockedSideAndStopAtABlockedDiagonal) {
  struct Case {
    const char* what;
    t2::Vector start;
    Vec3 speed;
    t2::Vector expected;
  };
  // Speeds are engine units per call, so 0.3 moves 30 map units. In the diagonal case (150, 150)
  // would reach (200, 200), which is already tile (7, 7); neither part is kept, though the tiles
  // beside it are free. In the last case x -280 would still be inside tile (2, 2), yet the
  // leftward part is refused because -260 is already left of the centre at -250.
  const Case cases[] = {
      {"free move", {-350, -350}, {0.3f, 0, 0.2f}, {-320, -330}},
      // Straight up into the rock's tile keeps only the x part.
      {"slide along x", {50, 60}, {0.1f, 0, 0.5f}, {60, 60}},
      // Into the rock's tile from its side keeps only the y part.
      {"slide along y", {-40, 150}, {0.5f, 0, 0.1f}, {-40, 160}},
      // Diagonally into the second rock: no move at all.
      {"diagonal stop", {150, 150}, {0.5f, 0, 0.5f}, {150, 150}},
      // A closed left side stops the leftward part while left of the centre.
      {"closed side", {-260, -260}, {-0.2f, 0, 0.1f}, {-260, -250}},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(map->CreateUnit(id, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, c.start, {}), nullptr);
    const Vec3 at = map->MoveUnitBySpeed(id, ViewCommon::ToVector3(c.start, 0), c.speed);
    EXPECT_EQ(map->Find(id)->_pos._x, c.expected._x);
    EXPECT_EQ(map->Find(id)->_pos._y, c.expected._y);
    EXPECT_EQ(at, ViewCommon::ToVector3(c.expected, 0));
    // Takes the vehicle off the grid, so that it cannot block a later case.
    map->DestroyUnit(id);
    ++id;
  }
  EXPECT_EQ(map->MoveUnitBySpeed(99, {0, 0, 0}, {1, 0, 1}), (Vec3{0, 0, 0}));  // unknown id
}

// The bodies are placed only once the session has taken the join reply.
TEST_F(LocalTileMapTest, InfantryNeverBlocksTheOwnVehicleButAVehicleDoes) {
  // The view bridge's filter: only non-infantry bodies block.
  server->Send(ioengine::JoinResponse(MESSAGE_TYPE::JOIN, true, kMap, zorvo::ToJson(QuietMission())));
  ASSERT_TRUE(StepUntil([&] { return Session()->State() == GameManager::STATE::START ||
                                     Session()->State() == GameManager::STATE::STARTING; }, 30));
  map->CreateUnit(1, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, {-350, -350}, {});
  map->CreateUnit(2, static_cast<uint16_t>(zorvo::UID::U_M1), 2, {-250, -350}, {});
  // The step starts from the unit's own position, not from the empty one passed in: -350 + 100 =
  // -250, right where the squad stands.
  map->MoveUnitBySpeed(1, {}, {1.0f, 0, 0});
  EXPECT_EQ(map->Find(1)->_pos._x, -250);
  map->CreateUnit(3, static_cast<uint16_t>(zorvo::UID::G_Puma), 2, {-150, -350}, {});
  map->MoveUnitBySpeed(1, {}, {1.0f, 0, 0});
  // Another 100 would reach -150, the Puma's tile, so the x part is dropped and the unit stays.
  EXPECT_EQ(map->Find(1)->_pos._x, -250);
}

TEST_F(LocalTileMapTest, ServerPlacedBodiesGoWhereTheServerSaysEvenOntoAnOccupiedTile) {
  map->CreateUnit(1, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, {-350, -350}, {});
  map->CreateUnit(2, static_cast<uint16_t>(zorvo::UID::G_Puma), 2, {-150, -350}, {});
  map->MoveUnit(2, ViewCommon::ToVector3(-340, -360, 0));
  EXPECT_EQ(map->Find(2)->_pos._x, -340);
  EXPECT_EQ(map->Find(2)->_pos._y, -360);
  // -340 and -360 both fall in index 1, as -350 does, so the two vehicles share tile (1, 1), which
  // a predicted move would have refused.
  EXPECT_EQ(map->Find(2)->_tile, map->Find(1)->_tile);
  map->MoveUnit(77, {});  // unknown: ignored

  // A body made again under its id replaces the old one on the grid.
  t2::Tile* old = map->Find(2)->_tile;
  map->CreateUnit(2, static_cast<uint16_t>(zorvo::UID::G_Puma), 2, {250, 250}, {});
  // Only unit 1 is left here: making unit 2 again also took its old body off this tile.
  EXPECT_EQ(old->Units().size(), 1u);
  EXPECT_EQ(map->GetUnitList().size(), 2u);
  map->DestroyUnit(2);
  EXPECT_EQ(map->GetUnitList().size(), 1u);
  EXPECT_EQ(map->Find(2), nullptr);
}

TEST_F(LocalTileMapTest, PredictedDistanceDoesNotDependOnTheFrameRate) {
  // 0.9 engine units per second for one second, at three frame rates.
  int id = 10;
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    map->CreateUnit(id, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, {-450, -450}, {});
    const float perFrame = 0.9f / static_cast<float>(fps);
    for (int i = 0; i < fps; ++i) map->MoveUnitBySpeed(id, {}, {perFrame, 0, 0});
    EXPECT_NEAR(map->Find(id)->_pos._x, -450 + 90, 1);
    map->DestroyUnit(id);
    ++id;
  }
}

class ViewImplTest : public BattleTest {
 protected:
  // Plays the handshake up to the client's START request and leaves it unanswered, so each test
  // chooses the side in its own StartResponse. A fatal failure returns from this helper only, not
  // from the calling test.
  void Join(const zorvo::GameMission& mission, int life = -1) {
    (void)life;
    StartScripted();
    ASSERT_TRUE(NextSent(MESSAGE_TYPE::JOIN));
    server->Send(ioengine::JoinResponse(MESSAGE_TYPE::JOIN, true, 1, zorvo::ToJson(mission)));
    ASSERT_TRUE(NextSent(MESSAGE_TYPE::START));
  }
};

TEST_F(ViewImplTest, MissionTextsFollowTheMissionAndItsTarget) {
  struct Case {
    zorvo::GAME_MISSION mission;
    int total;
    std::optional<std::string> text;
  };
  // A defence starts full and loses bunkers, 3/3, while kill missions start at 0. A target of 0 or
  // no mission hides the text.
  const Case cases[] = {
      {zorvo::GAME_MISSION::DEFENSE_BUNKER, 3, "Defend Bunkers: 3/3"},
      {zorvo::GAME_MISSION::KILL_TANK, 10, "Kill Enemy Tanks: 0/10"},
      {zorvo::GAME_MISSION::KILL_BUNKER, 2, "Kill Enemy Bunkers: 0/2"},
      {zorvo::GAME_MISSION::KILL_ENEMY, 5, "Kill Any Enemies: 0/5"},
      {zorvo::GAME_MISSION::KILL_TANK, 0, std::nullopt},
      {zorvo::GAME_MISSION::NONE, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mission));
    // Each case needs a session of its own, and the list of sent messages is emptied so that the
    // next JOIN and START belong to it.
    Restart();
    sent.clear();
    Join(QuietMission(c.mission, c.total));
    EXPECT_EQ(Hud()->MissionShown(), c.text.has_value());
    if (c.text) {
      EXPECT_EQ(Hud()->MissionText(), *c.text);
    }
  }
}

TEST_F(ViewImplTest, MissionEventsCountTheOwnSideAndFeedTheKillLog) {
  Join(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 10));
  // The last argument is the side: on side 2 the text shows upCount, 4, and not downCount, 1.
  server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 2));
  Steps(4);
  zorvo::MissionData data;
  data.mission = zorvo::GAME_MISSION::KILL_TANK;
  data.downCount = 1;
  data.upCount = 4;
  data.totalCount = 10;
  data.attackerUid = 30;
  data.attackerName = "ace";
  data.deadUid = 10;
  server->Send(ioengine::MissionEvent(MESSAGE_TYPE::MISSION_EVENT, zorvo::ToJson(data)));
  Steps(4);
  EXPECT_EQ(Hud()->MissionText(), "Kill Enemy Tanks: 4/10");
  ASSERT_EQ(Hud()->KillLogs().size(), 1u);
  EXPECT_EQ(Hud()->KillLogs()[0].attackerName, "ace");
}

TEST_F(ViewImplTest, TheTimerCountsDownFromTheStartAndNoLimitShowsNone) {
  zorvo::GameMission mission = QuietMission(zorvo::GAME_MISSION::KILL_TANK, 5, 300);
  mission.startTimestamp = 1'000'000;
  Join(mission);
  EXPECT_TRUE(Hud()->TimeShown());
  EXPECT_EQ(Hud()->TimeText(), "5:00");
  server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 1));
  Steps(4);
  // 300 s less the 75 s since startTimestamp leaves 225 s, or 3:45. The later snapshot lies 1 s
  // past the limit and the text stops at 0:00.
  SendSnapshot(0, {}, 1'000'000 + 75'000);
  Steps(4);
  EXPECT_EQ(Hud()->TimeText(), "3:45");
  SendSnapshot(0, {}, 1'000'000 + 301'000);
  Steps(4);
  EXPECT_EQ(Hud()->TimeText(), "0:00");

  Restart();
  sent.clear();
  Join(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 5, 0));
  EXPECT_FALSE(Hud()->TimeShown());
}

TEST_F(ViewImplTest, LivesOfZeroOrLessAreUnlimitedAndOtherwiseCountDownFromTheStats) {
  struct Case {
    int missionLife;
    int statLife;
    bool panel;
    bool canRespawn;
  };
  // The first two cases have a stat life of 0 as well, which must not stop a respawn when the
  // mission sets no limit.
  for (Case c : {Case{-1, 0, false, true}, Case{0, 0, false, true}, Case{3, 2, true, true}, Case{3, 0, true, false}}) {
    // Gives each case a different number: -10, 0, 32 and 30.
    SCOPED_TRACE(c.missionLife * 10 + c.statLife);
    Restart();
    sent.clear();
    Join(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 5, -1, c.missionLife));
    server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 1));
    zorvo::UserStat stat;
    stat.userId = PLAYER_KEY;
    stat.life = c.statLife;
    stat.killTank = 2;
    server->Send(ioengine::UserStatEvent(MESSAGE_TYPE::USER_STAT_EVENT, zorvo::ToJson(stat)));
    Steps(8);
    EXPECT_EQ(Hud()->LifeShown(), c.panel);
    if (c.panel) {
      EXPECT_EQ(Hud()->LifeText(), "Life: " + std::to_string(c.statLife));
    }
    EXPECT_EQ(ViewImpl::CanRespawn(), c.canRespawn);
    EXPECT_EQ(Hud()->CounterText("KillTank"), "2");
  }
}

TEST_F(ViewImplTest, AFailingMessageIsLoggedWithItsKindAndTheRestAreDispatchedOnce) {
  Join(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 10));
  server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 1));
  Steps(4);
  server->Send(ioengine::MissionEvent(MESSAGE_TYPE::MISSION_EVENT, "{not json"));
  zorvo::MissionData data;
  data.mission = zorvo::GAME_MISSION::KILL_TANK;
  data.downCount = 2;
  data.totalCount = 10;
  server->Send(ioengine::MissionEvent(MESSAGE_TYPE::MISSION_EVENT, zorvo::ToJson(data)));
  Steps(10);
  // A count of exactly one over ten frames shows that the bad message is not tried again.
  EXPECT_EQ(Logged("failed to handle MissionEvent"), 1u);
  EXPECT_EQ(Hud()->MissionText(), "Kill Enemy Tanks: 2/10");
  EXPECT_EQ(Hud()->KillLogs().size(), 1u);
  EXPECT_EQ(Session()->State(), GameManager::STATE::GAME);
}

TEST_F(ViewImplTest, ErrorEventsEndTheSessionWithTheirWindowText) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Only -9 has a text of its own here; the other two codes share the general one. The server's
  // reason goes to the log line.
  for (Case c : {Case{-9, "Disconnected By Server"}, Case{-3, "Internal Server Error"}, Case{404, "Internal Server Error"}}) {
    SCOPED_TRACE(c.code);
    Restart();
    sent.clear();
    Join(QuietMission());
    server->Send(ioengine::ErrorEvent(MESSAGE_TYPE::ERROR_EVENT, c.code, "why"));
    server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 1));  // after DESTROY: changes nothing
    Steps(8);
    EXPECT_TRUE(Session()->IsDestroyed());
    // Still 0, because the START that followed the error was not taken up.
    EXPECT_EQ(Session()->MyId(), 0);
    EXPECT_EQ(Hud()->ErrorMessage(), c.text);
    EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
    EXPECT_EQ(Logged("ProcessErrorEvent:" + std::to_string(c.code) + "/why"), 1u);
  }
}

TEST_F(ViewImplTest, AMissingUnitRecordEndsTheSessionInTheErrorWindow) {
  // Has to come before the join, since the missing record must stop the session before it sends
  // START.
  Global::User.Units.clear();
  StartScripted();
  ASSERT_TRUE(NextSent(MESSAGE_TYPE::JOIN));
  server->Send(ioengine::JoinResponse(MESSAGE_TYPE::JOIN, true, 1, zorvo::ToJson(QuietMission())));
  EXPECT_FALSE(NextSent(MESSAGE_TYPE::START, 20));
  EXPECT_TRUE(Session()->IsDestroyed());
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
  EXPECT_EQ(Logged("no unit record for U_Greyhound"), 2u);  // the log line and the error event
}

}  // namespace
}  // namespace t2::test
