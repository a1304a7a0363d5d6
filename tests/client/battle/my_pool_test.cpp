// The scene pool and the components that give pooled copies back or switch them off.
#include <gtest/gtest.h>

#include "client/battle/auto_destroy.h"
#include "client/battle/auto_release.h"
#include "client/battle/my_pool.h"
#include "client/battle/timed_object.h"
#include "client/client_driver.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/playback_journal.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::Vec3;

namespace {

// Sends one template's copies through Acquire, Instantiate and Destroy and checks which copy comes
// back, where it stands and whether it is on. SetUp gives each test its own pool and a bare
// template; tests about timing build a template with an AutoRelease through Effect. Destroy only
// switches a copy off, and a later Acquire hands the same object out again, so most checks compare
// pointers and the copy count. Instantiate and Destroy are static and reach the pool through the
// scene, which is why SetUp has to create it first. The last two tests cover timed components that
// work without the pool.
class MyPoolTest : public t2::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    pool_ = &World().CreateObject("Pool").Add<MyPool>();
    effect_ = &World().CreateTemplate("Spark");
    effect_->SetLocalPosition({1, 2, 3});
  }
  // A template with particles of this emission and lifetime and an AutoRelease of this delay.
  Object& Effect(const char* name, float delay, bool particles, double duration = 0.2, double lifetime = 0.3) {
    Object& t = World().CreateTemplate(name);
    if (particles) {
      auto& ps = t.Add<ParticleSystem>();
      ps.duration = duration;
      ps.startLifetime = lifetime;
    }
    t.Add<AutoRelease>(delay);
    return t;
  }
  // Seconds until the copy is switched off, in 1/60 s frames (up to 5 s).
  double SecondsUntilOff(Object& copy) {
    // 300 frames of 1/60 s make the 5 s limit. The -1 after it is far from every expected time, so
    // a copy that stays on fails the caller's check instead of looping forever.
    for (int frame = 1; frame <= 300; ++frame) {
      Frame();
      if (!copy.ActiveSelf()) return frame / 60.0;
    }
    return -1;
  }

  // The world owns both objects; these are plain pointers into it, and pool_ must not be used once
  // a test has destroyed the pool's owner.
  MyPool* pool_ = nullptr;
  Object* effect_ = nullptr;
};

TEST_F(MyPoolTest, WithEveryCopyInUseEachRequestMakesOneMoreAndAReleasedOneIsReused) {
  Object* a = pool_->Acquire(effect_);
  Object* b = pool_->Acquire(effect_);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool_->CopyCount(*effect_), 2u);
  EXPECT_EQ(a->Name(), "Spark(Clone)");
  EXPECT_EQ(a->Position(), Vec3(1, 2, 3));  // the template's own pose, no parent
  EXPECT_EQ(a->Parent(), nullptr);

  MyPool::Destroy(b);
  EXPECT_FALSE(b->ActiveSelf());
  // Copy a is still in use, so b is the only free copy and the count stays at 2.
  EXPECT_EQ(pool_->Acquire(effect_), b);
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(pool_->CopyCount(*effect_), 2u);
  // Shows that Destroy recognised b as one of the pool's copies.
  EXPECT_EQ(Logged("not pooled"), 0u);
}

TEST_F(MyPoolTest, AcquireAtAPosePlacesTheCopyBeforeItsParticlesStart) {
  const Quat turn = Quat::Euler({0, 90, 0});
  Object& t = Effect("Blast", 0.1f, true);
  // Reads the place from the newest particle start in the journal. No pose in this test is (-99,
  // -99, -99), so a start that never happened cannot pass for a right one.
  const auto lastPlayAt = [] {
    const auto plays = t2::engine::World::Get().Journal().Find(t2::engine::PlaybackKind::ParticlePlay);
    return plays.empty() ? Vec3(-99, -99, -99) : plays.back()->position;
  };
  Object* a = MyPool::Instantiate(&t, {5, 0, -5}, turn);  // a new copy
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(a->Position(), Vec3(5, 0, -5));
  EXPECT_NEAR(a->EulerAngles().y, 90, 1e-3);
  // The entry holds the place at the moment of the start, so particles that started before the
  // copy was moved would show another position here.
  EXPECT_EQ(lastPlayAt(), Vec3(5, 0, -5));

  MyPool::Destroy(a);
  Object* again = MyPool::Instantiate(&t, {-7, 1, 2}, Quat());  // the same copy, reused
  ASSERT_EQ(again, a);
  EXPECT_EQ(again->Position(), Vec3(-7, 1, 2));
  EXPECT_NEAR(again->EulerAngles().y, 0, 1e-3);
  EXPECT_EQ(lastPlayAt(), Vec3(-7, 1, 2));
}

TEST_F(MyPoolTest, AFreeCopyUnderASwitchedOffParentIsDetachedBeforeItIsHandedOut) {
  Object* a = pool_->Acquire(effect_);
  Object& unit = World().CreateObject("Unit");
  unit.SetPosition({10, 0, 0});
  a->SetParent(&unit, true);
  unit.SetActive(false);  // the copy is on itself but not in the scene: free
  Object* again = pool_->Acquire(effect_);
  EXPECT_EQ(again, a);
  // Left under the switched-off unit, the copy would stay out of the scene even while on itself.
  EXPECT_EQ(again->Parent(), nullptr);
  EXPECT_TRUE(again->ActiveInHierarchy());
}

