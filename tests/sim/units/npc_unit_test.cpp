/*
 * Checks how computer-driven units pick targets, fire, ask for paths, travel, heal and show their
 * state. A test fills stat rows first, spawns units from them, then ticks one unit at a time in
 * steps of 100 ms and reads what it left in the game's shot and path records. The game answers no
 * path request by itself, so a test that needs a path builds one and hands it to the unit. Angles
 * are in hundredths of a degree, with 0 along positive x.
 */
#include "sim/units/npc_unit.h"

#include <gtest/gtest.h>

#include "core/math.h"
#include "core/rand.h"
#include "sim/units/npc_ballistic_vehicle_unit.h"
#include "sim/units/npc_bunker_unit.h"
#include "sim/units/npc_bunker_unit2.h"
#include "sim/units/npc_no_turret_vehicle_unit.h"
#include "sim/units/npc_repair_tent_unit.h"
#include "sim/units/npc_soldier_unit.h"
#include "sim/units/npc_turret_vehicle_unit.h"
#include "sim/units/obstacle_unit.h"
#include "sim/units/unit_test_game.h"
#include "sim/units/vuk_user_unit.h"

namespace {

using namespace unit_test;

constexpr uint16_t kPlayerTank = 14;
constexpr uint16_t kCannonTank = 31;
constexpr uint16_t kMgCar = 30;
constexpr uint16_t kArtillery = 41;
constexpr uint16_t kBunker = 151;
constexpr uint16_t kBunker2 = 152;
constexpr uint16_t kTent = 154;
constexpr uint16_t kSoldier = 21;
constexpr uint16_t kBuilding = 202;
constexpr uint16_t kRock = 211;
constexpr uint16_t kGrass = 224;

class NpcUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes random picks repeat from run to run.
    t2::Rand::Init(3);
    game.AddStat(kPlayerTank, 4);
    game.AddStat(kCannonTank, 4);
    game.AddStat(kMgCar, 1);
    // AddStat returns the stored row, so a test can override single values. Rows that are not
    // changed keep range 600, 1000 hit points and a 1000 ms cooldown.
    game.AddStat(kArtillery, 6).set_range(800);
    game.AddStat(kBunker, 1, 10, 2);
    game.AddStat(kBunker2, 1, 10, 2);
    ioengine::Stat& tent = game.AddStat(kTent, 0, 10, 2);
    tent.set_range(500);
    tent.set_damage(100);
    tent.set_cooldown(3000);
    game.AddStat(kSoldier, 1, 0, INFANTRY);
    for (uint16_t uid : {kBuilding, kRock}) game.AddStat(uid, 0, 11, 0).set_isObstacle(true);
    ioengine::Stat& grass = game.AddStat(kGrass, 0, 11, 0);
    grass.set_isPhysics(false);
  }

  std::unique_ptr<VukUserUnit> Player(int32_t id, int32_t x, int32_t y) {
    return game.Spawn<VukUserUnit>(id, kPlayerTank, DOWN, x, y, 0);
  }
  // Ticks until the unit fires; the game time of the first shot, or -1.
  int64_t FirstShotAfter(BaseUnit& unit, int ticks) {
    // Shots are not cleared here, so one recorded before the call would end the loop on its first
    // tick.
    for (int i = 0; i < ticks; ++i) {
      game.Tick(unit);
      if (!game.shots.empty()) return game.now;
    }
    return -1;
  }

  TestGame game;
};

TEST_F(NpcUnitTest, AConcealedPlayerIsEngagedOnlyWithinThreeHundred) {
  struct Case {
    int32_t distance;
    bool concealed;
    bool engaged;
  };
  // The limit of 300 for concealed targets is inclusive. At 350 the same player is engaged in the
  // open, and 700 lies beyond the row's range of 600 even without concealment.
  for (Case c : {Case{350, true, false}, Case{300, true, true}, Case{350, false, true}, Case{700, false, false}}) {
    TestGame g;
    // Each case gets its own game, so units and concealed tiles do not leak into the next. It is
    // declared before the units and therefore outlives them.
    g.stats = game.stats;
    auto npc = g.Spawn<NpcTurretVehicleUnit>(10, kCannonTank, UP, 0, 0);
    auto player = g.Spawn<VukUserUnit>(1, kPlayerTank, DOWN, c.distance, 0);
    if (c.concealed) g.tileMap.GetTile(player->Pos())->AddConceal();
    g.Tick(*npc);
    EXPECT_EQ(npc->TargetId() == 1, c.engaged) << c.distance << (c.concealed ? " concealed" : "");
  }
}

