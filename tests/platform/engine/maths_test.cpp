/*
 * Pins down the conventions of the vector and quaternion maths with worked values: angles in
 * degrees, +z as forward, and a positive yaw that turns forward towards +x. Several rotations are
 * checked by applying them to a vector, since two different quaternions can stand for the same
 * rotation. Zero vectors, opposite directions and factors outside 0 to 1 have cases of their own.
 */
#include "platform/engine/maths.h"

#include <gtest/gtest.h>

namespace t2::engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Maths, YawTurnsForwardTowardRight) {
  struct Case {
    float yaw;
    Vec3 forward;
  };
  for (const Case& c : std::vector<Case>{{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {-90, {-1, 0, 0}}})
    ExpectNear(Quat::Yaw(c.yaw) * Vec3::Forward(), c.forward);
}

TEST(Maths, EulerAnglesRoundTripInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  // Negative angles come back as their positive equal: -45 as 315 and -20 as 340.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},     {{0, 90, 0}, {0, 90, 0}},     {{0, -45, 0}, {0, 315, 0}},
      {{30, 45, 10}, {30, 45, 10}}, {{-20, 200, 0}, {340, 200, 0}}, {{0, 0, 270}, {0, 0, 270}},
  };
  for (const Case& c : cases) ExpectNear(Quat::Euler(c.in).EulerAngles(), c.out, 1e-2f);
}

TEST(Maths, ProductInverseAndAngleAxisAgree) {
  const Quat a = Quat::Euler(10, 20, 30), b = Quat::AngleAxis(75, {1, 2, 3});
  const Vec3 v{0.3f, -2, 5};
  // The right factor acts first: b turns v, then a turns the result.
  ExpectNear((a * b) * v, a * (b * v));
  ExpectNear(Quat::Inverse(a) * (a * v), v);
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(75, {0, 1, 0})), 75, 1e-2);
}

TEST(Maths, SlerpAndLerpMeetTheirEndsAndTheMiddle) {
  const Quat a = Quat::Yaw(0), b = Quat::Yaw(90);
  EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).YawDegrees(), 45, 1e-3);
  EXPECT_NEAR(Quat::Lerp(a, b, 0.5f).YawDegrees(), 45, 1e-3);
  EXPECT_NEAR(Quat::Slerp(a, b, 2).YawDegrees(), 90, 1e-3);  // clamped
  EXPECT_NEAR(Quat::Slerp(a, b, -1).YawDegrees(), 0, 1e-3);
}

TEST(Maths, LookRotationFacesTheTarget) {
  // The last two directions point straight down and up, where a vertical up vector gives no
  // sideways axis.
  for (const Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, -1, 1}, Vec3{0, -1, 0}, Vec3{0, 1, 0}})
    ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir.Normalized());
  // A zero vector has no direction to face, so the result is no rotation.
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(Maths, VectorSlerpTurnsAndScales) {
  const Vec3 r = Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
  // Length and direction are blended apart: halfway between 2 and 4 is 3, and half of 90 degrees
  // is 45.
  EXPECT_NEAR(r.Magnitude(), 3, 1e-4);
  EXPECT_NEAR(Vec3::Angle(r, {1, 0, 0}), 45, 1e-2);
  ExpectNear(Vec3::Slerp({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0});
  EXPECT_NEAR(Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f).Magnitude(), 1, 1e-4);  // opposite directions
}

TEST(Maths, ScalarHelpers) {
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  // The short way from 350 to 10 is +20, so half of it gives 360, which isn't wrapped to 0.
  EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  // A full step would reach 12, so the value stops at the target.
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.5f), 0.5f);
  EXPECT_EQ(Vec2::Angle({0, 0}, {1, 0}), 0);
  EXPECT_EQ(Vec3{}.Normalized(), Vec3{});
}

}  // namespace
}  // namespace t2::engine
