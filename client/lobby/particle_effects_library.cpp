/*
 * Spawns visual effects by id and builds the small templates they are copied from. The public
 * overloads all lead to Spawn and differ in parent, depth and whether the copy is timed for
 * destruction. Spawn reads four parallel arrays indexed by the number of the id, so those must be
 * filled first. Fill does this: it sizes them to EFFECT_SLOTS and writes the entries listed in
 * LOOKS.
 */
#include "client/lobby/particle_effects_library.h"

#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

using t2::engine::Color;
using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::ParticleSystem;
using t2::engine::Resources;
using t2::engine::Vec3;
using t2::engine::World;

void ParticleEffectsLibrary::OnCreated() {
  GlobalAccess = this;
  // This counts slots, including empty ones: on a library already set up by Fill it is 169,
  // although LOOKS describes 13 effects.
  TotalEffects = static_cast<int32_t>(ParticleEffectTemplates.size());
  CurrentParticleEffectNum = 1;
  // A mismatch is only reported. Spawn tests its index against each array, so an effect beyond the
  // end of a short one is refused there.
  if (ParticleEffectSpawnOffsets.size() != ParticleEffectTemplates.size())
    Log::Error(
        "ParticleEffectsLibrary-ParticleEffectSpawnOffset: Not all arrays match length, double check counts.");
}

void ParticleEffectsLibrary::OnDestroyed() {
  if (GlobalAccess == this) GlobalAccess = nullptr;
}

Object* ParticleEffectsLibrary::SpawnParticleEffect(EffectId eid, Object& parent) {
  return Spawn(eid, parent.Position(), true, &parent, true);
}

Object* ParticleEffectsLibrary::SpawnParticleEffectWithoutLifttime(EffectId eid, Object& parent) {
  return Spawn(eid, parent.Position(), true, &parent, false);
}

Object* ParticleEffectsLibrary::SpawnParticleEffectWithoutLifttime(EffectId eid, Vec3 position) {
  // Planar even without a parent, so position.z is ignored here, whereas the timed overload that
  // takes a position keeps it.
  return Spawn(eid, position, true, nullptr, false);
}

Object* ParticleEffectsLibrary::SpawnParticleEffect(EffectId eid, Vec3 position) {
  return Spawn(eid, position, false, nullptr, true);
}

Object* ParticleEffectsLibrary::Spawn(EffectId eid, Vec3 at, bool planar, Object* parent, bool withLifetime) {
  const int32_t index = static_cast<int32_t>(eid);
  const size_t i = static_cast<size_t>(index);
  // Each array is tested separately because they are public and may differ in length. A negative
  // id is refused by the first test; converted to size_t it would be a huge number.
  if (index < 0 || i >= ParticleEffectTemplates.size() || i >= ParticleEffectSpawnOffsets.size() ||
      i >= ParticleEffectLifetimes.size() || i >= ParticleScale.size()) {
    Log::Error("ParticleEffectsLibrary: no effect " + std::to_string(index));
    return nullptr;
  }
  // After Fill, an index within range but absent from LOOKS, such as 30, holds an empty reference
  // and stops here.
  const Object* tmpl = ParticleEffectTemplates[i].Get();
  if (!tmpl) {
    Log::Error("ParticleEffectsLibrary: effect " + std::to_string(index) + " has no template");
    return nullptr;
  }
  // Recorded only once the checks have passed, so a refused spawn leaves the last index and
  // position unchanged.
  CurrentParticleEffectIndex = index;
  // With a position of (10, 20, 5) and an offset of (1, 2, 3), a planar spawn lands at (11, 22,
  // -1) and a free one at (11, 22, 8).
  const Vec3 off = ParticleEffectSpawnOffsets[i];
  // Planar spawns lie at depth -1 in front of the interface; only a free spawn with lifetime
  // takes the whole offset.
  spawnPosition = planar ? Vec3{at.x + off.x, at.y + off.y, -1.0f} : at + off;
  World& world = World::Get();
  Object& copy = world.Instantiate(*tmpl, spawnPosition, tmpl->Rotation(), parent);
  copy.SetPosition(spawnPosition);
  // Named and scaled before it starts playing, so the playback journal records its own name.
  copy.SetLocalScale(ParticleScale[i]);
  copy.SetName("PE_" + tmpl->Name());
  copy.SetActive(true);
  // A lifetime of 0 is skipped even when the caller asked for a timed copy, so StarTrail and the
  // other looping effects run until someone destroys the returned object.
  if (withLifetime && ParticleEffectLifetimes[i] != 0) world.Destroy(&copy, ParticleEffectLifetimes[i]);
  return &copy;
}

