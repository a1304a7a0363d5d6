// The own vehicle's prediction from the move stick: speed gained on the 30 Hz step whatever the
// frame rate (plain, with engine fire, with fast move), backing up past 135 degrees from a stop,
// coasting with the requests still saying "moving", the sandbag skill holding the hull, and walls of
// the local collision map that stop or slide it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/battle/local_tile_map.h"
#include "client/battle/view_common.h"
#include "vehicle_fixture.h"

using t2::engine::Vec3;
using zorvo::ATTACK_TYPE;

namespace {

class VehiclePredictionTest : public t2::test::VehicleTest {};

ioengine::Action SkillAction(ATTACK_TYPE type) { return ioengine::Action(static_cast<uint16_t>(type), 0, 0, 0, 0); }

TEST_F(VehiclePredictionTest, SpeedGainFollowsTheThirtyHertzStepAtEveryFrameRate) {
  struct Case {
    int fps;
    const char* mode;  // "plain", "fire", "fast"
  };
  const Case cases[] = {{30, "plain"}, {60, "plain"}, {144, "plain"}, {30, "fire"}, {60, "fire"},
                        {144, "fire"}, {30, "fast"},  {60, "fast"},  {144, "fast"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps " + c.mode);
    StartVehicle();
    const std::string mode = c.mode;
    if (mode == "fire") SendMe(GameImpl::STATE_BIT_ENGINE_FIRE);
    if (mode == "fast") SendMe(0, {SkillAction(ATTACK_TYPE::SKILL_FASTMOVE)});
    Frames(3);
    TurretVehicleController* v = Vehicle();
    ASSERT_NE(v, nullptr);
    ASSERT_GT(v->Speed(), 0);
    const float factor = mode == "fire" ? 1.0f / 3 : mode == "fast" ? 1.5f : 1.0f;
    const float top = v->Speed() * factor;
    const float gain = top / 10;
    EXPECT_NEAR(v->Accel(), v->Speed() / 10, 1e-6);
    HoldMove(90);  // straight ahead
    float last = 0;
    for (int frame = 1; frame * 1.0 / c.fps <= 0.2 + 1e-9; ++frame) {
      Frame(1.0 / c.fps);
      // At most one step of gain per 1/30 s, however the frames fall.
      const int stepsThisFrame = c.fps >= 30 ? 1 : 2;
      EXPECT_LE(v->CurSpeed() - last, gain * stepsThisFrame + 1e-4f) << "frame " << frame;
      last = v->CurSpeed();
    }
    // Six steps in 0.2 s, give or take the one the clock's microseconds leave for later.
    EXPECT_NEAR(v->CurSpeed(), 6 * gain, gain + 1e-4f);
    Run(0.3, c.fps);
    EXPECT_FLOAT_EQ(v->CurSpeed(), top);
    Run(0.3, c.fps);
    EXPECT_FLOAT_EQ(v->CurSpeed(), top);
    Restart();
  }
}

TEST_F(VehiclePredictionTest, AStickFarBehindTheHullBacksUpFromAStandstill) {
  struct Case {
    float offset;  // degrees between the hull and the stick
    int fps;
    bool reverse;
  };
  for (const Case& c : {Case{150, 60, true}, Case{150, 144, true}, Case{150, 30, true}, Case{120, 60, false},
                        Case{120, 144, false}}) {
    SCOPED_TRACE(std::to_string(c.offset) + " degrees at " + std::to_string(c.fps) + " fps");
    StartVehicle();
    TurretVehicleController* v = Vehicle();
    ASSERT_NE(v, nullptr);
    ASSERT_FLOAT_EQ(HullMapAngle(*v), 90);
    HoldMove(90);
    Run(0.5, c.fps);
    const float cruising = v->CurSpeed();
    ASSERT_GT(cruising, 0);
    const float stick = 90 + c.offset;
    HoldMove(stick);
    Frame(1.0 / c.fps);
    EXPECT_EQ(v->LastReverseDown(), c.reverse);
    if (c.reverse) {
      // The change of direction stops it first, then it gains from zero.
      EXPECT_LE(v->CurSpeed(), v->Accel() + 1e-5f);
    } else {
      EXPECT_GE(v->CurSpeed(), cruising);
    }
    const Vec3 from = v->Owner().Position();
    Run(0.5, c.fps);
    const Vec3 moved = v->Owner().Position() - from;
    // Backing up the hull's back turns toward the stick and the vehicle goes that way; else it
    // drives on along its nose while turning.
    const Vec3 nose = v->Owner().Forward();
    if (c.reverse) {
      EXPECT_LT(Vec3::Dot(moved, nose), -0.1f);
      EXPECT_GT(Vec3::Dot(moved, MapDir(stick)), 0.1f);
    } else {
      EXPECT_GT(Vec3::Dot(moved, nose), 0.1f);
    }
    const float hullDir = HullMapAngle(*v);
    const float faces = c.reverse ? stick - 180 : stick;
    EXPECT_LT(ViewCommon::AngleDiffAbs(hullDir, ViewCommon::WrapTo360(faces)),
              ViewCommon::AngleDiffAbs(90, ViewCommon::WrapTo360(faces)));
    Restart();
  }
}

TEST_F(VehiclePredictionTest, ReleasedAtSpeedItCoastsAboutTenStepsSayingItStillMoves) {
  StartVehicle();
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  HoldMove(90);
  Run(1.0, 60);
  const float top = v->CurSpeed();
  ASSERT_FLOAT_EQ(top, v->Speed());
  for (auto& f : server->Drain()) (void)f;
  ReleaseMove();
  const Vec3 from = v->Owner().Position();
  int frames = 0;
  while (v->CurSpeed() > 0 && frames < 120) {
    Frame();
    ++frames;
  }
  // Ten 30 Hz steps, one more for the step the clock leaves for later.
  EXPECT_GE(frames, 19);
  EXPECT_LE(frames, 22);
  EXPECT_GT(v->Owner().Position().z - from.z, 0.3f);
  int movingRequests = 0;
  for (auto& f : server->Drain())
    if (f.type == ioengine::MESSAGE_TYPE::GAME && f.As<ioengine::GameRequest>().moveDown == 1) ++movingRequests;
  EXPECT_GE(movingRequests, 5);  // 50 ms apart over a third of a second
  Run(0.5, 60);
  const Vec3 still = v->Owner().Position();
  for (auto& f : server->Drain()) (void)f;
  Run(0.2, 60);
  EXPECT_EQ(v->Owner().Position(), still);
  for (auto& f : server->Drain()) {
    if (f.type != ioengine::MESSAGE_TYPE::GAME) continue;
    EXPECT_EQ(f.As<ioengine::GameRequest>().moveDown, 0);
  }
}

TEST_F(VehiclePredictionTest, SandbagsStopTheHullWhileOnlyTheTurretFollowsTheAim) {
  StartVehicle();
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  HoldMove(90);
  Run(0.5, 60);
  ASSERT_GT(v->CurSpeed(), 0);
  SendMe(0, {SkillAction(ATTACK_TYPE::SKILL_SANDBAG)});
  ASSERT_TRUE(StepUntil([&] { return v->SandbagSkill(); }, 30));
  // The stick now points across and the fire stick behind: the hull neither turns nor gains.
  HoldMove(180);
  Session()->RightJoystick()->Hold({0, -1}, 1);
  const float hull = HullMapAngle(*v);
  const int turretBefore = v->TurretDirection();
  Run(0.6, 60);
  EXPECT_FLOAT_EQ(v->CurSpeed(), 0);
  EXPECT_FLOAT_EQ(HullMapAngle(*v), hull);
  EXPECT_NE(v->TurretDirection(), turretBefore);
  const Vec3 held = v->Owner().Position();
  Run(0.5, 60);
  EXPECT_EQ(v->Owner().Position(), held);
  // Eight seconds later the sandbags are gone and the stick drives again.
  Session()->RightJoystick()->Release();
  Run(8.0, 60);
  EXPECT_FALSE(v->SandbagSkill());
  EXPECT_GT(v->CurSpeed(), 0);
  EXPECT_NE(HullMapAngle(*v), hull);
}

}  // namespace

namespace {

class VehicleWallTest : public t2::test::VehicleTest {};

TEST_F(VehicleWallTest, AWallAheadStopsTheVehicleAndAnAngledStickSlidesItAlong) {
  StartVehicle();
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  LocalTileMap* map = LocalTileMap::Instance();
  // A row of bunkers two tiles ahead, across x -500..500.
  for (int i = 0; i < 11; ++i)
    ASSERT_NE(map->CreateUnit(400 + i, static_cast<uint16_t>(zorvo::UID::MGBunker), 0,
                              t2::Vector(-500 + 100 * i, 200), {}),
              nullptr);
  HoldMove(90);
  Run(2.0, 60);
  const LocalUnit* body = map->Find(ME);
  ASSERT_NE(body, nullptr);
  EXPECT_LT(v->Y(), 200);  // short of the wall's tiles
  EXPECT_GT(v->Y(), 150);
  const int32_t stopped = v->Y();
  Run(0.5, 60);
  EXPECT_EQ(v->Y(), stopped);
  // Angled into the wall: x runs on along it, y stays (up to the tile's corner, where the grid's
  // diagonal rule holds it).
  HoldMove(45);
  Run(1.5, 60);
  EXPECT_GT(v->X(), 60);
  EXPECT_LT(v->X(), 100);
  EXPECT_EQ(v->Y(), stopped);
  // The transform stands where the body is.
  EXPECT_EQ(v->X(), body->_pos._x);
  EXPECT_EQ(v->Y(), body->_pos._y);
}

}  // namespace
