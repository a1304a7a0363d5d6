// Shots from the fire point's spawner: templates by attack type, bursts, spread and sounds; then
// the straight, rocket and arcing flights with their impacts, read from the pooled copies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/battle/ballistic_controller.h"
#include "client/battle/bomb_crater_controller.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/str.h"
#include "effects_fixture.h"
#include "platform/engine/renderers.h"

namespace t2::test {
namespace {

// Fires shots from a spawner on a fire point, or starts single projectiles by hand, then steps the
// clock and checks number, timing, place, sound and impact effects. Spawner tests go from an
// attack type to a template name, a pooled copy and a burst; flight tests take a copy with Take,
// call Init with start, end and duration, and follow it to its impact. The pool and the list of
// heard sounds are shared within a test, so counts are compared with a value read beforehand or
// the shots are given time to land. Frame lengths are chosen so that a check falls clearly before
// or after the expected moment.
const std::string MG = "gun_semi_auto_rifle_shot_00_automatic_preview_01";
const std::string SMG = "gun_submachine_auto_shot_00_automatic_preview_01";
const std::string RIFLE = "gun_rifle_shot_01";

class ProjectileTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    unit_ = &World().CreateObject("Unit");
    fire_ = &World().CreateObject("FirePoint", unit_);
    // Half a unit above the ground, which is where the 0.5 heights in the checks below come from.
    fire_->SetLocalPosition({0, 0.5f, 0});
  }
  ProjectileSpawner& Spawner(ProjectileSpawner::TYPE type) { return fire_->Add<ProjectileSpawner>(type); }
  // A gun action toward map (x, y): 20 engine units off, so that a tracer flies 0.4 s.
  static ioengine::Action Gun(int16_t x = 2000, int16_t y = 0) { return ioengine::Action(1, 0, 0, x, y); }

  engine::Object* unit_ = nullptr;
  engine::Object* fire_ = nullptr;
};

