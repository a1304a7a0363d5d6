/*
 * Checks how player units turn queued input frames into movement and shots, and how they take
 * damage and healing. Step queues one frame and runs one tick, so a sequence of steps reads as a
 * player's input over time. The weapon tests build on the same fixture and add an enemy straight
 * ahead, and TakeShots empties the record so that each check sees only new shots.
 */
#include "sim/units/user_unit.h"

#include <gtest/gtest.h>

#include "core/rand.h"
#include "sim/units/obstacle_unit.h"
#include "sim/units/unit_test_game.h"
#include "sim/units/unit_test_pad.h"
#include "sim/units/vuk_user_unit.h"

namespace {

using namespace unit_test;

constexpr uint16_t kTank = 14;
constexpr uint16_t kEnemyTank = 38;
constexpr uint16_t kSoldier = 21;
constexpr uint16_t kRock = 211;

class UserUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t2::Rand::Init(7);
    game.AddStat(kTank, 4);
    game.AddStat(kEnemyTank, 4);
    game.AddStat(kSoldier, 1, 0, INFANTRY);
    ioengine::Stat& rock = game.AddStat(kRock, 0, 11, 0);
    rock.set_isObstacle(true);
    // Smaller than its tile: the rock reaches 20 to each side of its centre, which leaves room for
    // rays to pass beside it.
    rock.set_width(40);
    rock.set_height(40);
  }

  std::unique_ptr<VukUserUnit> Player(int32_t x = 0, int32_t y = 0, int32_t rotation = 0) {
    // Static, because Init receives the address of this vector.
    static const std::vector<int32_t> data{0};
    return game.Spawn<VukUserUnit>(1, kTank, DOWN, x, y, rotation, &data);
  }
  // Sends one frame and runs one tick.
  void Step(UserUnit& unit, const Pad& pad) {
    pad_.Send(unit, pad);
    game.Tick(unit);
  }
  std::vector<Shot> TakeShots() { return std::exchange(game.shots, {}); }

  TestGame game;
  PadSender pad_;
};

TEST_F(UserUnitTest, ReportsTheSequenceOfTheLastFrameTaken) {
  auto unit = Player();
  pad_.Send(*unit, Pad{});
  pad_.Send(*unit, Pad{});
  game.Tick(*unit);
  // Both waiting frames are taken in a single tick, and the number of the later one is reported.
  EXPECT_EQ(unit->Seq(), 2u);
  game.Tick(*unit);
  EXPECT_EQ(unit->Seq(), 2u) << "an empty tick keeps acting on the last frame";
}

TEST_F(UserUnitTest, ADeadUnitLeavesItsFramesQueued) {
  auto unit = Player();
  pad_.Send(*unit, Pad{});
  game.Tick(*unit);
  unit->AddDamage(5000, false);
  ASSERT_TRUE(unit->Dead());
  pad_.Send(*unit, Pad{});
  game.Tick(*unit);
  EXPECT_EQ(unit->Inputs().Size(), 1u);
  EXPECT_EQ(unit->Seq(), 1u);
}

TEST_F(UserUnitTest, AFloodingClientCannotGrowTheQueuePastItsBound) {
  auto unit = Player();
  for (int i = 0; i < 1000; ++i) pad_.Send(*unit, Pad{});
  EXPECT_EQ(unit->Inputs().Size(), InputJitterBuffer::MAX_QUEUED);
  game.Tick(*unit);
  EXPECT_EQ(unit->Inputs().Size(), 0u);
  // Numbers start at 1, so this value shows that the oldest frames were kept and those arriving at
  // a full queue were dropped.
  EXPECT_EQ(unit->Seq(), InputJitterBuffer::MAX_QUEUED);
}

TEST_F(UserUnitTest, TheClientsPoseIsTakenAndKeptInsideTheMap) {
  auto unit = Player();
  Pad pose;
  pose.clientPrediction = 1;
  pose.moveDown = 1;
  pose.x = 300;
  pose.y = -200;
  pose.direction = 9000;
  // A full turn of 36000 is brought back to 0.
  pose.turretDirection = 36000;
  Step(*unit, pose);
  EXPECT_EQ(unit->X(), 300);
  EXPECT_EQ(unit->Y(), -200);
  EXPECT_EQ(unit->Rotation(), 9000);
  EXPECT_EQ(unit->TurretRotation(), 0);
  EXPECT_TRUE(unit->Moving());
  EXPECT_TRUE(game.tileMap.GetTile(unit->Pos())->Contains(unit.get()));

  pose.x = 5000;  // off the 2000-wide map
  pose.y = -5000;
  Step(*unit, pose);
  EXPECT_EQ(unit->X(), 1000);
  EXPECT_EQ(unit->Y(), -1000);
}

