/*
 * Pins down the number ranges behind attack types, skill values and unit ids, mostly by checking
 * values on both sides of a limit. Plain attack types run up to 20 and skill types start at 21,
 * with a skill type lying 20 above its plain counterpart. The tests call static functions and
 * share no state, so they can run in any order.
 */
#include "sim/data/stat_util.h"

#include <gtest/gtest.h>

#include "sim/data/attack_type.h"
#include "sim/data/uid_extensions.h"

namespace {

using zorvo::UID;

// A negative skill value is a factor on the unit's value, while zero or more is the result itself:
// -2 with 150 gives 300, but 250 with 150 stays 250.
TEST(StatUtilTest, NegativeSkillValuesMultiplyTheUnitsValue) {
  EXPECT_EQ(StatUtil::GetSkillValue(-2, 150), 300);
  EXPECT_EQ(StatUtil::GetSkillValue(-1, -40), 40);  // the absolute value of the product
  EXPECT_EQ(StatUtil::GetSkillValue(0, 150), 0);
  EXPECT_EQ(StatUtil::GetSkillValue(250, 150), 250);
}

// A value already in the target range comes back unchanged, as 20 and 21 do here, while 24 becomes
// 24 - 20 = 4 and 33 becomes 13.
TEST(StatUtilTest, AttackTypeConversions) {
  EXPECT_EQ(StatUtil::ToAttackType(uint8_t{24}), 4);
  EXPECT_EQ(StatUtil::ToAttackType(uint8_t{20}), 20);
  EXPECT_EQ(StatUtil::ToAttackType(uint8_t{33}), 13);
  EXPECT_EQ(StatUtil::ToSkillAttackType(uint8_t{4}), 24);
  EXPECT_EQ(StatUtil::ToSkillAttackType(uint8_t{21}), 21);
  EXPECT_EQ(StatUtil::ToAttackType(zorvo::ATTACK_TYPE::SKILL_HULL_BALLISTIC),
            zorvo::ATTACK_TYPE::HULL_BALLISTIC);
  EXPECT_TRUE(StatUtil::IsAttackType(uint8_t{20}));
  EXPECT_TRUE(StatUtil::IsSkillAttackType(uint8_t{21}));
}

TEST(StatUtilTest, SkillWeaponTestsCoverOnlySkillTypes) {
  for (int t = 0; t <= 45; ++t) {
    auto b = static_cast<uint8_t>(t);
    // Less 20, these are the plain types 1 to 3 and 7 to 9. The loop runs on to 45 so that values
    // above the last skill weapon, 32, are checked too.
    EXPECT_EQ(StatUtil::IsGunSkill(b), (t >= 21 && t <= 23) || (t >= 27 && t <= 29)) << t;
    EXPECT_EQ(StatUtil::IsCannonSkill(b), t == 24 || t == 30) << t;
    EXPECT_EQ(StatUtil::IsRocketSkill(b), t == 25 || t == 31) << t;
    EXPECT_EQ(StatUtil::IsBallisticSkill(b), t == 26 || t == 32) << t;
    if (t <= 20) {
      EXPECT_EQ(StatUtil::IsGunSkill(b) || StatUtil::IsCannonSkill(b) ||
                    StatUtil::IsRocketSkill(b) || StatUtil::IsBallisticSkill(b),
                false);
    }
  }
}

// Grass has no prefix to lose, 151 and 152 share one name, and 999, which has no name, comes back
// as its digits.
TEST(StatUtilTest, NamesDropTheNationPrefix) {
  EXPECT_EQ(StatUtil::GetName(UID::U_Stuart), "Stuart");
  EXPECT_EQ(StatUtil::GetName(UID::G_PANZERSHRECK), "PANZERSHRECK");
  EXPECT_EQ(StatUtil::GetName(uint16_t{151}), "Bunker");
  EXPECT_EQ(StatUtil::GetName(uint16_t{152}), "Bunker");
  EXPECT_EQ(StatUtil::GetName(uint16_t{153}), "CannonBunker");
  EXPECT_EQ(StatUtil::GetName(UID::Grass), "Grass");
  EXPECT_EQ(StatUtil::GetName(uint16_t{999}), "999");
}

TEST(AttackTypeTest, WeaponClasses) {
  struct Row {
    int t;
    // Rows are filled by position, so the order of these fields must match the columns of the
    // table.
    bool turret, hull, turretSingle, hullSingle, gun, cannon, rocket, ballistic;
  };
  // Type 24 matches no class here although it is a skill cannon: it has to pass through
  // ToAttackType, which makes it 4, before IsCannon accepts it.
  const std::vector<Row> rows = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 1, 0, 0, 0, 1, 0, 0, 0},  {2, 1, 0, 1, 0, 1, 0, 0, 0},
      {3, 1, 0, 1, 0, 1, 0, 0, 0},  {4, 1, 0, 1, 0, 0, 1, 0, 0},  {5, 1, 0, 1, 0, 0, 0, 1, 0},
      {6, 1, 0, 0, 0, 0, 0, 0, 1},  {7, 0, 1, 0, 0, 1, 0, 0, 0},  {8, 0, 1, 0, 1, 1, 0, 0, 0},
      {10, 0, 1, 0, 1, 0, 1, 0, 0}, {11, 0, 1, 0, 1, 0, 0, 1, 0}, {12, 0, 1, 0, 0, 0, 0, 0, 1},
      {13, 0, 0, 0, 0, 0, 0, 0, 0}, {24, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    auto t = static_cast<uint8_t>(r.t);
    EXPECT_EQ(AttackType::IsTurretAttack(t), r.turret) << r.t;
    EXPECT_EQ(AttackType::IsHullAttack(t), r.hull) << r.t;
    EXPECT_EQ(AttackType::IsTurretAttackSingle(t), r.turretSingle) << r.t;
    EXPECT_EQ(AttackType::IsHullAttackSingle(t), r.hullSingle) << r.t;
    EXPECT_EQ(AttackType::IsGun(t), r.gun) << r.t;
    EXPECT_EQ(AttackType::IsCannon(t), r.cannon) << r.t;
    EXPECT_EQ(AttackType::IsRocket(t), r.rocket) << r.t;
    EXPECT_EQ(AttackType::IsBallistic(t), r.ballistic) << r.t;
  }
}

TEST(UIDExtensionsTest, TemplateClassesOfUnitIds) {
  // The accepted ids are not one block: 39 and 41 pass, 40 between them does not.
  for (int uid : {10, 19, 30, 39, 41, 42}) EXPECT_TRUE(UIDExtensions::CheckTemplate(uid)) << uid;
  for (int uid : {9, 20, 29, 40, 43, 151}) EXPECT_FALSE(UIDExtensions::CheckTemplate(uid)) << uid;
  EXPECT_TRUE(UIDExtensions::CheckBunkerTemplate(154));
  EXPECT_FALSE(UIDExtensions::CheckBunkerTemplate(155));
  EXPECT_TRUE(UIDExtensions::CheckSoldierTemplate(24));
  EXPECT_FALSE(UIDExtensions::CheckSoldierTemplate(5));
  EXPECT_TRUE(UIDExtensions::CheckObstacles(224));
  EXPECT_FALSE(UIDExtensions::CheckObstacles(225));
  EXPECT_TRUE(UIDExtensions::CheckMapToolTemplate(65530));
  EXPECT_FALSE(UIDExtensions::CheckMapToolTemplate(65529));
  EXPECT_EQ(UIDExtensions::GetNation(UID::G_Tiger), zorvo::NATION::G);
}

}  // namespace
