// The own vehicle against the in-process server: a scripted 30 s drive whose every server state
// lands on the pose the client sent, and a death with lives left that explodes once, leaves with
// its unit and starts again from sequence 0, with no new start once the lives are spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "client/battle/camera_shake.h"
#include "client/battle/joystick.h"
#include "client/battle/my_pool.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/view_impl.h"
#include "client/battle/res.h"
#include "client/battle/sound_object.h"
#include "client/battle/str.h"
#include "client/battle/view_common.h"
#include "platform/engine/playback.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/modes/game_mode.h"
#include "sim/units/base_unit.h"
#include "effects_fixture.h"
#include "vehicle_fixture.h"

using t2::engine::Object;
using t2::engine::Vec3;

namespace t2::test {
namespace {

class VehicleBattleTest : public VehicleTest {
 protected:
  // withTent: one repair tent of the own side, so that snapshots go on while the own unit is gone.
  void StartBattle(int lives = -1, bool withTent = false, zorvo::SID sid1 = zorvo::SID::NONE) {
    zorvo::GameMission mission = QuietMission(zorvo::GAME_MISSION::KILL_TANK, -1, -1, lives);
    if (withTent) {
      zorvo::GameMissionUnit tent;
      tent.uid = zorvo::UID::RepairTent;
      tent.count = 1;
      tent.ratio = -1;
      mission.downUnits.push_back(tent);
    }
    StartLocal(mission, zorvo::GAME_MODE::IO, sid1);
    ASSERT_TRUE(ReachFirstSnapshot()) << LogText();
    ASSERT_TRUE(StepUntil([&] { return Vehicle() != nullptr; }, 60)) << LogText();
  }
  static GameLogic* Game() {
    const auto& games = GameLoop::Instance().Games();
    return games.empty() ? nullptr : games.front().get();
  }
  // A hit with no attacker that takes every hit point, through the game's rules.
  static bool Kill(int32_t id) {
    GameLogic* game = Game();
    BaseUnit* unit = game ? game->GetUnitById(id) : nullptr;
    if (!unit) return false;
    unit->AddDamage(1000000, false);
    game->GetGameMode().OnDieUnit(nullptr, *unit);
    return true;
  }
  static size_t Copies(const std::string& name) {
    const Object* t = Res::GetTemplate(name);
    return t && MyPool::Instance() ? MyPool::Instance()->CopyCount(*t) : 0;
  }
  static int SoundsStarted() {
    int n = 0;
    if (Object* parent = SoundObject::Parent())
      for (Object* child : parent->Children())
        if (auto* a = child->Get<engine::AudioSource>()) n += static_cast<int>(a->History().size());
    return n;
  }
};

// Where the move stick points at time t of the drive (map degrees), or nothing when released.
// Reverse legs point behind the hull as it stands when they begin.
struct Leg {
  double from, to;
  enum Kind { HOLD, CURVE, RELEASE, REVERSE } kind;
  float angle, rate;  // start angle, degrees per second for curves
};
constexpr Leg kDrive[] = {
    {0, 2.5, Leg::HOLD, 90, 0},      {2.5, 5, Leg::CURVE, 90, 40},    {5, 6.5, Leg::RELEASE, 0, 0},
    {6.5, 9, Leg::REVERSE, 0, 0},    {9, 10, Leg::RELEASE, 0, 0},     {10, 13, Leg::CURVE, 300, -35},
    {13, 14.5, Leg::RELEASE, 0, 0},  {14.5, 16, Leg::HOLD, 20, 0},    {16, 17.5, Leg::REVERSE, 0, 0},
    {17.5, 18, Leg::HOLD, 200, 0},   {18, 20, Leg::RELEASE, 0, 0},    {20, 23, Leg::CURVE, 180, 50},
    {23, 24, Leg::REVERSE, 0, 0},    {24, 26.5, Leg::CURVE, 0, -45},  {26.5, 30, Leg::RELEASE, 0, 0},
};

TEST_F(VehicleBattleTest, AThirtySecondDriveLandsEveryServerStateOnThePoseTheClientSent) {
  StartBattle();
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  std::map<uint32_t, std::pair<int32_t, int32_t>> sentPose;  // by request seq
  std::map<uint32_t, int64_t> sentAt;                       // when that seq was last sampled
  float largest = 0;
  int64_t slowest = 0;
  int checked = 0;
  int lateMoves = 0;
  float travelled = 0;
  int reversingFrames = 0;
  int coastingFrames = 0;
  std::optional<float> reverseAngle;
  struct Press {
    Vec3 pos;
    int32_t dir = 0;
    int frames = 0;
  } pressedAt;
  const Leg* last = nullptr;
  const int frames = 30 * 60;
  for (int f = 0; f < frames; ++f) {
    const double t = f / 60.0;
    const Leg* leg = &kDrive[0];
    for (const Leg& l : kDrive)
      if (t >= l.from && t < l.to) leg = &l;
    if (leg != last && leg->kind == Leg::REVERSE) reverseAngle = static_cast<float>(v->Direction()) / 100 + 180;
    const bool pressNow = leg != last && leg->kind != Leg::RELEASE && (!last || last->kind == Leg::RELEASE);
    if (pressNow) pressedAt = {v->Owner().Position(), v->Direction(), 2};
    switch (leg->kind) {
      case Leg::HOLD: HoldMove(leg->angle); break;
      case Leg::CURVE: HoldMove(leg->angle + leg->rate * static_cast<float>(t - leg->from)); break;
      case Leg::REVERSE: HoldMove(*reverseAngle); break;
      case Leg::RELEASE: ReleaseMove(); break;
    }
    last = leg;
    const Vec3 before = v->Owner().Position();
    Step();
    travelled += Vec3::Distance(before, v->Owner().Position());
    if (v->LastReverseDown() && v->CurSpeed() > 0) ++reversingFrames;
    if (leg->kind == Leg::RELEASE && v->CurSpeed() > 0) ++coastingFrames;
    // From a stand the stick turns the hull or moves it on that frame or, when the hull already
    // faces the stick, with the first 30 Hz speed step one frame later.
    if (pressedAt.frames > 0 && --pressedAt.frames == 0 && v->Owner().Position() == pressedAt.pos &&
        v->Direction() == pressedAt.dir)
      ++lateMoves;
    sentPose[Session()->Seq()] = {v->X(), v->Y()};
    sentAt[Session()->Seq()] = NowMillis();
    for (size_t i = 0; i < v->GetUnitUpdates().size(); ++i) {
      const UnitUpdate& u = v->GetUnitUpdates()[i];
      auto it = sentPose.find(u._seq);
      if (it == sentPose.end()) continue;
      const Vec3 sent = ViewCommon::ToVector3(it->second.first, it->second.second, 0);
      largest = std::max(largest, Vec3::Distance(sent, u._pos));
      slowest = std::max(slowest, u._ts - (sentAt[u._seq] - Session()->GameStart() + Session()->FirstServerTimestamp()));
      ++checked;
    }
    ASSERT_NE(Vehicle(), nullptr) << "at " << t << " s\n" << LogText();
  }
  std::printf("30 s drive: largest correction %.3f engine units over %d matched states, slowest echo %lld ms\n",
              largest, checked, static_cast<long long>(slowest));
  RecordProperty("largest_correction", std::to_string(largest));
  EXPECT_GT(checked, 250);
  EXPECT_GT(travelled, 40.0f);
  EXPECT_GT(reversingFrames, 3 * 60);
  EXPECT_GT(coastingFrames, 60);
  EXPECT_LE(largest, 0.5f);
  EXPECT_LE(slowest, 2 * 100 + 50);  // two server ticks and a request step
  EXPECT_EQ(lateMoves, 0);
}

TEST_F(VehicleBattleTest, KilledWithALifeLeftItDiesOnceLeavesWithItsUnitAndStartsAgain) {
  StartBattle(2, true);
  TurretVehicleController* first = Vehicle();
  ASSERT_NE(first, nullptr);
  const int32_t firstId = Session()->MyId();
  Object* turret = first->Turret();
  ASSERT_NE(turret, nullptr);
  StepSeconds(0.5);
  const int sounds = SoundsStarted();
  ASSERT_TRUE(Kill(firstId));
  ASSERT_TRUE(StepUntil([&] { return first->Dead(); }, 60)) << LogText();
  EXPECT_EQ(Copies(Str::VehicleExplosion), 1u);
  EXPECT_GE(SoundsStarted(), sounds + 1);  // TANK_DIE
  EXPECT_GT(CameraShake::Instance()->ShakesLeft(), 0);
  EXPECT_FLOAT_EQ(CameraShake::Instance()->ShakeDistance(), CameraShake::_startingShakeDistanceTiny);
  EXPECT_FALSE(turret->ActiveSelf());
  EXPECT_NE(World().FindRoot("Turret(Clone)"), nullptr);
  // Further dead states change nothing; the wreck waits for its unit to leave.
  StepSeconds(2);
  EXPECT_EQ(Copies(Str::VehicleExplosion), 1u);
  EXPECT_EQ(Session()->GetUnitCtrl(firstId), first);
  ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(firstId) == nullptr; }, 6 * 60)) << LogText();
  ASSERT_TRUE(StepUntil([&] { return Vehicle() != nullptr; }, 120)) << LogText();
  EXPECT_NE(Session()->MyId(), firstId);
  EXPECT_LT(Session()->Seq(), 10u);  // counting again from 0
  // The first vehicle's guide went back to the pool and came out again for the new one.
  EXPECT_EQ(InUseCopies(Str::JoystickGuide).size(), 1u);
  EXPECT_EQ(Copies(Str::JoystickGuide), 1u);
  TurretVehicleController* second = Vehicle();
  // The last life: the next death starts nothing.
  const int32_t secondId = Session()->MyId();
  ASSERT_TRUE(Kill(secondId));
  ASSERT_TRUE(StepUntil([&] { return second->Dead(); }, 60)) << LogText();
  ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(secondId) == nullptr; }, 6 * 60)) << LogText();
  StepSeconds(1.5);
  EXPECT_EQ(Session()->MyUnit(), nullptr);
  EXPECT_EQ(Session()->MyId(), secondId);
  // The spent lives end the battle instead.
  EXPECT_NE(Session()->State(), GameManager::STATE::START);
  EXPECT_NE(Session()->State(), GameManager::STATE::STARTING);
}

