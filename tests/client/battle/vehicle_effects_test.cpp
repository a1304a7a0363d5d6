// What a vehicle's snapshots set off through the shot and effect views: the machine gun's burst
// with its own action, air strikes at their delays (two at once each on its own clock), mines,
// smoke, the sandbag effect, the motor fire of the engine-fire state, and the dust trail and
// motor loop of the own vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/persistent_data.h"
#include "client/battle/air_bomb.h"
#include "client/battle/my_pool.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/thrower_controller.h"
#include "client/battle/vehicle_effects.h"
#include "effects_fixture.h"
#include "vehicle_fixture.h"

using t2::engine::Object;
using t2::engine::Vec3;
using zorvo::ATTACK_TYPE;
using zorvo::UID;

namespace t2::test {
namespace {

// Builds a skill or shot action aimed at a map point. Map coordinates are hundredths of an engine
// unit, so x 200, y 600 comes out at engine x 2, z 6, which the position checks below rely on.
ioengine::Action Act(ATTACK_TYPE type, int16_t x, int16_t y) {
  return ioengine::Action(static_cast<uint16_t>(type), 0, 0, x, y);
}

// Drives the effects through a second vehicle, id 9, standing 3 engine units ahead of the own one.
// The tests read results back from the object pool and the sound history, so counts are taken
// before an action and compared afterwards.
class VehicleEffectsTest : public VehicleTest {
 protected:
  static constexpr uint16_t ENEMY = 9;

  // Puts both units into one snapshot. The defaults mean no actions and a state of 0, so a bare
  // SendBoth() also clears state bits set by an earlier call. NO_MATCH keeps the own vehicle's
  // prediction uncorrected.
  void SendBoth(std::vector<ioengine::Action> enemyActions = {}, uint16_t enemyState = 0) {
    ioengine::Unit me = SnapshotUnit(ME, static_cast<uint16_t>(uid_), 1, 0, 0);
    ioengine::Unit enemy = SnapshotUnit(ENEMY, static_cast<uint16_t>(UID::G_Panzer4), 2, 0, 300);
    enemy.actions = std::move(enemyActions);
    enemy.state = enemyState;
    SendSnapshot(NO_MATCH, {me, enemy});
  }
  // StartVehicle sends only the own unit, so the enemy's controller can appear only after the
  // first SendBoth.
  void StartWithEnemy() {
    StartVehicle();
    SendBoth();
    ASSERT_TRUE(StepUntil([&] { return Enemy() != nullptr; }, 30));
  }
  // Null while the session has no controller for the id, which is what StartWithEnemy polls for.
  TurretVehicleController* Enemy() const {
    return dynamic_cast<TurretVehicleController*>(Session()->GetUnitCtrl(ENEMY));
  }
  static size_t InUse(const std::string& name) { return InUseCopies(name).size(); }
  // Counts over the whole sound history by a part of the clip name, so a test needs the difference
  // from an earlier count.
  static int Heard(const std::string& clip) {
    int n = 0;
    for (const HeardSound& s : HeardSounds()) n += s.clip.find(clip) != std::string::npos;
    return n;
  }
  // Counts the copies the pool has made, whether flying or returned, so it rises only when a new
  // one was needed. InUse counts just those out at the moment. Gives 0 when the template or the
  // pool is missing.
  static size_t Copies(const std::string& name) {
    const Object* t = Res::GetTemplate(name);
    return t && MyPool::Instance() ? MyPool::Instance()->CopyCount(*t) : 0;
  }
};

TEST_F(VehicleEffectsTest, AGunActionBurstsFiveTracersFromTheMachineGunAndKeepsItsOwnAim) {
  StartWithEnemy();
  TurretVehicleController* enemy = Enemy();
  const Vec3 gun = enemy->FirePoint(2)->Position();
  const size_t flashes = Copies(Str::GunShotMulti);
  const int mg = Heard("gun_semi_auto_rifle_shot");
  // East, then before the burst is done a second burst north.
  SendBoth({Act(ATTACK_TYPE::TURRET_AUTO, 3000, 300)});
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::GunProjectile) > 0; }, 10));
  // Three frames leave the first burst still firing when the second action arrives, so the two
  // overlap.
  Frames(3);
  SendBoth({Act(ATTACK_TYPE::TURRET_AUTO, 0, 3300)});
  // Long enough for both bursts to fire all their tracers, and short enough that the ten are still
  // in flight and counted.
  Seconds(0.3);
  int east = 0, north = 0;
  for (Object* o : InUseCopies(Str::GunProjectile)) {
    const Vec3 d = o->Get<GunProjectileController>()->Destination();
    // The targets are x 30, z 3 and x 0, z 33 in engine units, so each tracer passes one threshold
    // at most. If the second action replaced the aim of the first burst, east would fall below 5
    // and north would rise above it.
    if (d.x > 15) ++east;
    if (d.z > 18) ++north;
    EXPECT_NEAR(d.y, gun.y, 0.05f);  // at the machine gun's height
  }
  EXPECT_EQ(east, 5);
  EXPECT_EQ(north, 5);
  EXPECT_EQ(Copies(Str::GunShotMulti), flashes + 2);
  EXPECT_EQ(Heard("gun_semi_auto_rifle_shot"), mg + 2);  // MG_FIRE once per burst
}

