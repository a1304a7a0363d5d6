// The two cameras and the terrain painter.
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/terrain.h"
#include "tools/map_editor/map_editor_fixture.h"
#include "tools/map_editor/map_tool_camera.h"
#include "tools/map_editor/map_tool_terrain.h"
#include "tools/map_editor/my_camera.h"
#include "tools/map_editor/my_perlin.h"

namespace t2::test {
namespace {

using engine::Input;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using zorvo::UID;

// Runs against the editor world of MapEditorTest, whose camera is looked up by name on each use.
class EditorCameraTest : public MapEditorTest {
 protected:
  static Object& Cam() { return *World().FindRoot("Main Camera"); }
  void Hold(const char* key, int frames) {
    World().GetInput().PressKey(key);
    Step(frames);
    World().GetInput().ReleaseKey(key);
    // One more frame lets the camera see the key released before the caller presses another.
    Step();
  }
};

TEST_F(EditorCameraTest, ZoomStopsAtItsBoundsAndPanTakesOneDirectionAFrame) {
  auto* cam = Cam().Get<engine::Camera>();
  // Starts just below the upper bound, so the first steps would overshoot it and the size must be
  // cut to exactly 30. The minus key raises the size and the equals key lowers it, down to 10.
  cam->orthographicSize = 29.9f;
  Hold(Input::KEY_MINUS, 5);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 30);
  Hold(Input::KEY_EQUALS, 100);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 10);
  const Vec3 start = Cam().Position();
  World().GetInput().PressKey(Input::KEY_UP);
  World().GetInput().PressKey(Input::KEY_RIGHT);
  Step(3);
  // With both keys held, only up counts: three frames move the camera by 3 along z and x stays
  // put.
  EXPECT_NEAR(Cam().Position().z - start.z, 3, 1e-4);
  EXPECT_NEAR(Cam().Position().x - start.x, 0, 1e-4);
  World().GetInput().ReleaseKey(Input::KEY_RIGHT);
  World().GetInput().PressKey(Input::KEY_TAB);  // landscape: up moves -x
  Step();
  World().GetInput().ReleaseKey(Input::KEY_TAB);
  // Up stays held during the frame that switches to landscape, so the start is read after that
  // frame. Only the two frames that follow are measured, which gives -2 along x.
  const Vec3 turned = Cam().Position();
  Step(2);
  EXPECT_TRUE(Cam().Get<MapToolCamera>()->Landscape());
  EXPECT_NEAR(Cam().Position().x - turned.x, -2, 1e-4);
  EXPECT_NEAR(Cam().EulerAngles().x, 90, 1e-3);
  // Compared as an angle difference because a yaw of -90 may also be read back as 270.
  EXPECT_NEAR(engine::DeltaAngle(Cam().EulerAngles().y, -90), 0, 1e-3);
}

class PainterTest : public MapEditorTest {
 protected:
  static MapToolTerrain& Painter() { return *MapToolTerrain::Instance(); }
};

// The tree at (150, 250) stands on the tile from (100, 200) to (200, 300), whose four corners get
// 100. The points next to them get 50, but not the four outer diagonal ones such as 0_100, so 16 -
// 4 = 12 entries remain.
TEST_F(PainterTest, ATreeMarksTheCornersOfItsTileAndTheRingAround) {
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Tree01), t2::Vector(150, 250));
  Painter().SetPerMap();
  const auto& m = Painter().PerMap();
  for (const char* k : {"100_200", "100_300", "200_200", "200_300"}) EXPECT_EQ(m.at(k), 100) << k;
  for (const char* k : {"0_200", "0_300", "300_200", "300_300", "100_100", "200_100", "100_400", "200_400"})
    EXPECT_EQ(m.at(k), 50) << k;
  EXPECT_EQ(m.size(), 12u);
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Tree02), t2::Vector(250, 250));
  Painter().SetPerMap();
  // 300_200 was at 50 as a neighbour of the first tree and is now a corner of the second one's
  // tile. The higher weight wins; the two are not added up.
  EXPECT_EQ(Painter().PerMap().at("300_200"), 100);
}

TEST_F(PainterTest, RocksAndBuildingsLeaveTheTexturingAlone) {
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Rock01), t2::Vector(150, 250));
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Building01), t2::Vector(-150, 250));
  Painter().SetPerMap();
  EXPECT_TRUE(Painter().PerMap().empty());
}

