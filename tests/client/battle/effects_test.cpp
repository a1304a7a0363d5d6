// Effect components on vehicles, wrecks and impacts: dust, motor and wreck fire, the skill
// effects, shadows, propellers, replayable fire, crater requests, craters and the soft rock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/battle/air_bomb.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/ballistic_controller.h"
#include "client/battle/bomb_crater_controller.h"
#include "client/battle/effect_components.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/rebounder.h"
#include "client/battle/skill_effects.h"
#include "client/battle/str.h"
#include "client/battle/thrower_controller.h"
#include "client/battle/vehicle_effects.h"
#include "effects_fixture.h"
#include "platform/engine/renderers.h"

namespace t2::test {
namespace {

// Puts effect components on a stage with one vehicle and checks where they sit, when they play and
// when they return to the pool. Copies come from the pool through a component's own Create or
// through Take, and a returned copy shows as switched off, ready for the next user. Some effects
// become children of the vehicle, while others stay separate and copy its pose as frames pass. The
// crater count and queue are reached through static calls and not through one object, so tests
// compare with a starting count or clear the queue. The last tests check which components the
// templates carry and how a fading sound moves.
class EffectComponentsTest : public EffectsTest {
 protected:
  // The base stage must be up first, since the effects need its templates and pool. The vehicle
  // stands away from the origin and is turned by 40 degrees, so an effect that ignores its
  // position or rotation cannot pass by chance.
  void SetUp() override {
    EffectsTest::SetUp();
    vehicle_ = &World().CreateObject("Vehicle");
    vehicle_->SetPosition({4, 0, -2});
    vehicle_->SetLocalRotation(engine::Quat::Yaw(40));
  }
  engine::Object* vehicle_ = nullptr;
};

TEST_F(EffectComponentsTest, DustSitsTiltedUnderItsVehicleAndPlaysHidesAndShowsThere) {
  BrownSmoke* smoke = BrownSmoke::Create(*vehicle_);
  ASSERT_NE(smoke, nullptr);
  engine::Object& o = smoke->Owner();
  EXPECT_EQ(o.Parent(), vehicle_);
  EXPECT_EQ(o.LocalPosition(), (engine::Vec3{0, 0, 0}));
  // Compared by the angle between the rotations because two quaternions with opposite signs
  // describe the same rotation, so comparing components could fail on an equal pose.
  EXPECT_LT(engine::Quat::Angle(o.LocalRotation(), engine::Quat::AngleAxis(200, {1, 0, 0})), 0.5f);
  engine::ParticleSystem* p = smoke->Particles();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsPlaying());