TEST_F(NpcUnitTest, AnNpcFiresOnlyAfterStandingStillForItsAttackDelay) {
  struct Case {
    uint16_t uid;
    int64_t firstShot;  // after the tick in which it stopped
  };
  // The wait depends on the attack type: types 4 and 6 need eleven ticks, type 1 three. The clock
  // starts at 10000 and the target is found at 10100, so the car fires at 10400 and the cannon at
  // 11200.
  for (Case c : {Case{kCannonTank, 1100}, Case{kMgCar, 300}, Case{kArtillery, 1100}}) {
    TestGame g;
    g.stats = game.stats;
    auto npc = g.Spawn<NpcNoTurretVehicleUnit>(10, c.uid, UP, 0, 0, 0);
    auto player = g.Spawn<VukUserUnit>(1, kPlayerTank, DOWN, 400, 0);
    g.Tick(*npc);
    ASSERT_EQ(npc->TargetId(), 1);
    int64_t stopped = g.now;
    int64_t shot = -1;
    // Twenty ticks give 2000 ms, well over the longest wait. If nothing fires, shot stays -1 and
    // the comparison below fails.
    for (int i = 0; i < 20 && shot < 0; ++i) {
      g.Tick(*npc);
      if (!g.shots.empty()) shot = g.now;
    }
    EXPECT_EQ(shot - stopped, c.firstShot) << c.uid;
  }
}

TEST_F(NpcUnitTest, ABunkerFiresAsSoonAsItsTurretFacesTheTarget) {
  // Changed before Spawn, because GetStat hands out a copy of the row and a later edit would not
  // reach that copy. The turret then passes 4000 and 8000 and reaches 9000 on the third tick.
  game.stats[kBunker].set_rotateSpeed(4000);
  auto bunker = game.Spawn<NpcBunkerUnit>(10, kBunker, UP, 0, 0, 0);
  auto player = Player(1, 0, 400);  // 90 degrees round: two turret steps of 40 and the last 10
  game.Tick(*bunker);
  game.Tick(*bunker);
  EXPECT_TRUE(game.shots.empty());
  EXPECT_EQ(bunker->Rotation(), 0) << "a bunker turns its turret, not its body";
  game.Tick(*bunker);
  ASSERT_EQ(game.shots.size(), 1u);
  EXPECT_EQ(game.shots[0].targetId, 1);
  EXPECT_EQ(bunker->TurretRotation(), 9000);
}

TEST_F(NpcUnitTest, ArtilleryFiresOverABuildingThatHidesTheTargetFromATank) {
  // The 100-wide building spans x 150 to 250 and y -50 to 50. It covers the tank's line along y 0,
  // and also the artillery's, which drops from y 50 at x 200 to 37.5 at x 250. Both distances are
  // within range, so only the line of sight separates the two results.
  auto building = game.Spawn<ObstacleUnit>(512, kBuilding, 0, 200, 0);
  auto player = Player(1, 400, 0);
  auto tank = game.Spawn<NpcNoTurretVehicleUnit>(10, kCannonTank, UP, 0, 0, 0);
  auto artillery = game.Spawn<NpcBallisticVehicleUnit>(11, kArtillery, UP, 0, 100, 0);
  game.Tick(*tank);
  EXPECT_EQ(tank->TargetId(), 0);
  game.Tick(*artillery);
  EXPECT_EQ(artillery->TargetId(), 1);
  int64_t shot = FirstShotAfter(*artillery, 20);
  ASSERT_GT(shot, 0);
  EXPECT_TRUE(game.shots[0].ballistic);
  EXPECT_EQ(game.shots[0].damage, 100) << "a shell's damage is rolled where it lands";
  EXPECT_EQ(game.shots[0].x, 400);
}

TEST_F(NpcUnitTest, ABunkerOfTheSecondKindKeepsToItsArc) {
  struct Case {
    int32_t degrees;
    bool engaged;
  };
  // All targets stand 400 away, inside the range of 600, so the angle alone decides. The negative
  // case checks the other side of the arc: -5000 wraps to 31000.
  for (Case c : {Case{60, false}, Case{50, true}, Case{-50, true}}) {
    TestGame g;
    g.stats = game.stats;
    auto bunker = g.Spawn<NpcBunkerUnit2>(10, kBunker2, UP, 0, 0, 0);
    t2::Vector at = t2::Vector::CreateByRotation(t2::Math::WrapTo360(c.degrees * 100), 400);
    auto player = g.Spawn<VukUserUnit>(1, kPlayerTank, DOWN, at._x, at._y, 0);
    g.Tick(*bunker);
    EXPECT_EQ(bunker->TargetId() == 1, c.engaged) << c.degrees;
  }
}

