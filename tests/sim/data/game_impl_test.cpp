/*
 * Checks the damage and rule calculations of GameImpl: which side of a target is hit, penetration
 * and damage rolls, flight time, speed, aiming, tiers and nations. Randomness comes from a shared
 * table read through a cursor, so a test of a roll first calls Rand::Init, then works out the
 * outcome from known table entries or counts how far the cursor moved. The rule tests draw nothing
 * and mostly walk tables of cases. Expected values depend on the exact order and number of draws
 * inside RollDamage.
 */
#include "sim/data/game_impl.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/rand.h"

namespace {

using Facing = GameImpl::ArmourFacing;

// A target as the damage roll sees it.
struct Target {
  // Rotation is in hundredths of a degree, counter-clockwise from +x, so 27000 faces along -y.
  int32_t x = 0, y = 0, rotation = 0;
  uint8_t unitType = 1;
  int32_t front = 0, flank = 0, rear = 0;
  int32_t X() const { return x; }
  int32_t Y() const { return y; }
  int32_t Rotation() const { return rotation; }
  uint8_t UnitType() const { return unitType; }
  int32_t FrontArmor() const { return front; }
  int32_t FlankArmor() const { return flank; }
  int32_t RearArmor() const { return rear; }
};

// Seeds the random table so that the next value read satisfies `want`.
void SeedSoThatNext(const std::function<bool(int32_t)>& want) {
  const auto& values = t2::Rand::Values();
  for (int32_t i = 0; i < t2::Rand::_valuesLen; ++i) {
    if (want(values[i])) {
      // Init leaves the cursor on the entry before the next one read, hence i - 1; entry 0 is
      // reached by wrapping from 999.
      t2::Rand::Init(i == 0 ? 999 : i - 1);
      return;
    }
  }
  // FAIL returns from this helper only, which therefore has to be void; the calling test carries
  // on.
  FAIL() << "no table entry fits";
}

// Adding 1000 before the modulo keeps the count right when the cursor wraps: from 999 to 1 is (1 -
// 999 + 1000) % 1000 = 2.
int32_t DrawsSince(int32_t cursor) { return (t2::Rand::Cursor() - cursor + 1000) % 1000; }

TEST(GameImplDamageTest, FacingBoundsBelongToTheNarrowerSide) {
  struct Case {
    t2::Vector shooter;
    int32_t rotation;
    Facing expected;
  };
  // With the target at the origin, (-100, 100) lies at exactly 135 degrees and still counts as
  // flank, while (-100, 99) is just past it and becomes rear. The last case needs the difference
  // taken around the circle: 315 against 350 degrees is 35, so front.
  const std::vector<Case> cases = {
      {{500, 0}, 0, Facing::Front},     {{100, 100}, 0, Facing::Front},   // exactly 45 degrees
      {{0, 500}, 0, Facing::Flank},     {{-100, 100}, 0, Facing::Flank},  // exactly 135 degrees
      {{-100, 99}, 0, Facing::Rear},    {{-500, 0}, 0, Facing::Rear},
      {{0, -500}, 27000, Facing::Front}, {{0, 0}, 18000, Facing::Rear},   // same point: angle 0
      {{100, -100}, 35000, Facing::Front},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameImpl::GetFacing(c.shooter, t2::Vector(0, 0), c.rotation), c.expected)
        << c.shooter.ToString() << " vs " << c.rotation;
  }
}

TEST(GameImplDamageTest, PenetrationNeverFallsBelowTen) {
  for (int32_t armour : {10, 11}) {
    // Penetration 0 with spread -50 gives -50, which is raised to 10. That equals armour 10 and
    // penetrates, but fails against 11.
    SeedSoThatNext([](int32_t v) { return v % 100 == 0; });  // spread -50
    // Starts as true so that the check below proves RollDamage clears it.
    bool critical = true;
    int32_t dealt = GameImpl::RollDamage(Facing::Front, armour, 1, 100, 0, critical);
    EXPECT_FALSE(critical);
    if (armour == 10) {
      EXPECT_GT(dealt, 0);
    } else {
      EXPECT_EQ(dealt, 0);
    }
  }
}

