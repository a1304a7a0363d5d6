// Effect and guide templates ("Prefabs/Effects/"): particles that give themselves back to the
// pool, the vehicle's dust and motor fire, the crater, the skill effects and the aim guides.
#include <functional>
#include <string>

#include "client/battle/aim_guides.h"
#include "client/battle/asset_builders.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/auto_release.h"
#include "client/battle/bomb_crater_controller.h"
#include "client/battle/effect_components.h"
#include "client/battle/skill_effects.h"
#include "client/battle/vehicle_effects.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"

using namespace assets;
using t2::engine::Resources;

namespace {

struct Burst {
  const std::string* name;
  Color color;
  double lifetime;  // seconds each particle lives
  double duration;  // seconds of emission
};

// Effects that play once and go back to the pool when their particles are gone.
const Burst BURSTS[] = {
    {&Str::GunHit, {0.8f, 0.7f, 0.4f, 1}, 0.3, 0.1},
    {&Str::GunDebris, {0.5f, 0.4f, 0.3f, 1}, 0.6, 0.1},
    {&Str::GunShot, {1, 0.85f, 0.4f, 1}, 0.08, 0.05},
    {&Str::GunShotMulti, {1, 0.8f, 0.35f, 1}, 0.1, 0.1},
    {&Str::MGShot, {1, 0.8f, 0.3f, 1}, 0.1, 0.15},
    {&Str::CannonHit, {1, 0.5f, 0.1f, 1}, 0.8, 0.2},
    {&Str::CannonDebris, {0.45f, 0.35f, 0.25f, 1}, 1.2, 0.2},
    {&Str::CannonShot, {1, 0.7f, 0.2f, 1}, 0.25, 0.1},
    {&Str::CannonHeavyShot, {1, 0.65f, 0.15f, 1}, 0.35, 0.15},
    {&Str::HowitzerDebris, {0.4f, 0.3f, 0.2f, 1}, 1.5, 0.3},
    {&Str::BombDebris, {0.35f, 0.28f, 0.2f, 1}, 2.0, 0.4},
    {&Str::RocketShot, {1, 0.9f, 0.6f, 1}, 0.3, 0.1},
    {&Str::VehicleExplosion, {1, 0.45f, 0.05f, 1}, 1.5, 0.4},
    {&Str::BigExplosion, {1, 0.4f, 0.05f, 1}, 2.0, 0.6},
    {&Str::GrenadeDebris, {0.5f, 0.4f, 0.3f, 1}, 1.0, 0.2},
    {&Str::Ricochet, {1, 1, 0.7f, 1}, 0.3, 0.1},
    {&Str::HealStream3, {0.2f, 1, 0.3f, 1}, 1.0, 1.0},
    {&Str::CreateZone, {0.6f, 0.9f, 1, 0.8f}, 1.0, 0.5},
    // The wreck fire burns about as long as a wreck stays (5 s).
    {&Str::VehicleFire, {1, 0.35f, 0.05f, 1}, 1.0, 5.0},
};

std::string EffectPath(const std::string& name) { return std::string(Res::PREFABS) + Str::EFFECTS + name; }

void RegisterEffect(const std::string& name, std::function<void(Object&)> build) {
  Resources::RegisterTemplate(EffectPath(name), std::move(build));
}

// Blasts that would leave a crater on the ground.
bool MakesCrater(const std::string* name) { return name == &Str::HowitzerDebris || name == &Str::BombDebris; }

void RegisterBursts() {
  for (const Burst& b : BURSTS)
    RegisterEffect(*b.name, [b](Object& root) {
      Particles(root, b.color, b.lifetime, b.duration);
      root.Add<AutoRelease>(-1.0f);
      if (MakesCrater(b.name)) root.Add<ExplosionController>(true);
      if (b.name == &Str::VehicleFire) root.Add<FollowController>();
    });
}

// Plain copies that live on their vehicle and are played and stopped by it.
void RegisterVehicleEffects() {
  RegisterEffect(Str::BrownSmoke, [](Object& root) {
    Particles(root, {0.55f, 0.45f, 0.3f, 0.6f}, 1.5, 1.0, true, false);
    root.Add<BrownSmoke>();
  });
  RegisterEffect(Str::EngineFire, [](Object& root) {
    Particles(root, {1, 0.4f, 0.05f, 1}, 0.8, 1.0, true, false);
    root.Add<EngineFire>();
  });
}

void RegisterSkillEffects() {
  RegisterEffect(Str::BombCrater, [](Object& root) {
    Object& sprite = Child(root, AssetCatalogue::CRATER_SPRITE, {0, 0.01f, 0});
    sprite.SetLocalEulerAngles({90, 0, 0});
    Picture(sprite, "Textures/Effects/BombCrater", {0.15f, 0.12f, 0.1f, 1});
    root.Add<BombCraterController>();
  });
  RegisterEffect(Str::SandbagEffect, [](Object& root) {
    const Color sand{0.66f, 0.58f, 0.4f, 1};
    Part(root, AssetCatalogue::SANDBAG1, BOX, sand, {0, 0.1f, 0.65f}, {0.8f, 0.2f, 0.2f});
    Part(root, AssetCatalogue::SANDBAG2, BOX, sand, {0, 0.1f, -0.65f}, {0.8f, 0.2f, 0.2f});
    root.Add<SandbagEffectController>();
  });
  RegisterEffect(Str::QuickReloadEffect, [](Object& root) {
    Particles(root, {1, 0.9f, 0.2f, 0.8f}, 0.6, 1.0, true);
    root.Add<QuickReloadEffectController>();
  });
}

void BuildArc(Object& root, Color ready) {
  const Color notReady{0.5f, 0.5f, 0.5f, 0.5f};
  for (const char* side : {AssetCatalogue::ARC_LEFT, AssetCatalogue::ARC_RIGHT}) {
    Object& edge = Child(root, side);
    Line(Child(edge, "Enable"), ready, 0.04f, {0, 0, 0}, {0, 0, 1});
    Line(Child(edge, "Disable"), notReady, 0.04f, {0, 0, 0}, {0, 0, 1});
  }
  root.Add<FireAngle>();
}

// Each look is a unit ring in its own x-y plane, laid flat, so scaling x and y sets the radius.
void FlatRing(Object& look, Color color) {
  look.SetLocalEulerAngles({90, 0, 0});
  for (Vec3& p : Ring(look, color, 1.0f, 0.05f).positions) p = {p.x, p.z, 0};
}

void BuildThrowCircle(Object& root, Color ready) {
  FlatRing(Child(root, AssetCatalogue::CIRCLE_ENABLED), ready);
  FlatRing(Child(root, AssetCatalogue::CIRCLE_DISABLED), {0.5f, 0.5f, 0.5f, 0.5f});
  root.Add<ThrowCircle>();
}

}  // namespace

void AssetCatalogue::RegisterEffects() {
  RegisterBursts();
  RegisterVehicleEffects();
  RegisterSkillEffects();
}

void AssetCatalogue::RegisterGuides() {
  const Color cannon{1, 1, 0, 0.7f};
  const Color skill{1, 0, 1, 0.7f};
  RegisterEffect(Str::JoystickGuide, [](Object& root) {
    Line(Child(root, AssetCatalogue::GUIDE_LINE), {1, 1, 1, 0.6f}, 0.05f, {0, 0, 0}, {0, 0, 1});
    root.Add<JoystickGuide>();
  });
  RegisterEffect(Str::FireAngleCannon, [cannon](Object& root) { BuildArc(root, cannon); });
  RegisterEffect(Str::FireAngleSkill, [skill](Object& root) { BuildArc(root, skill); });
  RegisterEffect(Str::ThrowCircle, [cannon](Object& root) { BuildThrowCircle(root, cannon); });
  RegisterEffect(Str::ThrowSkillCircle, [skill](Object& root) { BuildThrowCircle(root, skill); });
}
