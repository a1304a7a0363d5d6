/*
 * Drives a VukUserUnit through a simulated game by sending pad states and moving the clock, then
 * reads back shots, actions, hit points, timers and map tiles. A test adds its skill rows first,
 * then spawns the unit with the skill ids, then presses and releases slot buttons; an id without a
 * row yields a dead slot, so that order matters. Tests that loop over cases build a new TestGame
 * for each case and copy in the fixture's stats, so clocks, shots and timers do not carry over.
 * Expected values count on each press or release costing one tick of 100 ms.
 */
#include "sim/units/vuk_user_unit.h"

#include <gtest/gtest.h>

#include "core/rand.h"
#include "sim/units/unit_test_game.h"
#include "sim/units/unit_test_pad.h"

namespace {

using namespace unit_test;
using zorvo::SID;
using zorvo::SKILL_TYPE;

// SetUp gives these ids their stat rows. A unit's side comes from the DOWN or UP passed to Spawn,
// not from the id, so kEnemyTank also serves as a friendly tank in the supply test.
constexpr uint16_t kTank = 14;
constexpr uint16_t kEnemyTank = 38;
constexpr uint16_t kSoldier = 21;

class VukUserUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes random draws, such as a mine's critical roll, the same in each run.
    t2::Rand::Init(11);
    game.AddStat(kTank, 4);
    game.AddStat(kEnemyTank, 4);
    game.AddStat(kSoldier, 1, 0, INFANTRY);
  }

  // A player's tank at (x, y) with the given skills in its two slots.
  std::unique_ptr<VukUserUnit> Player(std::vector<int32_t> skills, int32_t x = 0, int32_t y = 0) {
    // The data starts with a 0 and the skills follow from index 1. The first skill answers to
    // button 2 and the second to button 3.
    userData_ = {0};
    userData_.insert(userData_.end(), skills.begin(), skills.end());
    return game.Spawn<VukUserUnit>(1, kTank, DOWN, x, y, 0, &userData_);
  }
  void Step(UserUnit& unit, const Pad& pad) {
    pad_.Send(unit, pad);
    game.Tick(unit);
  }
  // Presses a skill button (aimed when a direction is given) and releases it a tick later.
  void UseSkill(UserUnit& unit, uint8_t slotAttackId, uint16_t direction = NO_DIR, uint8_t magnitude = 0) {
    Step(unit, Press(slotAttackId, direction, magnitude));
    // The release carries no aim, so a skill that goes off here uses the direction and magnitude
    // sent with the press. The two ticks together move the clock by 200 ms, which exact cooldown
    // checks must allow for.
    Step(unit, Release(slotAttackId));
  }
  // Actions pile up over ticks until they are read: two skills used one after the other come back
  // together as {39, 37}. The tests also count on a read taking them away, since a blocked use
  // after an earlier read must give an empty list.
  std::vector<uint16_t> ActionTypes(BaseUnit& unit) {
    std::vector<ioengine::Action> actions;
    unit.PassActions(actions);
    std::vector<uint16_t> types;
    for (const auto& a : actions) types.push_back(a.type);
    return types;
  }

  TestGame game;
  PadSender pad_;
  // A member because Spawn receives a pointer to it. A second call to Player overwrites the list.
  std::vector<int32_t> userData_;
};

// The gauge runs from 0 to 15 as elapsed * 15 / cooldown, rounded down. With a cooldown of 10000,
// 5000 ms give 7.5 and show 7, and 9900 ms give 14.85 and show 14, which is still too early to
// fire. Only the full 10000 ms show 15. A blocked use must not restart the clock, or the last 100
// ms would not complete the charge.
TEST_F(VukUserUnitTest, ASkillChargesOverItsCooldownAndFiresOnlyWhenCharged) {
  game.AddSkill(SID::RECON).cooldown = 10000;
  auto unit = Player({static_cast<int32_t>(SID::RECON)});
  EXPECT_EQ(unit->SkillPer1(), 0) << "every skill starts uncharged";
  EXPECT_EQ(unit->SkillPer2(), 0) << "no second slot";
  UseSkill(*unit, 2);
  EXPECT_TRUE(ActionTypes(*unit).empty()) << "still cooling down";

  game.Advance(10000);
  EXPECT_EQ(unit->SkillPer1(), 15);
  UseSkill(*unit, 2);  // released at t
  EXPECT_EQ(ActionTypes(*unit), std::vector<uint16_t>{38});
  EXPECT_EQ(unit->SkillPer1(), 0);
  game.Advance(5000);
  EXPECT_EQ(unit->SkillPer1(), 7);
  game.Advance(4700);  // the next press and release take 200 ms: released at t + 9900
  UseSkill(*unit, 2);
  EXPECT_TRUE(ActionTypes(*unit).empty());
  EXPECT_EQ(unit->SkillPer1(), 14);
  game.Advance(100);
  EXPECT_EQ(unit->SkillPer1(), 15);
}