TEST(GameImplDamageTest, DrawCountsDependOnOutcome) {
  struct Case {
    const char* name;
    Facing facing;
    int32_t armour;
    uint8_t unitType;
    int32_t draws;
  };
  // A failed penetration stops after its own draw. A front hit adds one for the damage spread, and
  // vehicle flank and rear hits add another for the multiplier; a bunker has no multiplier even
  // from the rear.
  const std::vector<Case> cases = {
      {"not penetrating", Facing::Rear, 1000, 1, 1},
      {"vehicle front", Facing::Front, 0, 1, 2},
      {"vehicle flank", Facing::Flank, 0, 1, 3},
      {"vehicle rear", Facing::Rear, 0, 1, 3},
      {"bunker rear", Facing::Rear, 0, 2, 2},
  };
  for (const Case& c : cases) {
    t2::Rand::Init(123);
    int32_t cursor = t2::Rand::Cursor();
    bool critical = false;
    GameImpl::RollDamage(c.facing, c.armour, c.unitType, 300, 100, critical);
    EXPECT_EQ(DrawsSince(cursor), c.draws) << c.name;
  }
}

TEST(GameImplDamageTest, RearHitsOnVehiclesScaleAndMayBeCritical) {
  for (int32_t seed = 0; seed < 1000; seed += 37) {
    t2::Rand::Init(seed);
    // The draws are penetration spread, multiplier, then damage spread. Reading them by index must
    // not move the cursor, or RollDamage would start from a different entry.
    int32_t v1 = t2::Rand::Get(seed + 1), v2 = t2::Rand::Get(seed + 2), v3 = t2::Rand::Get(seed + 3);
    int32_t c = 200 + v2 % 100;
    // For example, v2 % 100 = 60 gives c = 260 and 300 * 260 / 100 = 780; v3 % 100 = 10 takes off
    // 40, leaving 740. It is critical because 260 is above 250; exactly 250 is not.
    int32_t expected = std::max(300 * c / 100 + (-50 + v3 % 100), 0);
    bool critical = false;
    int32_t dealt = GameImpl::RollDamage(Facing::Rear, 40, 1, 300, 100, critical);
    ASSERT_GE(100 + (-50 + v1 % 100), 40);  // always penetrates here
    EXPECT_EQ(dealt, expected) << seed;
    EXPECT_EQ(critical, c > 250) << seed;
  }
}

TEST(GameImplDamageTest, OtherUnitTypesTakeUnscaledDamageFromEverySide) {
  for (Facing facing : {Facing::Front, Facing::Flank, Facing::Rear}) {
    SeedSoThatNext([](int32_t) { return true; });
    int32_t cursor = t2::Rand::Cursor();
    // The draw at cursor + 1 goes to penetration, so the damage spread is the second one; no
    // multiplier is drawn between them.
    int32_t spread = -50 + t2::Rand::Get(cursor + 2) % 100;
    bool critical = true;
    EXPECT_EQ(GameImpl::RollDamage(facing, 0, 0, 300, 100, critical), 300 + spread);
    EXPECT_FALSE(critical);
  }
}

TEST(GameImplDamageTest, NonPositiveDamageIsReturnedUnchangedAfterPenetrating) {
  // The -40 case shows that neither the spread nor the clamp to zero is applied, and that the hit
  // penetrated, since a failed one returns 0.
  for (int32_t damage : {-40, 0}) {
    t2::Rand::Init(5);
    bool critical = false;
    EXPECT_EQ(GameImpl::RollDamage(Facing::Front, 0, 1, damage, 100, critical), damage);
  }
}

TEST(GameImplDamageTest, GetDamageReadsTheArmourOfTheSideThatIsHit) {
  // Only the flank can be penetrated. From x = 1000 the shooters at (2000, 0), (1000, 900) and (0,
  // 0) stand at 0, 90 and 180 degrees, so a positive result appears only if the flank value was
  // read.
  Target target{.x = 1000, .y = 0, .rotation = 0, .unitType = 0, .front = 100000, .flank = 0,
                .rear = 100000};
  bool critical = false;
  t2::Rand::Init(1);
  EXPECT_EQ(GameImpl::GetDamage(t2::Vector(2000, 0), target, 4, 200, 50, critical), 0);
  t2::Rand::Init(1);
  EXPECT_GT(GameImpl::GetDamage(t2::Vector(1000, 900), target, 4, 200, 50, critical), 0);
  t2::Rand::Init(1);
  EXPECT_EQ(GameImpl::GetDamage(t2::Vector(0, 0), target, 4, 200, 50, critical), 0);
}

