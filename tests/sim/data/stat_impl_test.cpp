#include "sim/data/stat_impl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StatImplTest, LevelScalingFollowsCombinedLevel) {
  struct Case {
    int32_t value;
    uint8_t level;
    uint8_t level2;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {1000, 10, 2, 1170},  // L 14: p 34
      {1000, 1, 0, 1000},   // level 1 without promotion keeps the row value
      {1000, 0, 0, 1000},   // level 0: the negative bonus is clamped at 0
      {1000, 30, 5, 1500},  // L 40 adds half
      {1000, 45, 9, 1500},  // capped like level 30, promotion 5
      {1001, 30, 5, 1501},  // half of an odd value truncates
      {0, 30, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatImpl::GetValueByLevel(c.value, c.level, c.level2), c.expected)
        << c.value << " L" << int(c.level) << "/" << int(c.level2);
  }
}

TEST(StatImplTest, AnswersTheInterfaceFromTheRow) {
  zorvo::Stat row(zorvo::UID::MGBunker, zorvo::UNIT_TYPE::B, zorvo::NATION::N, 2000, 80, 70, 60,
                  0, 800, 257, zorvo::ATTACK_TYPE::TURRET_AUTO, 2000, 50, 650, 250, 20, 40, 5,
                  zorvo::PROJECTILE_TYPE::GunProjectile, 0, 1, 10, false, true, false, 0);
  std::vector<int32_t> userData = {2};
  StatImpl s(row, 10, userData);
  const ioengine::Stat& stat = s;
  EXPECT_EQ(stat.width(), 100);
  EXPECT_EQ(stat.height(), 100);
  EXPECT_EQ(stat.name(), "Bunker");
  EXPECT_EQ(stat.uid(), 151);
  EXPECT_EQ(stat.realm(), 0);
  EXPECT_EQ(stat.unitType(), 2);
  EXPECT_EQ(stat.hp(), 2340);
  EXPECT_EQ(stat.damage(), 23);
  EXPECT_EQ(stat.frontArmor(), 80);
  EXPECT_EQ(stat.flankArmor(), 70);
  EXPECT_EQ(stat.rearArmor(), 60);
  EXPECT_EQ(stat.rotateSpeed(), 800);
  EXPECT_EQ(stat.turretType(), 1);  // narrowed to a byte
  EXPECT_EQ(stat.attackType(), 1);
  EXPECT_EQ(stat.range(), 650);
  EXPECT_EQ(stat.cooldown(), 250);
  EXPECT_EQ(stat.penetrate(), 40);
  EXPECT_EQ(stat.radius(), 5);
  EXPECT_EQ(stat.delay(), 0);
  EXPECT_EQ(stat.tier(), 10);
  EXPECT_TRUE(stat.isPhysics());
  EXPECT_FALSE(stat.overrideLayerMask().has_value());  // 0 is no override, not the mask 0

  row.overrideLayerMask = 65536;
  EXPECT_EQ(stat.overrideLayerMask(), 65536);  // the row is shared, never copied
}

TEST(StatImplTest, PromotionComesFromTheFirstUserDataElement) {
  zorvo::Stat row;
  row.hp = 1000;
  EXPECT_EQ(StatImpl(row, 10, {}).hp(), StatImpl::GetValueByLevel(1000, 10, 0));
  std::vector<int32_t> promoted = {5, 1, 2};
  EXPECT_EQ(StatImpl(row, 30, promoted).hp(), 1500);
  // A negative promotion from a client counts as none rather than wrapping to 255.
  std::vector<int32_t> negative = {-1};
  EXPECT_EQ(StatImpl(row, 30, negative).Level2(), 0);
  EXPECT_EQ(StatImpl(row, 30, negative).hp(), StatImpl::GetValueByLevel(1000, 30, 0));
}

}  // namespace
