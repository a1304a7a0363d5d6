#include "client/lobby/common/scale_animation.h"

#include <gtest/gtest.h>

#include "client/client_driver.h"
#include "platform/engine/curve.h"

namespace t2::test {
namespace {

using engine::Object;

class ScaleAnimationTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    engine::World& w = engine::World::Get();
    Object& canvas = w.CreateObject("Canvas");
    canvas.Add<engine::Canvas>();
    button_ = &w.CreateObject("Button", &canvas);
    button_->Add<engine::RectTransform>().sizeDelta = {200, 100};
    button_->Add<engine::Image>();
    button_->Add<engine::Button>();
    scale_ = &button_->Add<ButtonScale>();
    Frame();  // first frame: the starting scale is taken
  }
  float Scale() const { return button_->LocalScale().x; }
  // Frames are 1/60 s (the smoothed frame time settles there): a 0.15 s run takes nine.

  Object* button_ = nullptr;
  ButtonScale* scale_ = nullptr;
};

TEST_F(ScaleAnimationTest, PressingThroughThePointerRunsForwardAndReleasingRunsBack) {
  auto& input = engine::World::Get().GetInput();
  const auto centre = *Centre(*button_);
  input.PressTouch(1, centre);
  Frames(12);
  EXPECT_NEAR(Scale(), 1.2f, 1e-4f);
  EXPECT_FALSE(scale_->Running());
  input.ReleaseTouch(1);
  Frames(12);  // a backward run ends at the starting scale, not after twice its length
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
  EXPECT_FALSE(scale_->Running());
}

TEST_F(ScaleAnimationTest, AReleaseHalfwayShrinksBackFromTheScaleReached) {
  scale_->InvokeToggle(true);  // first step of the run at once
  Frames(3);                   // four sixtieths in
  const float reached = Scale();
  EXPECT_GT(reached, 1.05f);
  EXPECT_LT(reached, 1.2f);
  scale_->InvokeToggle(false);  // mirrored: goes on from where the forward run was
  EXPECT_LE(Scale(), reached + 1e-4f);
  EXPECT_GE(Scale(), reached - 0.03f);
  Frames(12);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
  EXPECT_FALSE(scale_->Running());
}

TEST_F(ScaleAnimationTest, ADisabledButtonDoesNotAnimate) {
  button_->Get<engine::Button>()->interactable = false;
  auto& input = engine::World::Get().GetInput();
  input.PressTouch(1, *Centre(*button_));
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ScaleAnimationTest, APopJumpsToTheTargetAndShrinksBackOverTheRunLength) {
  auto& pop = button_->Add<PopupScale>();
  Frame();
  pop.InvokeToggle();
  EXPECT_GT(Scale(), 1.1f);
  Frames(10);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
  EXPECT_FALSE(pop.Running());
}

TEST(AnimationCurve, KeysAreJoinedSmoothlyAndHeldOutsideThem) {
  const auto ramp = engine::AnimationCurve::Linear01();
  struct Case {
    float t, value;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{0.5f, 0.5f}})
    EXPECT_NEAR(ramp.Evaluate(c.t), c.value, 1e-5f) << c.t;
  EXPECT_GT(ramp.Evaluate(0.25f), 0.0f);
  EXPECT_LT(ramp.Evaluate(0.25f), 0.5f);
  const engine::AnimationCurve flat({{0, 2, 0, 0}, {1, 4, 0, 0}});
  EXPECT_NEAR(flat.Evaluate(0.5f), 3.0f, 1e-5f);  // an ease in and out passes the middle halfway
  EXPECT_EQ(engine::AnimationCurve().Evaluate(0.3f), 0.0f);
}

}  // namespace
}  // namespace t2::test
