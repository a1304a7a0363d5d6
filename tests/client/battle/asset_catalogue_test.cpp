// The catalogue: every template draws something, carries the children its users resolve, and
// every sound clip has a length.
#include <gtest/gtest.h>

#include <string>

#include "client/battle/asset_catalogue.h"
#include "client/battle/auto_release.h"
#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/client_driver.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"

using t2::engine::Object;
using zorvo::UID;
using AC = AssetCatalogue;

namespace {

// Res::Load fills the templates that the tests look up, and it runs after the client fixture is
// set up. The lookups by unit kind and by name share the name T, and both report a missing
// template under its own name.
class AssetCatalogueTest : public t2::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Res::Load();
  }
  // Every visible part names its shape or picture, every particle system has a lifetime.
  static int Drawn(const Object& t) {
    // Adds up the parts of all kinds, so a template passes with any one of them. The checks inside
    // use EXPECT, which lets a single run report all the bad parts of a template. Line and trail
    // renderers are counted without a check of their own.
    int parts = 0;
    for (auto* r : t.GetAllInChildren<t2::engine::MeshRenderer>(true)) {
      EXPECT_FALSE(r->mesh.empty()) << t.Name();
      ++parts;
    }
    for (auto* r : t.GetAllInChildren<t2::engine::SpriteRenderer>(true)) {
      EXPECT_TRUE(r->sprite.IsValid()) << t.Name();
      ++parts;
    }
    for (auto* p : t.GetAllInChildren<t2::engine::ParticleSystem>(true)) {
      EXPECT_GT(p->startLifetime, 0) << t.Name();
      ++parts;
    }
    for (auto* i : t.GetAllInChildren<t2::engine::Image>(true)) {
      EXPECT_TRUE(i->sprite.IsValid()) << t.Name();
      ++parts;
    }
    parts += static_cast<int>(t.GetAllInChildren<t2::engine::LineRenderer>(true).size());
    parts += static_cast<int>(t.GetAllInChildren<t2::engine::TrailRenderer>(true).size());
    return parts;
  }
  static Object& T(UID uid) {
    Object* t = Res::GetTemplate(uid);
    EXPECT_NE(t, nullptr) << zorvo::Name(uid);
    return *t;
  }
  static Object& T(const std::string& name) {
    Object* t = Res::GetTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
};

TEST_F(AssetCatalogueTest, EveryTemplateDrawsSomething) {
  for (UID uid : zorvo::AllUids()) {
    // A unit kind without a folder has no model to load, so it is passed over instead of being
    // reported as missing.
    if (Res::UnitFolder(uid).empty()) continue;
    Object* t = Res::GetTemplate(uid);
    ASSERT_NE(t, nullptr) << zorvo::Name(uid);
    EXPECT_GT(Drawn(*t), 0) << zorvo::Name(uid);
  }
  for (const Str::Entry& e : Str::LoadOrder()) {
    // SoldierContainer is the one named template that may draw nothing.
    if (*e.name != Str::SoldierContainer) {
      EXPECT_GT(Drawn(T(*e.name)), 0) << *e.name;
    }
  }
}

// The turret must carry both fire points. Children are found by their path, so renaming one in the
// catalogue without its constant breaks the lookup.
TEST_F(AssetCatalogueTest, VehiclesCarryTheirTurretAndFirePoints) {
  for (UID uid : {UID::U_Sherman, UID::G_Tiger, UID::U_Greyhound}) {
    EXPECT_NE(T(uid).Find(AC::TURRET_FIRE_POINT1), nullptr) << zorvo::Name(uid);
    EXPECT_NE(T(uid).Find(AC::TURRET_FIRE_POINT2), nullptr) << zorvo::Name(uid);
  }
  for (UID uid : {UID::G_StugIII, UID::U_Priest, UID::G_Hummel, UID::G_Ferdinand}) {
    // Here the absence matters as much as the presence: these vehicles have no turret, and their
    // fire points belong to the hull.
    EXPECT_EQ(T(uid).Find(AC::TURRET), nullptr) << zorvo::Name(uid);
    EXPECT_NE(T(uid).Find(AC::HULL_FIRE_POINT1), nullptr) << zorvo::Name(uid);
    EXPECT_NE(T(uid).Find(AC::HULL_FIRE_POINT2), nullptr) << zorvo::Name(uid);
  }
  // The hull gun with a small turret carrying the second gun.
  EXPECT_NE(T(UID::U_Lee).Find(AC::HULL_FIRE_POINT1), nullptr);
  // Written out as a path, because U_Lee has its first fire point on the hull and its second on
  // the turret.
  EXPECT_NE(T(UID::U_Lee).Find("Model/Turret/FirePoint2"), nullptr);
  for (const char* p : {AC::FIRE_POINT3, AC::FIRE_POINT3_B, AC::FIRE_POINT4, AC::FIRE_POINT4_B})
    EXPECT_NE(T(UID::U_Firefly).Find(p), nullptr) << p;
  EXPECT_NE(T(UID::U_Sherman).Find(AC::SHADOW), nullptr);
}

