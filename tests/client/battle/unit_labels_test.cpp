// Labels over units on the battle scene: colours by own unit, own side and other side, the side
// offset, placement behind the camera, and the badges' arrangement.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_fixture.h"
#include "client/battle/io_camera.h"
#include "client/battle/res.h"
#include "client/battle/rich_name.h"
#include "client/battle/str.h"
#include "client/battle/unit_labels.h"
#include "platform/engine/camera.h"
#include "platform/engine/ui.h"

using t2::engine::Color;
using t2::engine::Object;
using t2::engine::Vec3;
using zorvo::SIDE;

namespace {

// The id the client joins with, so a label given this id belongs to the own unit; the tests use 9
// for somebody else's.
constexpr int MY_ID = 5;

class UnitLabelsTest : public t2::test::BattleTest {
 protected:
  // The battle must be joined before a label is made, as the own id and side decide its colours.
  void SetUp() override {
    BattleTest::SetUp();
    StartScripted();
    JoinAndStart(MY_ID, static_cast<uint8_t>(SIDE::DOWN));
  }
  // Instantiates the named template and returns its T. Nothing is checked for null, so the
  // template must exist and carry T on its top object.
  template <class T>
  T& Copy(const std::string& name) {
    return *World().Instantiate(*Res::GetTemplate(name)).Get<T>();
  }
  static Color HpColour(const Object& label) { return label.Find("Hp")->Get<t2::engine::Image>()->color; }
  // Screen position of the label's pivot, in the same coordinates as WorldToScreenPoint, so the
  // two can be compared directly.
  static t2::engine::Vec2 At(const Object& label) { return *label.Get<t2::engine::RectTransform>()->PivotScreenPoint(); }
  // A bare object with a position and no controller is enough, because id, type, side and level
  // reach the label through Init.
  Object& Unit(Vec3 at) {
    Object& u = World().CreateObject("Unit");
    u.SetPosition(at);
    return u;
  }
};

// The two id 9 cases differ only in side, which separates own side from other side; the first case
// shares its side with the second, so there the id alone must decide.
TEST_F(UnitLabelsTest, ColoursByOwnUnitOwnSideAndOtherSide) {
  const struct {
    int id;
    SIDE side;
    Color view, view2;
  } cases[] = {
      {MY_ID, SIDE::DOWN, UnitView::MyColor, UnitView2::MyColor},
      {9, SIDE::DOWN, UnitView::OurColor, UnitView2::OurColor},
      {9, SIDE::UP, UnitView::OppColor, UnitView2::OppColor},
  };
  Object& unit = Unit({0, 0, 0});
  for (const auto& c : cases) {
    auto& view = Copy<UnitView>(Str::UnitView);
    view.Init(unit, c.id, zorvo::UID::U_Greyhound, "n", c.side, 3);
    auto& view2 = Copy<UnitView2>(Str::UnitView2);
    view2.Init(unit, c.id, zorvo::UID::U_Greyhound, "n", c.side, 3);
    auto& bar = Copy<HpBar>(Str::HpBar);
    bar.Init(unit, c.id, zorvo::UID::U_Greyhound, c.side, 3);
    EXPECT_EQ(HpColour(view.Owner()), c.view) << c.id;
    EXPECT_EQ(HpColour(view2.Owner()), c.view2) << c.id;
    // HpBar has no colours of its own here: it is expected to use those of UnitView2.
    EXPECT_EQ(HpColour(bar.Owner()), c.view2) << c.id;
    EXPECT_EQ(view2.Owner().Find("EngineFireBk/EngineFireIcon")->Get<t2::engine::Image>()->color, c.view2);
    EXPECT_EQ(view.Owner().Parent()->Name(), "Canvas");
    EXPECT_EQ(view2.Me(), c.id == MY_ID);
    EXPECT_EQ(TextOf(*view.Owner().Find("LevelBg/Level")), "3");
  }
  // The last label initialised is an HpBar, and it is the canvas's first child, so labels are put
  // in front of the existing children instead of appended. Earlier children are drawn first and
  // end up underneath.
  EXPECT_EQ(World().FindRoot("Canvas")->Child(0)->Name(), "HpBar(Clone)");  // behind the HUD
}

TEST_F(UnitLabelsTest, LabelsStandOffsetOnZByTheirSideAndFollowTheUnit) {
  auto* cam = IoCamera2::Instance()->Cam();
  ASSERT_NE(cam, nullptr);
  Object& unit = Unit({1, 0, 2});
  const struct {
    SIDE side;
    // World units along z. With the unit at z 2, side UP puts the labels at 3 and 2.7, side DOWN
    // at 1 and 1.3.
    float offset2, offsetBar;
  } cases[] = {{SIDE::UP, 1, 0.7f}, {SIDE::DOWN, -1, -0.7f}};
  for (const auto& c : cases) {
    auto& view2 = Copy<UnitView2>(Str::UnitView2);
    view2.Init(unit, 9, zorvo::UID::U_Greyhound, "n", c.side, 1);
    auto& bar = Copy<HpBar>(Str::HpBar);
    bar.Init(unit, 9, zorvo::UID::U_Greyhound, c.side, 1);
    Step();
    const Vec3 want2 = cam->WorldToScreenPoint(unit.Position() + Vec3{0, 0, c.offset2});
    const Vec3 wantBar = cam->WorldToScreenPoint(unit.Position() + Vec3{0, 0, c.offsetBar});
    EXPECT_NEAR(At(view2.Owner()).x, want2.x, 0.01);
    EXPECT_NEAR(At(view2.Owner()).y, want2.y, 0.01);
    EXPECT_NEAR(At(bar.Owner()).y, wantBar.y, 0.01);
  }
  auto& view = Copy<UnitView>(Str::UnitView);
  view.Init(unit, 9, zorvo::UID::U_Greyhound, "n", SIDE::UP, 1);
  unit.SetPosition({4, 0, 6});
  Step();
  // The unit now stands at z 6 and UnitView on side UP adds 1, the same offset as UnitView2, which
  // gives 7.
  const Vec3 moved = cam->WorldToScreenPoint(Vec3{4, 0, 7});
  EXPECT_NEAR(At(view.Owner()).x, moved.x, 0.01);
  // Gone unit: the label stays where it was.
  World().Destroy(&unit);
  Step();
  Step();
  EXPECT_NEAR(At(view.Owner()).x, moved.x, 0.01);
}

// The bar is initialised once and never told of the switch, so it has to look up the main camera
// again while it follows the unit; a camera kept from Init would fail the second half.
TEST_F(UnitLabelsTest, LabelsFollowWhicheverCameraIsMainNow) {
  Object& unit = Unit({1, 0, 2});
  auto& bar = Copy<HpBar>(Str::HpBar);
  bar.Init(unit, 9, zorvo::UID::U_Greyhound, SIDE::UP, 1);
  Step();
  auto* rigCam = IoCamera2::Instance()->Cam();
  const Vec3 before = rigCam->WorldToScreenPoint(unit.Position() + Vec3{0, 0, 0.7f});
  EXPECT_NEAR(At(bar.Owner()).x, before.x, 0.01);
  // The rig's camera goes off and another main camera looks from elsewhere.
  Object& other = World().CreateObject("Other Camera");
  // The tag is what makes this camera a candidate for main camera.
  other.SetTag(t2::engine::Camera::MAIN_TAG);
  other.SetPosition({6, 20, -10});
  other.SetEulerAngles({60, 0, 0});
  auto& otherCam = other.Add<t2::engine::Camera>();
  otherCam.fieldOfView = 40;
  // Goes off only after the other camera is ready, so the next step finds a main camera.
  rigCam->Owner().SetActive(false);
  Step();
  const Vec3 after = otherCam.WorldToScreenPoint(unit.Position() + Vec3{0, 0, 0.7f});
  // Makes sure the two cameras really disagree; if both gave nearly the same point, a label still
  // using the old one would pass as well.
  ASSERT_GT(std::fabs(after.x - before.x), 10);
  EXPECT_NEAR(At(bar.Owner()).x, after.x, 0.01);
  EXPECT_NEAR(At(bar.Owner()).y, after.y, 0.01);
  // And back when the rig's camera returns and the other one goes.
  rigCam->Owner().SetActive(true);
  // The rig's camera is already back on here, so the scene is not left without a main camera.
  World().Destroy(&other);
  Step();
  EXPECT_NEAR(At(bar.Owner()).x, before.x, 0.01);
}

TEST_F(UnitLabelsTest, ALabelOfAUnitBehindTheCameraGoesOffScreen) {
  const Vec3 camAt = IoCamera2::Instance()->Cam()->Owner().Position();
  // Five units straight back from the camera, against its viewing direction.
  const Vec3 behind = camAt - IoCamera2::Instance()->Cam()->Owner().Forward() * 5;
  const Vec3 s = UnitLabel::ToScreen(behind);
  // A point behind the camera would project mirrored and could land in view, so ToScreen returns a
  // fixed point left of and below the screen instead.
  EXPECT_FLOAT_EQ(s.x, -1920);
  EXPECT_FLOAT_EQ(s.y, -1080);
  Object& unit = Unit(behind);
  auto& bar = Copy<HpBar>(Str::HpBar);
  bar.Init(unit, 9, zorvo::UID::U_Greyhound, SIDE::UP, 1);
  Step();
  EXPECT_LT(At(bar.Owner()).x, 0);
  EXPECT_LT(At(bar.Owner()).y, 0);
}

TEST_F(UnitLabelsTest, EngineFireBadgeTakesTheConcealPlaceWhenShownAlone) {
  Object& unit = Unit({0, 0, 0});
  auto& view2 = Copy<UnitView2>(Str::UnitView2);
  view2.Init(unit, MY_ID, zorvo::UID::U_Greyhound, "<b>me", SIDE::DOWN, 1);
  // The opening "<" is replaced by a look-alike character, so a player's name is shown as typed
  // and not read as a rich text tag; the rest of the name stays unchanged.
  EXPECT_EQ(view2.Owner().Find("Name")->Get<t2::engine::Text>()->text, std::string(RichName::LOOK_ALIKE) + "b>me");
  auto pos = [&](const char* badge) { return view2.Owner().Find(badge)->Get<t2::engine::RectTransform>()->anchoredPosition; };
  // Both home places are read before any badge is switched, while the template's layout is
  // untouched.
  const auto concealHome = pos("ConcealBk");
  const auto fireHome = pos("EngineFireBk");
  // With equal homes every row below would pass without the badge moving.
  ASSERT_NE(concealHome, fireHome);
  const struct {
    bool conceal, fire;
    t2::engine::Vec2 fireAt;
  } cases[] = {{false, false, fireHome}, {true, true, fireHome}, {false, true, concealHome}, {true, false, fireHome}};
  for (const auto& c : cases) {
    view2.ShowConceal(c.conceal);
    view2.ShowEngineFire(c.fire);
    Step();
    EXPECT_EQ(pos("EngineFireBk"), c.fireAt) << c.conceal << c.fire;
    EXPECT_EQ(pos("ConcealBk"), concealHome);
  }
  // The own unit's reload ring shows while the weapon is not ready.
  view2.SetCooldown(0.25f, false);
  EXPECT_TRUE(view2.Owner().Find("CooldownBg/Cooldown")->Get<t2::engine::Image>()->Enabled());
  EXPECT_FLOAT_EQ(view2.Owner().Find("CooldownBg/Cooldown")->Get<t2::engine::Image>()->fillAmount, 0.25f);
  view2.SetCooldown(1, true);
  // Full and ready: the icon inside the ring is switched off again.
  EXPECT_FALSE(view2.Owner().Find("CooldownBg/Icon")->Get<t2::engine::Image>()->Enabled());
}

}  // namespace
