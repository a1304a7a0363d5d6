#pragma once
// The lobby's library of celebration effects: per-effect templates, spawn offsets, lifetimes and
// scales indexed by EffectId, and the four ways of spawning one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

enum class EffectId : int32_t {
  ConfettiBlastBlue = 29,
  FireworkYellow = 84,
  ItemSparkleBlue = 101,
  MagicNovaBlue = 109,
  PowerOrbYellow = 133,
  StarFieldSimple = 148,
  ItemSparkleYellow = 162,
  FireworkBlueCluster = 163,
  StarPoof = 164,
  StarTrail = 165,
  BasicZoneWallYellow = 166,
  SpikyFireTrail = 167,
  BasicZoneWallPurple = 168,
};

class ParticleEffectsLibrary : public t2::engine::Component {
 public:
  static constexpr int32_t EFFECT_SLOTS = 169;  // one entry per index up to the last EffectId

  static inline ParticleEffectsLibrary* GlobalAccess = nullptr;
  int32_t TotalEffects = 0;
  int32_t CurrentParticleEffectIndex = 0;
  int32_t CurrentParticleEffectNum = 0;
  std::vector<t2::engine::Vec3> ParticleEffectSpawnOffsets;
  std::vector<float> ParticleEffectLifetimes;  // seconds; 0 keeps the copy
  std::vector<t2::engine::ObjectRef> ParticleEffectTemplates;
  std::vector<t2::engine::Vec3> ParticleScale;
  t2::engine::Vec3 spawnPosition;

  // Each returns the copy, or null (logged) when `eid` has no entry or no template.
  t2::engine::Object* SpawnParticleEffect(EffectId eid, t2::engine::Object& parent);
  t2::engine::Object* SpawnParticleEffect(EffectId eid, t2::engine::Vec3 position);
  t2::engine::Object* SpawnParticleEffectWithoutLifttime(EffectId eid, t2::engine::Object& parent);
  t2::engine::Object* SpawnParticleEffectWithoutLifttime(EffectId eid, t2::engine::Vec3 position);

  // The library the lobby carries: our own small templates for the named effects, empty
  // entries for the other indices.
  static void Fill(ParticleEffectsLibrary& library);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ParticleEffectsLibrary"; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // `planar`: x and y of `at` plus those of the offset, at depth -1; otherwise `at` plus the offset.
  t2::engine::Object* Spawn(EffectId eid, t2::engine::Vec3 at, bool planar, t2::engine::Object* parent,
                            bool withLifetime);
};