  smoke->Play();
  Frame();
  EXPECT_TRUE(p->IsPlaying());
  // Hiding changes only the local height looked at here, and showing brings it back to 0. Starting
  // and stopping the particles is left to Play and Stop.
  smoke->Hide();
  EXPECT_EQ(o.LocalPosition().y, BrownSmoke::HIDDEN_HEIGHT);
  smoke->Show();
  EXPECT_EQ(o.LocalPosition().y, 0);
  smoke->Stop();
  EXPECT_FALSE(p->IsPlaying());
}

TEST_F(EffectComponentsTest, AGoneVehiclesDustGoesBackToThePoolAndTheNextVehicleTakesItStopped) {
  BrownSmoke* smoke = BrownSmoke::Create(*vehicle_);
  ASSERT_NE(smoke, nullptr);
  engine::Object* trail = &smoke->Owner();
  smoke->Play();
  Frame();
  // Must run before the vehicle is destroyed. It detaches the trail, stops it and switches it off,
  // so the copy outlives its vehicle and can be handed out again.
  smoke->GiveBack();
  EXPECT_EQ(trail->Parent(), nullptr);
  EXPECT_FALSE(trail->ActiveSelf());
  EXPECT_FALSE(smoke->Particles()->IsPlaying());
  World().Destroy(vehicle_);
  Frame();

  engine::Object& next = World().CreateObject("Next");
  BrownSmoke* again = BrownSmoke::Create(next);
  // The same pointer proves reuse, and the copy count of 1 at the end confirms that no second
  // trail was made. The trail was playing on its first vehicle, so it must also come back stopped
  // and at local zero.
  ASSERT_EQ(again, smoke);
  EXPECT_EQ(trail->Parent(), &next);
  EXPECT_TRUE(trail->ActiveInHierarchy());
  EXPECT_EQ(trail->LocalPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_FALSE(again->Particles()->IsPlaying());
  EXPECT_EQ(Pool().CopyCount(Template(Str::BrownSmoke)), 1u);
}

TEST_F(EffectComponentsTest, MotorFireStandsOnTheEngineDeckAndFollowsTheFireState) {
  EngineFire* fire = EngineFire::Create(*vehicle_);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->Owner().Parent(), vehicle_);
  EXPECT_EQ(fire->Owner().LocalPosition(), EngineFire::LOCAL_POSITION);
  engine::ParticleSystem* p = fire->Effect();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsPlaying());
  fire->Play();
  EXPECT_TRUE(p->IsPlaying());
  // A count of exactly 1 shows that creating the fire did not already start it.
  EXPECT_EQ(p->PlayCount(), 1);
  fire->Stop();
  EXPECT_FALSE(p->IsPlaying());
}

TEST_F(EffectComponentsTest, AWreckFireFollowsItsWreckUntilTheWreckIsGone) {
  auto& follow = Take<FollowController>(Str::VehicleFire);
  engine::Object& flame = follow.Owner();
  follow.Init(*vehicle_);
  // Init places the flame at once, with no frame in between, so it is never seen at the spot where
  // the pool handed it out.
  EXPECT_EQ(flame.Position(), vehicle_->Position());

  vehicle_->SetPosition({7, 0, 1});
  Frame();
  EXPECT_EQ(flame.Position(), (engine::Vec3{7, 0, 1}));
  EXPECT_LT(engine::Quat::Angle(flame.Rotation(), vehicle_->Rotation()), 0.5f);

  World().Destroy(vehicle_);
  Frame();
  Frame();
  // Losing the target ends the following but leaves the flame where the wreck last stood, at (7,
  // 0, 1).
  EXPECT_FALSE(follow.Following());
  EXPECT_EQ(flame.Position(), (engine::Vec3{7, 0, 1}));

  engine::Object& other = World().CreateObject("Other");
  follow.Init(other);
  // The other object is still alive here, so it is the switching off that drops the target.
  // Without that, the next user of the pooled flame would start out tied to the previous wreck.
  flame.SetActive(false);  // back in the pool
  flame.SetActive(true);
  EXPECT_FALSE(follow.Following());
}

