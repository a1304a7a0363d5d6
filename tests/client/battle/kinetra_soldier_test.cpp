// One soldier's animation rules on a real animation player under the manual clock.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/battle/kinetra_soldier.h"
#include "client/client_driver.h"
#include "platform/engine/playback.h"
#include "platform/engine/random.h"

namespace t2::test {
namespace {

using engine::AnimationPlayer;

class KinetraSoldierTest : public ClientTest {
 protected:
  KinetraSoldier& MakeSoldier() {
    engine::Object& o = World().CreateObject("Soldier1");
    auto& anim = o.Add<AnimationPlayer>();
    anim.AddClip("Idle", 2.0, true);
    anim.AddClip("Run", 0.8, true);
    anim.AddClip("Shoot", 0.5);
    for (const char* d : {"Death1", "Death2", "Death3"}) anim.AddClip(d, 1.0);
    auto& k = o.Add<KinetraSoldier>();
    k._idle = "Idle";
    k._run = "Run";
    k._shoot = "Shoot";
    k._death1 = "Death1";
    k._death2 = "Death2";
    k._death3 = "Death3";
    return k;
  }
};

TEST_F(KinetraSoldierTest, IdleAndRunStartAtARandomPointOfTheirFirstSecondWithATenthFade) {
  std::set<int> startTenths;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::EngineRandom::SetSeed(seed);
    KinetraSoldier& k = MakeSoldier();
    Frame();  // the first frame plays idle
    AnimationPlayer* a = k.Player();
    ASSERT_TRUE(a->IsPlaying("Idle"));
    EXPECT_DOUBLE_EQ(a->LastFade(), KinetraSoldier::FADE_DURATION);
    EXPECT_GE(a->ClipTime(), 0.0);
    EXPECT_LE(a->ClipTime(), 1.0);
    startTenths.insert(static_cast<int>(a->ClipTime() * 10));
    k.Play("run");
    EXPECT_TRUE(a->IsPlaying("Run"));
    EXPECT_LE(a->ClipTime(), 0.8) << "a start past a loop's length wraps into it";
    World().Destroy(&k.Owner());
  }
  EXPECT_GT(startTenths.size(), 3u) << "the start point is drawn, not fixed";
}

TEST_F(KinetraSoldierTest, AShotFinishesBeforeIdleAndRunCutsItShort) {
  KinetraSoldier& k = MakeSoldier();
  Frame();
  AnimationPlayer* a = k.Player();

  struct Row {
    const char* request;  // nullptr: no request, only the frames
    double thenSeconds;
    const char* playing;
  };
  const Row rows[] = {
      {"attack", 0.1, "Shoot"},
      {"idle", 0.1, "Shoot"},     // ignored while shooting
      {"attack", 0.0, "Shoot"},   // ignored too: the shot is not restarted
      {nullptr, 0.35, "Idle"},    // the shot (0.5 s) ended: back to idle
      {"attack", 0.1, "Shoot"},
      {"run", 0.6, "Run"},        // run interrupts the shot, and idle does not follow
      {"run", 0.0, "Run"},
      {"walk", 0.0, "Run"},       // an unknown name does nothing
      {"idle", 0.0, "Idle"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.request ? r.request : "(frames)");
    if (r.request) k.Play(r.request);
    Seconds(r.thenSeconds);
    EXPECT_TRUE(a->IsPlaying(r.playing)) << "current " << a->Current();
  }
  // The run request while running did not restart it: one cross-fade to run in all.
  int runFades = 0;
  for (const std::string& q : a->Requests()) runFades += q == "CrossFade:Run";
  EXPECT_EQ(runFades, 1);
}

TEST_F(KinetraSoldierTest, DeathPicksOneOfThreeClipsAndIsNotRestartedWhilePlaying) {
  std::set<std::string> picked;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    engine::EngineRandom::SetSeed(seed);
    KinetraSoldier& k = MakeSoldier();
    Frame();
    k.Play("die");
    const std::string clip = k.Player()->Current();
    picked.insert(clip);
    Frame();
    const double t = k.Player()->ClipTime();
    k.Play("die");
    if (k.Player()->Current() == clip) {
      EXPECT_DOUBLE_EQ(k.Player()->ClipTime(), t);
    }
    World().Destroy(&k.Owner());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"Death1", "Death2", "Death3"}));
}

}  // namespace
}  // namespace t2::test
