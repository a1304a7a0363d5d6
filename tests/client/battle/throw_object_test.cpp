// Wreck debris flies from an explosion beside it, lands and goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/battle/my_pool.h"
#include "client/battle/throw_object.h"
#include "client/client_driver.h"
#include "platform/engine/rigid_body.h"

namespace t2::test {
namespace {

// Adds nothing to ClientTest; it only gives these tests a suite name of their own.
class ThrowObjectTest : public ClientTest {};

// The centre is (3, -4) on the ground and its height of 2 must be dropped. One call shows a single
// offset, hence the fifty.
TEST_F(ThrowObjectTest, DiePositionsLieOnTheGroundAtOneOfEightOffsets) {
  for (int i = 0; i < 50; ++i) {
    const engine::Vec3 p = DiePos::Get({3, 2, -4});
    EXPECT_EQ(p.y, 0);
    const float dx = p.x - 3;
    const float dz = p.z + 4;
    // A diagonal offset moves 7 on both axes, so its length is sqrt(49 + 49), about 9.9; a
    // straight one is 10 long. Comparing with 7 exactly works because 3 + 7 and 3 - 7 are whole
    // numbers a float holds exactly.
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), std::abs(dx) == 7 ? std::sqrt(98.0f) : 10.0f, 1e-4);
  }
}

TEST_F(ThrowObjectTest, AThrownPartKeepsItsPoseFliesUpAndIsDestroyedAfterThreeSeconds) {
  engine::Object& wreck = World().CreateObject("wreck");
  wreck.SetLocalScale({2, 2, 2});
  engine::Object& turret = World().CreateObject("turret", &wreck);
  turret.SetLocalPosition({0, 0.5f, 0});
  turret.SetLocalRotation(engine::Quat::Yaw(30));

  engine::Object& debris = ThrowObject::Throw(turret);
  EXPECT_EQ(debris.Parent(), nullptr);
  EXPECT_EQ(debris.LocalScale(), (engine::Vec3{2, 2, 2}));
  // The debris has no parent, so it must carry the world pose itself: local height 0.5 under a
  // wreck scaled by 2 gives 1.
  EXPECT_NEAR(debris.Position().y, 1.0f, 1e-5);
  auto* body = debris.Get<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->Pushes().size(), 1u);
  EXPECT_FLOAT_EQ(body->Pushes()[0].explosion->power, ThrowObject::EXPLOSION_POWER);
  EXPECT_EQ(body->Pushes()[0].mode, engine::ForceMode::Impulse);

  // The debris is destroyed during the test, so it is watched through a reference that turns null
  // instead of a plain one that would dangle.
  const engine::ObjectRef ref = debris.Ref();
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    if (engine::Object* o = ref.Get()) highest = std::max(highest, o->Position().y);
  }
  EXPECT_GT(highest, 2.0f);
  Seconds(2.5);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ThrowObjectTest, APooledThrowReusesItsCopyWithAFreshBodyOnceTheLastHasGone) {
  MyPool& pool = World().CreateObject("Pool").Add<MyPool>();
  // The template stays at the default pose and scale, so the values checked below can only come
  // from the turret.
  engine::Object& kind = World().CreateObject("Turret");
  engine::Object& wreck = World().CreateObject("wreck");
  wreck.SetLocalScale({2, 2, 2});
  engine::Object& turret = World().CreateObject("Turret", &wreck);
  turret.SetLocalPosition({0, 0.5f, 0});
  turret.SetLocalRotation(engine::Quat::Yaw(30));

  engine::Object* first = &ThrowObject::Throw(turret, &kind);
  // Round 0 needs a second copy because the first is in the air. By round 1 both are back, so a
  // copy is reused and the count stays at 2.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    engine::Object& debris = ThrowObject::Throw(turret, &kind);
    if (round == 0) {
      EXPECT_NE(&debris, first);  // the first one still flies
    }
    EXPECT_EQ(debris.Parent(), nullptr);
    EXPECT_EQ(debris.LocalScale(), (engine::Vec3{2, 2, 2}));
    EXPECT_NEAR(debris.Position().y, 1.0f, 1e-5);
    EXPECT_LT(engine::Quat::Angle(debris.Rotation(), turret.Rotation()), 0.1f);
    auto* body = debris.Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // A push left over from the earlier flight would make this 2.
    ASSERT_EQ(body->Pushes().size(), 1u);
    EXPECT_EQ(body->Pushes()[0].mode, engine::ForceMode::Impulse);
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
      Frame();
      highest = std::max(highest, debris.Position().y);
    }
    EXPECT_GT(highest, 2.0f);
    Seconds(2.5);
    EXPECT_FALSE(debris.ActiveSelf());  // given back, not destroyed
    EXPECT_EQ(pool.CopyCount(kind), 2u);
  }
  // Without a template the part itself is copied, as before.
  engine::Object& plain = ThrowObject::Throw(turret, nullptr);
  // Template and part are both called "Turret", so the name cannot tell which was copied; the
  // unchanged pool count below shows the pool was not used.
  EXPECT_EQ(plain.Name(), "Turret(Clone)");
  EXPECT_EQ(pool.CopyCount(kind), 2u);
}

}  // namespace
}  // namespace t2::test