TEST_F(EffectComponentsTest, SandbagsStandFurtherOutForTheLongUnitIds) {
  struct Case {
    int32_t id;
    float d;
  };
  // The larger distance covers ids 37 to 39. Ids 36 and 40 sit just outside on either side and pin
  // both ends of that range.
  const Case cases[] = {{37, 0.75f}, {38, 0.75f}, {39, 0.75f}, {14, 0.65f}, {36, 0.65f}, {40, 0.65f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SandbagEffectController* effect = SandbagEffectController::Create(c.id, *vehicle_);
    ASSERT_NE(effect, nullptr);
    engine::Object& o = effect->Owner();
    // The two bags lie along the vehicle's length, one ahead and one behind at the same distance,
    // for example z = 0.75 and -0.75 for id 37.
    EXPECT_EQ(o.Find(AssetCatalogue::SANDBAG1)->LocalPosition(), (engine::Vec3{0, 0, c.d}));
    EXPECT_EQ(o.Find(AssetCatalogue::SANDBAG2)->LocalPosition(), (engine::Vec3{0, 0, -c.d}));
    ExpectNear(o.Position(), vehicle_->Position());
    EXPECT_LT(engine::Quat::Angle(o.Rotation(), vehicle_->Rotation()), 0.5f);
    EXPECT_GT(effect->Duration(), 0);
    // No presenter of that unit in this scene: back to the pool on the next late frame.
    Frame();
    EXPECT_FALSE(o.ActiveSelf());
  }
}

TEST_F(EffectComponentsTest, QuickReloadStandsLevelAboveItsUnitAndLeavesWithIt) {
  QuickReloadEffectController* effect = QuickReloadEffectController::Create(5, *vehicle_);
  ASSERT_NE(effect, nullptr);
  ExpectNear(effect->Owner().Position(), {4, QuickReloadEffectController::HEIGHT, -2});
  // The vehicle is turned by 40 degrees, but the effect keeps the identity rotation: it takes only
  // the position, raised by HEIGHT.
  EXPECT_LT(engine::Quat::Angle(effect->Owner().Rotation(), engine::Quat::Identity()), 0.01f);
  EXPECT_GT(effect->Duration(), 0);
  // As with the sandbags, no presenter of unit 5 exists in this scene, so one frame is enough to
  // send the effect back.
  Frame();
  EXPECT_FALSE(effect->Owner().ActiveSelf());
}

TEST_F(EffectComponentsTest, AShadowLiesOnTheGroundUnderItsParentWithItsYawOnly) {
  engine::Object& model = World().CreateObject("Model", vehicle_);
  // The model is raised, pitched and rolled, so an ordinary child would hang at height 1.5 and
  // tilt with it. The shadow has to undo both and keep only the yaw. The first position check runs
  // before any frame, so adding the component already places it.
  model.SetLocalPosition({0, 1.5f, 0});
  model.SetLocalEulerAngles({15, 0, 10});
  engine::Object& shadow = World().CreateObject("Shadow", &model);
  shadow.Add<ShadowController>();
  ExpectNear(shadow.Position(), {4, 0, -2});
  vehicle_->SetPosition({-3, 0, 6});
  vehicle_->SetLocalRotation(engine::Quat::Yaw(120));
  Frame();
  ExpectNear(shadow.Position(), {-3, 0, 6});
  EXPECT_LT(engine::Quat::Angle(shadow.Rotation(), engine::Quat::Yaw(model.EulerAngles().y)), 0.1f);
  EXPECT_NEAR(shadow.EulerAngles().x, 0, 0.1f);
}

TEST_F(EffectComponentsTest, APropellerTurnsTenDegreesAFrame) {
  engine::Object& prop = World().CreateObject("Propeller");
  prop.Add<Propeller>();
  const engine::Quat start = prop.LocalRotation();
  Frames(3);
  EXPECT_NEAR(engine::Quat::Angle(start, prop.LocalRotation()), 30, 0.1f);
  // Six shorter frames add 60 degrees to the 30 from before. A turn scaled by time would come out
  // smaller at 1/144 of a second. The total of 90 also stays below 180, past which the angle
  // between two rotations shrinks again.
  Frames(6, 1.0 / 144);
  EXPECT_NEAR(engine::Quat::Angle(start, prop.LocalRotation()), 90, 0.1f) << "per frame, not per second";
}

TEST_F(EffectComponentsTest, AFireEffectStartsStoppedAndEachPlayStartsItOver) {
  engine::Object& o = World().CreateObject("Fire");
  auto& ps = o.Add<engine::ParticleSystem>();
  auto& fire = o.Add<FireEffect>();
  EXPECT_FALSE(ps.IsPlaying());
  // Plays are counted from here because the particle system may have started by itself before the
  // fire component stopped it.
  const int plays = ps.PlayCount();
  fire.Play();
  EXPECT_TRUE(ps.IsPlaying());
  fire.Play();
  // The second Play comes while the effect is running and still counts, so it restarts the
  // particles instead of being ignored.
  EXPECT_EQ(ps.PlayCount(), plays + 2);
}

TEST_F(EffectComponentsTest, AnExplosionAsksForACraterOnceEachTimeItShowsWhenItsTemplateSaysSo) {
  // The request count keeps running and is not reset here, so only the difference from this value
  // means anything.
  const int before = BombCraterController::Requests();
  auto& blast = Take<ExplosionController>(Str::HowitzerDebris, {1, 0, 1});
  EXPECT_TRUE(blast.CreatesCrater());
  Frames(3);
  // Three frames pass but only one request is added: the crater belongs to the showing, not to the
  // frame. Switching the copy off and on, as the pool does on reuse, earns exactly one more.
  EXPECT_EQ(BombCraterController::Requests(), before + 1);
  blast.Owner().SetActive(false);
  blast.Owner().SetActive(true);
  Frames(3);
  EXPECT_EQ(BombCraterController::Requests(), before + 2);

  engine::Object& plain = World().CreateObject("Plain");
  plain.Add<ExplosionController>(false);
  Frames(3);
  EXPECT_EQ(BombCraterController::Requests(), before + 2);
}

TEST_F(EffectComponentsTest, ACraterRequestShowsNothing) {
  BombCraterController::Create({1, 0, 1}, 1);
  Frame();
  EXPECT_TRUE(InUse(Str::BombCrater).empty());
  EXPECT_EQ(BombCraterController::QueueSize(), 0u);
}

TEST_F(EffectComponentsTest, CratersKeepToThirtyAndTheOldestFadesOutOverThreeSeconds) {
  std::vector<BombCraterController*> craters;
  // Stops one short of the limit, so that none of these may fade and the next crater alone sets
  // off the change.
  for (int i = 0; i < 29; ++i) {
    auto& c = Take<BombCraterController>(Str::BombCrater, {static_cast<float>(i), 0, 0});
    c.Init(2);
    const float s = c.Owner().LocalScale().x;
    // The size is drawn at random for each crater. For an argument of 2 it lies between 1.6 and
    // 3.0, which is 0.8 to 1.5 times the argument.
    EXPECT_GE(s, 1.6f - 1e-5f);
    EXPECT_LE(s, 3.0f + 1e-5f);
    EXPECT_EQ(c.Sprite()->color.a, 1);
    craters.push_back(&c);
  }
  Frames(3);
  EXPECT_FALSE(craters.front()->Fading());
  auto& last = Take<BombCraterController>(Str::BombCrater);
  last.Init(1);
  Frame();
  EXPECT_TRUE(craters.front()->Fading());
  EXPECT_FALSE(craters[1]->Fading());
  // Thirty craters less the one now fading: a crater leaves the queue when its fade starts,
  // although it can still be seen.
  EXPECT_EQ(BombCraterController::QueueSize(), 29u);
  // Fifteen frames of 0.1 s are half of the three seconds, so alpha should be near 0.5. The
  // tolerance of 0.04 leaves room for one frame more or less, which is worth about 0.033.
  Frames(15, 0.1);
  EXPECT_NEAR(craters.front()->Sprite()->color.a, 0.5f, 0.04f);
  Frames(15, 0.1);
  EXPECT_FALSE(craters.front()->Owner().ActiveSelf());
  EXPECT_FALSE(craters[1]->Fading());
  // Empties the shared queue so that craters of this scene are not counted by a later test, such
  // as one that expects a size of 0.
  BombCraterController::Clear();
  EXPECT_EQ(BombCraterController::QueueSize(), 0u);
}

TEST_F(EffectComponentsTest, TheSoftRockIsJitteredPerCopyAndEndsAtRest) {
  engine::Object& model = World().CreateObject("Model");
  model.SetLocalRotation(engine::Quat::Yaw(30));
  auto& rock = model.Add<Rebounder2>();
  auto& other = World().CreateObject("Other").Add<Rebounder2>();
  for (const Rebounder2* r : {&rock, &other}) {
    EXPECT_EQ(r->Angles().front(), 0);
    EXPECT_EQ(r->Angles().back(), 0);
    EXPECT_EQ(r->Diffs().front(), 0);
    EXPECT_FLOAT_EQ(r->Diffs().back(), 0.7f);
    // Only the inner keys are jittered, so the loop skips both ends. Fixed ends make the rock
    // start and finish at angle 0 whatever the random values are.
    for (int i = 1; i < Rebounder2::KEYS - 1; ++i) {
      EXPECT_LE(std::fabs(r->Angles()[i] - Rebounder2::ANGLES[i]), 0.5f + 1e-5f);
      EXPECT_GE(r->Diffs()[i] - Rebounder2::DIFFS[i], -0.009f - 1e-5f);
      EXPECT_LE(r->Diffs()[i] - Rebounder2::DIFFS[i], 0.01f + 1e-5f);
    }
  }
  EXPECT_NE(rock.Angles(), other.Angles());

  // The model starts turned by 30 degrees, so the rebound must add to this rotation and return to
  // it, not to identity. The sixteen frames below last 0.8 s in all, by which time the movement is
  // over.
  const engine::Quat rest = model.LocalRotation();
  rock.StartRebound();
  Frames(4, 0.05);  // 0.2 s: into the tilt
  EXPECT_GT(engine::Quat::Angle(rest, model.LocalRotation()), 1.0f);
  Frames(12, 0.05);
  EXPECT_FALSE(rock.Active());
  EXPECT_LT(engine::Quat::Angle(rest, model.LocalRotation()), 0.01f);
}

TEST_F(EffectComponentsTest, EachViewTemplateCarriesItsComponent) {
  using B = BallisticController::TYPE;
  // Three templates share this component and differ only in its type, so finding the component is
  // not enough. The type is captured by value because the returned check outlives this call.
  const auto ballistic = [](B type) {
    return [type](const engine::Object& t) {
      const auto* b = t.Get<BallisticController>();
      return b && b->Type() == type;
    };
  };
  // The pointer argument serves only to let the compiler deduce T, since a lambda's template
  // parameter is awkward to name in a call. It is null and never read.
  const auto has = []<class T>(T*) { return [](const engine::Object& t) { return t.Get<T>() != nullptr; }; };
  const auto crater = [](const engine::Object& t) {
    const auto* e = t.Get<ExplosionController>();
    return e && e->CreatesCrater();
  };
  const struct {
    const std::string* name;
    std::function<bool(const engine::Object&)> carries;
  } cases[] = {
      {&Str::GunProjectile, has(static_cast<GunProjectileController*>(nullptr))},
      {&Str::CannonProjectile, has(static_cast<CannonProjectileController*>(nullptr))},
      {&Str::CannonSkillProjectile, has(static_cast<CannonProjectileController*>(nullptr))},
      {&Str::RocketProjectile, has(static_cast<RocketProjectileController*>(nullptr))},
      {&Str::CannonBallistic, ballistic(B::MORTAR)},
      {&Str::CannonHalfBallistic, ballistic(B::HALF)},
      {&Str::CannonSkillBallistic, ballistic(B::HOWITZER)},
      {&Str::AirBomb, has(static_cast<AirBomb*>(nullptr))},
      {&Str::Mine, has(static_cast<MineController*>(nullptr))},
      {&Str::Smoke, has(static_cast<SmokeController*>(nullptr))},
      {&Str::SandbagEffect, has(static_cast<SandbagEffectController*>(nullptr))},
      {&Str::QuickReloadEffect, has(static_cast<QuickReloadEffectController*>(nullptr))},
      {&Str::VehicleFire, has(static_cast<FollowController*>(nullptr))},
      {&Str::BrownSmoke, has(static_cast<BrownSmoke*>(nullptr))},
      {&Str::EngineFire, has(static_cast<EngineFire*>(nullptr))},
      {&Str::BombCrater, has(static_cast<BombCraterController*>(nullptr))},
      {&Str::HowitzerDebris, crater},
      {&Str::BombDebris, crater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.name);
    EXPECT_TRUE(c.carries(Template(*c.name)));
  }
  // The counterpart to the two crater rows: this debris has no explosion component at all, so it
  // cannot ask for a crater through one.
  EXPECT_EQ(Template(Str::CannonDebris).Get<ExplosionController>(), nullptr);
  for (const char* plane : {"Fighter/U/Propeller", "Fighter/G/Propeller", "Fighter/S/Propeller"})
    EXPECT_NE(Template(Str::AirBomb).Find(plane)->Get<Propeller>(), nullptr) << plane;
}

TEST_F(EffectComponentsTest, FirePointsCarryTheSpawnerOfTheirWeapon) {
  using T = ProjectileSpawner::TYPE;
  using zorvo::UID;
  const struct {
    UID uid;
    const char* path;
    // An empty value means that the fire point must exist in the template but carry no spawner, as
    // with the second of the Bazooka's two points.
    std::optional<T> type;
  } cases[] = {
      {UID::U_M1, "Soldier1/FirePoint", T::GUN},
      {UID::U_THOMPSON, "Soldier4/FirePoint", T::GUN3},
      {UID::U_BAZOOKA, "Soldier1/FirePoint", T::ROCKET},
      {UID::U_BAZOOKA, "Soldier1/FirePoint2", std::nullopt},
      {UID::MGBunker, "Model/Turret/FirePoint", T::GUN5},
      {UID::CannonBunker, "Model/Turret/FirePoint", T::CANNON},
      {UID::U_Sherman, "Model/Turret/FirePoint1", T::CANNON},
      {UID::U_Sherman, "Model/Turret/FirePoint2", T::GUN5},
      {UID::U_Priest, "Model/FirePoint1", T::HOWITZER},
      {UID::U_Firefly, "Model/Turret/FirePoint3", T::ROCKET},
      {UID::U_Firefly, "Model/Turret/FirePoint3_B", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(zorvo::Name(c.uid)) + " " + c.path);
    const engine::Object* t = Res::GetTemplate(c.uid);
    ASSERT_NE(t, nullptr);
    const engine::Object* fp = t->Find(c.path);
    ASSERT_NE(fp, nullptr);
    const auto* spawner = fp->Get<ProjectileSpawner>();
    // Asserted and not just expected, because the type is dereferenced below and may only be read
    // when the row has one.
    ASSERT_EQ(spawner != nullptr, c.type.has_value());
    if (spawner) {
      EXPECT_EQ(spawner->Type(), *c.type);
    }
  }
}

TEST_F(EffectComponentsTest, AFadingSoundRisesAndFallsInTenthsAndStopsAtSilence) {
  const engine::AudioClip clip = SoundManager::LoadAudioClip("WarAmbience02");
  ASSERT_TRUE(clip.IsValid());
  FadeSoundObject fade(clip, 0.5f, true);
  engine::AudioSource* a = fade.Audio();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->volume, 0);
  fade.Play();
  EXPECT_FALSE(a->IsPlaying()) << "only the updates play it";
  fade.Update();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_NEAR(a->volume, 0.05f, 1e-6f);
  // Each update moves the volume by 0.05, a tenth of the target 0.5. Sixteen updates would come to
  // 0.8, so this also checks that the rise halts at the target.
  for (int i = 0; i < 15; ++i) fade.Update();
  EXPECT_NEAR(a->volume, 0.5f, 1e-6f);
  // Stop only turns the fade downwards. Nine updates leave 0.5 - 0.45 = 0.05 and the sound still
  // playing, and the tenth reaches 0 and ends playback.
  fade.Stop();
  for (int i = 0; i < 9; ++i) fade.Update();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_NEAR(a->volume, 0.05f, 1e-5f);
  fade.Update();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(a->volume, 0);
}

}  // namespace
}  // namespace t2::test