TEST_F(NpcUnitTest, TheFirstAttackableEnemyInListOrderIsTaken) {
  // Every player is 300 away, so distance cannot decide. Spawn order is list order: 1 is hidden, 2
  // is dead, and 3 is the first that can be attacked.
  auto rock = game.Spawn<ObstacleUnit>(512, kRock, 0, 200, 0);
  auto hidden = Player(1, 300, 0);  // behind the rock
  auto dead = Player(2, -300, 0);
  // A killed unit stays in the side list until it is released, so the search really meets a dead
  // entry here.
  dead->AddDamage(5000, false);
  auto open = Player(3, 0, 300);
  auto later = Player(4, 0, -300);
  auto npc = game.Spawn<NpcTurretVehicleUnit>(10, kCannonTank, UP, 0, 0);
  game.Tick(*npc);
  EXPECT_EQ(npc->TargetId(), 3);

  open->AddDamage(5000, false);
  game.Tick(*npc);
  EXPECT_EQ(npc->TargetId(), 4) << "a target that died is replaced";
}

TEST_F(NpcUnitTest, ARepairTentHealsTheOwnSidesVehiclesAroundItEveryCooldown) {
  auto tent = game.Spawn<NpcRepairTentUnit>(10, kTent, DOWN, 0, 0);
  auto near = Player(1, 400, 0);
  auto far = Player(2, 600, 0);
  auto squad = game.Spawn<NpcSoldierUnit>(3, kSoldier, DOWN, 0, 300);
  auto enemy = game.Spawn<NpcTurretVehicleUnit>(4, kCannonTank, UP, -300, 0);
  // All drop to 500 of 1000 hit points, so the cap cannot hide a wrong heal. The list type is
  // spelled out because the pointers have different classes. Only the near player should gain: the
  // far one is beyond 500, the squad is infantry and the tank is on the other side.
  for (BaseUnit* u : std::initializer_list<BaseUnit*>{tent.get(), near.get(), far.get(), squad.get(), enemy.get()}) {
    u->AddDamage(500, false);
  }
  game.Tick(*tent);
  EXPECT_EQ(near->Hp(), 600);
  EXPECT_EQ(far->Hp(), 500);
  EXPECT_EQ(squad->Hp(), 500);
  EXPECT_EQ(enemy->Hp(), 500);
  EXPECT_EQ(tent->Hp(), 500);
  // The first heal came at 10100. These ticks end at 13000, and the next one at 13100 completes
  // the 3000 ms cooldown.
  for (int i = 0; i < 29; ++i) game.Tick(*tent);  // 2900 ms later
  EXPECT_EQ(near->Hp(), 600);
  game.Tick(*tent);
  EXPECT_EQ(near->Hp(), 700);
}

TEST_F(NpcUnitTest, PathRequestsAimAroundTheWaypointAndWaitForTheirAnswer) {
  auto npc = game.Spawn<NpcNoTurretVehicleUnit>(10, kCannonTank, UP, 50, 50, 0);
  game.Tick(*npc);
  EXPECT_TRUE(game.paths.empty()) << "no waypoint, no request";
  game.waypoint = t2::Vector(500, -500);
  for (int i = 0; i < 3; ++i) game.Tick(*npc);
  ASSERT_EQ(game.paths.size(), 1u) << "one pending request at a time";
  EXPECT_EQ(game.paths[0].unitId, 10);
  // The target may lie up to 1000 from the waypoint on each axis, with the upper end excluded: 500
  // gives -500 to 1499, and -500 gives -1500 to 499.
  EXPECT_GE(game.paths[0].target._x, -500);
  EXPECT_LT(game.paths[0].target._x, 1500);
  EXPECT_GE(game.paths[0].target._y, -1500);
  EXPECT_LT(game.paths[0].target._y, 500);
  EXPECT_TRUE(npc->PathRequested());

  // A null answer still counts as the answer. It clears the pending mark, without which the unit
  // would not ask again.
  game.paths[0].cb->SetFindPathResult(nullptr);  // no path
  EXPECT_FALSE(npc->PathRequested());
  game.Tick(*npc);
  EXPECT_EQ(game.paths.size(), 2u) << "asks again on its next travelling tick";
}

