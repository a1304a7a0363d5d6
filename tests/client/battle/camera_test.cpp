// The battle camera rig, the shake, the edge arrow and the drawn circle, read back from the
// camera, its transforms, the arrow's rectangle and the line renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/battle/camera_shake.h"
#include "client/battle/circle_draw.h"
#include "client/battle/io_camera.h"
#include "client/battle/off_screen_indicator.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/client_driver.h"
#include "platform/engine/ui.h"
#include "platform/engine/camera.h"
#include "platform/engine/renderers.h"

using t2::engine::Object;
using t2::engine::Vec3;

namespace {

// Builds a camera rig and runs one frame before a test starts, then drives the rig by simulated
// time and compares what it reads with worked numbers. Shakes and field of view runs are started
// once and carry on over the following frames, while a look has to be given again before each
// frame or the camera drifts back. Pixel expectations assume a 1920 by 1080 screen, so its centre
// is 960, 540. The arrow arithmetic is checked on bare numbers first, then through an indicator on
// a canvas.
class CameraTest : public t2::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    rig_ = &IoCamera2::BuildRig();
    Frame();
  }
  // Looks the component up by path on every call instead of keeping a pointer, so it still finds
  // the right one after a test has destroyed the rig and built another. The path must match the
  // hierarchy that BuildRig makes.
  CameraShake& Shake() { return *Find("CameraRig/Tilt/Parent/Main Camera")->Get<CameraShake>(); }
  IoCamera2* rig_ = nullptr;
};

TEST_F(CameraTest, RigStartsAtFieldOfViewThirtyLookingDownAtItsCentre) {
  ASSERT_NE(rig_->Cam(), nullptr);
  EXPECT_EQ(t2::engine::Camera::Main(), rig_->Cam());
  EXPECT_FLOAT_EQ(rig_->Cam()->fieldOfView, 30);
  const Vec3 s = rig_->Cam()->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 960, 0.5);
  EXPECT_NEAR(s.y, 540, 0.5);
  EXPECT_TRUE(CameraShake::CheckInScreen({0, 0, 0}));
}

// A refused shake must leave the count at 0, so both refused points come before the accepted one.
// No frame runs in between, which means the 2 read at the end is the full count of a tiny shake.
TEST_F(CameraTest, ShakesOnlyForPointsOnScreen) {
  Shake().Shake({500, 0, 0});
  EXPECT_EQ(Shake().ShakesLeft(), 0);
  Shake().Shake({0, 0, -60});  // behind the camera
  EXPECT_FALSE(CameraShake::CheckInScreen({0, 0, -60}));
  EXPECT_EQ(Shake().ShakesLeft(), 0);
  Shake().ShakeTiny({0, 0, 0});
  EXPECT_EQ(Shake().ShakesLeft(), 2);
  EXPECT_FLOAT_EQ(Shake().ShakeDistance(), 0.1f);
}

TEST_F(CameraTest, BigShakeDuringASmallOneRestartsAtFullAmplitudeWithTenCycles) {
  Shake().ShakeSmall({0, 0, 0});
  Seconds(0.2);
  EXPECT_EQ(Shake().ShakesLeft(), 5);
  EXPECT_FLOAT_EQ(Shake().ShakeDistance(), 0.3f);
  Shake().Shake({0, 0, 0});
  // Ten, not 15, shows that the five cycles still left of the small shake are replaced and not
  // added to.
  EXPECT_EQ(Shake().ShakesLeft(), 10);
  EXPECT_FLOAT_EQ(Shake().ShakeDistance(), 0.8f);
}

TEST_F(CameraTest, ShakeSwingsAboutTheRememberedLocalXAndReturnsThere) {
  World().Destroy(&rig_->Owner());
  Frame();
  rig_ = &IoCamera2::BuildRig();
  Object* cam = Find("CameraRig/Tilt/Parent/Main Camera");
  // The camera is moved before the new rig's first frame, so x = 0.5 is already in place when the
  // shake component first runs. The rig from SetUp has had its first frame, which is why it is
  // replaced.
  cam->SetLocalPosition({0.5f, 0.2f, -22});
  Frame();
  Shake().Shake({0, 0, 0});
  float lo = 10, hi = -10;
  for (int i = 0; i < 200; ++i) {
    Frame();
    lo = std::min(lo, cam->LocalPosition().x);
    hi = std::max(hi, cam->LocalPosition().x);
    EXPECT_FLOAT_EQ(cam->LocalPosition().y, 0.2f);
  }
  // An amplitude of 0.8 about 0.5 allows x from -0.3 to 1.3. Reading once a frame can miss the
  // peak, so a swing of more than 0.5 to either side is enough, while the upper limit stays
  // strict.
  EXPECT_LT(lo, 0.5f - 0.5f);
  EXPECT_GT(hi, 0.5f + 0.5f);
  EXPECT_LE(hi, 0.5f + 0.8f + 1e-4f);
  EXPECT_EQ(Shake().ShakesLeft(), 0);
  EXPECT_FLOAT_EQ(cam->LocalPosition().x, 0.5f);
}