TEST_F(UserUnitTest, ServerDrivingMovesAlongTheHull) {
  auto unit = Player(0, 0, 0);
  Step(*unit, Drive(0));
  EXPECT_EQ(unit->X(), 9);
  EXPECT_EQ(unit->Y(), 0);
  Step(*unit, Drive(0));
  // The speed grows from 9 to 18 in the second tick, and 9 + 18 is 27.
  EXPECT_EQ(unit->X(), 27);
}

TEST_F(UserUnitTest, OnlyNonInfantryUnitsBlockAPlayersVehicle) {
  struct Case {
    uint16_t uid;
    int32_t expectedX;
  };
  // The first step is 9, which would cross from 95 into the tile starting at 100. The soldier lets
  // it through to 104; the tank holds it at 95.
  for (Case c : {Case{kSoldier, 104}, Case{kEnemyTank, 95}}) {
    TestGame g;
    g.stats = game.stats;
    auto unit = g.Spawn<VukUserUnit>(1, kTank, DOWN, 95, 50, 0, nullptr);
    auto other = g.Spawn<VukUserUnit>(2, c.uid, UP, 150, 50, 0, nullptr);
    PadSender pad;
    pad.Send(*unit, Drive(0));
    g.Tick(*unit);
    EXPECT_EQ(unit->X(), c.expectedX) << c.uid;
  }
}

TEST_F(UserUnitTest, ABlockedSideCrossingSlidesAlongTheBlockedTile) {
  auto unit = Player(95, 50, 4500);
  auto rock = game.Spawn<ObstacleUnit>(512, kRock, 0, 150, 50);
  // A speed of 9 at 45 degrees is 6 on each axis after rounding down. The x part would reach 101,
  // inside the rock's tile, and is dropped, while the y part still brings 50 to 56.
  Step(*unit, Drive(4500));
  EXPECT_EQ(unit->X(), 95) << "the x part would enter the rock's tile";
  EXPECT_EQ(unit->Y(), 56);
}

TEST_F(UserUnitTest, AClosedLeftSideHoldsTheUnitInTheLeftHalfOfItsTile) {
  auto unit = Player(40, 50, 18000);
  game.tileMap.GetTile(unit->Pos())->_closed = t2::Tile::LEFT;
  for (int i = 0; i < 5; ++i) Step(*unit, Drive(18000));
  EXPECT_EQ(unit->X(), 40);
}

class WeaponTest : public UserUnitTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since Spawn needs the enemy's stat row.
    UserUnitTest::SetUp();
    enemy = game.Spawn<VukUserUnit>(2, kEnemyTank, UP, 300, 0, 18000, nullptr);
  }
  std::unique_ptr<VukUserUnit> Armed(uint8_t attackType, int32_t cooldown = 300) {
    // The row is changed before the unit is spawned, because GetStat hands out a copy.
    game.stats[kTank].set_attackType(attackType);
    game.stats[kTank].set_cooldown(cooldown);
    return Player(0, 0, 0);
  }
  std::unique_ptr<VukUserUnit> enemy;
};

TEST_F(WeaponTest, AnAutoWeaponFiresFromTheTickAfterThePressAtItsCooldown) {
  auto unit = Armed(1, 300);
  Step(*unit, Press(1, 0));
  EXPECT_TRUE(TakeShots().empty()) << "never in the tick of the press";
  Step(*unit, Press(1, 0));
  auto shots = TakeShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].targetId, 2);
  EXPECT_EQ(shots[0].type, 1);
  // The shot fell at 10200. With a cooldown of 300 the ticks at 10300 and 10400 stay silent and
  // the one at 10500 fires.
  Step(*unit, Press(1, 0));
  Step(*unit, Press(1, 0));
  EXPECT_TRUE(TakeShots().empty());
  Step(*unit, Press(1, 0));
  EXPECT_EQ(TakeShots().size(), 1u);
  ASSERT_EQ(unit->PendingActions().size(), 2u);
  EXPECT_EQ(unit->PendingActions()[0].targetId, 2);
}

TEST_F(WeaponTest, ASingleShotFiresOnReleaseUnlessTheStickWentBackToItsCentre) {
  struct Case {
    const char* name;
    std::vector<Pad> pads;
    bool fires;
  };
  const Case cases[] = {
      {"aimed and released", {Press(1, 0, 150), Release(1)}, true},
      {"tapped without aim fires straight ahead", {Press(1), Release(1)}, true},
      {"held without release", {Press(1, 0, 150), Press(1, 0, 150)}, false},
      {"stick back to centre before release", {Press(1, 0, 150), Press(1), Release(1)}, false},
  };
  for (const Case& c : cases) {
    auto unit = Armed(4);
    std::vector<size_t> shotsPerTick;
    for (const Pad& p : c.pads) {
      Step(*unit, p);
      shotsPerTick.push_back(TakeShots().size());
    }
    EXPECT_EQ(shotsPerTick.back(), c.fires ? 1u : 0u) << c.name;
    for (size_t i = 0; i + 1 < shotsPerTick.size(); ++i) EXPECT_EQ(shotsPerTick[i], 0u) << c.name;
    // The next case spawns a unit with the same id in the same game, so this one has to leave
    // first.
    unit->Release(std::move(unit));
  }
}

