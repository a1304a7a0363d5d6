// What snapshots make a vehicle show: the cooldown bar under main-gun and cannon-skill shots and
// quick reload, a heal once per hp rise, a death once however many dead states follow, the recon
// view undone with the vehicle, and the salvo and secondary-gun variants' muzzle points.
#include <gtest/gtest.h>

#include <string>

#include "client/battle/io_camera.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sight_manager.h"
#include "client/battle/sound_object.h"
#include "client/battle/str.h"
#include "client/battle/unit_labels.h"
#include "platform/engine/camera.h"
#include "platform/engine/playback.h"
#include "vehicle_fixture.h"

using t2::engine::Object;
using zorvo::ATTACK_TYPE;
using zorvo::UID;

namespace {

ioengine::Action Act(ATTACK_TYPE type, int16_t x = 0, int16_t y = 300) {
  return ioengine::Action(static_cast<uint16_t>(type), 0, 0, x, y);
}

class VehicleActionsTest : public t2::test::VehicleTest {
 protected:
  static constexpr uint16_t ENEMY = 9;

  // The own unit and an enemy vehicle 3 units ahead, one snapshot.
  void SendBoth(uint32_t enemyHp, std::vector<ioengine::Action> enemyActions = {}, UID enemyUid = UID::G_Panzer4) {
    ioengine::Unit me = t2::test::SnapshotUnit(ME, static_cast<uint16_t>(uid_), 1, 0, 0);
    ioengine::Unit enemy = t2::test::SnapshotUnit(ENEMY, static_cast<uint16_t>(enemyUid), 2, 0, 300, enemyHp);
    enemy.actions = std::move(enemyActions);
    SendSnapshot(NO_MATCH, {me, enemy});
  }
  TurretVehicleController* Enemy() const {
    return dynamic_cast<TurretVehicleController*>(Session()->GetUnitCtrl(ENEMY));
  }
  static size_t Copies(const std::string& name) {
    const Object* t = Res::GetTemplate(name);
    return t && MyPool::Instance() ? MyPool::Instance()->CopyCount(*t) : 0;
  }
  // Sounds started so far on the battle's sound objects.
  static int SoundsStarted() {
    int n = 0;
    if (Object* parent = SoundObject::Parent())
      for (Object* child : parent->Children())
        if (auto* a = child->Get<t2::engine::AudioSource>()) n += static_cast<int>(a->History().size());
    return n;
  }
  static float Fov() {
    IoCamera2* cam = IoCamera2::Instance();
    return cam && cam->Cam() ? cam->Cam()->fieldOfView : -1;
  }
};

TEST_F(VehicleActionsTest, MainGunShotsRestartTheCooldownBarAndQuickReloadShortensIt) {
  StartVehicle(UID::U_Greyhound, zorvo::SID::QUICKRELOAD);
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  const float cooldown = 1.5f;  // the stat's 1500 ms
  Seconds(2);
  EXPECT_FLOAT_EQ(v->CooldownFill(), 1);
  const size_t flashes = Copies(Str::CannonShot);
  SendMe(0, {Act(ATTACK_TYPE::TURRET_CANNON)});
  ASSERT_TRUE(StepUntil([&] { return v->CooldownFill() < 0.1f; }, 10));
  EXPECT_EQ(Copies(Str::CannonShot), flashes + 1);
  Seconds(cooldown / 2);
  EXPECT_NEAR(v->CooldownFill(), 0.5f, 0.05f);
  // A cannon skill fires without touching the bar.
  SendMe(0, {Act(ATTACK_TYPE::SKILL_TURRET_CANNON)});
  Frames(3);
  EXPECT_GT(v->CooldownFill(), 0.5f);
  Seconds(cooldown / 2);
  EXPECT_FLOAT_EQ(v->CooldownFill(), 1);
  // Quick reload: the bar fills in one second for the skill's eight seconds.
  SendMe(0, {Act(ATTACK_TYPE::SKILL_QUICKRELOAD)});
  ASSERT_TRUE(StepUntil([&] { return v->QuickReloadSkill(); }, 10));
  SendMe(0, {Act(ATTACK_TYPE::TURRET_CANNON)});
  ASSERT_TRUE(StepUntil([&] { return v->CooldownFill() < 0.1f; }, 10));
  Seconds(0.5);
  EXPECT_NEAR(v->CooldownFill(), 0.5f, 0.05f);
  Seconds(0.55);
  EXPECT_FLOAT_EQ(v->CooldownFill(), 1);
  Seconds(7.5);
  EXPECT_FALSE(v->QuickReloadSkill());
  SendMe(0, {Act(ATTACK_TYPE::TURRET_CANNON)});
  ASSERT_TRUE(StepUntil([&] { return v->CooldownFill() < 0.1f; }, 10));
  Seconds(1.0);
  EXPECT_NEAR(v->CooldownFill(), 1.0f / cooldown, 0.05f);
}

TEST_F(VehicleActionsTest, AnHpRiseHealsOnceAndDeathPlaysOnceThenTheWreckWaitsForRemoval) {
  StartVehicle();
  SendBoth(20);
  ASSERT_TRUE(StepUntil([&] { return Enemy() != nullptr; }, 30));
  TurretVehicleController* enemy = Enemy();
  Seconds(0.3);
  const size_t heals = Copies(Str::HealStream3);
  for (int i = 0; i < 4; ++i) {
    SendBoth(25);
    Seconds(0.1);
  }
  Seconds(0.2);
  EXPECT_EQ(Copies(Str::HealStream3), heals + 1);
  EXPECT_EQ(enemy->Hp(), 25);
  ASSERT_NE(LocalTileMap::Instance()->Find(ENEMY), nullptr);
  const int soundsBefore = SoundsStarted();
  Object* turret = enemy->Turret();
  ASSERT_NE(turret, nullptr);
  for (int i = 0; i < 5; ++i) {
    SendBoth(0);
    Seconds(0.1);
  }
  Seconds(0.3);
  EXPECT_TRUE(enemy->Dead());
  EXPECT_EQ(Copies(Str::VehicleExplosion), 1u);
  EXPECT_EQ(SoundsStarted(), soundsBefore + 1);  // TANK_DIE
  EXPECT_FALSE(turret->ActiveSelf());
  EXPECT_NE(World().FindRoot("Turret(Clone)"), nullptr);  // the thrown debris
  EXPECT_EQ(enemy->Label(), nullptr);
  EXPECT_EQ(LocalTileMap::Instance()->Find(ENEMY), nullptr);
  // The wreck stays while listed, and goes with the first snapshot without it.
  ASSERT_EQ(Enemy(), enemy);
  SendMe();
  ASSERT_TRUE(StepUntil([&] { return Enemy() == nullptr; }, 30));
}

TEST_F(VehicleActionsTest, ReconWidensTheViewForItsDurationAndADeathInsideItNarrowsItAgain) {
  StartVehicle(UID::U_Greyhound, zorvo::SID::RECON);
  TurretVehicleController* v = Vehicle();
  ASSERT_NE(v, nullptr);
  SendMe(0, {Act(ATTACK_TYPE::SKILL_RECON)});
  Seconds(1);
  EXPECT_TRUE(v->ReconSkill());
  EXPECT_FLOAT_EQ(Fov(), TurretVehicleController::RECON_FOV);
  EXPECT_TRUE(SightManager::Instance()->ShowAll());
  Seconds(9.7);
  EXPECT_FALSE(v->ReconSkill());
  EXPECT_FLOAT_EQ(Fov(), TurretVehicleController::NORMAL_FOV);
  EXPECT_FALSE(SightManager::Instance()->ShowAll());
  // Again, and the vehicle dies three seconds in.
  SendMe(0, {Act(ATTACK_TYPE::SKILL_RECON)});
  Seconds(1);
  ASSERT_FLOAT_EQ(Fov(), TurretVehicleController::RECON_FOV);
  ASSERT_TRUE(SightManager::Instance()->ShowAll());
  for (int i = 0; i < 4; ++i) {
    SendMe(0, {}, 0, MatchSeq());
    Seconds(0.1);
  }
  Seconds(0.6);
  EXPECT_TRUE(v->Dead());
  EXPECT_FALSE(v->ReconSkill());
  EXPECT_FLOAT_EQ(Fov(), TurretVehicleController::NORMAL_FOV);
  EXPECT_FALSE(SightManager::Instance()->ShowAll());
}

TEST_F(VehicleActionsTest, TheRocketSalvoFlashesAtBothBackBlastPointsAFifthOfASecondApart) {
  StartVehicle();
  SendBoth(31, {}, UID::U_Firefly);
  ASSERT_TRUE(StepUntil([&] { return Enemy() != nullptr; }, 30));
  const size_t before = Copies(Str::RocketShot);
  SendBoth(31, {Act(ATTACK_TYPE::SKILL_TURRET_ROCKET)}, UID::U_Firefly);
  ASSERT_TRUE(StepUntil([&] { return Copies(Str::RocketShot) == before + 1; }, 10));
  Seconds(0.15);
  EXPECT_EQ(Copies(Str::RocketShot), before + 1);
  Seconds(0.1);
  EXPECT_EQ(Copies(Str::RocketShot), before + 2);
}

TEST_F(VehicleActionsTest, AnotherVehiclesTurretFollowsItsStatesAndStopsSoonAfterTheyDo) {
  StartVehicle();
  SendBoth(31);
  ASSERT_TRUE(StepUntil([&] { return Enemy() != nullptr; }, 30));
  TurretVehicleController* enemy = Enemy();
  // The turret turns 10 degrees a state, one state every 100 ms; the hull keeps facing 90.
  std::vector<float> shown;
  for (uint32_t k = 0; k < 12; ++k) {
    ioengine::Unit me = t2::test::SnapshotUnit(ME, static_cast<uint16_t>(uid_), 1, 0, 0);
    ioengine::Unit e = t2::test::SnapshotUnit(ENEMY, static_cast<uint16_t>(UID::G_Panzer4), 2, 0, 300);
    e.turretDirection = 90 + 10 * k;
    SendSnapshot(NO_MATCH, {me, e});
    Seconds(0.1);
    shown.push_back(static_cast<float>(enemy->TurretDirection()) / 100);
  }
  for (size_t i = 4; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << i;
  // 100 ms behind and eased halfway: well short of the newest state, past the early ones.
  EXPECT_GT(shown.back(), 150);
  EXPECT_LT(shown.back(), 200);
  EXPECT_NEAR(static_cast<float>(enemy->Direction()) / 100, 90, 0.5f);
  // No more states: it turns on for at most 250 ms past the newest, then holds.
  Seconds(0.5);
  const int32_t held = enemy->TurretDirection();
  EXPECT_GT(static_cast<float>(held) / 100, shown.back());
  Seconds(0.5);
  EXPECT_EQ(enemy->TurretDirection(), held);
}

}  // namespace