// The first bomb hits the aimed point at x = 500 and the others fall 200 to either side. An odd
// release time puts the second bomb at 300 and the third at 700; an even one swaps them.
TEST_F(VukUserUnitTest, BombsOfTheThirdKindFallBesideThePointByTheParityOfTheReleaseTime) {
  struct Case {
    int64_t releaseTime;
    int32_t secondX, thirdX;
  };
  for (Case c : {Case{12345, 300, 700}, Case{12346, 700, 300}}) {
    TestGame g;
    g.stats = game.stats;
    g.AddSkill(SID::BOMB3, SKILL_TYPE::BOMB).cooldown = 0;
    std::vector<int32_t> data{0, static_cast<int32_t>(SID::BOMB3)};
    auto unit = g.Spawn<VukUserUnit>(1, kTank, DOWN, 0, 0, 0, &data);
    // The press and the release take one tick each, so starting 200 ms early makes the release
    // fall exactly on the time whose parity is tested.
    g.now = c.releaseTime - 200;
    PadSender pad;
    // Magnitude 40 aims at the thrower and 200 at the full range, so 120 gives (120 - 40) / 160 *
    // 1000 = 500.
    pad.Send(*unit, Press(2, 0, 120));  // half of range 1000
    g.Tick(*unit);
    pad.Send(*unit, Release(2));
    g.Tick(*unit);
    ASSERT_EQ(g.shots.size(), 3u);
    const int32_t xs[] = {500, c.secondX, c.thirdX};
    const uint8_t types[] = {33, 34, 35};
    const int32_t delays[] = {3000, 3200, 3400};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g.shots[i].type, types[i]);
      EXPECT_EQ(g.shots[i].x, xs[i]) << c.releaseTime;
      EXPECT_EQ(g.shots[i].y, 0);
      EXPECT_EQ(g.shots[i].elapsed, delays[i]);
      EXPECT_TRUE(g.shots[i].ballistic);
      EXPECT_EQ(g.shots[i].targetId, 0);
    }
  }
}

// The press carries NO_DIR, and a cooldown of 0 leaves the missing aim as the only thing that can
// hold the bomb back.
TEST_F(VukUserUnitTest, BombsNeedAnAimedRelease) {
  game.AddSkill(SID::BOMB1, SKILL_TYPE::BOMB).cooldown = 0;
  auto unit = Player({static_cast<int32_t>(SID::BOMB1)});
  UseSkill(*unit, 2);  // tapped without aim
  EXPECT_TRUE(game.shots.empty());
  EXPECT_EQ(unit->SkillPer1(), 15) << "the clock did not move";
}

TEST_F(VukUserUnitTest, TheSandbagCapsHitsBlocksEngineFireDoublesArmourAndHoldsTheHull) {
  game.stats[kTank].set_frontArmor(10);
  game.AddSkill(SID::SANDBAG).cooldown = 0;
  auto unit = Player({static_cast<int32_t>(SID::SANDBAG)});
  UseSkill(*unit, 2);
  ASSERT_TRUE(unit->SandbagOn());
  std::vector<ioengine::Action> actions;
  unit->PassActions(actions);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].type, 36);
  EXPECT_EQ(actions[0].targetId, 1);
  EXPECT_EQ(unit->FrontArmor(), 20);

  // The unit has 1000 hit points and the sandbag lets at most 200 through per hit, so 900 leaves
  // 800. The hit is critical, yet no fire starts. Once the sandbag is gone, the later 500 counts
  // in full and leaves 300.
  unit->AddDamage(900, true);
  EXPECT_EQ(unit->Hp(), 800);
  EXPECT_FALSE(unit->EngineOnFire());
  // Direction 0 points along +x, which is why X is the coordinate to check.
  Step(*unit, Drive(0));
  EXPECT_EQ(unit->X(), 0) << "the server does not drive a sandbagged unit";

  game.Advance(5000);
  EXPECT_FALSE(unit->SandbagOn());
  unit->AddDamage(500, false);
  EXPECT_EQ(unit->Hp(), 300);
}