TEST_F(AssetCatalogueTest, SquadsAreTheirSoldiersEachWithFirePointAndClips) {
  for (UID uid : {UID::U_M1, UID::G_MP40, UID::U_BAZOOKA, UID::G_PANZERSHRECK}) {
    Object& t = T(uid);
    // The two rocket squads have two soldiers, the others four, and a second fire point goes with
    // rockets alone.
    const bool rockets = uid == UID::U_BAZOOKA || uid == UID::G_PANZERSHRECK;
    ASSERT_EQ(static_cast<int>(t.ChildCount()), rockets ? 2 : 4) << zorvo::Name(uid);
    for (Object* soldier : t.Children()) {
      EXPECT_NE(soldier->FindInDescendants(AC::SOLDIER_FIRE_POINT), nullptr);
      // Comparing with "rockets" tests both ways: a rifle soldier with a second fire point fails
      // just like a rocket soldier without one.
      EXPECT_EQ(soldier->FindInDescendants(AC::SOLDIER_FIRE_POINT2) != nullptr, rockets);
      auto* anim = soldier->Get<t2::engine::AnimationPlayer>();
      // Stops the test here, since the next check reads through the pointer.
      ASSERT_NE(anim, nullptr);
      EXPECT_EQ(anim->clips.size(), 8u);
      // Soldiers stand in the outer bands the scatter reads.
      EXPECT_GT(std::abs(soldier->LocalPosition().x), 0.17f);
    }
  }
}

TEST_F(AssetCatalogueTest, BunkersAndTheTentCarryWhatTheirPresentersFind) {
  for (UID uid : {UID::MGBunker, UID::MGBunker2, UID::CannonBunker})
    EXPECT_NE(T(uid).Find(AC::BUNKER_FIRE_POINT), nullptr) << zorvo::Name(uid);
  Object* circle = T(UID::RepairTent).Find(AC::REPAIR_CIRCLE);
  ASSERT_NE(circle, nullptr);
  // The loop flag joins the last point of the line to the first, which closes the circle.
  EXPECT_TRUE(circle->Get<t2::engine::LineRenderer>()->loop);
}

