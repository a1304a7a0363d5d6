/*
 * Exercises the simple physics of a body: pushes become velocity, and frames turn velocity into
 * movement with gravity and a ground at height 0. Explosions are checked both through the recorded
 * push and through the resulting flight. Bodies that are kinematic or have no gravity show which
 * parts of the movement can be switched off.
 */
#include "platform/engine/rigid_body.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

using RigidBodyTest = test::EngineTest;

TEST_F(RigidBodyTest, AnExplosionImpulseThrowsADebrisUpAndAwayUntilItRestsOnTheGround) {
  Object& debris = World().CreateObject("debris");
  debris.SetPosition({1, 0.5f, 0});
  auto& body = debris.Add<RigidBody>();
  // A radius of 0 means no fading with distance, so the push has the full size of 7. The origin is
  // lowered by 15 for the direction: from (0,-15,0) to (1,0.5,0) gives about 6.99 upwards and 0.45
  // sideways.
  body.AddExplosionForce(7, {0, 0, 0}, 0, 15, ForceMode::Impulse);
  ASSERT_EQ(body.Pushes().size(), 1u);
  const RigidBody::Push& push = body.Pushes()[0];
  ASSERT_TRUE(push.explosion.has_value());
  EXPECT_FLOAT_EQ(push.explosion->power, 7);
  EXPECT_FLOAT_EQ(push.explosion->upwardsModifier, 15);
  EXPECT_EQ(push.mode, ForceMode::Impulse);
  EXPECT_NEAR(push.force.Magnitude(), 7, 1e-4);
  EXPECT_GT(body.velocity.y, 6.5f);  // lowered origin: mostly upwards
  EXPECT_GT(body.velocity.x, 0);

  float highest = 0;
  // Half a second of flight, sampled in each frame because the peak height is not recorded
  // anywhere else.
  for (int i = 0; i < 30; ++i) {
    Frame();
    highest = std::max(highest, debris.Position().y);
  }
  EXPECT_GT(highest, 2.0f);
  EXPECT_GT(debris.Position().x, 1.0f);
  Frames(120);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_FLOAT_EQ(debris.Position().y, 0);
  const Vec3 rest = debris.Position();
  Frames(10);
  // Exact equality is intended: a sleeping body must not creep by even a rounding error.
  EXPECT_EQ(debris.Position(), rest);
}

TEST_F(RigidBodyTest, AnExplosionFadesWithDistanceAndMissesBodiesBeyondItsRadius) {
  struct Case {
    float distance;
    float expected;  // size of the push
  };
  // The push falls off linearly to nothing at the radius of 1: at distance 0.5 it is 10 * (1 -
  // 0.5) = 5. Bodies outside get no push at all, so nothing is recorded for them either.
  for (Case c : {Case{0.5f, 5.0f}, Case{1.5f, 0.0f}, Case{2.0f, 0.0f}}) {
    Object& o = World().CreateObject("o");
    o.SetPosition({c.distance, 0, 0});
    auto& body = o.Add<RigidBody>();
    body.AddExplosionForce(10, {0, 0, 0}, 1, 0, ForceMode::VelocityChange);
    EXPECT_NEAR(body.velocity.Magnitude(), c.expected, 1e-4) << c.distance;
    EXPECT_EQ(body.Pushes().size(), c.expected > 0 ? 1u : 0u) << c.distance;
  }
}

TEST_F(RigidBodyTest, KinematicBodiesStayAndBodiesWithoutGravityDriftAtTheirVelocity) {
  Object& still = World().CreateObject("still");
  still.SetPosition({0, 3, 0});
  auto& kinematic = still.Add<RigidBody>();
  kinematic.isKinematic = true;
  // The push would move a normal body at once; a kinematic one has to stay where it was put.
  kinematic.AddForce({5, 5, 5}, ForceMode::VelocityChange);

  Object& drift = World().CreateObject("drift");
  drift.SetPosition({0, 3, 0});
  auto& floating = drift.Add<RigidBody>();
  floating.useGravity = false;
  floating.AddForce({1, 0, 0}, ForceMode::VelocityChange);

  Frames(60);  // one second
  EXPECT_EQ(still.Position(), (Vec3{0, 3, 0}));
  // At 1 unit per second this is one unit of travel; the tolerance allows for the way the frames
  // add up.
  EXPECT_NEAR(drift.Position().x, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(drift.Position().y, 3);
}

}  // namespace
}  // namespace t2::engine
