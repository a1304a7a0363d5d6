// The recoil and hit rock of a vehicle model, sampled along its keyframes.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/rebounder.h"
#include "client/client_driver.h"

namespace t2::test {
namespace {

class RebounderTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    engine::Object& vehicle = World().CreateObject("Vehicle");
    vehicle.SetLocalRotation(engine::Quat::Yaw(90));  // right vector: world -z
    model_ = &World().CreateObject("Model", &vehicle);
    model_->SetLocalPosition({0, 0.3f, 0});
    model_->SetLocalRotation(engine::Quat::Yaw(5));
    rest_ = model_->LocalRotation();
    vehicle.SetActive(false);  // the parts are set before the component wakes
    rebounder_ = &vehicle.Add<Rebounder>();
    rebounder_->targetPath = "Model";
    vehicle.SetActive(true);
  }
  // Signed degrees the model stands turned from rest about `axis` (world, level), read from its
  // up vector.
  float Swing(engine::Vec3 axis) const {
    const engine::Vec3 rest = (model_->Parent()->Rotation() * rest_) * engine::Vec3::Up();
    const engine::Vec3 now = model_->Rotation() * engine::Vec3::Up();
    const float sine = engine::Vec3::Dot(axis, engine::Vec3::Cross(rest, now));
    return std::atan2(sine, engine::Vec3::Dot(rest, now)) * 180 / 3.14159265f;
  }
  engine::Object* model_ = nullptr;
  Rebounder* rebounder_ = nullptr;
  engine::Quat rest_;
};

struct Key {
  double at;  // seconds after the start
  float fire;
  float hit;
};

TEST_F(RebounderTest, AShotAndAHitSwingTheModelThroughTheirKeyframes) {
  const Key keys[] = {{0.1, 0, 0},      {0.2, -5, -10}, {0.25, -10, -20}, {0.425, -3, -6},
                      {0.6, 4, 8},      {0.65, 2, 4},   {0.8, 0, 0}};
  const engine::Vec3 right = World().FindRoot("Vehicle")->Right();
  const engine::Vec3 hitAxis = engine::Vec3{1, 0, 1}.Normalized();
  for (int hit = 0; hit < 2; ++hit) {
    hit ? rebounder_->StartHitRebound(hitAxis) : rebounder_->StartRebound();
    double t = 0;
    for (const Key& k : keys) {
      SCOPED_TRACE((hit ? "hit at " : "shot at ") + std::to_string(k.at));
      Frame(k.at - t);
      t = k.at;
      EXPECT_NEAR(Swing(hit ? hitAxis : right), hit ? k.hit : k.fire, 0.05f);
    }
    EXPECT_FALSE(rebounder_->Active());
    EXPECT_LT(engine::Quat::Angle(model_->LocalRotation(), rest_), 0.01f);
    EXPECT_NEAR(model_->LocalPosition().y, 0.3f, 1e-5);  // turns about its own position
  }
}

TEST_F(RebounderTest, ASecondShotWithinTheSwingRestartsFromRest) {
  const engine::Vec3 right = World().FindRoot("Vehicle")->Right();
  rebounder_->StartRebound();
  Frames(2, 0.2);
  ASSERT_LT(Swing(right), -1);
  rebounder_->StartRebound();
  EXPECT_NEAR(Swing(right), 0, 0.05f);
  Frame(0.2);
  EXPECT_NEAR(Swing(right), -5, 0.05f);
  Frames(2, 0.3);
  EXPECT_FALSE(rebounder_->Active());
  EXPECT_NEAR(Swing(right), 0, 0.05f);
}

}  // namespace
}  // namespace t2::test