TEST_F(VukUserUnitTest, ACriticalHitSetsTheEngineOnFireUntilItsTimeOrAHeal) {
  auto unit = Player({});
  unit->AddDamage(100, true);
  ASSERT_TRUE(unit->EngineOnFire());
  EXPECT_EQ(unit->State() & 8, 8);
  EXPECT_EQ(unit->Speed(), 10);
  EXPECT_EQ(unit->Accel(), 3);
  // AddDamage moves no time, so the fire's 5000 ms start at this point: it still burns at 4999 and
  // is out at exactly 5000.
  game.Advance(4999);
  EXPECT_TRUE(unit->EngineOnFire());
  game.Advance(1);
  EXPECT_FALSE(unit->EngineOnFire());
  EXPECT_EQ(unit->Speed(), 30);

  unit->AddDamage(100, true);
  unit->AddHp(50);
  EXPECT_FALSE(unit->EngineOnFire()) << "healing puts the fire out";
}

// The number of heals is the duration in whole seconds, rounded down: 1500 ms give one heal, while
// 2000 ms give two because the heal due at the very end still counts. With 10 points each, the
// 5000 ms case goes from 500 to 550.
TEST_F(VukUserUnitTest, RepairHealsOncePerSecondOfItsDuration) {
  struct Case {
    int32_t duration;
    int32_t heals;
  };
  for (Case c : {Case{1500, 1}, Case{2000, 2}, Case{5000, 5}}) {
    TestGame g;
    g.stats = game.stats;
    zorvo::SkillStat& repair = g.AddSkill(SID::REPAIR);
    repair.cooldown = 0;
    repair.damage = 10;
    repair.duration = c.duration;
    std::vector<int32_t> data{0, static_cast<int32_t>(SID::REPAIR)};
    auto unit = g.Spawn<VukUserUnit>(1, kTank, DOWN, 0, 0, 0, &data);
    unit->AddDamage(500, false);
    PadSender pad;
    pad.Send(*unit, Press(2));
    g.Tick(*unit);
    pad.Send(*unit, Release(2));
    g.Tick(*unit);
    // Longer than the longest duration, so a repair that failed to stop would show as extra hit
    // points or a pending timer.
    g.Advance(10000);
    EXPECT_EQ(unit->Hp(), 500 + 10 * c.heals) << c.duration;
    EXPECT_EQ(g.PendingTimers(), 0u);
  }
}

