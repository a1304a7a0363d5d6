#pragma once
// A bare battle stage for effect and projectile views: the registry loaded, a scene pool, a sound
// player listening from the origin, and readers for the copies, particles and sounds they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/sound_object.h"
#include "client/client_driver.h"
#include "core/util.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/playback_journal.h"
#include "platform/engine/world.h"
#include "platform/engine/random.h"

namespace t2::test {

struct HeardSound {
  std::string clip;
  double at;
};

// Live copies of a template that are switched on.
inline std::vector<engine::Object*> InUseCopies(const std::string& name) {
  std::vector<engine::Object*> out;
  for (engine::Object* root : engine::World::Get().Roots())
    if (root->Name() == name + "(Clone)" && root->ActiveInHierarchy()) out.push_back(root);
  return out;
}

// Every sound started, in order, as the world's playback journal keeps them.
inline std::vector<HeardSound> HeardSounds() {
  std::vector<HeardSound> out;
  const engine::PlaybackJournal& j = engine::World::Get().Journal();
  for (size_t i = 0; i < j.Size(); ++i)
    if (j[i].kind == engine::PlaybackKind::AudioPlay || j[i].kind == engine::PlaybackKind::AudioOneShot)
      out.push_back({std::string(j[i].Clip()), j[i].time});
  return out;
}

// Particle starts in the journal on a pooled copy of the template (or below it, with `child`).
inline std::vector<const engine::PlaybackEntry*> ParticlePlays(const std::string& name, const std::string& child = {}) {
  const std::string path = name + "(Clone)" + (child.empty() ? "" : "/" + child);
  std::vector<const engine::PlaybackEntry*> out;
  for (const engine::PlaybackEntry* e : engine::World::Get().Journal().Find(engine::PlaybackKind::ParticlePlay))
    if (e->Path() == path) out.push_back(e);
  return out;
}

class EffectsTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Res::Load();
    Util::SeedRandom(11);
    engine::EngineRandom::SetSeed(11);
    pool_ = &World().CreateObject("Pool").Add<MyPool>();
    engine::Object& listener = World().CreateObject("Listener");
    World().CreateObject("SoundManager").Add<SoundManager>().SetCamera(listener.Ref());
    Frame();
  }

  MyPool& Pool() const { return *pool_; }
  static engine::Object& Template(const std::string& name) {
    engine::Object* t = Res::GetTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  // A pooled copy, switched on, as the views take them.
  template <class T>
  T& Take(const std::string& name, engine::Vec3 at = {}) {
    engine::Object* o = MyPool::Instantiate(&Template(name), at, engine::Quat::Identity());
    EXPECT_NE(o, nullptr);
    T* c = o->Get<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // Live copies of a template that are switched on.
  static std::vector<engine::Object*> InUse(const std::string& name) { return InUseCopies(name); }
  size_t Copies(const std::string& name) const { return pool_->CopyCount(Template(name)); }

  static std::vector<HeardSound> Heard() { return HeardSounds(); }
  static int HeardCount(const std::string& clip) {
    int n = 0;
    for (const HeardSound& s : Heard()) n += s.clip == clip;
    return n;
  }
  static bool HeardAny(const std::vector<std::string>& clips) {
    for (const std::string& c : clips)
      if (HeardCount(c) > 0) return true;
    return false;
  }
  double Now() const { return World().Time().time; }

  static inline const std::vector<std::string> EXPLOSION_NEAR = {"explosion_large_02", "explosion_large_03"};
  static inline const std::vector<std::string> EXPLOSION_ANY = {"explosion_large_02", "explosion_large_03",
                                                                 "explosion_far_distant_01", "explosion_far_distant_03"};

 private:
  MyPool* pool_ = nullptr;
};

inline void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace t2::test
