/*
 * Checks how the camera maps between world, viewport and screen in both projections, and what ray
 * casts hit. The fixture sets a 1600 by 800 screen, so aspect 2, and one camera; the tests change
 * its fields or its owner's transform and compare within a tolerance. Points go out through the
 * WorldTo calls and come back as rays or world points, and the last two tests hand rays to
 * Raycast.
 */
#include "platform/engine/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    World().SetScreenSize({1600, 800});
    Object& o = World().CreateObject("Main Camera");
    o.SetTag(Camera::MAIN_TAG);
    cam_ = &o.Add<Camera>();
  }
  Camera* cam_ = nullptr;
};

TEST_F(CameraTest, PerspectiveProjectionMapsTheFrustumToTheViewport) {
  cam_->fieldOfView = 90;  // half height = distance
  struct Case {
    Vec3 world, viewport;
  };
  // At depth 10 the half height is 10 and the half width 10 * 2 = 20. So x = -10 lands at 0.5 -
  // 10/40 = 0.25 and y = -5 at 0.5 - 5/20 = 0.25. The third number stays the distance in world
  // units.
  const std::vector<Case> cases = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},
      {{0, 10, 10}, {0.5f, 1, 10}},
      {{20, 0, 10}, {1, 0.5f, 10}},  // aspect 2
      {{-10, -5, 10}, {0.25f, 0.25f, 10}},
      {{0, 0, -10}, {0.5f, 0.5f, -10}},  // behind: negative depth
  };
  for (const Case& c : cases) ExpectNear(cam_->WorldToViewportPoint(c.world), c.viewport);
  ExpectNear(cam_->WorldToScreenPoint({20, 10, 10}), {1600, 800, 10});
}

TEST_F(CameraTest, OrthographicProjectionIgnoresDepth) {
  cam_->orthographic = true;
  // Half height 5 gives half width 5 * 2 = 10, so (10, 5) is the top right corner at any depth.
  cam_->orthographicSize = 5;
  ExpectNear(cam_->WorldToViewportPoint({10, 5, 3}), {1, 1, 3});
  ExpectNear(cam_->WorldToViewportPoint({10, 5, 300}), {1, 1, 300});
  const Ray r = cam_->ScreenPointToRay({1600, 800});
  ExpectNear(r.direction, {0, 0, 1});
  ExpectNear(r.origin, {10, 5, cam_->nearClip});
}

TEST_F(CameraTest, ScreenPointsGoBackToRaysThroughTheSameWorldPoint) {
  Object& o = cam_->Owner();
  o.SetPosition({3, 12, -4});
  o.SetRotation(Quat::Euler(50, 30, 0));
  const Vec3 target{5, 0, 6};
  // The z of the screen point carries the depth, which ScreenToWorldPoint needs to undo the
  // projection; the ray takes only x and y.
  const Vec3 screen = cam_->WorldToScreenPoint(target);
  const Ray ray = cam_->ScreenPointToRay({screen.x, screen.y});
  const Vec3 toTarget = (target - ray.origin).Normalized();
  ExpectNear(ray.direction, toTarget);
  ExpectNear(cam_->ScreenToWorldPoint(screen), target, 1e-2f);
  EXPECT_EQ(Camera::Main(), cam_);
  o.SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ARayCastFindsTheNearestColliderOnAMaskedLayer) {
  Object& near = World().CreateObject("near");
  near.SetPosition({0, 0, 5});
  near.SetLayer(3);
  near.Add<BoxCollider>();
  Object& far = World().CreateObject("far");
  far.SetPosition({0, 0, 10});
  far.SetLayer(8);
  far.Add<SphereCollider>().radius = 1;
  // The middle pixel gives a ray straight along +z, through both colliders.
  const Ray ray = cam_->ScreenPointToRay({800, 400});
  struct Case {
    int mask;
    const char* hit;
    float distance;
  };
  const std::vector<Case> cases = {
      {ALL_LAYERS, "near", 4.5f}, {1 << 8, "far", 9.0f}, {1 << 0, nullptr, 0}, {(1 << 3) | (1 << 8), "near", 4.5f}};
  for (const Case& c : cases) {
    const auto hit = Raycast(ray, 100, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit) << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << c.mask;
    EXPECT_EQ(hit->object->Name(), c.hit);
    // The table counts from the camera: the box at z = 5 starts at 4.5, the sphere of radius 1 at
    // z = 10 starts at 9. The ray begins on the near plane, so nearClip comes off.
    EXPECT_NEAR(hit->distance, c.distance - cam_->nearClip, 1e-3) << c.mask;
  }
  EXPECT_FALSE(Raycast(ray, 3));  // too short
  near.SetActive(false);
  EXPECT_EQ(Raycast(ray)->object, &far);
}

TEST_F(CameraTest, ARotatedScaledBoxIsHitWhereItReallyIs) {
  Object& box = World().CreateObject("box");
  box.SetPosition({0, 0, 10});
  box.SetRotation(Quat::Yaw(45));
  box.SetLocalScale({2, 2, 2});
  box.Add<BoxCollider>();
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  const auto hit = Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10 - std::sqrt(2.0f), 1e-3);  // the corner of a 2x2 square at 45 degrees
  // The corner reaches about 1.414 to the side, so a ray at x = 1.5 passes just beside it.
  EXPECT_FALSE(Raycast(Ray{{1.5f, 0, 0}, {0, 0, 1}}));
}

}  // namespace
}  // namespace t2::engine