TEST_F(ProjectileTest, TheTemplateFollowsTheAttackTypeAndOddTypesAreLogged) {
  struct Case {
    uint16_t type;
    const std::string* name;
    const char* logged;
  };
  // An odd type still gets a template besides its log line: the gun's for 21 and 29, the cannon's
  // for 0, 13 and 33.
  const Case cases[] = {
      {1, &Str::GunProjectile, nullptr},          {3, &Str::GunProjectile, nullptr},
      {7, &Str::GunProjectile, nullptr},          {9, &Str::GunProjectile, nullptr},
      {4, &Str::CannonProjectile, nullptr},       {10, &Str::CannonProjectile, nullptr},
      {5, &Str::RocketProjectile, nullptr},       {11, &Str::RocketProjectile, nullptr},
      {6, &Str::CannonBallistic, nullptr},        {12, &Str::CannonBallistic, nullptr},
      {24, &Str::CannonSkillProjectile, nullptr}, {30, &Str::CannonSkillProjectile, nullptr},
      {25, &Str::RocketProjectile, nullptr},      {31, &Str::RocketProjectile, nullptr},
      {26, &Str::CannonSkillBallistic, nullptr},  {32, &Str::CannonSkillBallistic, nullptr},
      {21, &Str::GunProjectile, "invalid gun skill projectile:21"},
      {29, &Str::GunProjectile, "invalid gun skill projectile:29"},
      {0, &Str::CannonProjectile, "invalid actionType:0"},
      {13, &Str::CannonProjectile, "invalid actionType:13"},
      {33, &Str::CannonProjectile, "invalid actionType:33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Empties the log so that the line count belongs to this row alone.
    engine::EngineLog::Clear();
    // Compares addresses, so the function has to return the shared constant itself; an equal copy
    // of the text would fail.
    EXPECT_EQ(&ProjectileSpawner::GetProjectileName(c.type), c.name);
    EXPECT_EQ(engine::EngineLog::Lines().size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(Logged(c.logged), 1u);
    }
  }
}

TEST_F(ProjectileTest, AFiveShotBurstFliesEveryFiftiethOfASecondWithinTheSpreadAndSoundsOnce) {
  ProjectileSpawner& spawner = Spawner(ProjectileSpawner::TYPE::GUN5);
  const double t0 = Now();
  spawner.Spawn(*unit_, *fire_, Gun());
  // The first shot leaves inside Spawn, before a frame has passed; the later ones are timed by
  // watching the number in use grow.
  std::vector<double> shots = {t0};
  ASSERT_EQ(InUse(Str::GunProjectile).size(), 1u);
  // 30 frames of 0.01 s cover 0.3 s, past the last shot at 0.2 s but short of the 0.4 s flight. No
  // tracer goes back meanwhile, so the count can only rise.
  for (int i = 0; i < 30; ++i) {
    Frame(0.01);
    const size_t n = InUse(Str::GunProjectile).size();
    while (shots.size() < n) shots.push_back(Now());
  }
  ASSERT_EQ(shots.size(), 5u);
  for (size_t k = 0; k < shots.size(); ++k) {
    // Shot k is due 0.05 * k after the first and is seen at most one 0.01 s frame late: shot 4
    // between 0.2 and 0.21 s.
    EXPECT_GE(shots[k] - t0, 0.05 * static_cast<double>(k) - 1e-6) << k;
    EXPECT_LE(shots[k] - t0, 0.05 * static_cast<double>(k) + 0.0101) << k;
  }
  for (engine::Object* o : InUse(Str::GunProjectile)) {
    const engine::Vec3 d = o->Get<GunProjectileController>()->Destination();
    // The spread turns the shot by up to 0.1 radians to either side but keeps its 20 units of
    // range and the fire point's height.
    EXPECT_NEAR(std::hypot(d.x, d.z), 20.0f, 1e-3f);
    EXPECT_LE(std::fabs(std::atan2(d.z, d.x)), 0.1f + 1e-5f);
    EXPECT_NEAR(d.y, 0.5f, 1e-5f);
  }
  EXPECT_EQ(HeardCount(MG), 1);
}

TEST_F(ProjectileTest, TheLaterShotsOfABurstKeepTheirOwnUnitFirePointAndAction) {
  ProjectileSpawner& spawner = Spawner(ProjectileSpawner::TYPE::GUN3);
  engine::Object& other = World().CreateObject("Other");
  other.SetPosition({0, 0, -5});
  spawner.Spawn(*unit_, *fire_, Gun(2000, 0));
  Frame(0.02);
  // After 0.02 s the first burst has fired one shot of three. If the spawner kept one shared
  // action, the other two would follow this newer call north.
  spawner.Spawn(other, other, Gun(0, 2000));  // a newer action before the burst is done
  Frames(20, 0.01);
  int east = 0;
  int north = 0;
  for (engine::Object* o : InUse(Str::GunProjectile)) {
    const engine::Vec3 d = o->Get<GunProjectileController>()->Destination();
    // A shot ends near 20 on its own axis and near 0 on the other, so 15 tells the two bursts
    // apart.
    if (d.x > 15) {
      ++east;
      EXPECT_NEAR(d.y, 0.5f, 1e-5f) << "from the burst's own fire point";
    }
    if (d.z > 15) ++north;
  }
  EXPECT_EQ(east, 3);
  EXPECT_EQ(north, 3);
  // One sound for each burst, not for each of the six shots.
  EXPECT_EQ(HeardCount(SMG), 2);
}

TEST_F(ProjectileTest, EachSpawnerTypeFiresItsCountWithItsSound) {
  struct Case {
    ProjectileSpawner::TYPE type;
    uint16_t attack;
    int shots;
    std::vector<std::string> sound;
  };
  const std::vector<std::string> cannon = {"gun_tank_cannon_turret_shot_01", "gun_tank_cannon_turret_shot_03"};
  const Case cases[] = {
      {ProjectileSpawner::TYPE::GUN, 2, 1, {RIFLE}},
      {ProjectileSpawner::TYPE::GUN3, 3, 3, {SMG}},
      {ProjectileSpawner::TYPE::CANNON, 4, 1, cannon},
      {ProjectileSpawner::TYPE::HOWITZER, 6, 1, cannon},
      {ProjectileSpawner::TYPE::ROCKET, 5, 1, {"TankShoot01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // A fire object of its own for every row keeps the spawners of earlier rows out of it.
    engine::Object& fire = World().CreateObject("Fire");
    ProjectileSpawner& spawner = fire.Add<ProjectileSpawner>(c.type);
    const size_t before = Heard().size();
    const size_t inUse = World().FindComponents<ProjectileController>().size();
    spawner.Spawn(*unit_, fire, ioengine::Action(c.attack, 0, 0, 2000, 0));
    // 0.12 s is enough for the third shot of a burst at 0.1 s, and too short for the first one to
    // land.
    Frames(12, 0.01);
    EXPECT_EQ(World().FindComponents<ProjectileController>().size() - inUse, static_cast<size_t>(c.shots));
    const std::vector<HeardSound> heard = Heard();
    ASSERT_EQ(heard.size(), before + 1);
    EXPECT_TRUE(HeardAny(c.sound)) << heard.back().clip;
    // Lets the shots land and their sounds and copies finish before the next row takes its counts.
    Seconds(3);
  }
}

TEST_F(ProjectileTest, WarmedPoolsMakeNoNewCopyOnTheNextBurst) {
  ProjectileSpawner& spawner = Spawner(ProjectileSpawner::TYPE::GUN5);
  spawner.Spawn(*unit_, *fire_, Gun());
  Seconds(2);
  EXPECT_TRUE(InUse(Str::GunProjectile).empty());
  EXPECT_TRUE(InUse(Str::GunDebris).empty());
  const size_t shells = Copies(Str::GunProjectile);
  const size_t debris = Copies(Str::GunDebris);
  // The burst takes 0.2 s and a flight 0.4 s, so all five are in the air together and none can be
  // reused within the burst.
  EXPECT_EQ(shells, 5u);
  for (int round = 0; round < 3; ++round) {
    spawner.Spawn(*unit_, *fire_, Gun());
    Seconds(2);
  }
  // Three more bursts run on the copies of the first, for the tracers and for their debris.
  EXPECT_EQ(Copies(Str::GunProjectile), shells);
  EXPECT_EQ(Copies(Str::GunDebris), debris);
}

TEST_F(ProjectileTest, ATracerFliesStraightThenLeavesFlatDebrisAndGoesBack) {
  auto& shot = Take<GunProjectileController>(Str::GunProjectile);
  // Read after Take and before Init, so the difference counts Init's own clear. Without that clear
  // a reused tracer could draw its trail from where it last ended.
  const int clears = shot.Trail()->Clears();
  shot.Init({0, 0.5f, 0}, {4, 0.5f, 0}, 1.0f, 3, true);
  EXPECT_EQ(shot.Trail()->Clears(), clears + 1);
  Frames(5, 0.1);
  // Half of the one-second flight covers half of the 4 units.
  ExpectNear(shot.Owner().Position(), {2, 0.5f, 0});
  EXPECT_TRUE(InUse(Str::GunDebris).empty());
  Frames(5, 0.1);
  EXPECT_TRUE(shot.Exploded());
  EXPECT_FALSE(shot.Owner().ActiveSelf());
  const auto debris = InUse(Str::GunDebris);
  ASSERT_EQ(debris.size(), 1u);
  // The debris lies on the ground under the end point, not at the flight's height of 0.5.
  ExpectNear(debris[0]->Position(), {4, 0, 0});
  // Measured as an angle, because two quaternions with opposite signs can stand for the same
  // rotation.
  EXPECT_LT(engine::Quat::Angle(debris[0]->Rotation(), engine::Quat::Euler(-90, 0, 0)), 0.1f);
  // The pool switches a copy on before it places it, so its start is journalled, not its place.
  EXPECT_EQ(ParticlePlays(Str::GunDebris).size(), 1u);
}

TEST_F(ProjectileTest, AZeroFlightExplodesOnTheFirstFrameAndCoincidentEndsGiveAZeroHitVector) {
  auto& shot = Take<GunProjectileController>(Str::GunProjectile);
  // No duration and no distance: dividing by either would give no usable number, so the progress
  // and the direction both need a case for zero.
  shot.Init({1, 0.5f, 1}, {1, 0.5f, 1}, 0, 0, true);
  ExpectNear(shot.HitVector(), {0, 0, 0}, 0);
  Frame();
  EXPECT_TRUE(shot.Exploded());
  EXPECT_EQ(InUse(Str::GunDebris).size(), 1u);

  auto& other = Take<GunProjectileController>(Str::GunProjectile);
  other.Init({0, 0, 0}, {3, 0, 4}, 1, 0, false);
  // The way (3, 0, 4) is 5 long, so its unit vector is (0.6, 0, 0.8).
  ExpectNear(other.HitVector(), {0.6f, 0, 0.8f});
}

TEST_F(ProjectileTest, ACannonShotWithoutATargetShowsDebrisAndAsksForACrater) {
  // The counter is static and runs on between tests, so only the difference counts.
  const int craters = BombCraterController::Requests();
  auto& shot = Take<CannonProjectileController>(Str::CannonProjectile);
  shot.Init({0, 0.5f, 0}, {5, 0.5f, 2}, 0.2f, 9, false);
  // 13 frames of 1/60 s are about 0.217 s, just past the 0.2 s flight.
  Frames(13);
  EXPECT_FALSE(shot.Owner().ActiveSelf());
  EXPECT_TRUE(InUse(Str::Ricochet).empty());
  const auto debris = InUse(Str::CannonDebris);
  ASSERT_EQ(debris.size(), 1u);
  ExpectNear(debris[0]->Position(), {5, 0, 2});
  EXPECT_EQ(BombCraterController::Requests(), craters + 1);
}

TEST_F(ProjectileTest, ARocketTrailsSmokeAndGoesBackASecondAfterItsBlast) {
  auto& rocket = Take<RocketProjectileController>(Str::RocketProjectile);
  rocket.Init({0, 0.5f, 0}, {3, 0.5f, 0}, 0.5f, 0, false);
  ASSERT_NE(rocket.WhiteSmoke(), nullptr);
  EXPECT_TRUE(rocket.WhiteSmoke()->IsPlaying());
  EXPECT_TRUE(rocket.Trail()->emitting);
  const int craters = BombCraterController::Requests();
  Frames(5, 0.1);
  EXPECT_TRUE(rocket.Exploded());
  EXPECT_FALSE(rocket.WhiteSmoke()->IsPlaying());
  EXPECT_FALSE(rocket.Trail()->emitting);
  EXPECT_EQ(InUse(Str::CannonDebris).size(), 1u);
  EXPECT_EQ(BombCraterController::Requests(), craters + 1);
  // 0.9 s after the blast the rocket is still on; two more frames make 1.1 s, so the pair brackets
  // the one-second wait.
  Frames(9, 0.1);
  EXPECT_TRUE(rocket.Owner().ActiveSelf()) << "the trail fades first";
  Frames(2, 0.1);
  EXPECT_FALSE(rocket.Owner().ActiveSelf());
}

TEST_F(ProjectileTest, ArcingShellsPeakAboveTheStraightLineByTheirType) {
  using T = BallisticController::TYPE;
  struct Case {
    T type;
    float midHeight;  // from height 2 to the ground
  };
  const Case cases[] = {{T::MORTAR, 2.0f}, {T::HOWITZER, 2.0f}, {T::GRENADE, 1.5f}, {T::HALF, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const float k = BallisticController::ArcFactor(c.type);
    // The straight line from height 2 to 0 is at 1 halfway. Mortar and howitzer add 1 to it,
    // grenade and half add 0.5.
    EXPECT_NEAR(BallisticController::ArcPoint({0, 2, 0}, {4, 0, 0}, k, 0.5f).y, c.midHeight, 1e-5f);
    // At both ends the arc adds nothing, so a shell starts and lands exactly on its points.
    EXPECT_NEAR(BallisticController::ArcPoint({0, 2, 0}, {4, 0, 0}, k, 0).y, 2, 1e-5f);
    EXPECT_NEAR(BallisticController::ArcPoint({0, 2, 0}, {4, 0, 0}, k, 1).y, 0, 1e-5f);
  }
}

TEST_F(ProjectileTest, AShellFliesItsArcOntoTheGroundThenBlastsAndGoesBackASecondLater) {
  auto& shell = Take<BallisticController>(Str::CannonBallistic);
  ASSERT_EQ(shell.Type(), BallisticController::TYPE::MORTAR);
  shell.Init({0, 2, 0}, {4, 3, 0}, 1.0f, 0, false);  // the target's height is dropped
  // Kept now because the same renderers are checked after the blast and again after reuse; true
  // takes in the ones that are switched off.
  const auto renderers = shell.Owner().GetAllInChildren<engine::MeshRenderer>(true);
  ASSERT_FALSE(renderers.empty());
  Frame(0.25);
  Frame(0.25);
  // Halfway along, the line from height 2 to the ground is at 1 and the mortar arc adds 1. Aiming
  // at the given height 3 would put the shell at 3.5 here.
  ExpectNear(shell.Owner().Position(), {2, 2, 0});
  EXPECT_GT(engine::Vec3::Dot(shell.Owner().Forward(), {1, 0, 0}), 0.5f) << "it faces along its way";
  EXPECT_FALSE(HeardAny(EXPLOSION_ANY));
  Frames(5, 0.1);
  EXPECT_TRUE(shell.Exploded());
  // The shell is hidden through its renderers, since its object has to stay on for another second.
  for (auto* r : renderers) EXPECT_FALSE(r->Enabled());
  const auto debris = InUse(Str::HowitzerDebris);
  ASSERT_EQ(debris.size(), 1u);
  ExpectNear(debris[0]->Position(), {4, 0.01f, 0});
  EXPECT_TRUE(HeardAny(EXPLOSION_NEAR));
  Frames(9, 0.1);
  EXPECT_TRUE(shell.Owner().ActiveSelf());
  Frames(2, 0.1);
  EXPECT_FALSE(shell.Owner().ActiveSelf());

  // Switched on by hand in place of a pool's Acquire. Init must then undo the hiding from the last
  // blast, or the shell would fly unseen.
  shell.Owner().SetActive(true);
  shell.Init({0, 1, 0}, {2, 0, 0}, 1.0f, 0, false);
  for (auto* r : renderers) EXPECT_TRUE(r->Enabled()) << "a reused shell shows again";
}

TEST_F(ProjectileTest, AMissingTemplateSkipsTheShotAfterTheRegistrysLogLine) {
  const size_t before = World().FindComponents<ProjectileController>().size();
  // Calls the spawn helper directly, since the spawner itself picks only names from its own table.
  ProjectileSpawnerUtil::Spawn(*unit_, *fire_, Gun(), "NoSuchProjectile", true);
  Frame();
  EXPECT_EQ(World().FindComponents<ProjectileController>().size(), before);
  EXPECT_EQ(Logged("NoSuchProjectile"), 1u);
}

TEST_F(ProjectileTest, ABallisticTypeOutsideTheTableIsLogged) {
  engine::Object& o = World().CreateObject("Odd");
  // The cast makes a value with no entry in the table. The line is logged as soon as the component
  // is added, with no frame or Init in between.
  o.Add<BallisticController>(static_cast<BallisticController::TYPE>(7));
  EXPECT_EQ(Logged("invalid ballistic type:7"), 1u);
}

}  // namespace
}  // namespace t2::test