TEST_F(VehicleEffectsTest, AirStrikesStartAtTheirDelaysAndTwoAtOnceRunTheirOwnClocks) {
  StartWithEnemy();
  // All three strikes arrive in one snapshot, so the spacing checked below comes from the delays
  // of their types and not from when they were sent.
  SendBoth({Act(ATTACK_TYPE::SKILL_BOMB1, 500, 800), Act(ATTACK_TYPE::SKILL_BOMB2, -500, 800),
            Act(ATTACK_TYPE::SKILL_BOMB3, 0, 1200)});
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::AirBomb) == 1; }, 10));
  const double first = World().Time().time;
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::AirBomb) == 2; }, 60));
  // The tolerance of 0.04 s is a little over two frames at 60 Hz.
  EXPECT_NEAR(World().Time().time - first, 0.2, 0.04);
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::AirBomb) == 3; }, 60));
  EXPECT_NEAR(World().Time().time - first, 0.4, 0.04);
  // Each blasts three seconds after its own start, at its own strike point.
  std::vector<double> blasts;
  std::vector<AirBomb*> bombs;
  // The pointers are taken while all three bombs are in use, so each can be watched through its
  // own blast.
  for (Object* o : InUseCopies(Str::AirBomb)) bombs.push_back(o->Get<AirBomb>());
  std::vector<bool> seen(bombs.size(), false);
  // The loop starts about 0.4 s after the first bomb and the last blast is due at 3.4 s, so four
  // seconds leave about one to spare.
  for (int f = 0; f < 4 * 60; ++f) {
    Frame();
    for (size_t i = 0; i < bombs.size(); ++i)
      if (!seen[i] && bombs[i]->Exploded()) {
        seen[i] = true;
        blasts.push_back(World().Time().time - first);
      }
  }
  ASSERT_EQ(blasts.size(), 3u);
  // The pool's order need not be the order of starting, so the times are sorted before they are
  // compared.
  std::sort(blasts.begin(), blasts.end());
  EXPECT_NEAR(blasts[0], 3.0, 0.04);
  EXPECT_NEAR(blasts[1], 3.2, 0.04);
  EXPECT_NEAR(blasts[2], 3.4, 0.04);
  Seconds(2.5);
  EXPECT_EQ(InUse(Str::AirBomb), 0u);
}

TEST_F(VehicleEffectsTest, MinesAndSmokeAreThrownFromTheVehicleTowardTheirTargets) {
  StartWithEnemy();
  TurretVehicleController* enemy = Enemy();
  const Vec3 from = enemy->Owner().Position();
  SendBoth({Act(ATTACK_TYPE::SKILL_MINE, 200, 600), Act(ATTACK_TYPE::SKILL_SMOKE, -200, 600)});
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::Mine) == 1 && InUse(Str::Smoke) == 1; }, 10));
  Object* mine = InUseCopies(Str::Mine).front();
  Object* smoke = InUseCopies(Str::Smoke).front();
  // The mine may already have flown for a frame or so when it is first seen, hence the wide
  // tolerance.
  EXPECT_NEAR(mine->Position().x, from.x, 0.3f);
  EXPECT_NEAR(mine->Position().z, from.z, 0.3f);
  EXPECT_FLOAT_EQ(smoke->Get<SmokeController>()->SmokeEndTime(), 10 + 1);  // the smoke skill's 10 s
  // After 1.1 s both throws have reached their targets.
  Seconds(1.1);
  EXPECT_NEAR(mine->Position().x, 2, 0.05f);
  EXPECT_NEAR(mine->Position().z, 6, 0.05f);
  EXPECT_NEAR(smoke->Position().x, -2, 0.05f);
  // Counted after the landing and before the mine goes off, so the one new debris copy belongs to
  // its blast.
  const size_t blasts = Copies(Str::CannonDebris);
  Seconds(1.0);
  EXPECT_EQ(InUse(Str::Mine), 0u);
  EXPECT_EQ(Copies(Str::CannonDebris), blasts + 1);
  // 1.1 + 1.0 + 9.2 = 11.3 s since the throw, just past the smoke's end time of 11.
  Seconds(9.2);
  EXPECT_EQ(InUse(Str::Smoke), 0u);
}

