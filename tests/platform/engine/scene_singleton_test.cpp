/*
 * Checks that a scene singleton finds its instance among the live components of the world instead
 * of holding on to an old one. The tests add, destroy, switch off and reset, and ask Instance()
 * after each change.
 */
#include "platform/engine/scene_singleton.h"

#include <gtest/gtest.h>

#include "platform/engine_fixture.h"

namespace {

class Shake : public SceneSingleton<Shake> {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
};

using SceneSingletonTest = t2::test::EngineTest;

TEST_F(SceneSingletonTest, InstanceIsNoneUntilOneExistsAndFollowsTheLiveOne) {
  EXPECT_EQ(Shake::Instance(), nullptr);
  auto& o = World().CreateObject("cam");
  Shake& first = o.Add<Shake>();
  EXPECT_EQ(Shake::Instance(), &first);
  World().Destroy(&o);
  EXPECT_EQ(Shake::Instance(), nullptr);  // a destroyed one reads as none at once
  Frame();
  Shake& second = World().CreateObject("cam2").Add<Shake>();
  EXPECT_EQ(Shake::Instance(), &second);
}

TEST_F(SceneSingletonTest, AnInactiveComponentIsNotFound) {
  auto& o = World().CreateObject("cam");
  o.Add<Shake>();
  o.SetActive(false);
  EXPECT_EQ(Shake::Instance(), nullptr);
  o.SetActive(true);
  // Switching the object back on is enough; the component needn't be added again.
  EXPECT_NE(Shake::Instance(), nullptr);
}

TEST_F(SceneSingletonTest, AResetWorldLeavesNoStaleInstance) {
  World().CreateObject("cam").Add<Shake>();
  // Asked once before the reset, so that a pointer remembered from this lookup would show up as
  // stale afterwards.
  ASSERT_NE(Shake::Instance(), nullptr);
  t2::engine::Platform::ResetProcess();
  EXPECT_EQ(Shake::Instance(), nullptr);
}

}  // namespace