TEST_F(MyPoolTest, ACopyDestroyedWithTheUnitItHungOnLeavesTheList) {
  Object* a = pool_->Acquire(effect_);
  Object& unit = World().CreateObject("Unit");
  a->SetParent(&unit, true);
  // Destroy leaves the copy hanging on the unit, so it goes when the unit is destroyed. The pool
  // must drop the entry, or the next Acquire could hand out an object that is gone.
  MyPool::Destroy(a);
  World().Destroy(&unit);
  Frame();
  EXPECT_EQ(pool_->CopyCount(*effect_), 0u);
  Object* fresh = pool_->Acquire(effect_);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->ActiveInHierarchy());
  EXPECT_EQ(pool_->CopyCount(*effect_), 1u);
}

TEST_F(MyPoolTest, AcquireOfAnAbsentTemplateLogsAndReturnsNothing) {
  EXPECT_EQ(pool_->Acquire(nullptr), nullptr);
  EXPECT_EQ(MyPool::Instantiate(nullptr, {}, Quat()), nullptr);
  // One line from each call: Instantiate ends in the same check as Acquire.
  EXPECT_EQ(Logged(">>>>> MyPool.Acquire: no template"), 2u);
}

TEST_F(MyPoolTest, ReleasingAnObjectThePoolDidNotMakeLogsAndStillSwitchesItOff) {
  Object& stray = World().CreateObject("Stray");
  MyPool::Destroy(&stray);
  EXPECT_FALSE(stray.ActiveSelf());
  EXPECT_FALSE(stray.IsGone());
  EXPECT_EQ(Logged(">>>>> not pooled object: Stray"), 1u);
}

TEST_F(MyPoolTest, DestroyingThePoolDestroysEveryCopy) {
  Object* a = pool_->Acquire(effect_);
  Object* b = pool_->Acquire(effect_);
  // One copy is free and one in use, so both states are covered when the pool goes.
  MyPool::Destroy(b);
  // A Ref turns false once its object is destroyed, so it can still be asked when the plain
  // pointers a and b can't.
  const auto ra = a->Ref(), rb = b->Ref();
  World().Destroy(&pool_->Owner());
  Frame();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(MyPool::Instantiate(effect_), nullptr);
  EXPECT_EQ(Logged(">>>>> no MyPool in the scene"), 1u);
}

TEST_F(MyPoolTest, AutoReleaseGivesTheCopyBackByDelayParticlesOrOneSecond) {
  const struct {
    const char* name;
    float delay;
    bool particles;
    double expected;  // seconds
  } cases[] = {
      {"Delayed", 0.5f, true, 0.5},
      {"UntilStopped", -1, true, 0.5},   // 0.2 s of emission + 0.3 s lifetime
      {"ZeroDelay", 0, true, 0.5},       // waits for its particles too
      {"Bare", -1, false, 1.0},
      {"BareZero", 0, false, 1.0},
  };
  // A delay above 0 is used as it stands. With 0 or -1 the copy waits for its particles, 0.2 + 0.3
  // = 0.5 s, and without particles for one second. Every row has its own template name, so no row
  // gets a copy from an earlier one.
  for (const auto& c : cases) {
    Object* copy = pool_->Acquire(&Effect(c.name, c.delay, c.particles));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(SecondsUntilOff(*copy), c.expected, 1.5 / 60) << c.name;
  }
  EXPECT_EQ(Logged("not pooled"), 0u);
}

TEST_F(MyPoolTest, AutoReleaseWithLoopingParticlesStaysInUseUntilOtherCodeSwitchesItOff) {
  Object& t = Effect("Loop", 0, true);
  // Set on the template before Acquire, so the copy is made with it. Without the loop these
  // particles would end after 0.5 s, well inside the 3 s below.
  t.Get<ParticleSystem>()->loop = true;
  Object* copy = pool_->Acquire(&t);
  Seconds(3);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  MyPool::Destroy(copy);
  EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(MyPoolTest, AReusedCopyStartsItsDelayAgainAndReleaseKeepsItsWorldPose) {
  Object& t = Effect("Delayed", 0.5f, false);
  Object* copy = pool_->Acquire(&t);
  // Uses up 0.3 s of the 0.5 s delay. A pending call that outlived the switch-off would end the
  // reused copy after 0.2 s instead of the full 0.5 s.
  Seconds(0.3);
  MyPool::Destroy(copy);  // off before its release: the pending call goes
  Object& unit = World().CreateObject("Unit");
  unit.SetPosition({4, 0, 4});
  ASSERT_EQ(pool_->Acquire(&t), copy);
  // With false the copy keeps its local pose, the origin, and so stands at the unit's (4, 0, 4).
  // Release must take it off the unit without moving it.
  copy->SetParent(&unit, false);
  EXPECT_NEAR(SecondsUntilOff(*copy), 0.5, 1.5 / 60);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(copy->Position(), Vec3(4, 0, 4));
}

TEST_F(MyPoolTest, TimedObjectSwitchesItselfOffAfterItsLifeTime) {
  Object& o = World().CreateObject("Timed");
  o.Add<TimedObject>(0.5f);
  Seconds(0.45);
  EXPECT_TRUE(o.ActiveSelf());
  Seconds(0.1);
  EXPECT_FALSE(o.ActiveSelf());
  // The object was only switched off, not destroyed, so it can be shown again.
  o.Get<TimedObject>()->Activate();
  EXPECT_TRUE(o.ActiveSelf());
}

TEST_F(MyPoolTest, AutoDestroyDestroysItsObjectThreeSecondsAfterItsFirstFrame) {
  Object& o = World().CreateObject("Doomed");
  o.Add<AutoDestroy>();
  const auto ref = o.Ref();
  // 2.9 s and then 3.1 s bracket the three seconds.
  Seconds(2.9);
  EXPECT_TRUE(ref);
  Seconds(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace
