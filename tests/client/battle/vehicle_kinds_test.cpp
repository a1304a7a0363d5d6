// The vehicle kinds side by side: which guide each weapon and skill gets and what it hangs on,
// and how each kind turns its main-gun, cannon-skill and gun actions into a muzzle flash at the
// right point, a shell of the right template, recoil and the cooldown bar.
#include <gtest/gtest.h>

#include <string>

#include "client/battle/asset_catalogue.h"
#include "client/battle/my_pool.h"
#include "client/battle/rebounder.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "effects_fixture.h"
#include "vehicle_fixture.h"

using t2::engine::Object;
using t2::engine::Vec3;
using zorvo::ATTACK_TYPE;
using zorvo::SID;
using zorvo::UID;

namespace t2::test {
namespace {

class VehicleKindsTest : public VehicleTest {};

TEST_F(VehicleKindsTest, EachWeaponAndSkillGetsItsGuideOnTheRightPart) {
  enum On { TURRET, HULL, GROUND };
  struct Case {
    UID uid;
    SID sid1, sid2;
    int mainMode;
    On mainOn;
    int skill1Mode, skill2Mode;
    On skill1On, skill2On;
  };
  const Case cases[] = {
      // A turret gun: arcs on the turret; a main-gun skill there too; a bomb skill's circle follows its stick.
      {UID::U_Greyhound, SID::AP, SID::SMOKE, 1, TURRET, 1, 3, TURRET, GROUND},
      // A hull gun with a small turret: the main arc on the hull, a turret skill on the turret.
      {UID::U_Lee, SID::SECONDCANNON, SID::HULLMG, 1, HULL, 1, 1, TURRET, HULL},
      // A lobbing gun: landing circles along the hull, for its main-gun skills as well.
      {UID::U_Priest, SID::HE, SID::LONGRANGE, 2, GROUND, 2, 2, GROUND, GROUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(zorvo::Name(c.uid)));
    StartVehicle(c.uid, c.sid1, c.sid2);
    TurretVehicleController* v = Vehicle();
    ASSERT_NE(v, nullptr);
    const auto parentOf = [&](On on) -> const Object* {
      return on == TURRET ? v->Turret() : on == HULL ? &v->Owner() : nullptr;
    };
    const auto check = [&](const FireGuide* g, int mode, On on) {
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->Mode(), mode);
      ASSERT_NE(g->GuideObject(), nullptr);
      EXPECT_EQ(g->GuideObject()->Parent(), parentOf(on));
    };
    check(v->MainFireGuide(), c.mainMode, c.mainOn);
    check(v->SkillFireGuide(1), c.skill1Mode, c.skill1On);
    check(v->SkillFireGuide(2), c.skill2Mode, c.skill2On);
    Restart();
  }
}

TEST_F(VehicleKindsTest, TheMainArcShowsWhileTheFireStickIsHeldAndLightsWhenReloaded) {
  StartVehicle(UID::U_Greyhound, SID::AP);
  TurretVehicleController* v = Vehicle();
  Object* arc = v->MainFireGuide()->GuideObject();
  Object* left = arc->Find(AssetCatalogue::ARC_LEFT);
  ASSERT_NE(left, nullptr);
  Seconds(2);
  EXPECT_FALSE(left->ActiveSelf());
  Session()->RightJoystick()->Hold({0, 1}, 1);
  Frames(2);
  EXPECT_TRUE(left->ActiveSelf());
  EXPECT_TRUE(arc->Find(AssetCatalogue::ARC_LEFT_ENABLE)->ActiveSelf());
  SendMe(0, {ioengine::Action(static_cast<uint16_t>(ATTACK_TYPE::TURRET_CANNON), 0, 0, 0, 500)});
  ASSERT_TRUE(StepUntil([&] { return v->CooldownFill() < 0.5f; }, 10));
  EXPECT_FALSE(arc->Find(AssetCatalogue::ARC_LEFT_ENABLE)->ActiveSelf());  // reloading
  Session()->RightJoystick()->Release();
  Frames(2);
  EXPECT_FALSE(left->ActiveSelf());
}

TEST_F(VehicleKindsTest, EachKindFiresItsActionsFromTheRightPoint) {
  struct Case {
    UID uid;
    ATTACK_TYPE type;
    const std::string* shell;
    const std::string* flash;
    int firePoint;
    bool restartsBar;
    bool recoil;
  };
  const Case cases[] = {
      {UID::U_Greyhound, ATTACK_TYPE::TURRET_CANNON, &Str::CannonProjectile, &Str::CannonShot, 1, true, true},
      {UID::U_Greyhound, ATTACK_TYPE::SKILL_TURRET_CANNON, &Str::CannonSkillProjectile, &Str::CannonShot, 1, false, true},
      {UID::U_Greyhound, ATTACK_TYPE::TURRET_AUTO, &Str::GunProjectile, &Str::GunShotMulti, 2, false, false},
      {UID::U_Priest, ATTACK_TYPE::HULL_BALLISTIC, &Str::CannonBallistic, &Str::CannonShot, 1, true, true},
      {UID::U_Priest, ATTACK_TYPE::SKILL_HULL_BALLISTIC, &Str::CannonSkillBallistic, &Str::CannonShot, 1, false, true},
      {UID::U_Lee, ATTACK_TYPE::HULL_CANNON, &Str::CannonProjectile, &Str::CannonShot, 1, true, true},
      // The secondary turret fires the cannon skill as a plain turret cannon.
      {UID::U_Lee, ATTACK_TYPE::SKILL_HULL_CANNON, &Str::CannonProjectile, &Str::CannonShot, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(zorvo::Name(c.uid)) + " " + std::string(zorvo::Name(c.type)));
    StartVehicle(c.uid);
    TurretVehicleController* v = Vehicle();
    ASSERT_NE(v, nullptr);
    Seconds(6.5);  // the longest reload here
    ASSERT_FLOAT_EQ(v->CooldownFill(), 1);
    const Vec3 at = v->FirePoint(c.firePoint)->Position();
    SendMe(0, {ioengine::Action(static_cast<uint16_t>(c.type), 0, 0, 0, 1500)});
    ASSERT_TRUE(StepUntil([&] { return !InUseCopies(*c.shell).empty(); }, 10));
    const std::vector<Object*> flashes = InUseCopies(*c.flash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_LT(Vec3::Distance(flashes.front()->Position(), at), 1e-3f);
    Frames(20);  // a burst's later shots
    const Object* shell = Res::GetTemplate(*c.shell);
    EXPECT_EQ(MyPool::Instance()->CopyCount(*shell), c.shell == &Str::GunProjectile ? 5u : 1u);
    EXPECT_EQ(v->CooldownFill() < 0.5f, c.restartsBar);
    EXPECT_EQ(v->Owner().Get<Rebounder>()->Active(), c.recoil);
    Restart();
  }
}

}  // namespace
}  // namespace t2::test
