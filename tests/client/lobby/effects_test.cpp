// The library of celebration effects: where each spawn variant puts its copy, how long copies
// live, and ids without an entry.
#include "client/lobby/particle_effects_library.h"

#include <gtest/gtest.h>

#include "client/client_driver.h"

namespace t2::test {
namespace {

using engine::Object;
using engine::Vec3;

// Gives the tests a filled library, reached through GlobalAccess as other code would reach it.
// Tests may change its arrays freely, since SetUp fills a new one each time.
class EffectsTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // Filled before it is first active, as a scene's data would be.
    Object& o = World().CreateObject("ParticleEffectsLibrary");
    // Adding the component to an inactive object holds back its start until Fill has run, so the
    // length check sees full arrays.
    o.SetActive(false);
    ParticleEffectsLibrary::Fill(o.Add<ParticleEffectsLibrary>());
    o.SetActive(true);
    Frame();
    lib = ParticleEffectsLibrary::GlobalAccess;
    ASSERT_NE(lib, nullptr);
  }
  // Compares by component with a tolerance of 0.0001, as positions are sums of floating point
  // values.
  static void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
  ParticleEffectsLibrary* lib = nullptr;
};

TEST_F(EffectsTest, EachVariantPlacesItsCopyByItsOwnRule) {
  const size_t nova = static_cast<size_t>(EffectId::MagicNovaBlue);
  EXPECT_EQ(lib->TotalEffects, ParticleEffectsLibrary::EFFECT_SLOTS);
  EXPECT_EQ(lib->CurrentParticleEffectNum, 1);
  // Offset, parent and point differ on every axis, so each expected sum can come from one rule
  // only.
  lib->ParticleEffectSpawnOffsets[nova] = {10, 20, 30};
  lib->ParticleScale[nova] = {2, 2, 2};
  Object& parent = World().CreateObject("Parent");
  parent.SetPosition({5, 6, 7});
  const Vec3 point{1, 2, 3};
  struct Case {
    const char* variant;
    Object* copy;
    Vec3 at;
    bool underParent;
  };
  // The x and y rule is shared: parent 5, 6 plus offset 10, 20 gives 15, 26, and point 1, 2 gives
  // 11, 22. Only the last variant also adds z, 3 + 30 = 33; the others end at -1. Braced lists are
  // evaluated in order, so the last entry is also the last spawn.
  const Case cases[] = {
      {"with lifetime, under a parent", lib->SpawnParticleEffect(EffectId::MagicNovaBlue, parent), {15, 26, -1}, true},
      {"kept, under a parent", lib->SpawnParticleEffectWithoutLifttime(EffectId::MagicNovaBlue, parent), {15, 26, -1},
       true},
      {"kept, at a point", lib->SpawnParticleEffectWithoutLifttime(EffectId::MagicNovaBlue, point), {11, 22, -1},
       false},
      {"with lifetime, at a point", lib->SpawnParticleEffect(EffectId::MagicNovaBlue, point), {11, 22, 33}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    ASSERT_NE(c.copy, nullptr);
    ExpectNear(c.copy->Position(), c.at);
    // A copy placed at a point is a root object, hence the null parent.
    EXPECT_EQ(c.copy->Parent(), c.underParent ? &parent : nullptr);
    EXPECT_EQ(c.copy->Name(), "PE_MagicNovaBlue");
    ExpectNear(c.copy->LocalScale(), {2, 2, 2});
    EXPECT_TRUE(c.copy->ActiveInHierarchy());
  }
  // Holds the place of the latest spawn, so this check depends on the order of the cases above.
  ExpectNear(lib->spawnPosition, {11, 22, 33});
  EXPECT_EQ(lib->CurrentParticleEffectIndex, static_cast<int32_t>(EffectId::MagicNovaBlue));
}

TEST_F(EffectsTest, ACopyLivesForItsLifetimeAndLifetimeZeroOrTheKeptVariantsStay) {
  const size_t nova = static_cast<size_t>(EffectId::MagicNovaBlue);
  lib->ParticleEffectLifetimes[nova] = 2;
  lib->ParticleEffectLifetimes[static_cast<size_t>(EffectId::StarPoof)] = 0;
  // References are kept instead of pointers because a copy may be destroyed while the test still
  // asks about it; Get then yields nothing.
  const engine::ObjectRef timed = lib->SpawnParticleEffect(EffectId::MagicNovaBlue, Vec3{0, 0, 0})->Ref();
  const engine::ObjectRef kept = lib->SpawnParticleEffectWithoutLifttime(EffectId::MagicNovaBlue, Vec3{0, 0, 0})->Ref();
  const engine::ObjectRef zero = lib->SpawnParticleEffect(EffectId::StarPoof, Vec3{0, 0, 0})->Ref();
  // At 1.9 s the copy with a lifetime of 2 is still there, at 2.1 s it is gone. The other two are
  // checked again at 12.1 s, far beyond that lifetime.
  Seconds(1.9);
  EXPECT_TRUE(timed.Get());
  Seconds(0.2);
  EXPECT_FALSE(timed.Get());
  Seconds(10);
  EXPECT_TRUE(kept.Get());
  EXPECT_TRUE(zero.Get());
}

TEST_F(EffectsTest, AnIdWithoutAnEntryOrTemplateIsLoggedAndSpawnsNothing) {
  const size_t roots = World().Roots().size();
  // One id just past the end, one below zero, and 5, which lies inside the slots but has nothing
  // to spawn.
  for (EffectId bad : {static_cast<EffectId>(ParticleEffectsLibrary::EFFECT_SLOTS), static_cast<EffectId>(-1),
                       static_cast<EffectId>(5)}) {
    EXPECT_EQ(lib->SpawnParticleEffect(bad, Vec3{0, 0, 0}), nullptr);
    EXPECT_EQ(lib->SpawnParticleEffectWithoutLifttime(bad, Vec3{0, 0, 0}), nullptr);
  }
  // Three ids through two variants make six messages. The unchanged root count and index show that
  // a refused spawn leaves no trace.
  EXPECT_EQ(Logged("ParticleEffectsLibrary: "), 6u);
  EXPECT_EQ(World().Roots().size(), roots);
  EXPECT_EQ(lib->CurrentParticleEffectIndex, 0);
}

TEST_F(EffectsTest, ArraysOfDifferentLengthsAreReportedAtCreation) {
  Object& o = World().CreateObject("Other");
  o.SetActive(false);
  auto& other = o.Add<ParticleEffectsLibrary>();
  ParticleEffectsLibrary::Fill(other);
  // Shortens one array by a single entry while the object is inactive, since the lengths are
  // checked once it becomes active.
  other.ParticleEffectSpawnOffsets.pop_back();
  o.SetActive(true);
  Frame();
  EXPECT_EQ(Logged("ParticleEffectsLibrary-ParticleEffectSpawnOffset: Not all arrays match length"), 1u);
  // The newer library takes over GlobalAccess even though its arrays do not match; lib still
  // points to the one from SetUp.
  EXPECT_EQ(ParticleEffectsLibrary::GlobalAccess, &other);
}

}  // namespace
}  // namespace t2::test
