// The sticks under the engine's touch input, and the ground guides that show what a held stick
// will do: read back from the sticks, their rectangles and images, line renderers and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/aim_guides.h"
#include "client/battle/joystick.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/client_driver.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"

using t2::engine::Object;
using t2::engine::Vec2;
using t2::engine::Vec3;

namespace {

// Feeds simulated touches to the on-screen sticks and checks the direction, magnitude and handle
// position they report, then checks the aim line, firing arc and throw circle. Press, Drag and
// Lift change the touch and then run a frame, so the state is read after the stick has handled it.
// They share one finger id, so a press has to be lifted before the next. Most expected numbers
// follow from the 200-pixel background: its radius is 100, so a 150-pixel drag has magnitude 1.5.
constexpr int FINGER = 3;

class JoystickTest : public t2::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // The aim line test instantiates its guide from a template, so the resources have to be loaded
    // first.
    Res::Load();
    canvas_ = &World().CreateObject("Canvas");
    canvas_->Add<t2::engine::Canvas>();
    canvas_->Add<t2::engine::RectTransform>();
  }
  static StickLayout Layout(const char* name, float deadZone) {
    StickLayout l;
    l.name = name;
    // Equal anchors pin the area to one point of the canvas. At 800 across it is much larger than
    // the background, so a touch beside the background still reaches the stick.
    l.areaAnchorMin = l.areaAnchorMax = {0.75f, 0.25f};
    l.areaSize = {800, 800};
    l.backgroundSize = 200;
    l.deadZone = deadZone;
    return l;
  }
  template <class T>
  T& Make(float deadZone = 0.2f, const char* name = "Stick") {
    T& stick = BuildStick<T>(*canvas_, Layout(name, deadZone));
    Frame();
    return stick;
  }
  // Reads the current position, so for a floating stick the result changes while it is held.
  static Vec2 CentreOf(const Joystick& s) { return *s.BackgroundRect()->PivotScreenPoint(); }
  void Press(Vec2 at) {
    World().GetInput().PressTouch(FINGER, at);
    Frame();
  }
  void Drag(Vec2 at) {
    World().GetInput().MoveTouch(FINGER, at);
    Frame();
  }
  void Lift() {
    World().GetInput().ReleaseTouch(FINGER);
    Frame();
  }
  Object* canvas_ = nullptr;
};

TEST_F(JoystickTest, DragLengthInBackgroundRadiiGivesDirectionAndMagnitude) {
  auto& stick = Make<FixedJoystick>(0.2f);
  const Vec2 c = CentreOf(stick);
  // The anchor point on a 1920 by 1080 screen: 0.75 * 1920 and 0.25 * 1080.
  EXPECT_EQ(c, (Vec2{1440, 270}));
  // Offsets are in pixels, 100 to a radius. Up to length 1 the direction keeps its length; beyond
  // that it is cut to 1 while the magnitude runs on to 2. The diagonal drag of about 424 pixels
  // would be 4.24, so it reads as 2.
  const struct {
    Vec2 offset;
    Vec2 direction;
    float magnitude;
  } cases[] = {
      {{10, 0}, {0, 0}, 0},               // inside the dead zone
      {{20, 0}, {0, 0}, 0},               // on its edge
      {{0, 50}, {0, 0.5f}, 0.5f},         // partway: not normalised
      {{150, 0}, {1, 0}, 1.5f},           // beyond the rim: unit length
      {{0, 300}, {0, 1}, 2},              // capped at 2
      {{-300, 300}, {-0.70710678f, 0.70710678f}, 2},
  };
  for (const auto& k : cases) {
    Press(c + k.offset);
    EXPECT_TRUE(stick.PointerDown());
    EXPECT_NEAR(stick.Direction().x, k.direction.x, 1e-5) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(stick.Direction().y, k.direction.y, 1e-5) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(stick.magnitude2(), k.magnitude, 1e-5) << k.offset.x << "," << k.offset.y;
    Lift();
    EXPECT_FALSE(stick.PointerDown());
    EXPECT_EQ(stick.Direction(), (Vec2{0, 0}));
    EXPECT_EQ(stick.HandleRect()->anchoredPosition, (Vec2{0, 0}));
  }
}

