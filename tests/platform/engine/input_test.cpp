// Touch phases across steps.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

class InputTest : public test::EngineTest {};

TEST_F(InputTest, ATouchDownAndUpBetweenTwoStepsBeginsInOneAndEndsInTheNext) {
  Input& in = World().GetInput();
  in.PressTouch(1, {10, 20});
  // The release comes in the same step as the press, so it is held back for one frame; otherwise
  // code that looks once per step would miss the touch.
  in.ReleaseTouch(1);
  in.PressTouch(2, {30, 40});  // another finger is not held back
  Frame();
  ASSERT_EQ(in.TouchCount(), 2u);
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(in.FindTouch(2)->phase, TouchPhase::Began);
  Frame();
  ASSERT_NE(in.FindTouch(1), nullptr);
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Ended);
  // Finger 2 neither moved nor lifted, so its second step is Stationary.
  EXPECT_EQ(in.FindTouch(2)->phase, TouchPhase::Stationary);
  Frame();
  EXPECT_EQ(in.FindTouch(1), nullptr);
}

TEST_F(InputTest, EventsAfterAHeldBackEndKeepTheirOrder) {
  Input& in = World().GetInput();
  in.PressTouch(1, {0, 0});
  in.CancelTouch(1);
  // The new press has to wait behind the held-back cancel, or it would overtake it. One event
  // comes out per frame: Began, Canceled, then Began at (5, 5).
  in.PressTouch(1, {5, 5});
  Frame();
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Canceled);
  Frame();
  ASSERT_NE(in.FindTouch(1), nullptr);
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(in.FindTouch(1)->position, (Vec2{5, 5}));
}

TEST_F(InputTest, KeysAreReadByTheirFixedNames) {
  Input& in = World().GetInput();
  in.PressKey(Input::KEY_MINUS);
  Frame();
  EXPECT_TRUE(in.GetKey("minus"));
  EXPECT_TRUE(in.GetKeyDown(Input::KEY_MINUS));
  Frame();
  EXPECT_TRUE(in.GetKey(Input::KEY_MINUS));
  // GetKeyDown holds only in the step of the press, while GetKey stays true as long as the key is
  // down.
  EXPECT_FALSE(in.GetKeyDown(Input::KEY_MINUS));
}

}  // namespace
}  // namespace t2::engine
