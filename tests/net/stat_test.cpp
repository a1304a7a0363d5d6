/*
 * Checks the default values of a Stat, that setters and getters agree, and that getters are
 * virtual. Each test builds its own object and shares no state.
 */
#include "net/stat.h"

#include <gtest/gtest.h>

namespace {

TEST(StatInterfaceTest, FreshStatIsZeroEmptyFalseAndAbsent) {
  ioengine::Stat s;
  EXPECT_EQ(s.width(), 0);
  EXPECT_EQ(s.hp(), 0);
  EXPECT_EQ(s.uid(), 0);
  EXPECT_EQ(s.attackType(), 0);
  EXPECT_EQ(s.name(), "");
  EXPECT_FALSE(s.reverse());
  EXPECT_FALSE(s.isObstacle());
  EXPECT_FALSE(s.overrideLayerMask().has_value());
}

TEST(StatInterfaceTest, SettersStoreWhatGettersAnswer) {
  ioengine::Stat s;
  s.set_hp(1200);
  s.set_name("Sherman");
  s.set_turretType(1);
  s.set_isPhysics(true);
  s.set_overrideLayerMask(0);  // a stored 0 is a mask, unlike an absent one
  EXPECT_EQ(s.hp(), 1200);
  EXPECT_EQ(s.name(), "Sherman");
  EXPECT_EQ(s.turretType(), 1);
  EXPECT_TRUE(s.isPhysics());
  // Comparing an optional with 0 holds only if a value is present, so an absent mask would fail
  // here.
  EXPECT_EQ(s.overrideLayerMask(), 0);
}

// Derived stats answer through the base's virtual getters.
TEST(StatInterfaceTest, DerivedGettersAnswerThroughTheBase) {
  struct Fixed : ioengine::Stat {
    int32_t hp() const override { return 77; }
  };
  Fixed fixed;
  // Calling through a base reference proves the override is reached by virtual dispatch.
  const ioengine::Stat& base = fixed;
  EXPECT_EQ(base.hp(), 77);
}

}  // namespace
