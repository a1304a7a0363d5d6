// Touch scripts against the gestures they report, from the first second of the world on and
// after a long run.
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/input.h"
#include "platform/engine/ui.h"
#include "tools/map_editor/input_manager.h"
#include "tools/map_editor/map_editor_fixture.h"

namespace t2::test {
namespace {

using engine::Object;
using engine::Vec2;

// The parameter is the world's age in seconds when a script begins. Callbacks append to log_ with
// the x coordinate only, so a test compares the whole sequence of gestures as one string.
class GestureTest : public ClientTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // Ten frames of 0.1 s make one second, so 1000.0 runs 10000 frames and 0.0 runs none.
    Frames(static_cast<int>(GetParam() * 10), 0.1);  // warm-up before the script
    manager_ = &World().CreateObject("Gestures").Add<InputManager>();
    auto rec = [this](const char* what) {
      return [this, what](Vec2 p) {
        // A held finger reports a drag every frame; only drags that move are kept.
        if (std::string(what) == "drag" && lastDrag_ && *lastDrag_ == p) return;
        if (std::string(what) == "drag") lastDrag_ = p;
        // The touch-down point counts as the last drag, so a finger that never moves logs no drag
        // at all.
        if (std::string(what) == "down") lastDrag_ = p;
        log_ += std::string(what) + "(" + std::to_string(int(p.x)) + ") ";
      };
    };
    manager_->RegisterCallback(rec("tap"), rec("double"),
                               [this](Vec2 a, Vec2 b) {
                                 log_ += "group(" + std::to_string(int(a.x)) + "," + std::to_string(int(b.x)) + ") ";
                               },
                               rec("down"), rec("up"), rec("drag"));
    Frame(0.02);
  }
  engine::Input& In() { return World().GetInput(); }
  // Adding 0.5 rounds to the nearest frame: 0.1 s gives 5 frames even if the division comes out
  // slightly below 5.
  void Wait(double s) { Frames(static_cast<int>(s / 0.02 + 0.5), 0.02); }
  void Tap(Vec2 at, double hold = 0.1) {
    In().PressTouch(1, at);
    Frame(0.02);
    Wait(hold);
    In().ReleaseTouch(1);
    Frame(0.02);
    Frame(0.02);
  }
  InputManager* manager_ = nullptr;
  std::string log_;
  std::optional<Vec2> lastDrag_;
};

// The first tap is reported at once instead of waiting for a possible second one. A double tap
// uses up both taps, so the third is single again despite the short gap.
TEST_P(GestureTest, TapDoubleTapAndAThirdTapStartingOver) {
  Tap({100, 100});
  EXPECT_EQ(log_, "down(100) up(100) tap(100) ");
  log_.clear();
  Wait(0.05);
  Tap({100, 100});
  EXPECT_EQ(log_, "down(100) up(100) double(100) ");
  log_.clear();
  Wait(0.05);
  Tap({100, 100});
  EXPECT_EQ(log_, "down(100) up(100) tap(100) ");
}

// Press and release both arrive before a frame runs, so polling only whether the finger is down
// would miss the touch.
TEST_P(GestureTest, AQuickTapBetweenTwoStepsStillCounts) {
  In().PressTouch(1, {300, 300});
  In().ReleaseTouch(1);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log_, "down(300) up(300) tap(300) ");
}

TEST_P(GestureTest, AHeldOrMovedTouchIsNoTap) {
  Tap({100, 100}, 0.4);
  EXPECT_EQ(log_, "down(100) up(100) ");
  log_.clear();
  // Just over 2 percent of the screen height. The touch lasts only two frames, so distance alone
  // rules out the tap.
  const float far = World().ScreenSize().y / 50 + 2;
  In().PressTouch(1, {100, 100});
  Frame(0.02);
  In().MoveTouch(1, {100 + far, 100});
  Frame(0.02);
  In().ReleaseTouch(1);
  Frame(0.02);
  EXPECT_EQ(log_, "down(100) drag(" + std::to_string(int(100 + far)) + ") up(" + std::to_string(int(100 + far)) + ") ");
}

// A pair is reported once, at the first lift, with the last positions of both fingers. The fingers
// log no down or drag of their own; one that stays longer gives only its up, and no tap.
TEST_P(GestureTest, TwoFingersGiveOneSelectionLiftedTogetherOrApart) {
  In().PressTouch(1, {100, 0});
  In().PressTouch(2, {200, 0});
  Frame(0.02);
  In().MoveTouch(1, {110, 0});
  In().MoveTouch(2, {220, 0});
  Frame(0.02);
  In().ReleaseTouch(1);
  In().ReleaseTouch(2);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log_, "group(110,220) ");
  log_.clear();
  In().PressTouch(1, {100, 0});
  In().PressTouch(2, {200, 0});
  Frame(0.02);
  In().ReleaseTouch(2);
  Frame(0.02);
  Frame(0.02);
  Wait(0.04);
  In().ReleaseTouch(1);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log_, "group(100,200) up(100) ");
}

TEST_P(GestureTest, ATouchStartingOverTheInterfaceGivesOnlyAPointerUp) {
  Object& canvas = World().CreateObject("Canvas");
  canvas.Add<engine::Canvas>();
  canvas.Add<engine::RectTransform>().SetAnchors({0, 0}, {1, 1});
  Object& panel = World().CreateObject("Panel", &canvas);
  auto& rt = panel.Add<engine::RectTransform>();
  // Anchors and pivot at the origin make the panel cover 0 to 200 on both axes. The touch starts
  // inside at (50, 50) and ends outside at (600, 600), so where it began decides.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.pivot = {0, 0};
  rt.sizeDelta = {200, 200};
  panel.Add<engine::Image>();
  Frame(0.02);
  In().PressTouch(1, {50, 50});
  Frame(0.02);
  In().MoveTouch(1, {600, 600});
  Frame(0.02);
  In().ReleaseTouch(1);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log_, "up(600) ");
}

TEST_P(GestureTest, ACancelledTouchReportsNeitherUpNorTap) {
  In().PressTouch(1, {100, 100});
  Frame(0.02);
  In().CancelTouch(1);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log_, "down(100) ");
}

// Each script runs twice with the same expectations. At 0.0 the first tap falls close to time
// zero, where a last-tap time that starts at 0 could pass for a recent tap.
INSTANTIATE_TEST_SUITE_P(FromStartAndLater, GestureTest, ::testing::Values(0.0, 1000.0));

}  // namespace
}  // namespace t2::test