namespace {

struct EffectLook {
  EffectId id;
  const char* name;
  Color color;
  float lifetime;  // seconds the library keeps a copy; 0 leaves its end to the caller
  float scale;
  bool loop;
};

// Our own looks: one burst of coloured particles each; trails and zone walls keep running.
constexpr EffectLook LOOKS[] = {
    {EffectId::ConfettiBlastBlue, "ConfettiBlastBlue", {0.3f, 0.6f, 1, 1}, 2, 1, false},
    {EffectId::FireworkYellow, "FireworkYellow", {1, 0.85f, 0.2f, 1}, 2.5f, 1, false},
    {EffectId::ItemSparkleBlue, "ItemSparkleBlue", {0.5f, 0.8f, 1, 1}, 1.5f, 1, false},
    {EffectId::MagicNovaBlue, "MagicNovaBlue", {0.35f, 0.55f, 1, 1}, 2, 1, false},
    {EffectId::PowerOrbYellow, "PowerOrbYellow", {1, 0.9f, 0.3f, 1}, 2, 1, false},
    {EffectId::StarFieldSimple, "StarFieldSimple", {1, 1, 0.8f, 1}, 3, 1, false},
    {EffectId::ItemSparkleYellow, "ItemSparkleYellow", {1, 0.9f, 0.4f, 1}, 1.5f, 1, false},
    {EffectId::FireworkBlueCluster, "FireworkBlueCluster", {0.3f, 0.5f, 1, 1}, 3, 1, false},
    {EffectId::StarPoof, "StarPoof", {1, 1, 1, 1}, 1, 1, false},
    {EffectId::StarTrail, "StarTrail", {1, 0.95f, 0.5f, 1}, 0, 1, true},
    {EffectId::BasicZoneWallYellow, "BasicZoneWallYellow", {1, 0.9f, 0.2f, 0.6f}, 0, 1, true},
    {EffectId::SpikyFireTrail, "SpikyFireTrail", {1, 0.45f, 0.1f, 1}, 0, 1, true},
    {EffectId::BasicZoneWallPurple, "BasicZoneWallPurple", {0.7f, 0.3f, 1, 0.6f}, 0, 1, true},
};

// Looks the path up before registering, so a second Fill reuses the existing template instead of
// registering it again.
Object* EffectTemplate(const EffectLook& look) {
  const std::string path = std::string("Prefabs/Effect/") + look.name;
  if (Object* t = Resources::LoadTemplate(path)) return t;
  // The look is captured by value, so the builder does not depend on how long the caller's
  // reference lives.
  Resources::RegisterTemplate(path, [look](Object& root) {
    // Copies start switched off, so they start playing only once named and placed.
    root.SetActive(false);
    auto& ps = root.Add<ParticleSystem>();
    ps.startColor = look.color;
    ps.loop = look.loop;
    // A burst emits for half of its lifetime, for example 1.25 for a lifetime of 2.5. Looping
    // looks have lifetime 0, which would give a duration of 0, so they use 1.
    ps.duration = look.loop ? 1 : look.lifetime * 0.5;
    ps.startLifetime = 0.6;
  });
  return Resources::LoadTemplate(path);
}

}  // namespace

void ParticleEffectsLibrary::Fill(ParticleEffectsLibrary& library) {
  // assign drops earlier contents and gives all four arrays the same length, which the check in
  // OnCreated and the indexing in Spawn rely on.
  library.ParticleEffectTemplates.assign(EFFECT_SLOTS, ObjectRef{});
  library.ParticleEffectSpawnOffsets.assign(EFFECT_SLOTS, Vec3::Zero());
  library.ParticleEffectLifetimes.assign(EFFECT_SLOTS, 0.0f);
  library.ParticleScale.assign(EFFECT_SLOTS, Vec3::One());
  for (const EffectLook& look : LOOKS) {
    // The writes below are not bounds-checked: the highest valid index is 168, so a new id above
    // that needs a larger EFFECT_SLOTS.
    const size_t i = static_cast<size_t>(look.id);
    if (Object* t = EffectTemplate(look)) library.ParticleEffectTemplates[i] = t->Ref();
    library.ParticleEffectLifetimes[i] = look.lifetime;
    library.ParticleScale[i] = Vec3{look.scale, look.scale, look.scale};
  }
}
