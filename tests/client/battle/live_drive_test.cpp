// The own vehicle driven by touches on the scene's sticks against the in-process server, on
// either side: the server moves it the way the stick points (turned round on side UP), the client
// drives it, the camera follows and slides toward a held aim, and the aim line points where the
// fire stick points.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "battle_fixture.h"
#include "client/battle/aim_guides.h"
#include "client/battle/io_camera.h"
#include "client/battle/joystick.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/units/base_unit.h"

namespace t2::test {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int MOVE_FINGER = 1;
constexpr int AIM_FINGER = 2;

class LiveDriveTest : public BattleTest {
 protected:
  // Single play with the player's nation on `side` (1 DOWN, 2 UP).
  void StartOn(uint8_t side) {
    zorvo::GameMission mission = QuietMission();
    if (side == 2) std::swap(mission.downNations, mission.upNations);
    StartLocal(mission);
    ASSERT_TRUE(ReachFirstSnapshot()) << LogText();
    ASSERT_TRUE(StepUntil([&] { return Session()->MyUnit() != nullptr; }, 60)) << LogText();
    ASSERT_EQ(Session()->MySide(), side);
  }
  static Vec2 CentreOf(const Joystick& s) { return *s.BackgroundRect()->PivotScreenPoint(); }
  static float Radius(const Joystick& s) { return s.BackgroundRect()->Size().x / 2; }
  // The own unit as the server holds it, in map units.
  Vec2 ServerPos() const {
    const GameLogic* game = GameLoop::Instance().FindGame(MatchInfo::GAME_ID_LOCAL);
    const BaseUnit* unit = game ? game->GetUnitById(Session()->MyId()) : nullptr;
    return unit ? Vec2{static_cast<float>(unit->Pos()._x), static_cast<float>(unit->Pos()._y)} : Vec2{};
  }
  Vec3 VehiclePos() const { return Session()->MyUnit()->Owner().Position(); }
  static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

TEST_F(LiveDriveTest, SticksDriveTheOwnVehicleAndTheCameraAndAimLineFollowOnEitherSide) {
  for (uint8_t side : {uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(side == 1 ? "side DOWN" : "side UP");
    StartOn(side);
    auto& input = World().GetInput();
    Joystick* move = Session()->LeftJoystick();
    Joystick* fire = Session()->RightJoystick();
    IoCamera2* camera = IoCamera2::Instance();
    ASSERT_TRUE(move && fire && camera);
    // On side UP the world is seen turned round, so screen right is map -x.
    const float turn = side == 1 ? 1.0f : -1.0f;

    // The move stick held 1.5 radii from where the finger came down; the spawn point may face
    // a tree or the map's edge, so the first way that is clear counts.
    const Vec2 ways[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    bool drove = false;
    for (const Vec2 way : ways) {
      const Vec2 down = CentreOf(*move) + Vec2{20, 10};
      input.PressTouch(MOVE_FINGER, down);
      Step();
      input.MoveTouch(MOVE_FINGER, down + way * (1.5f * Radius(*move)));
      StepSeconds(1.5);  // the hull turns from where it stood toward the stick
      EXPECT_TRUE(move->PointerDown());
      EXPECT_NEAR(Vec2::Distance(move->Direction(), way), 0, 1e-4);
      EXPECT_FLOAT_EQ(move->magnitude2(), 1.5f);
      const Vec2 serverFrom = ServerPos();
      const Vec3 clientFrom = VehiclePos();
      StepSeconds(1);
      const Vec2 served = ServerPos() - serverFrom;
      const Vec3 driven = VehiclePos() - clientFrom;
      // The rig stands on the moving vehicle, turned round on side UP.
      EXPECT_LT(Vec3::Distance(Flat(camera->Owner().Position()), Flat(VehiclePos())), 0.05f);
      EXPECT_NEAR(std::fabs(camera->Owner().EulerAngles().y), side == 1 ? 0 : 180, 1e-2);
      input.ReleaseTouch(MOVE_FINGER);
      StepSeconds(1);
      if (served.Magnitude() < 150) continue;  // blocked: try the next way
      // Map and world directions of the stick, turned round on side UP.
      const Vec2 mapWay = way * turn;
      EXPECT_GT(Vec2::Dot(served.Normalized(), mapWay), 0.98f) << "the server moved it " << served.x << "," << served.y;
      EXPECT_GT(driven.Magnitude(), 1.5f);
      EXPECT_GT(Vec3::Dot(Flat(driven).Normalized(), Vec3{mapWay.x, 0, mapWay.y}), 0.98f)
          << "the client drove it " << driven.x << "," << driven.z;
      drove = true;
      break;
    }
    EXPECT_TRUE(drove) << "blocked every way";

    // The fire stick held 1.5 radii up the screen: map +y on side DOWN, map -y on side UP.
    input.PressTouch(AIM_FINGER, CentreOf(*fire) + Vec2{0, 1.5f * Radius(*fire)});
    StepSeconds(2);
    ASSERT_TRUE(fire->PointerDown());
    const Vec3 aim{0, 0, turn};
    const Vec3 slide = Flat(camera->SlidePart()->Position() - camera->TiltPart()->Position());
    EXPECT_GT(slide.Magnitude(), 0.5f) << "the camera slid " << slide.x << "," << slide.z;
    EXPECT_GT(Vec3::Dot(slide.Normalized(), aim), 0.99f) << slide.x << "," << slide.z;
    EXPECT_LT(Vec3::Distance(Flat(camera->Owner().Position()), Flat(VehiclePos())), 0.05f);

    JoystickGuide* guide = nullptr;
    for (JoystickGuide* g : World().FindComponents<JoystickGuide>()) guide = g;
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->Line(), nullptr);
    EXPECT_TRUE(guide->Line()->Enabled());
    ASSERT_EQ(guide->Line()->PositionCount(), 2u);
    EXPECT_GT(guide->Line()->positions[1].z, 1);  // the main weapon's range ahead
    const Vec3 along = Flat(guide->Owner().Forward());
    EXPECT_GT(Vec3::Dot(along.Normalized(), aim), 0.999f) << along.x << "," << along.z;
    EXPECT_LT(Vec3::Distance(Flat(guide->Owner().Position()), Flat(VehiclePos())), 0.05f);

    // Let go: the line hides and the camera comes back over the vehicle.
    input.ReleaseTouch(AIM_FINGER);
    StepSeconds(4);
    EXPECT_FALSE(guide->Line()->Enabled());
    EXPECT_LT(Flat(camera->SlidePart()->Position() - camera->TiltPart()->Position()).Magnitude(), 0.05f);
    Restart();
  }
}

}  // namespace
}  // namespace t2::test