TEST_F(WeaponTest, ABallisticReleaseLandsOnTheAimedPoint) {
  struct Case {
    uint8_t magnitude;
    int32_t x;
  };
  for (Case c : {Case{30, 0}, Case{120, 300}, Case{200, 600}}) {
    auto unit = Armed(6);
    Step(*unit, Press(1, 0, c.magnitude));
    Step(*unit, Release(1));
    auto shots = TakeShots();
    ASSERT_EQ(shots.size(), 1u) << int{c.magnitude};
    EXPECT_EQ(shots[0].x, c.x) << int{c.magnitude};
    EXPECT_EQ(shots[0].y, 0);
    // Even at magnitude 120, where the point is exactly the enemy's position, the shot names a
    // point and no unit.
    EXPECT_EQ(shots[0].targetId, 0);
    EXPECT_TRUE(shots[0].ballistic);
    unit->Release(std::move(unit));
  }
}

TEST_F(WeaponTest, TheFireConeFindsAnEnemyOnASideRayPastARockOnTheCentreRay) {
  // A cone of 4000 sends rays at 0, 10 and 20 degrees to both sides. The centre ray ends at the
  // rock, and the one at 10 degrees meets the unit at (394, 69).
  game.stats[kTank].set_fireAngle(4000);
  auto unit = Armed(4);
  auto rock = game.Spawn<ObstacleUnit>(512, kRock, 0, 150, 0);
  enemy->Release(std::move(enemy));
  auto side = game.Spawn<VukUserUnit>(3, kEnemyTank, UP, 394, 69, 18000, nullptr);  // 10 degrees off
  Step(*unit, Press(1, 0, 150));
  Step(*unit, Release(1));
  auto shots = TakeShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].targetId, 3);

  side->Release(std::move(side));
  // Moves the clock past the 300 ms cooldown, so the second release can fire.
  game.now += 1000;
  Step(*unit, Press(1, 0, 150));
  Step(*unit, Release(1));
  shots = TakeShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].targetId, 0) << "the rock takes the shot and nobody is hurt";
  EXPECT_EQ(shots[0].damage, 0);
  // The rock's near edge: its centre at 150 less half its width of 40.
  EXPECT_EQ(shots[0].x, 130);
}

TEST_F(UserUnitTest, HitPointsGoOutIn31stsAndNeverShowZeroWhileAlive) {
  struct Case {
    int32_t damage;
    int32_t hpPer;
  };
  // The share is rounded down: 500 of 1000 gives 15.5 and is sent as 15. A single hit point would
  // give 0 and is raised to 1, so 0 means dead.
  for (Case c : {Case{0, 31}, Case{500, 15}, Case{999, 1}, Case{1000, 0}, Case{5000, 0}}) {
    auto unit = Player();
    unit->AddDamage(c.damage, false);
    EXPECT_EQ(unit->HpPer(), c.hpPer) << c.damage;
    EXPECT_EQ(unit->Dead(), c.hpPer == 0);
    unit->Release(std::move(unit));
  }
}

TEST_F(UserUnitTest, HealingIsCappedAndNeverRevives) {
  auto unit = Player();
  unit->AddDamage(300, false);
  // 700 + 1000 stops at the maximum of 1000, so the next 1000 damage is exactly enough to kill.
  unit->AddHp(1000);
  EXPECT_EQ(unit->Hp(), 1000);
  unit->AddDamage(1000, false);
  unit->AddHp(500);
  EXPECT_EQ(unit->Hp(), 0);
  EXPECT_FALSE(game.physics.Exist(1)) << "a dead unit leaves the physics";
}

TEST_F(UserUnitTest, AKindWithoutStatRowIsRefusedBeforeEnteringTheGrid) {
  auto unit = std::make_unique<VukUserUnit>();
  // No row exists for uid 999, so GetStat returns null and Init fails. The checks below show that
  // it left nothing in the physics or the tile.
  EXPECT_FALSE(unit->Init(9, 50, 50, 0, "x", DOWN, 999, 1, nullptr, nullptr, game, game.physics, game.tileMap));
  EXPECT_FALSE(game.physics.Exist(9));
  EXPECT_TRUE(game.tileMap.GetTile(t2::Vector(50, 50))->Units().empty());
  unit->Release(std::move(unit));  // the game hands a refused object back to its pool
  EXPECT_EQ(game.released.size(), 1u);
}

}  // namespace