// The player's unit carries the armour-piercing shot in its first skill slot.
class VehicleFireTest : public VehicleBattleTest {
 protected:
  VehicleFireTest() { ownedUnits.front().Sid1 = zorvo::SID::AP; }
};

TEST_F(VehicleFireTest, APressedFireStickBecomesAPooledShotFlyingForTheSharedFlightTime) {
  StartBattle(-1, false, zorvo::SID::AP);
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  StepSeconds(2);
  ASSERT_FLOAT_EQ(v->CooldownFill(), 1);
  const size_t flashes = Copies(Str::CannonShot);
  const size_t debris = Copies(Str::CannonDebris);
  const auto fire = [&](Joystick& stick, const std::string& shell) {
    stick.Hold({1, 0}, 1.5f);
    StepSeconds(0.2);
    stick.Release();
    return StepUntil([&] { return !InUseCopies(shell).empty(); }, 90);
  };
  ASSERT_TRUE(fire(*Session()->RightJoystick(), Str::CannonProjectile)) << LogText();
  // The shot: the muzzle flash, the cannon sound, the bar restarting, a shell flying its time.
  EXPECT_EQ(Copies(Str::CannonShot), flashes + 1);
  EXPECT_LT(v->CooldownFill(), 0.2f);
  int cannonSounds = 0;
  for (const HeardSound& h : HeardSounds()) cannonSounds += h.clip.find("gun_tank_cannon_turret_shot") != std::string::npos;
  EXPECT_EQ(cannonSounds, 1);
  Object* shell = InUseCopies(Str::CannonProjectile).front();
  auto* flight = shell->Get<GunProjectileController>();
  const Vec3 from = v->FirePoint(1)->Position();
  const float expected = ViewImpl::GetElapsed(from, flight->Destination(), 4);
  ASSERT_GT(expected, 0.05f);
  const double start = World().Time().time;
  ASSERT_TRUE(StepUntil([&] { return !shell->ActiveSelf(); }, 300));
  EXPECT_NEAR(World().Time().time - start, expected, 2.5 / 60);
  EXPECT_EQ(Copies(Str::CannonDebris), debris + 1);
  // A cannon skill fires its own shell and leaves the bar alone.
  ASSERT_TRUE(StepUntil([&] { return Session()->SkillJoystick1()->IsEnabled(); }, 20 * 60)) << LogText();
  const float fill = v->CooldownFill();
  ASSERT_TRUE(fire(*Session()->SkillJoystick1(), Str::CannonSkillProjectile)) << LogText();
  EXPECT_GE(v->CooldownFill(), fill);
  // With the pools warm the next main shot makes no new copy.
  StepSeconds(2);
  const size_t shells = Copies(Str::CannonProjectile);
  ASSERT_TRUE(fire(*Session()->RightJoystick(), Str::CannonProjectile)) << LogText();
  EXPECT_EQ(Copies(Str::CannonProjectile), shells);
  EXPECT_EQ(Copies(Str::CannonShot), flashes + 1);
}

}  // namespace
}  // namespace t2::test