TEST_F(JoystickTest, HandleFollowsTheDragWithinItsRangeAndTheFixedStickLightsWhileHeld) {
  auto& stick = Make<FixedJoystick>(0.1f);
  const Vec2 c = CentreOf(stick);
  EXPECT_EQ(stick.BackgroundRect()->Owner().Get<t2::engine::Image>()->color, Joystick::ALPHA_WHITE);
  Press(c + Vec2{50, 0});
  EXPECT_EQ(stick.HandleRect()->anchoredPosition, (Vec2{50, 0}));
  EXPECT_EQ(stick.BackgroundRect()->Owner().Get<t2::engine::Image>()->color, t2::engine::Color::White());
  // The handle stops one radius out, at 100 pixels, although the drag is 400 and the magnitude 4
  // before its cap.
  Drag(c + Vec2{0, 400});
  EXPECT_EQ(stick.HandleRect()->anchoredPosition, (Vec2{0, 100}));
  EXPECT_FLOAT_EQ(stick.magnitude2(), 2);
  Lift();
  EXPECT_FLOAT_EQ(stick.magnitude2(), 2);  // kept; read only while held
  EXPECT_EQ(stick.BackgroundRect()->Owner().Get<t2::engine::Image>()->color, Joystick::ALPHA_WHITE);
}

TEST_F(JoystickTest, SnapRulesByAxisOption) {
  auto& stick = Make<Joystick>(0);
  const Vec2 c = CentreOf(stick);
  stick.snapX = stick.snapY = true;
  // With both axes, an offset near one axis drops the other: {10, 80} is about 7 degrees off up. A
  // diagonal gives 1 on both axes and is not scaled to unit length. With a single axis the other
  // component is ignored however large it is.
  const struct {
    Joystick::AxisOptions axes;
    Vec2 offset;
    Vec2 snapped;
  } cases[] = {
      {Joystick::AxisOptions::Both, {10, 80}, {0, 1}},      // within 22.5 degrees of up
      {Joystick::AxisOptions::Both, {80, 10}, {1, 0}},      // near the x axis
      {Joystick::AxisOptions::Both, {-50, -50}, {-1, -1}},  // diagonal
      {Joystick::AxisOptions::Both, {0, -80}, {0, -1}},
      {Joystick::AxisOptions::Horizontal, {-30, 80}, {-1, 0}},
      {Joystick::AxisOptions::Vertical, {30, -10}, {0, -1}},
  };
  for (const auto& k : cases) {
    stick.axisOptions = k.axes;
    Press(c + k.offset);
    EXPECT_EQ(stick.Direction(), k.snapped) << k.offset.x << "," << k.offset.y;
    Lift();
  }
}

TEST_F(JoystickTest, FloatingStickJumpsUnderTheFingerAndReturnsOnRelease) {
  auto& stick = Make<FloatingJoystick>(0.1f);
  // Taken before the press, because the background moves with the finger.
  const Vec2 home = CentreOf(stick);
  // The offset is 150 pixels long, outside the 100-pixel radius but within the 400 that the area
  // reaches to either side.
  const Vec2 touch = home + Vec2{120, -90};  // inside the touch area, off the background
  Press(touch);
  EXPECT_NEAR(CentreOf(stick).x, touch.x, 1e-3);
  EXPECT_NEAR(CentreOf(stick).y, touch.y, 1e-3);
  EXPECT_FLOAT_EQ(stick.magnitude2(), 0);  // pressed at its new centre
  // The drag is measured from the new centre, so 150 pixels give 1.5.
  Drag(touch + Vec2{0, 150});
  EXPECT_EQ(stick.Direction(), (Vec2{0, 1}));
  EXPECT_FLOAT_EQ(stick.magnitude2(), 1.5f);
  Lift();
  EXPECT_EQ(CentreOf(stick), home);
  EXPECT_FALSE(stick.PointerDown());
}

TEST_F(JoystickTest, ButtonOnlySkillStickReportsWhileItsHandleStaysCentred) {
  auto& stick = Make<SkillJoystick>(0.2f);
  // The last argument makes the stick button-only: its handle range becomes 0, but direction and
  // magnitude are still reported.
  stick.Init({}, 10, true);
  // A skill stick starts disabled and takes touches only after it is enabled here.
  stick.SetPer(1, true);
  EXPECT_FLOAT_EQ(stick.HandleRange(), 0);
  const Vec2 c = CentreOf(stick);
  Press(c + Vec2{-150, 0});
  EXPECT_TRUE(stick.PointerDown());
  EXPECT_EQ(stick.Direction(), (Vec2{-1, 0}));
  EXPECT_FLOAT_EQ(stick.magnitude2(), 1.5f);
  EXPECT_EQ(stick.HandleRect()->anchoredPosition, (Vec2{0, 0}));
  Lift();
}