TEST_F(CameraTest, LookAheadDistanceByAimLength) {
  // The slide is a share of the aim length that grows in steps: nothing up to 4.09, a quarter at
  // 4.5 (1.125), 0.4 at 5.5 (2.2) and half from 8 on (4, then 6 at 12).
  const struct {
    float dist, ahead;
  } cases[] = {{0, 0}, {4, 0}, {4.09f, 0}, {4.5f, 1.125f}, {5.5f, 2.2f}, {8, 4}, {12, 6}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(IoCamera2::LookDistance(c.dist), c.ahead) << c.dist;
}

TEST_F(CameraTest, FollowsTheUnitAndSlidesTowardTheAimInWorldTermsOnEitherSide) {
  Object& unit = World().CreateObject("Unit");
  unit.SetPosition({10, 0, 5});
  for (bool reverse : {false, true}) {
    rig_->Init(unit, reverse, true, false);
    for (int i = 0; i < 600; ++i) {
      rig_->Look(0, 4);  // too short to slide
      Frame();
    }
    EXPECT_EQ(rig_->Owner().Position(), unit.Position());
    EXPECT_NEAR(Vec3::Distance(rig_->SlidePart()->Position(), rig_->TiltPart()->Position()), 0, 1e-3) << reverse;
    EXPECT_NEAR(std::fabs(rig_->Owner().EulerAngles().y - (reverse ? 180 : 0)), 0, 1e-3);
    for (int i = 0; i < 600; ++i) {
      rig_->Look(90, 8);  // toward +z
      Frame();
    }
    // Taken as a difference of world positions, so one expectation serves both sides. With the rig
    // turned by 180 degrees, a slide applied in the rig's own axes would give z = -4. The 4 is
    // LookDistance(8), reached after 600 frames of easing.
    const Vec3 slide = rig_->SlidePart()->Position() - rig_->TiltPart()->Position();
    EXPECT_NEAR(slide.x, 0, 1e-2) << reverse;
    EXPECT_NEAR(slide.z, 4, 1e-2) << reverse;
    // Without a look the camera comes back to the centre.
    Seconds(10);
    EXPECT_NEAR(Vec3::Distance(rig_->SlidePart()->Position(), rig_->TiltPart()->Position()), 0, 1e-2);
  }
}

TEST_F(CameraTest, CameraOfAGoneUnitStaysWhereItWas) {
  Object& unit = World().CreateObject("Unit");
  unit.SetPosition({3, 0, 3});
  rig_->Init(unit, false, true, false);
  Frame();
  World().Destroy(&unit);
  // Two frames run after the unit is gone, so the rig has to hold its last position and not merely
  // keep it for one update.
  Frame();
  Frame();
  EXPECT_EQ(rig_->Owner().Position(), (Vec3{3, 0, 3}));
}

TEST_F(CameraTest, FieldOfViewEasesOverHalfASecond) {
  auto* cam = rig_->Cam();
  rig_->SetFov(40);
  Seconds(0.25);
  EXPECT_NEAR(cam->fieldOfView, 35, 0.4);
  Seconds(0.125);
  // Smoothstep at three quarters of the run: s = 1.6875 - 0.84375 = 0.84375, so about 38.44
  // degrees. A linear run would be at 37.5, outside the 0.4 tolerance.
  const float t = 0.75f, s = 3 * t * t - 2 * t * t * t;
  EXPECT_NEAR(cam->fieldOfView, 30 + 10 * s, 0.4);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
}

TEST_F(CameraTest, NewFieldOfViewRunReplacesTheOneInProgressFromTheValueInEffect) {
  auto* cam = rig_->Cam();
  rig_->SetFov(40);
  Seconds(0.25);
  const float mid = cam->fieldOfView;
  rig_->SetFov(30);
  // One task right after the second call means the first run was cancelled at once. Were it still
  // alive, it would pull the value up towards 40 and break the limit checked in the loop.
  EXPECT_EQ(rig_->RunningTasks(), 1u);
  Frame();
  EXPECT_LE(cam->fieldOfView, mid);
  for (int i = 0; i < 60; ++i) {
    Frame();
    EXPECT_LE(cam->fieldOfView, mid + 1e-4f);  // the first run never writes again
  }
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
}

TEST_F(CameraTest, ArrowForATargetStraightRightSitsOnTheRightBoundWithAngleZero) {
  Vec3 p{5000, 540, 10};
  // Starts at a wrong value so that a call which leaves the angle unwritten fails.
  float angle = 1;
  OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, {960, 540, 0}, {864, 486, 0});
  EXPECT_FLOAT_EQ(p.x, 960 + 864);
  EXPECT_FLOAT_EQ(p.y, 540);
  EXPECT_FLOAT_EQ(angle, 0);
  // Above the corner's diagonal the top bound holds; behind the camera the point is mirrored.
  p = {960 + 100, 540 + 1000, 10};
  // The offset from the centre is 100 across and 1000 up. Height is cut to the bound of 486, and
  // the same slope of ten then gives 48.6 across.
  OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, {960, 540, 0}, {864, 486, 0});
  EXPECT_FLOAT_EQ(p.y, 540 + 486);
  EXPECT_NEAR(p.x, 960 + 48.6f, 1e-2);
  // A negative z means behind the camera. The point lies 3000 to the right, but mirroring through
  // the centre puts the arrow on the left bound, at 96.
  p = {960 + 3000, 540, -10};
  OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, {960, 540, 0}, {864, 486, 0});
  EXPECT_FLOAT_EQ(p.x, 960 - 864);
  EXPECT_TRUE(OffScreenIndicatorCore::IsTargetVisible({10, 10, 1}));
  EXPECT_FALSE(OffScreenIndicatorCore::IsTargetVisible({0, 10, 1}));
  EXPECT_FALSE(OffScreenIndicatorCore::IsTargetVisible({10, 10, -1}));
}