TEST(GameImplRulesTest, FlightTimeByWeapon) {
  struct Case {
    uint8_t attackType;
    int32_t ms;
  };
  // The legs 600 and 800 make the distance exactly 1000, so no rounding of the length enters the
  // expected times.
  const t2::Vector start(0, 0), end(600, 800);  // 1000 map units
  const std::vector<Case> cases = {{1, 200}, {3, 200}, {9, 200}, {4, 400},  {5, 400},
                                   {11, 400}, {6, 2666}, {12, 2666}, {24, 400}, {21, 200},
                                   {32, 2666}, {0, 0},   {33, 0},    {41, 0},  {13, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(GameImpl::GetElapsed(start, end, c.attackType), c.ms) << int(c.attackType);
}

TEST(GameImplRulesTest, SpeedModifiers) {
  EXPECT_FLOAT_EQ(GameImpl::CalcSpeed(30, false, 0), 30.0f);
  EXPECT_FLOAT_EQ(GameImpl::CalcSpeed(30, true, 0), 45.0f);
  EXPECT_FLOAT_EQ(GameImpl::CalcSpeed(30, false, GameImpl::STATE_BIT_ENGINE_FIRE), 10.0f);
  // Both modifiers combine: 30 * 1.5 / 3 = 15. The other bit in the mask must leave the speed
  // alone.
  EXPECT_FLOAT_EQ(GameImpl::CalcSpeed(30, true, 8 | 4), 15.0f);
  EXPECT_FLOAT_EQ(GameImpl::CalcSpeed(30, false, GameImpl::STATE_BIT_CONCEAL), 30.0f);
}

TEST(GameImplRulesTest, AimingTurnsTurretOrHull) {
  zorvo::SkillStat main, turret, hull, bomb;
  main.skillType = zorvo::SKILL_TYPE::MAIN;
  turret.skillType = zorvo::SKILL_TYPE::TURRET;
  hull.skillType = zorvo::SKILL_TYPE::HULL;
  bomb.skillType = zorvo::SKILL_TYPE::BOMB;
  struct Case {
    int32_t attackId;
    uint8_t attackType;
    const zorvo::SkillStat* skill;
    bool turretTurns, hullTurns;
  };
  // Attack 1 goes by attack type alone: 10 turns the hull, 4 the turret. Attacks 2 and 3 go by the
  // skill, where MAIN follows the attack type but TURRET and HULL override it. Attacks 0 and -1
  // turn nothing, even with a turret skill.
  const std::vector<Case> cases = {
      {0, 4, nullptr, false, false}, {1, 4, nullptr, true, false}, {1, 10, nullptr, false, true},
      {2, 4, &main, true, false},    {2, 10, &main, false, true},  {2, 10, &turret, true, false},
      {3, 4, &hull, false, true},    {2, 4, &bomb, false, false},  {2, 4, nullptr, false, false},
      {-1, 4, &turret, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameImpl::CanRotateTurretByAttackDirection(c.attackId, c.attackType, c.skill),
              c.turretTurns)
        << c.attackId << "/" << int(c.attackType);
    EXPECT_EQ(GameImpl::CanRotateHullAttackDirection(c.attackId, c.attackType, c.skill),
              c.hullTurns)
        << c.attackId << "/" << int(c.attackType);
  }
}

TEST(GameImplRulesTest, TierClasses) {
  // Runs past both ends of the valid tiers 0 to 10, so values outside must fall in no class.
  for (int32_t tier = -1; tier <= 12; ++tier) {
    EXPECT_EQ(GameImpl::IsSoldier(tier), tier == 0);
    EXPECT_EQ(GameImpl::IsTank(tier), tier >= 1 && tier <= 9);
    EXPECT_EQ(GameImpl::IsBunker(tier), tier == 10);
    EXPECT_EQ(GameImpl::IsUnit(tier), tier >= 0 && tier <= 10);
  }
}

TEST(GameImplRulesTest, NationAndPowerByNamePrefix) {
  using zorvo::NATION;
  using zorvo::POWER;
  using zorvo::UID;
  struct Case {
    UID uid;
    NATION nation;
    POWER power;
  };
  // The underscore is part of the prefix: Grass and UpSpawnPoint start with G and U yet belong to
  // no nation.
  const std::vector<Case> cases = {
      {UID::U_M1, NATION::U, POWER::ALLIES},       {UID::U_Calliope, NATION::U, POWER::ALLIES},
      {UID::G_Tiger, NATION::G, POWER::AXIS},      {UID::G_RIFLE, NATION::G, POWER::AXIS},
      {UID::MGBunker, NATION::N, POWER::NONE},     {UID::Grass, NATION::N, POWER::NONE},
      {UID::UpSpawnPoint, NATION::N, POWER::NONE}, {UID::NONE, NATION::N, POWER::NONE},
      {static_cast<UID>(77), NATION::N, POWER::NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameImpl::GetNation(c.uid), c.nation) << zorvo::Name(c.uid);
    EXPECT_EQ(GameImpl::GetPower(c.uid), c.power) << zorvo::Name(c.uid);
  }
}

}  // namespace