TEST_F(JoystickTest, DisabledSkillStickIgnoresTheFingerAndDisablingWhileHeldReleasesIt) {
  auto& stick = Make<SkillJoystick>(0.2f);
  stick.Init({}, 10, false);
  EXPECT_FALSE(stick.IsEnabled());
  const Vec2 c = CentreOf(stick);
  Press(c + Vec2{150, 0});
  EXPECT_FALSE(stick.PointerDown());
  // A finger whose press was ignored must not take hold of the stick by moving.
  Drag(c + Vec2{0, 150});
  EXPECT_FALSE(stick.PointerDown());
  EXPECT_EQ(stick.Direction(), (Vec2{0, 0}));
  Lift();
  stick.SetPer(1, true);
  EXPECT_TRUE(stick.IsEnabled());
  EXPECT_EQ(stick.HandleRect()->Owner().Get<t2::engine::Image>()->color, SkillJoystick::SkillColor);
  Press(c + Vec2{150, 0});
  ASSERT_TRUE(stick.PointerDown());
  // Disabling has to undo the hold itself, since the finger is still on the screen and no release
  // has come.
  stick.SetPer(0, false);
  EXPECT_FALSE(stick.PointerDown());
  EXPECT_EQ(stick.Direction(), (Vec2{0, 0}));
  EXPECT_EQ(stick.HandleRect()->anchoredPosition, (Vec2{0, 0}));
  EXPECT_EQ(stick.HandleRect()->Owner().Get<t2::engine::Image>()->color, SkillJoystick::DisableColor);
  // The finger never left, yet moving it must not start the hold again.
  Drag(c + Vec2{0, 150});
  EXPECT_FALSE(stick.PointerDown());
  Lift();
}

TEST_F(JoystickTest, SkillChargeFillsOverTheCooldown) {
  auto& stick = Make<SkillJoystick>(0.2f);
  stick.Init({}, 4, false);
  EXPECT_TRUE(stick.FillImage()->Enabled());
  // One second of a 4 s cooldown fills a quarter.
  Seconds(1);
  EXPECT_NEAR(stick.FillImage()->fillAmount, 0.25f, 0.01f);
  // Five seconds in all, past the cooldown; the fill stays at 1.
  Seconds(4);
  EXPECT_FLOAT_EQ(stick.FillImage()->fillAmount, 1);
  // Once the skill is ready, the charge image is switched off.
  stick.SetPer(1, true);
  EXPECT_FALSE(stick.FillImage()->Enabled());
}

TEST_F(JoystickTest, StickOutsideACanvasSaysSo) {
  // Created without a parent, so there is no canvas above it to find.
  Object& o = World().CreateObject("Loose");
  o.Add<t2::engine::RectTransform>();
  o.Add<Joystick>();
  Frame();
  EXPECT_EQ(Logged(Joystick::NO_CANVAS), 1u);
}

TEST_F(JoystickTest, AimLinePointsWhereTheHeldStickPointsTurnedRoundOnSideUp) {
  auto& stick = Make<FixedJoystick>(0.2f);
  Object& unit = World().CreateObject("Tank");
  unit.SetPosition({3, 0.5f, -2});
  Object& guideObj = World().Instantiate(*Res::GetTemplate(Str::JoystickGuide));
  auto* guide = guideObj.Get<JoystickGuide>();
  ASSERT_NE(guide, nullptr);
  // The same guide is set up again for the second side, so the second pass also shows that Set
  // replaces the earlier direction.
  for (bool reverse : {false, true}) {
    guide->Set(unit, reverse);
    guide->Add(stick, 7);
    Frame();
    EXPECT_FALSE(guide->Line()->Enabled());
    Press(CentreOf(stick) + Vec2{0, 150});  // up the screen
    EXPECT_TRUE(guide->Line()->Enabled());
    // The guide takes the unit's x and z but lies just above the ground, not at the unit's height
    // of 0.5.
    EXPECT_EQ(guideObj.Position(), (Vec3{3, 0.01f, -2}));
    ASSERT_EQ(guide->Line()->PositionCount(), 2u);
    // The end point stays 7 straight ahead in the guide's own space; turning the guide aims the
    // line.
    EXPECT_EQ(guide->Line()->positions[1], (Vec3{0, 0, 7}));
    const Vec3 aim = guideObj.Forward();
    EXPECT_NEAR(aim.x, 0, 1e-4);
    EXPECT_NEAR(aim.z, reverse ? -1 : 1, 1e-4) << reverse;
    Lift();
    EXPECT_FALSE(guide->Line()->Enabled());
  }
}