TEST_F(VehicleEffectsTest, SandbagsFollowAnEnemyVehicleWithoutTouchingItsFlags) {
  StartWithEnemy();
  TurretVehicleController* enemy = Enemy();
  // The action points at the map origin while the enemy stands at z 3, so the position checks show
  // that the bags follow the vehicle and not the action's point.
  SendBoth({Act(ATTACK_TYPE::SKILL_SANDBAG, 0, 0)});
  ASSERT_TRUE(StepUntil([&] { return InUse(Str::SandbagEffect) == 1; }, 10));
  Object* bags = InUseCopies(Str::SandbagEffect).front();
  Seconds(1);
  EXPECT_NEAR(bags->Position().x, enemy->Owner().Position().x, 1e-4f);
  EXPECT_NEAR(bags->Position().z, enemy->Owner().Position().z, 1e-4f);
  // On the own vehicle this flag stops the hull; for another unit only the effect is shown.
  EXPECT_FALSE(enemy->SandbagSkill());
  // With the second above this makes 8.5 s, past the eight the sandbags last.
  Seconds(7.5);
  EXPECT_EQ(InUse(Str::SandbagEffect), 0u);
}

TEST_F(VehicleEffectsTest, EngineFireBurnsOnTheHullWhileTheStateBitLasts) {
  StartWithEnemy();
  TurretVehicleController* enemy = Enemy();
  EXPECT_EQ(enemy->EngineFireEffect(), nullptr);  // made on first need
  SendBoth({}, GameImpl::STATE_BIT_ENGINE_FIRE);
  ASSERT_TRUE(StepUntil([&] { return enemy->EngineFireEffect() != nullptr; }, 10));
  EngineFire* fire = enemy->EngineFireEffect();
  EXPECT_TRUE(fire->Owner().IsChildOf(enemy->Owner()));
  ASSERT_NE(fire->Effect(), nullptr);
  EXPECT_TRUE(fire->Effect()->IsPlaying());
  // A second bit joins the first, and the controller must keep the whole mask.
  SendBoth({}, GameImpl::STATE_BIT_ENGINE_FIRE | GameImpl::STATE_BIT_CONCEAL);
  Frames(6);
  EXPECT_EQ(enemy->State(), GameImpl::STATE_BIT_ENGINE_FIRE | GameImpl::STATE_BIT_CONCEAL);
  // State 0 stops the particles but keeps the EngineFire object, which the next fire state starts
  // again.
  SendBoth();
  Frames(6);
  EXPECT_FALSE(fire->Effect()->IsPlaying());
  SendBoth({}, GameImpl::STATE_BIT_ENGINE_FIRE);
  Frames(6);
  EXPECT_EQ(enemy->EngineFireEffect(), fire);  // the same one again
  EXPECT_TRUE(fire->Effect()->IsPlaying());
}

TEST_F(VehicleEffectsTest, TheOwnVehicleRaisesDustAndRampsItsMotorWhileItMoves) {
  StartVehicle();
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v->Dust(), nullptr);
  ASSERT_NE(v->Dust()->Particles(), nullptr);
  EXPECT_FALSE(v->Dust()->Particles()->IsPlaying());
  const EngineSoundObject* motor = SoundManager::Instance()->MotorLoop();
  ASSERT_NE(motor, nullptr);
  EXPECT_FLOAT_EQ(motor->Pitch(), EngineSoundObject::PIT_MIN);
  // The hull already faces 90 degrees, so it drives straight off without turning first.
  HoldMove(90);
  Seconds(1.2);
  EXPECT_EQ(v->MoveState(), TurretVehicleController::MOVE_STATE::MOVE);
  EXPECT_TRUE(v->Dust()->Particles()->IsPlaying());
  EXPECT_FLOAT_EQ(motor->Pitch(), EngineSoundObject::PIT_MAX);
  ReleaseMove();
  Seconds(1.6);  // a third of a second of coasting, then the ramp down
  EXPECT_EQ(v->MoveState(), TurretVehicleController::MOVE_STATE::STOP);
  EXPECT_FALSE(v->Dust()->Particles()->IsPlaying());
  EXPECT_FLOAT_EQ(motor->Pitch(), EngineSoundObject::PIT_MIN);
}

TEST_F(VehicleEffectsTest, WithEffectsSwitchedOffInTheSettingsTheMotorStaysIdle) {
  // Set before the vehicle is made, so the whole drive runs with effects off.
  PersistentData::FxEffect(false);
  StartVehicle();
  TurretVehicleController* v = Vehicle();
  const EngineSoundObject* motor = SoundManager::Instance()->MotorLoop();
  ASSERT_NE(motor, nullptr);
  HoldMove(90);
  // The same drive that brings the motor to PIT_MAX in the test above, so a pitch still at PIT_MIN
  // comes from the setting and not from too short a run.
  Seconds(1.2);
  EXPECT_EQ(v->MoveState(), TurretVehicleController::MOVE_STATE::MOVE);
  EXPECT_TRUE(v->Dust()->Particles()->IsPlaying());  // the world still shows it
  EXPECT_FALSE(motor->Ramping());
  EXPECT_FLOAT_EQ(motor->Pitch(), EngineSoundObject::PIT_MIN);
}

}  // namespace
}  // namespace t2::test