TEST_F(NpcUnitTest, AStepIntoATileHoldingInfantryStopsTheNpcAndReplansIt) {
  game.waypoint = t2::Vector(250, 50);
  auto npc = game.Spawn<NpcNoTurretVehicleUnit>(10, kCannonTank, UP, 50, 50, 0);
  auto squad = game.Spawn<NpcSoldierUnit>(11, kSoldier, UP, 150, 50);
  game.Tick(*npc);
  // The request has to exist first, since a unit takes a path only while it is waiting for one.
  ASSERT_EQ(game.paths.size(), 1u);
  auto path = std::make_unique<t2::Path>();
  path->Init(3);
  // The map starts at -1000 with tiles 100 wide, so column 10 covers 0 to 100. The path runs
  // through the centres (50, 50), (150, 50) and (250, 50), and the squad stands on the second.
  for (int i = 0; i < 3; ++i) (*path)[i] = game.tileMap.GetTile(10 + i, 10);
  npc->SetFindPathResult(std::move(path));
  for (int i = 0; i < 5; ++i) game.Tick(*npc);
  EXPECT_LT(npc->X(), 100) << "never entered the squad's tile";
  EXPECT_GT(npc->X(), 50) << "drove up to it";
  EXPECT_EQ(game.paths.size(), 2u);
}

TEST_F(NpcUnitTest, AnNpcVehicleReachesTheEndOfItsPath) {
  game.waypoint = t2::Vector(250, 50);
  auto npc = game.Spawn<NpcTurretVehicleUnit>(10, kCannonTank, UP, 50, 50, 0);
  game.Tick(*npc);
  auto path = std::make_unique<t2::Path>();
  path->Init(3);
  for (int i = 0; i < 3; ++i) (*path)[i] = game.tileMap.GetTile(10 + i, 10);
  npc->SetFindPathResult(std::move(path));
  // The current path turns null once it is used up. The tick limit ends the loop for a unit that
  // does not arrive.
  for (int i = 0; i < 15 && npc->CurrentPath() != nullptr; ++i) game.Tick(*npc);
  EXPECT_EQ(npc->CurrentPath(), nullptr);
  // The path may end up to 90 short of the last tile's centre, so x 160 is enough.
  EXPECT_GE(npc->X(), 250 - 90);
}

TEST_F(NpcUnitTest, AFinishedPathIsHandedBackWithTheNextAnswer) {
  game.waypoint = t2::Vector(250, 50);
  auto npc = game.Spawn<NpcTurretVehicleUnit>(10, kCannonTank, UP, 50, 50, 0);
  game.Tick(*npc);
  auto path = std::make_unique<t2::Path>();
  path->Init(3);
  for (int i = 0; i < 3; ++i) (*path)[i] = game.tileMap.GetTile(10 + i, 10);
  // Ownership moves to the unit below; the raw pointer is kept only to recognise the object when
  // it comes back.
  const t2::Path* first = path.get();
  EXPECT_EQ(npc->SetFindPathResult(std::move(path)), nullptr) << "nothing spent yet";
  for (int i = 0; i < 15 && npc->CurrentPath() != nullptr; ++i) game.Tick(*npc);
  ASSERT_EQ(npc->CurrentPath(), nullptr);
  // One more tick makes the unit ask again. Only then is the next answer accepted and the used
  // path handed back with it.
  game.Tick(*npc);
  ASSERT_TRUE(npc->PathRequested());
  std::unique_ptr<t2::Path> spent = npc->SetFindPathResult(nullptr);
  EXPECT_EQ(spent.get(), first);
  // An answer nobody waits for comes straight back.
  auto late = std::make_unique<t2::Path>();
  const t2::Path* lateObject = late.get();
  EXPECT_EQ(npc->SetFindPathResult(std::move(late)).get(), lateObject);
}

