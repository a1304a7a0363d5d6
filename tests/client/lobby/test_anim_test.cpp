// The developer's animation key tester on a soldier with a real animation player.
#include "client/lobby/test_anim.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/battle/kinetra_soldier.h"
#include "client/client_driver.h"
#include "platform/engine/playback.h"

namespace t2::test {
namespace {

class TestAnimTest : public ClientTest {
 protected:
  KinetraSoldier& MakeSoldier() {
    engine::Object& o = World().CreateObject("Soldier1");
    auto& anim = o.Add<engine::AnimationPlayer>();
    anim.AddClip("Idle", 2.0, true);
    anim.AddClip("Run", 0.8, true);
    anim.AddClip("Shoot", 0.5);
    auto& soldier = o.Add<KinetraSoldier>();
    soldier._idle = "Idle";
    soldier._run = "Run";
    soldier._shoot = "Shoot";
    o.Add<TestAnim>();
    return soldier;
  }
};

TEST_F(TestAnimTest, TheFirstKeyDownPlaysItsClipAndNoKeyLeavesThePlayAlone) {
  struct Case {
    std::vector<const char*> keys;  // went down in the same frame
    const char* requested;          // what the soldier was last asked for; "" for nothing new
    const char* clip;               // the clip that plays then
  };
  const Case cases[] = {
      {{"a"}, "idle", "Idle"},       {{"s"}, "run", "Run"},         {{"e"}, "attack", "Shoot"},
      {{"a", "s"}, "idle", "Idle"},  {{"s", "a"}, "idle", "Idle"},  {{"s", "e"}, "run", "Run"},
      {{"x"}, "", "Idle"},           {{}, "", "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys.size()) + (c.keys.empty() ? "" : c.keys[0]));
    KinetraSoldier& soldier = MakeSoldier();
    Frame();  // the soldier's first frame starts idle
    const std::string before = soldier.LastRequested();
    for (const char* k : c.keys) World().GetInput().PressKey(k);
    Frame();
    EXPECT_EQ(soldier.LastRequested(), *c.requested ? std::string(c.requested) : before);
    EXPECT_TRUE(soldier.Player()->IsPlaying(c.clip));
    for (const char* k : c.keys) World().GetInput().ReleaseKey(k);
    World().Destroy(&soldier.Owner());
    Frame();
  }
}

}  // namespace
}  // namespace t2::test