TEST_F(VukUserUnitTest, SmokeAtTheMapCornerConcealsTheFourTilesThatExistForItsDuration) {
  zorvo::SkillStat& smoke = game.AddSkill(SID::SMOKE);
  smoke.cooldown = 0;
  smoke.duration = 3000;
  // The unit stands on the corner tile, and magnitude 40 puts the smoke's centre on it. Of a 3 by
  // 3 block around a corner only 2 by 2 tiles lie on the map, hence the four counted below.
  auto unit = Player({static_cast<int32_t>(SID::SMOKE)}, -950, -950);
  UseSkill(*unit, 2, 22500, 40);  // magnitude 40: on the thrower
  EXPECT_EQ(ActionTypes(*unit), std::vector<uint16_t>{40});
  auto concealed = [&] {
    int n = 0;
    for (int x = 0; x < game.tileMap.TileX(); ++x)
      for (int y = 0; y < game.tileMap.TileY(); ++y) n += game.tileMap.GetTile(x, y)->Conceal() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(concealed(), 0) << "the smoke takes a second to rise";
  game.Advance(1000);
  EXPECT_EQ(concealed(), 4);
  EXPECT_EQ(unit->State() & 4, 4);
  // The duration counts from when the smoke has risen, not from the release, so it clears 1000 +
  // 3000 ms after the throw.
  game.Advance(3000);
  EXPECT_EQ(concealed(), 0);
  EXPECT_EQ(unit->State(), 0);
}

// The row's damage is the amount healed here. All five units drop to 500 first; the thrower and
// the friendly tank 200 away rise to 600. The squad is in reach but is infantry, the tank at -200
// is on the other side, and the one at 500 lies outside the radius of 300. The row is of type
// BOMB, yet the heal comes at once on release.
TEST_F(VukUserUnitTest, ASupplyDropHealsOnlyTheOwnSidesVehiclesAroundThePoint) {
  zorvo::SkillStat& supply = game.AddSkill(SID::SUPPLY, SKILL_TYPE::BOMB);
  supply.cooldown = 0;
  supply.radius = 300;
  supply.damage = 100;
  auto unit = Player({static_cast<int32_t>(SID::SUPPLY)});
  auto ownTank = game.Spawn<VukUserUnit>(2, kEnemyTank, DOWN, 200, 0);
  auto ownSquad = game.Spawn<VukUserUnit>(3, kSoldier, DOWN, 0, 200);
  auto enemyTank = game.Spawn<VukUserUnit>(4, kEnemyTank, UP, -200, 0);
  auto farTank = game.Spawn<VukUserUnit>(5, kEnemyTank, DOWN, 500, 0);
  for (BaseUnit* u : {static_cast<BaseUnit*>(unit.get()), static_cast<BaseUnit*>(ownTank.get()),
                      static_cast<BaseUnit*>(ownSquad.get()), static_cast<BaseUnit*>(enemyTank.get()),
                      static_cast<BaseUnit*>(farTank.get())}) {
    u->AddDamage(500, false);
  }
  UseSkill(*unit, 2, 0, 40);
  EXPECT_EQ(unit->Hp(), 600);
  EXPECT_EQ(ownTank->Hp(), 600);
  EXPECT_EQ(ownSquad->Hp(), 500);
  EXPECT_EQ(enemyTank->Hp(), 500);
  EXPECT_EQ(farTank->Hp(), 500);
  EXPECT_TRUE(ActionTypes(*unit).empty());
}

TEST_F(VukUserUnitTest, AMineLandsAfterTwoSecondsCriticalBySeventyPercentOfRolls) {
  game.AddSkill(SID::MINE, SKILL_TYPE::BOMB).cooldown = 0;
  auto unit = Player({static_cast<int32_t>(SID::MINE)});
  Step(*unit, Press(2, 9000, 200));
  // Peeks at the number the next draw will return, without drawing it. It must be read after the
  // press tick and before the release tick, because the release makes the roll; at any other
  // moment the index would point to a different number. Values 0 to 69 out of 0 to 99 are
  // critical.
  bool expectedCritical = t2::Rand::Get(t2::Rand::Cursor() + 1) % 100 < 70;
  Step(*unit, Release(2));
  ASSERT_EQ(game.shots.size(), 1u);
  EXPECT_EQ(game.shots[0].type, 41);
  EXPECT_EQ(game.shots[0].elapsed, 2000);
  EXPECT_EQ(game.shots[0].x, 0);
  EXPECT_EQ(game.shots[0].y, 1000);
  EXPECT_TRUE(game.shots[0].ballistic);
  EXPECT_EQ(game.shots[0].critical, expectedCritical);
}

TEST_F(VukUserUnitTest, SpecialShotsFireAsTheMainWeaponWithTheSkillsAttackType) {
  game.AddSkill(SID::AP, SKILL_TYPE::MAIN).cooldown = 0;
  game.AddSkill(SID::HULLMG, SKILL_TYPE::HULL).cooldown = 0;
  // The enemy must be on the map before the shot for it to become the target, and this pointer
  // keeps it alive although the test does not read it again.
  auto enemy = game.Spawn<VukUserUnit>(2, kEnemyTank, UP, 300, 0, 18000);
  auto unit = Player({static_cast<int32_t>(SID::AP), static_cast<int32_t>(SID::HULLMG)});
  UseSkill(*unit, 2, 0, 150);
  ASSERT_EQ(game.shots.size(), 1u);
  EXPECT_EQ(game.shots[0].type, 24) << "the cannon fired by a skill";
  EXPECT_EQ(game.shots[0].targetId, 2);

  game.shots.clear();
  game.Advance(1000);  // the hull gun's slot charges from the unit's creation
  // Nine ticks of holding are the fewest that show two shots: the first comes on tick 2 and the
  // next 700 ms later, on tick 9.
  for (int i = 0; i < 9; ++i) Step(*unit, Press(3, 0));
  ASSERT_EQ(game.shots.size(), 2u) << "hull gun: from the tick after the press, every 700 ms";
  EXPECT_EQ(game.shots[0].type, 7);
}

TEST_F(VukUserUnitTest, TurretSkillShotsFireOnReleaseWithTheirOwnAttackType) {
  struct Case {
    SID sid;
    uint8_t type;
  };
  for (Case c : {Case{SID::SECONDCANNON, 24}, Case{SID::TULIPROCKET, 25}}) {
    TestGame g;
    g.stats = game.stats;
    g.AddSkill(c.sid, SKILL_TYPE::TURRET).cooldown = 0;
    // The target stands at 90 degrees to the hull, which faces 0, so the shot can reach it only if
    // the turret has turned.
    auto enemy = g.Spawn<VukUserUnit>(2, kEnemyTank, UP, 0, 300, 0);
    std::vector<int32_t> data{0, static_cast<int32_t>(c.sid)};
    auto unit = g.Spawn<VukUserUnit>(1, kTank, DOWN, 0, 0, 0, &data);
    PadSender pad;
    for (int i = 0; i < 20; ++i) {  // the turret turns to the aim while the button is held
      pad.Send(*unit, Press(2, 9000, 150));
      g.Tick(*unit);
    }
    EXPECT_TRUE(g.shots.empty());
    EXPECT_EQ(unit->Rotation(), 0) << "the hull stays";
    pad.Send(*unit, Release(2));
    g.Tick(*unit);
    ASSERT_EQ(g.shots.size(), 1u);
    EXPECT_EQ(g.shots[0].type, c.type);
    EXPECT_EQ(g.shots[0].targetId, 2);
  }
}

TEST_F(VukUserUnitTest, FastMoveAndQuickReloadChangeSpeedAndCooldownForTheirDuration) {
  game.AddSkill(SID::FASTMOVE).cooldown = 0;
  game.AddSkill(SID::QUICKRELOAD).cooldown = 0;
  auto unit = Player({static_cast<int32_t>(SID::FASTMOVE), static_cast<int32_t>(SID::QUICKRELOAD)});
  UseSkill(*unit, 2);
  UseSkill(*unit, 3);
  // The actions come in the order of use. Speed rises by half, from 30 to 45, and the reload time
  // halves, from 1000 to 500; both end with the skill.
  EXPECT_EQ(ActionTypes(*unit), (std::vector<uint16_t>{39, 37}));
  EXPECT_EQ(unit->Speed(), 45);
  EXPECT_EQ(unit->Cooldown(), 500);
  game.Advance(5000);
  EXPECT_EQ(unit->Speed(), 30);
  EXPECT_EQ(unit->Cooldown(), 1000);
}

TEST_F(VukUserUnitTest, SkillIdsWithoutRowOrOutOfRangeLeaveSlotsThatDoNothing) {
  auto unit = Player({50, 99});  // no row for 50; 99 is past the last skill id
  // Dead slots are still counted, so a bad first id does not move the second skill to another
  // button.
  EXPECT_EQ(unit->SkillCount(), 2u);
  UseSkill(*unit, 2, 0, 100);
  UseSkill(*unit, 3, 0, 100);
  EXPECT_TRUE(game.shots.empty());
  EXPECT_TRUE(ActionTypes(*unit).empty());
  EXPECT_EQ(unit->SkillPer1(), 0);
  EXPECT_FALSE(unit->CanRotateTurretByAttackDirection(2));
  EXPECT_FALSE(unit->CanRotateTurretByAttackDirection(4)) << "no such slot";
}

TEST_F(VukUserUnitTest, AimingASkillTurnsTheTurretOrTheHullByItsType) {
  game.AddSkill(SID::SECONDCANNON, SKILL_TYPE::TURRET);
  game.AddSkill(SID::HULLMG, SKILL_TYPE::HULL);
  auto unit = Player({static_cast<int32_t>(SID::SECONDCANNON), static_cast<int32_t>(SID::HULLMG)});
  EXPECT_TRUE(unit->CanRotateTurretByAttackDirection(2));
  EXPECT_FALSE(unit->CanRotateHullAttackDirection(2));
  EXPECT_FALSE(unit->CanRotateTurretByAttackDirection(3));
  EXPECT_TRUE(unit->CanRotateHullAttackDirection(3));
}

TEST_F(VukUserUnitTest, InfantryNeverBlockButOtherUnitsDo) {
  auto unit = Player({});
  auto squad = game.Spawn<VukUserUnit>(2, kSoldier, UP, 300, 0);
  auto tank = game.Spawn<VukUserUnit>(3, kEnemyTank, UP, 500, 0);
  EXPECT_FALSE(unit->NotEmptyUnitFilter(*squad));
  EXPECT_TRUE(unit->NotEmptyUnitFilter(*tank));
}

TEST_F(VukUserUnitTest, DeathRemovesEveryTimerAndTakesTheSmokeBack) {
  zorvo::SkillStat& smoke = game.AddSkill(SID::SMOKE);
  smoke.cooldown = 0;
  smoke.duration = 8000;
  game.AddSkill(SID::FASTMOVE).cooldown = 0;
  auto unit = Player({static_cast<int32_t>(SID::SMOKE), static_cast<int32_t>(SID::FASTMOVE)});
  UseSkill(*unit, 2, 0, 40);
  UseSkill(*unit, 3);
  // The smoke takes a second to rise, so by now it conceals the tile and its clearing is still
  // pending when the unit dies.
  game.Advance(1000);
  t2::Tile* tile = game.tileMap.GetTile(unit->Pos());
  ASSERT_TRUE(tile->Conceal());
  ASSERT_GT(game.PendingTimers(), 0u);

  // Death has to undo the smoke itself, because removing the timers also removes the one that
  // would have cleared it. If that timer survived, the tile would be counted down twice and end at
  // -1.
  unit->AddDamage(5000, false);
  EXPECT_EQ(game.PendingTimers(), 0u);
  EXPECT_EQ(game.LiveKeys(), 0u);
  EXPECT_FALSE(tile->Conceal());
  EXPECT_FALSE(unit->FastMoveOn());
  game.Advance(20000);
  EXPECT_EQ(tile->ConcealCount(), 0) << "no late clearing drives the counter below another smoke";
}

TEST_F(VukUserUnitTest, AReleasedUnitsTimersNeverReachItsNextLife) {
  zorvo::SkillStat& sandbag = game.AddSkill(SID::SANDBAG);
  sandbag.cooldown = 0;
  sandbag.duration = 3000;
  auto unit = Player({static_cast<int32_t>(SID::SANDBAG)});
  UseSkill(*unit, 2);
  unit->AddDamage(100, true);  // sandbagged: no fire, but the sandbag timer is pending
  ASSERT_EQ(game.PendingTimers(), 1u);
  // The raw pointer is saved first because unit is empty after the move, and the test needs it to
  // show that the pool returned the same object.
  VukUserUnit* object = unit.get();
  unit->Release(std::move(unit));
  EXPECT_EQ(game.PendingTimers(), 0u);
  EXPECT_EQ(game.LiveKeys(), 0u);
  EXPECT_FALSE(game.physics.Exist(1));

  // The pool hands the same object out again.
  std::unique_ptr<BaseUnit> again = std::move(game.released.back());
  game.released.pop_back();
  ASSERT_EQ(again.get(), object);
  std::vector<int32_t> data{0, static_cast<int32_t>(SID::SANDBAG)};
  // The second life gets a new id, 7. One skill and one live key show that nothing from the first
  // life was added to: leftovers would make either count 2.
  ASSERT_TRUE(again->Init(7, 0, 0, 0, "again", DOWN, kTank, 1, nullptr, &data, game, game.physics, game.tileMap));
  auto* next = static_cast<VukUserUnit*>(again.get());
  EXPECT_FALSE(next->SandbagOn());
  EXPECT_EQ(next->SkillCount(), 1u);
  EXPECT_EQ(game.LiveKeys(), 1u);
  EXPECT_TRUE(game.physics.Exist(7));
}

}  // namespace