TEST_F(JoystickTest, FiringArcWedgeHasItsEdgesAtHalfTheAngleEitherSide) {
  Object& unit = World().CreateObject("Tank");
  unit.SetPosition({1, 0, 1});
  FireGuide guide;
  guide.InitFireAngle(false, unit, 6, 40);
  Object* arc = guide.GuideObject();
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->Parent(), &unit);
  EXPECT_FALSE(arc->Find("Left")->ActiveSelf());
  guide.Show(true);
  EXPECT_TRUE(arc->Find("Right")->ActiveSelf());
  // Half of 40 degrees to the left is -20, which reads back as 340.
  EXPECT_NEAR(arc->Find("Left/Enable")->LocalEulerAngles().y, 340, 1e-3);
  EXPECT_NEAR(arc->Find("Right/Disable")->LocalEulerAngles().y, 20, 1e-3);
  EXPECT_EQ(arc->Find("Left/Enable")->Get<t2::engine::LineRenderer>()->positions[1], (Vec3{0, 0, 6}));
  // Disabling swaps the Enable lines for the Disable ones; the arc itself stays shown.
  guide.SetEnable(false);
  EXPECT_FALSE(arc->Find("Left/Enable")->ActiveSelf());
  EXPECT_TRUE(arc->Find("Right/Disable")->ActiveSelf());
}

TEST_F(JoystickTest, ThrowCircleLandsByDragBeyondTheDeadZone) {
  auto& stick = Make<FixedJoystick>(0.5f);
  Object& unit = World().CreateObject("Tank");
  unit.SetPosition({2, 0, 2});
  FireGuide along, facing;
  along.InitThrowCircleByJoystick(true, unit, stick, 1.5f, 10, false);
  facing.InitThrowCircleByTransform(false, unit, stick, 2, 10);
  EXPECT_EQ(along.GuideObject()->Find("Enabled")->LocalScale(), (Vec3{1.5f, 1.5f, 1}));
  const Vec2 c = CentreOf(stick);
  // Exactly at the dead zone (a drag there reads as none, so set it): shown on the unit.
  stick.Hold({1, 0}, 0.5f);
  along.Show(true);
  EXPECT_TRUE(along.GuideObject()->ActiveSelf());
  EXPECT_EQ(along.GuideObject()->Position(), unit.Position());
  // (1.25 - 0.5) / (2 - 0.5) is 0.5, and half of the range of 10 is 5, so a unit at 2 gets its
  // circle at 7.
  Press(c + Vec2{125, 0});  // 1.25 radii: halfway from the dead zone to the longest drag
  along.Show(true);
  facing.Show(true);
  EXPECT_NEAR(along.GuideObject()->Position().x, 7, 1e-4);
  // This circle takes only the distance from the stick and lies ahead of the unit, on z, though
  // the drag is along x.
  EXPECT_NEAR(facing.GuideObject()->Position().z, 7, 1e-4);
  along.Show(false);
  EXPECT_FALSE(along.GuideObject()->ActiveSelf());
  Lift();
  // Inside the dead zone: hidden although asked.
  Press(c + Vec2{30, 0});
  along.Show(true);
  EXPECT_FALSE(along.GuideObject()->ActiveSelf());
  Lift();
}

TEST_F(JoystickTest, ThrowDistanceStaysFiniteWhenTheDeadZoneReachesTheLongestDrag) {
  auto& stick = Make<FixedJoystick>(2.5f);
  // The dead zone of 2.5 lies beyond the longest drag of 2, so the usual span, 2 - 2.5, is
  // negative, and it would be zero if the two were equal. The distance must still land between 0
  // and the range.
  stick.Hold({1, 0}, 2);
  const float d = ThrowCircle::Distance(stick, 10);
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_GE(d, 0);
  EXPECT_LE(d, 10);
}

}  // namespace
