/*
 * Checks the movement arithmetic without a game: turning steps, stick to distance, the rays of a
 * fire cone, one tick of driving and the closed sides of a tile. Drive takes the unit's fixed
 * values and the input and updates the State in place, so calling it again with the same State
 * plays successive ticks. Angles are in hundredths of a degree from 0 to 35999, and a positive
 * step turns from x towards y.
 */
#include "sim/units/unit_motion.h"

#include <gtest/gtest.h>

#include "core/tile_map.h"

namespace {

TEST(UnitMotionTest, RotationStepTurnsTheShortWayAndReportsTheLastStep) {
  struct Case {
    int32_t cur, to, speed, step;
    bool done;
  };
  // From 100 to 35900 the plain difference of 35800 becomes -200 across the wrap. An exact half
  // turn keeps the sign of the plain difference. The last step is reported only when less than a
  // full step remains: 300 at speed 500 is done, while exactly 500 is not, although it lands on
  // the target.
  const Case cases[] = {
      {0, 1000, 500, 500, false},     {0, 300, 500, 300, true},     {100, 35900, 500, -200, true},
      {35900, 100, 500, 200, true},   {0, 18000, 500, 500, false},  {18000, 0, 500, -500, false},
      {1000, 1000, 500, 0, true},     {0, 500, 500, 500, false},    {1000, 30000, 500, -500, false},
  };
  for (const Case& c : cases) {
    bool done = false;
    EXPECT_EQ(UnitMotion::GetRotationToTarget(c.cur, c.to, c.speed, done), c.step) << c.cur << "->" << c.to;
    EXPECT_EQ(done, c.done) << c.cur << "->" << c.to;
  }
  // Results wrap at both ends: 36100 becomes 100 and -200 becomes 35800.
  EXPECT_EQ(UnitMotion::Rotate(35900, 200), 100);
  EXPECT_EQ(UnitMotion::Rotate(100, -300), 35800);
}

TEST(UnitMotionTest, AimDistanceMapsTheStickMagnitudeOntoTheRange) {
  struct Case {
    int32_t magnitude, distance;
  };
  // Magnitudes up to 40 give no distance and those from 200 give the full range, with a straight
  // line between: (120 - 40) / 160 of 600 is 300.
  for (Case c : {Case{0, 0}, Case{30, 0}, Case{40, 0}, Case{120, 300}, Case{200, 600}, Case{255, 600}}) {
    EXPECT_EQ(UnitMotion::AimDistance(600, c.magnitude), c.distance) << c.magnitude;
  }
}

TEST(UnitMotionTest, FireConeRaysRunCentreThenQuartersThenHalvesWrapped) {
  // For a cone 1000 wide the outer rays lie 500 to either side. Each positive offset comes before
  // its negative twin, and -250 is given as 35750.
  const int32_t expected[] = {0, 250, 35750, 500, 35500};
  for (int i = 0; i < UnitMotion::FIRE_CONE_RAYS; ++i) {
    EXPECT_EQ(UnitMotion::FireConeRotation(0, 1000, i), expected[i]) << i;
  }
}

// Returned by value, so a test can change its copy without touching the others.
UnitMotion::Params Tank() {
  UnitMotion::Params p;
  p.speed = 30;
  p.accel = 9;
  p.rotateSpeed = 500;
  p.turretType = 1;
  return p;
}

UnitMotion::Input Stick(int32_t direction) {
  UnitMotion::Input in;
  in.moveDown = true;
  in.moveDirection = direction;
  return in;
}

TEST(UnitMotionTest, DrivingAcceleratesAlongTheHullWhileItTurnsToTheStick) {
  UnitMotion::State s;
  UnitMotion::Drive(Tank(), Stick(0), s);
  EXPECT_TRUE(s.moving);
  EXPECT_EQ(s.curSpeed, 9);
  EXPECT_EQ(s.speed._x, 9);
  EXPECT_EQ(s.speed._y, 0);
  // The speed runs 9, 18, 27 and then 30 instead of 36, so the cap is reached on the fourth tick
  // and held.
  for (int i = 0; i < 5; ++i) UnitMotion::Drive(Tank(), Stick(0), s);
  EXPECT_EQ(s.curSpeed, 30) << "capped at the unit's speed";

  UnitMotion::State turning;
  UnitMotion::Drive(Tank(), Stick(9000), turning);
  EXPECT_EQ(turning.rotation, 500);
}

TEST(UnitMotionTest, AStickFarBehindAReversibleHullDrivesBackwardsFromStandstill) {
  UnitMotion::Params p = Tank();
  p.reverse = true;
  UnitMotion::State s;
  s.curSpeed = 20;  // rolling forward
  // The opposite of 15000 is 33000, which is 3000 away from hull angle 0 in the negative
  // direction. One step of 500 therefore gives 35500.
  UnitMotion::Drive(p, Stick(15000), s);
  EXPECT_TRUE(s.lastReverseDown);
  EXPECT_EQ(s.curSpeed, 0) << "switching to reverse restarts from speed 0";
  EXPECT_EQ(s.rotation, 35500) << "the hull turns toward the stick's opposite";
  UnitMotion::Drive(p, Stick(15000), s);
  EXPECT_EQ(s.curSpeed, 9);
  EXPECT_LT(s.speed._x, 0) << "moving against the hull's facing";

  UnitMotion::State forward;
  UnitMotion::Drive(Tank(), Stick(15000), forward);
  EXPECT_FALSE(forward.lastReverseDown) << "without the reverse flag the unit turns round";
  EXPECT_EQ(forward.rotation, 500);
}

TEST(UnitMotionTest, ReleasedStickCoastsToAHalt) {
  struct Case {
    int32_t curSpeed, after;
    bool moving;
  };
  // The speed falls by the acceleration of 9 and stops at 0 rather than going negative. The tick
  // that brings it from 5 to 0 still counts as moving; only one that starts at 0 does not.
  for (Case c : {Case{20, 11, true}, Case{5, 0, true}, Case{0, 0, false}}) {
    UnitMotion::State s;
    s.curSpeed = c.curSpeed;
    UnitMotion::Drive(Tank(), UnitMotion::Input{}, s);
    EXPECT_EQ(s.curSpeed, c.after) << c.curSpeed;
    EXPECT_EQ(s.moving, c.moving) << c.curSpeed;
  }
}

TEST(UnitMotionTest, AForcedStopNeitherDrivesNorTurnsTheHullButTheTurretStillAims) {
  UnitMotion::Params p = Tank();
  // The stop outranks both the stick and the permission to turn the hull to the aim.
  p.forceStop = true;
  p.canRotateHull = true;
  UnitMotion::Input in = Stick(9000);
  in.attackDown = true;
  in.attackDirection = 9000;
  UnitMotion::State s;
  UnitMotion::Drive(p, in, s);
  EXPECT_FALSE(s.moving);
  EXPECT_EQ(s.rotation, 0);

  p.canRotateHull = false;
  p.canRotateTurret = true;
  UnitMotion::Drive(p, in, s);
  EXPECT_EQ(s.rotation, 0);
  EXPECT_EQ(s.turretRotation, 500);
}

TEST(UnitMotionTest, TurretFollowsTheHullByItsOffsetUnlessAimed) {
  UnitMotion::State s;
  // The turret starts 1000 ahead of the hull. When the hull turns by 500, the turret turns by the
  // same amount and keeps that lead.
  s.turretRotation = 1000;
  UnitMotion::Drive(Tank(), Stick(9000), s);
  EXPECT_EQ(s.rotation, 500);
  EXPECT_EQ(s.turretRotation, 1500);

  UnitMotion::State standing;
  // The offset here is 700 across the wrap, from 35800 to 500. A plain subtraction would give
  // -35300.
  standing.rotation = 35800;
  standing.turretRotation = 500;
  UnitMotion::Drive(Tank(), UnitMotion::Input{}, standing);
  EXPECT_EQ(standing.turretRotation, 500) << "offset kept across the wrap";
}

TEST(UnitMotionTest, AUnitWithoutTurretTurnsItsHullWithTheAim) {
  UnitMotion::Params p = Tank();
  p.turretType = 0;
  UnitMotion::Input aim;
  aim.attackDown = true;
  aim.attackDirection = 9000;

  p.canRotateTurret = true;  // aimed by the turret: the hull follows it
  UnitMotion::State byTurret;
  UnitMotion::Drive(p, aim, byTurret);
  EXPECT_EQ(byTurret.turretRotation, 500);
  EXPECT_EQ(byTurret.rotation, 500);

  p.canRotateTurret = false;
  p.canRotateHull = true;  // aimed by the hull: the turret follows it
  UnitMotion::State byHull;
  UnitMotion::Drive(p, aim, byHull);
  EXPECT_EQ(byHull.rotation, 500);
  EXPECT_EQ(byHull.turretRotation, 500);

  // The hull may still turn to the aim here, so the driving direction alone must be what holds it
  // at 0.
  UnitMotion::Input driveAndAim = Stick(0);
  driveAndAim.attackDown = true;
  driveAndAim.attackDirection = 9000;
  UnitMotion::State driving;
  UnitMotion::Drive(p, driveAndAim, driving);
  EXPECT_EQ(driving.rotation, 0) << "a driven hull does not turn to the aim";
}

TEST(UnitMotionTest, ClosedSidesStopOnlyTheCrossingFromTheNearHalf) {
  t2::TileMap map;
  map.Create(-500, -500, 500, 500, 100);
  t2::Tile& tile = *map.GetTile(5, 5);  // centre (50, 50)
  struct Case {
    const char* name;
    int32_t closed;
    t2::Vector pos, speed, expected;
  };
  // Only the speed component towards the closed side is zeroed, so a unit can still slide along
  // it. The exact centre counts as the near half, a unit already past the centre is not held, and
  // up means growing y.
  const Case cases[] = {
      {"left closed, left half, moving left", t2::Tile::LEFT, {40, 50}, {-10, 5}, {0, 5}},
      {"left closed, at the centre, moving left", t2::Tile::LEFT, {50, 50}, {-10, 0}, {0, 0}},
      {"left closed, left half, moving right", t2::Tile::LEFT, {40, 50}, {10, 0}, {10, 0}},
      {"left closed, right half, moving left", t2::Tile::LEFT, {60, 50}, {-10, 0}, {-10, 0}},
      {"right closed, right half, moving right", t2::Tile::RIGHT, {60, 50}, {10, 3}, {0, 3}},
      {"up closed, upper half, moving up", t2::Tile::UP, {50, 60}, {2, 10}, {2, 0}},
      {"down closed, lower half, moving down", t2::Tile::DOWN, {50, 40}, {2, -10}, {2, 0}},
      {"down closed, upper half, moving down", t2::Tile::DOWN, {50, 60}, {0, -10}, {0, -10}},
  };
  for (const Case& c : cases) {
    // Assigned rather than combined, so the side closed by the previous case does not stay closed.
    tile._closed = c.closed;
    // ApplyClosedSides changes the speed in place, so it gets a copy of the constant case.
    t2::Vector speed = c.speed;
    UnitMotion::ApplyClosedSides(tile, c.pos, speed);
    EXPECT_TRUE(speed.Equal(c.expected)) << c.name << ": " << speed.ToString();
  }
}

}  // namespace