TEST_F(CameraTest, IndicatorOfAnOffScreenBunkerPointsFromTheEdgeWithItsNameBelow) {
  Res::Load();
  Object& canvas = World().CreateObject("Canvas");
  canvas.Add<t2::engine::Canvas>();
  canvas.Add<t2::engine::RectTransform>();
  // Gives the canvas a child beforehand, so that sibling index 0 below proves the indicator goes
  // in ahead of what is already there.
  World().CreateObject("Hud", &canvas).Add<t2::engine::RectTransform>();
  Object& bunker = World().CreateObject("Bunker");
  Object& copy = World().Instantiate(*Res::GetTemplate(Str::OffScreenIndicator));
  auto* indicator = copy.Get<OffScreenIndicator>();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(copy.Parent(), &canvas);
  EXPECT_EQ(copy.SiblingIndex(), 0);
  indicator->Init(bunker, false, {0, 0, 1, 1}, "Bunker");
  Object* arrow = copy.Find("Arrow");
  Object* name = copy.Find("Name");
  // In view: both hidden.
  indicator->Follow();
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_FALSE(name->ActiveSelf());
  // Far to the right on the centre line of the screen.
  bunker.SetPosition(rig_->Cam()->ScreenToWorldPoint({5000, 540, 30}));
  indicator->Follow();
  ASSERT_TRUE(arrow->ActiveSelf());
  const auto at = arrow->Get<t2::engine::RectTransform>()->PivotScreenPoint();
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 960 + 864, 0.5);
  EXPECT_NEAR(at->y, 540, 0.5);
  EXPECT_NEAR(arrow->Get<t2::engine::RectTransform>()->screenRotation, 0, 1e-3);
  const auto below = name->Get<t2::engine::RectTransform>()->PivotScreenPoint();
  // The name hangs 50.5 pixels below the arrow's own point, not below the centre of the screen.
  EXPECT_NEAR(below->y, 540 - 50.5, 0.5);
  EXPECT_EQ(name->Get<t2::engine::Text>()->text, "Bunker");
  EXPECT_EQ(arrow->Get<t2::engine::Image>()->color, (t2::engine::Color{0, 0, 1, 1}));
  // Straight above: a quarter turn, on the top bound.
  bunker.SetPosition(rig_->Cam()->ScreenToWorldPoint({960, 4000, 30}));
  indicator->Follow();
  EXPECT_NEAR(arrow->Get<t2::engine::RectTransform>()->screenRotation, 90, 1e-2);
  EXPECT_NEAR(arrow->Get<t2::engine::RectTransform>()->PivotScreenPoint()->y, 540 + 486, 0.5);
}

TEST_F(CameraTest, CircleDrawPlacesSixHundredTwentyNinePointsOnItsRadius) {
  Object& o = World().CreateObject("Circle");
  o.SetPosition({2, 1, -3});
  auto& circle = o.Add<CircleDraw>();
  Frame();
  EXPECT_EQ(circle.Size(), 629);
  const auto* line = o.Get<t2::engine::LineRenderer>();
  ASSERT_EQ(line->PositionCount(), 629u);
  EXPECT_EQ(line->material, CircleDraw::SHADER);
  EXPECT_FLOAT_EQ(line->startWidth, 0.02f);
  // The first point does not sit at angle zero but at about 0.063 radians, which puts it near x =
  // 4.994, z = -2.812.
  const float first = 2 * t2::engine::kPi * 0.01f;
  EXPECT_NEAR(line->positions[0].x, 2 + 3 * std::cos(first), 1e-4);
  EXPECT_NEAR(line->positions[0].z, -3 + 3 * std::sin(first), 1e-4);
  for (const Vec3& p : line->positions) {
    // The object stands at y = 1, yet the points lie at y = 0: positions are world coordinates
    // that take x and z from the object and ignore its height.
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_NEAR(std::hypot(p.x - 2, p.z + 3), 3, 1e-3);
  }
}

}  // namespace