// The arguments are row, then column. On a 50 by 50 map, index 25 is the middle and a step is 100
// units: column 26 gives x = 100 and row 27 gives y = 200.
TEST_F(PainterTest, AGroundAreaWinsNextToATreeAndASeaAreaIsPassedOver) {
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Tree01), t2::Vector(150, 250));
  Painter().SetPerMap();
  // Texel (row 27, column 26) stands for map (100, 200), a corner of the tree's tile.
  auto first = Painter().GetAlphaInfoList(27, 26, 50, 50);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]._texture01, Painter()._textureObstacle01);
  // Area corners are in steps of 100 units and may come larger first. The point (1, 2) lies inside
  // this sea area, yet the tree's texture stays.
  Painter()._alphaAreaInfoList = {{5, 5, -5, -5, AlphaAreaInfo::TYPE::SEA}};
  EXPECT_EQ(Painter().GetAlphaInfoList(27, 26, 50, 50)[0]._texture01, Painter()._textureObstacle01);
  // Also covers (1, 2). It takes effect although the sea area stands before it in the list, so a
  // skipped area must not end the search.
  Painter()._alphaAreaInfoList.push_back({3, 3, 0, 0, AlphaAreaInfo::TYPE::GROUND});  // normalised to 0..3
  const auto ground = Painter().GetAlphaInfoList(27, 26, 50, 50);
  ASSERT_EQ(ground.size(), 1u);
  EXPECT_EQ(ground[0]._texture01, Painter()._textureGround01);
  // Half weight one tile out: obstacle pair then ground pair.
  Painter()._alphaAreaInfoList.clear();
  // Key 300_200 holds 50, which becomes a share of 0.5, so a second entry is needed to fill up
  // with ground. A full weight of 100 needs only one entry, as in the first check.
  const auto half = Painter().GetAlphaInfoList(27, 28, 50, 50);  // map (300, 200)
  ASSERT_EQ(half.size(), 2u);
  EXPECT_FLOAT_EQ(half[0]._per, 0.5f);
  EXPECT_EQ(half[1]._texture01, Painter()._textureGround01);
}

// The sum alone does not tell which layers were used, so the share of layers 2 and 3 is added up
// as well. As one texel holds at most 1 in all, a total above 1 needs obstacle texture on more
// than one.
TEST_F(PainterTest, PaintingWritesEveryTexelWithWeightsSummingToOne) {
  Manager()->RandomGenerate("Trees");
  ASSERT_EQ(Play("paint\n"), "");
  const engine::Terrain* t = World().FindRoot("EditorTerrain")->Get<engine::Terrain>();
  float obstacleWeight = 0;
  for (int y = 0; y < t->AlphamapHeight(); ++y)
    for (int x = 0; x < t->AlphamapWidth(); ++x) {
      float sum = 0;
      for (int l = 0; l < t->Layers(); ++l) sum += t->Weight(x, y, l);
      EXPECT_NEAR(sum, 1, 1e-5);
      obstacleWeight += t->Weight(x, y, 2) + t->Weight(x, y, 3);
    }
  EXPECT_GT(obstacleWeight, 1);
}

// The value is stretched around 0.5 and cut to 0..1: 0.3 becomes (0.3 - 0.5) * 2 + 0.5 = 0.1,
// while 0.8 would reach 1.1 and is cut to 1. Get must return the same value for the same
// arguments.
TEST(MyPerlinTest, AmplifyRaisesTheContrastAroundTheMiddle) {
  EXPECT_FLOAT_EQ(MyPerlin::Amplify(0.8f, 2), 1);
  EXPECT_NEAR(MyPerlin::Amplify(0.3f, 2), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(MyPerlin::Amplify(1.3f, 1), 1);
  const float a = MyPerlin::Get(5000, 5000, 150, 250, 10, 88636, 42082, 1);
  EXPECT_EQ(a, MyPerlin::Get(5000, 5000, 150, 250, 10, 88636, 42082, 1));
  EXPECT_TRUE(a >= 0 && a <= 1);
}

// Builds the hierarchy that MyCamera moves: the rig carries position and yaw, the Tilt child the
// pitch, and the camera below it the zoom as a negative local z. The children are in place before
// MyCamera is added and the first frame runs.
class TouchCameraTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    rig_ = &World().CreateObject("Rig");
    Object& tilt = World().CreateObject("Tilt", rig_);
    tilt.SetLocalEulerAngles({45, 0, 0});
    camObj_ = &World().CreateObject("Camera", &tilt);
    camObj_->SetLocalPosition({0, 0, -50});
    camObj_->Add<engine::Camera>();
    cam_ = &rig_->Add<MyCamera>();
    Frame();
  }
  void Touch(int id, Vec2 p, bool press) {
    if (press) World().GetInput().PressTouch(id, p);
    else World().GetInput().MoveTouch(id, p);
  }
  Object* rig_ = nullptr;
  Object* camObj_ = nullptr;
  MyCamera* cam_ = nullptr;
};