TEST_F(NpcUnitTest, ACriticalHitSlowsAnNpcVehicleUntilTheFireIsOut) {
  auto npc = game.Spawn<NpcNoTurretVehicleUnit>(10, kCannonTank, UP, 0, 0);
  npc->AddDamage(100, true);
  EXPECT_EQ(npc->State() & 8, 8);
  EXPECT_EQ(npc->Speed(), 10);
  EXPECT_EQ(npc->Accel(), 3);
  // Advance runs the timers without updating the unit, so the fire goes out by timer alone.
  game.Advance(5000);
  EXPECT_FALSE(npc->EngineOnFire());
  npc->AddDamage(100, true);
  npc->AddHp(10);
  EXPECT_FALSE(npc->EngineOnFire()) << "healing puts it out";
  // Set alight once more, so that the unit dies with the fire still burning and its timers have to
  // be cleaned up.
  npc->AddDamage(100, true);
  npc->AddDamage(5000, false);
  EXPECT_EQ(game.PendingTimers(), 0u) << "death removes the unit's timers";
  EXPECT_EQ(game.LiveKeys(), 0u);
}

TEST_F(NpcUnitTest, SoldiersAndVehiclesShowConcealmentOfTheirTile) {
  auto squad = game.Spawn<NpcSoldierUnit>(10, kSoldier, UP, 50, 50);
  auto tank = game.Spawn<NpcNoTurretVehicleUnit>(11, kCannonTank, UP, 50, 150);
  auto bunker = game.Spawn<NpcBunkerUnit>(12, kBunker, UP, 50, 250);
  // Each unit has a tile of its own. No tick follows, so State must reflect the tile as it is at
  // the moment of the call.
  for (int y : {50, 150, 250}) game.tileMap.GetTile(t2::Vector(50, y))->AddConceal();
  EXPECT_EQ(squad->State(), 4);
  EXPECT_EQ(tank->State(), 4);
  EXPECT_EQ(bunker->State(), 0);
}

TEST_F(NpcUnitTest, GrassConcealsItsTileWhileItStandsAndRockDoesNot) {
  auto grass = game.Spawn<ObstacleUnit>(512, kGrass, 0, 50, 50);
  auto rock = game.Spawn<ObstacleUnit>(513, kRock, 0, 150, 50);
  t2::Tile* grassTile = game.tileMap.GetTile(t2::Vector(50, 50));
  t2::Tile* rockTile = game.tileMap.GetTile(t2::Vector(150, 50));
  EXPECT_TRUE(grassTile->Conceal());
  EXPECT_FALSE(rockTile->Conceal());
  EXPECT_EQ(rockTile->Obstacle(), rock.get());

  rock->AddDamage(100000, true);
  EXPECT_FALSE(rock->Dead()) << "obstacles cannot be hurt";

  // The call resolves grass-> before its argument takes the pointer over, an order C++17
  // guarantees. The local pointer must not be used afterwards, which is why the tiles were fetched
  // earlier.
  grass->Release(std::move(grass));
  rock->Release(std::move(rock));
  EXPECT_FALSE(grassTile->Conceal());
  EXPECT_EQ(rockTile->Obstacle(), nullptr);
}

TEST_F(NpcUnitTest, BunkersTentsAndDeadUnitsNeverTravel) {
  // With a waypoint set, a unit able to travel would send a request within these ticks, so an
  // empty list means something.
  game.waypoint = t2::Vector(500, 500);
  auto bunker = game.Spawn<NpcBunkerUnit>(10, kBunker, UP, 0, 0);
  auto tent = game.Spawn<NpcRepairTentUnit>(11, kTent, UP, 200, 0);
  auto dead = game.Spawn<NpcSoldierUnit>(12, kSoldier, UP, 400, 0);
  dead->AddDamage(5000, false);
  for (BaseUnit* u : std::initializer_list<BaseUnit*>{bunker.get(), tent.get(), dead.get()}) {
    for (int i = 0; i < 3; ++i) game.Tick(*u);
  }
  EXPECT_TRUE(game.paths.empty());
  EXPECT_FALSE(bunker->Moving());
  EXPECT_EQ(dead->X(), 400);
}

TEST_F(NpcUnitTest, AStaleOrUnaskedPathAnswerIsIgnored) {
  auto npc = game.Spawn<NpcSoldierUnit>(10, kSoldier, UP, 50, 50);
  auto path = std::make_unique<t2::Path>();
  path->Init(2);
  (*path)[0] = game.tileMap.GetTile(10, 10);
  (*path)[1] = game.tileMap.GetTile(11, 10);
  // The unit was never ticked and has asked for nothing, so the path must not become its current
  // one.
  npc->SetFindPathResult(std::move(path));
  EXPECT_EQ(npc->CurrentPath(), nullptr);
}

}  // namespace