TEST_F(AssetCatalogueTest, ViewTemplatesCarryTheirNamedChildren) {
  // Pairs a template with a child that must be found in it. The name is held as a pointer to the
  // Str constant, so the table follows a changed name without an edit. A template with several
  // needed children has a row for each.
  const struct {
    const std::string* name;
    const char* child;
  } cases[] = {
      {&Str::GunProjectile, AC::TRACER},          {&Str::CannonProjectile, AC::TRACER},
      {&Str::CannonSkillProjectile, AC::TRACER},  {&Str::RocketProjectile, AC::TRACER},
      {&Str::RocketProjectile, AC::WHITE_SMOKE},  {&Str::CannonBallistic, AC::WHITE_SMOKE},
      {&Str::CannonHalfBallistic, AC::SHELL},     {&Str::CannonSkillBallistic, AC::SHELL},
      {&Str::AirBomb, AC::FIGHTER_U},             {&Str::AirBomb, AC::FIGHTER_G},
      {&Str::AirBomb, AC::FIGHTER_S},             {&Str::AirBomb, AC::BOMB},
      {&Str::AirBomb, AC::DIRTY_SMOKE},           {&Str::AirBomb, "Fighter/U/Propeller"},
      {&Str::Smoke, AC::DIRTY_SMOKE},             {&Str::JoystickGuide, AC::GUIDE_LINE},
      {&Str::FireAngleCannon, AC::ARC_LEFT_ENABLE}, {&Str::FireAngleSkill, AC::ARC_RIGHT_DISABLE},
      {&Str::ThrowCircle, AC::CIRCLE_ENABLED},    {&Str::ThrowSkillCircle, AC::CIRCLE_DISABLED},
      {&Str::BombCrater, AC::CRATER_SPRITE},      {&Str::SandbagEffect, AC::SANDBAG1},
      {&Str::SandbagEffect, AC::SANDBAG2},        {&Str::HpBar, AC::LABEL_HP},
      {&Str::HpBar, AC::LABEL_LEVEL},             {&Str::UnitView, AC::LABEL_NAME},
      {&Str::UnitView, AC::LABEL_COOLDOWN},       {&Str::UnitView2, AC::LABEL_ICON},
      {&Str::UnitView2, AC::LABEL_CONCEAL_ICON},  {&Str::UnitView2, AC::LABEL_ENGINE_FIRE_ICON},
      {&Str::OffScreenIndicator, AC::INDICATOR_ARROW}, {&Str::OffScreenIndicator, AC::INDICATOR_NAME},
  };
  for (const auto& c : cases) EXPECT_NE(T(*c.name).Find(c.child), nullptr) << *c.name << " " << c.child;
  // Being present is not enough for these two: the level label must also hold a Text, and the
  // health bar's Image must be of the filled kind so that part of it can be shown.
  EXPECT_NE(T(Str::UnitView2).Find(AC::LABEL_LEVEL)->Get<t2::engine::Text>(), nullptr);
  EXPECT_TRUE(T(Str::HpBar).Find(AC::LABEL_HP)->Get<t2::engine::Image>()->filled);
}

TEST_F(AssetCatalogueTest, PooledBurstsGiveThemselvesBackWhenTheirParticlesEnd) {
  for (const std::string* name : {&Str::GunHit, &Str::CannonShot, &Str::VehicleExplosion, &Str::HealStream3,
                                  &Str::CreateZone, &Str::Ricochet, &Str::VehicleFire}) {
    auto* release = T(*name).Get<AutoRelease>();
    ASSERT_NE(release, nullptr) << *name;
    // A negative delay stands for no fixed time: the release waits for the particles to end.
    EXPECT_LT(release->ReleaseDelay(), 0) << *name;
  }
  // The pool has to exist in the world before Instantiate is called.
  World().CreateObject("Pool").Add<MyPool>();
  Object* hit = MyPool::Instantiate(Res::GetTemplate(Str::CannonHit));
  ASSERT_NE(hit, nullptr);
  // The hit is still playing after 0.5 seconds and has been given back after 0.5 + 1.0 = 1.5
  // seconds. A longer effect would need other times here.
  Seconds(0.5);
  EXPECT_TRUE(hit->ActiveInHierarchy());
  Seconds(1.0);
  // The object is switched off, not destroyed, so the pointer can still be read after the release.
  EXPECT_FALSE(hit->ActiveSelf());
  // Vehicle dust and motor fire are played by their vehicle, never released.
  EXPECT_EQ(T(Str::BrownSmoke).Get<AutoRelease>(), nullptr);
  EXPECT_FALSE(T(Str::EngineFire).Get<t2::engine::ParticleSystem>()->playOnAwake);
}

TEST_F(AssetCatalogueTest, EverySoundClipHasItsLength) {
  // A clip added to the catalogue or removed from it needs this number changed too.
  ASSERT_EQ(AC::Clips().size(), 17u);
  for (const AC::Clip& c : AC::Clips()) {
    // Each clip is loaded through Resources by its catalogue name, so an entry that Resources
    // cannot resolve fails here and not in a battle.
    const t2::engine::AudioClip clip = t2::engine::Resources::LoadClip(std::string("Sounds/") + c.file);
    EXPECT_TRUE(clip.IsValid()) << c.file;
    EXPECT_GT(clip.length, 0.3) << c.file;
  }
  // The ambience has to be far longer than the 0.3 seconds asked of the other clips.
  EXPECT_TRUE(t2::engine::Resources::LoadClip("Sounds/WarAmbience02").length > 30);
}

}  // namespace