TEST_F(TouchCameraTest, OneFingerScrollsOnlyPastFivePercentOfTheHeightThenWithEveryMove) {
  const float h = World().ScreenSize().y;
  Touch(1, {500, 500}, true);
  Frame();
  Touch(1, {500, 500 + h * 0.04f}, false);
  Frame();
  EXPECT_FALSE(cam_->Scrolling());
  EXPECT_EQ(rig_->Position(), Vec3());
  Touch(1, {500, 500 + h * 0.06f}, false);
  Frame();
  EXPECT_TRUE(cam_->Scrolling());
  const Vec3 after = rig_->Position();
  EXPECT_LT(after.z, 0);  // the finger moved up: the rig moves back
  // This move is only half a percent of the height, far below the starting threshold, but the
  // scroll has already begun and now follows each move.
  Touch(1, {500, 500 + h * 0.065f}, false);
  Frame();
  EXPECT_LT(rig_->Position().z, after.z);
}

TEST_F(TouchCameraTest, APinchBelowTheMinimumZoomIsDroppedAndTurnsFollowTheFingers) {
  Touch(1, {400, 500}, true);
  Touch(2, {600, 500}, true);
  Frame();
  Touch(1, {0, 500}, false);  // spread by 1200 px: |z| would fall below 20
  Touch(2, {1400, 500}, false);
  Frame();
  EXPECT_FLOAT_EQ(camObj_->LocalPosition().z, -50);
  // The fingers go from 1400 to 1200 px apart, which zooms out. Against the 200 px of the first
  // touch it would be a spread and zoom in, so the finger positions must be taken over even in a
  // frame whose zoom is dropped.
  Touch(1, {100, 500}, false);  // a small pinch inside the bounds is taken
  Touch(2, {1300, 500}, false);
  Frame();
  EXPECT_LT(camObj_->LocalPosition().z, -50);
  // Turning the finger pair turns the rig.
  Touch(1, {100, 300}, false);
  Touch(2, {1300, 700}, false);
  Frame();
  const float yaw = rig_->EulerAngles().y;
  EXPECT_NE(yaw, 0);
  // The first vector counts as left when it lies counterclockwise of the second.
  EXPECT_TRUE(MyCamera::CheckLeft({1, 1}, {1, 0}));
  EXPECT_FALSE(MyCamera::CheckLeft({1, -1}, {1, 0}));
}

TEST_F(TouchCameraTest, PositionAndTiltStayInTheirBounds) {
  rig_->SetPosition({500, 0, -500});
  Touch(1, {500, 500}, true);
  Frame();
  EXPECT_FLOAT_EQ(rig_->Position().x, 100);
  EXPECT_FLOAT_EQ(rig_->Position().z, -100);
  // Ends the one-finger touch, so the three-finger gesture below starts with no older touch in
  // play.
  World().GetInput().ReleaseTouch(1);
  Frame();
  Frame();
  for (int id = 1; id <= 3; ++id) Touch(id, {400.0f + id * 50, 500}, true);
  Frame();
  // The tilt starts at 45 degrees. This move pushes it towards the upper bound of 90, and the next
  // one, 2900 px the other way, far past the lower bound of 10.
  for (int id = 1; id <= 3; ++id) Touch(id, {400.0f + id * 50, 100}, false);  // fingers down the screen: tilt up
  Frame();
  EXPECT_LE(rig_->Find("Tilt")->LocalEulerAngles().x, 90.01f);
  for (int id = 1; id <= 3; ++id) Touch(id, {400.0f + id * 50, 3000}, false);
  Frame();
  EXPECT_NEAR(rig_->Find("Tilt")->LocalEulerAngles().x, 10, 0.01);
}

}  // namespace
}  // namespace t2::test
