/*
 * Follows particles, audio, animation, renderers, bodies and tweens through simulated time. Most
 * tests start something, advance the clock by chosen frame lengths and check the state just before
 * and just after the expected end. Requests are also recorded by the components, so the tests can
 * check what was asked for as well as what is running now.
 */
#include "platform/engine/playback.h"

#include <gtest/gtest.h>

#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"
#include "platform/engine/rigid_body.h"
#include "platform/engine/tween.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

class PlaybackTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    World().SetMaximumDeltaTime(100);  // long frames count in full here
  }
};

TEST_F(PlaybackTest, AParticleSystemStopsAfterItsDurationAndLifetime) {
  Object& o = World().CreateObject("fx");
  // A system added to an active object would play at once with its default settings. Switching the
  // object off first leaves time to clear playOnAwake.
  o.SetActive(false);  // configured before it wakes
  auto& ps = o.Add<ParticleSystem>();
  ps.playOnAwake = false;
  o.SetActive(true);
  ps.duration = 1;
  ps.startLifetime = 0.5;
  EXPECT_TRUE(ps.IsStopped());
  ps.Play();
  EXPECT_TRUE(ps.IsPlaying());
  Frame(0.9);
  EXPECT_TRUE(ps.IsPlaying());
  // The clock is now at 1.1 s: emission ended at 1 s, but a particle born then lives until 1.5 s.
  // The next frame reaches 1.55 s and ends that too.
  Frame(0.2);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsStopped());  // the last particles still live
  Frame(0.45);
  EXPECT_TRUE(ps.IsStopped());
}

TEST_F(PlaybackTest, StoppingALoopingSystemLetsItsParticlesDieAndPlayReachesChildren) {
  Object& o = World().CreateObject("fx");
  auto& ps = o.Add<ParticleSystem>();
  ps.loop = true;
  ps.startLifetime = 1;
  auto& child = World().CreateObject("sparks", &o).Add<ParticleSystem>();
  EXPECT_TRUE(ps.IsPlaying());  // played on awake
  Frame(5);
  EXPECT_TRUE(ps.IsPlaying());
  // A plain stop ends the emission only. Particles of lifetime 1 remain, so it takes the 1.1 s of
  // the next two frames until the system counts as stopped.
  ps.Stop();
  EXPECT_FALSE(ps.IsStopped());
  Frame(0.5);
  Frame(0.6);
  EXPECT_TRUE(ps.IsStopped());
  ps.Play();
  EXPECT_EQ(child.PlayCount(), 2);  // on waking, and with its parent
  // Unlike the plain stop above, this form leaves the system stopped at once, with no frame for
  // its particles to die out.
  ps.Stop(true, true);
  EXPECT_TRUE(ps.IsStopped());
}

TEST_F(PlaybackTest, APausedSystemHoldsItsParticlesUntilPlayedAgain) {
  Object& o = World().CreateObject("smoke");
  auto& ps = o.Add<ParticleSystem>();
  ps.duration = 1;
  ps.startLifetime = 1;
  ps.Pause();
  // Longer than duration and lifetime together, so a system that kept running through the pause
  // would have stopped by now.
  Frame(5);
  EXPECT_TRUE(ps.IsPaused());
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsStopped());
  ps.Play();  // resumes with its whole duration left
  EXPECT_TRUE(ps.IsPlaying());
  // Resuming is not counted as a new play; the one counted is from waking.
  EXPECT_EQ(ps.PlayCount(), 1);
  // One frame can carry the system through both of its ends: 1 s of emission and 1 s of remaining
  // lifetime.
  Frame(2.1);
  EXPECT_TRUE(ps.IsStopped());
}

TEST_F(PlaybackTest, AnAudioSourcePlaysForTheClipsLengthAtItsPitch) {
  Resources::RegisterClip("Sounds/Fire", 2.0);
  Object& o = World().CreateObject("speaker");
  auto& src = o.Add<AudioSource>();
  src.clip = Resources::LoadClip("Sounds/Fire");
  src.pitch = 2;
  // A clip of 2 s at pitch 2 lasts 1 s, so the source still plays at 0.9 s and is silent at 1.1 s.
  src.Play();
  src.PlayOneShot(src.clip, 0.5f);
  Frame(0.9);
  EXPECT_TRUE(src.IsPlaying());
  Frame(0.2);
  EXPECT_FALSE(src.IsPlaying());
  src.loop = true;
  src.Play();
  Frame(10);
  EXPECT_TRUE(src.IsPlaying());
  o.SetActive(false);
  EXPECT_FALSE(src.IsPlaying());
  // Two plays and one one-shot. Falling silent because the object went inactive adds no entry.
  ASSERT_EQ(src.History().size(), 3u);
  EXPECT_EQ(src.History()[1].clip, "Fire");
  EXPECT_TRUE(src.History()[1].oneShot);
  EXPECT_FLOAT_EQ(src.History()[1].volume, 0.5f);
  EXPECT_FALSE(Resources::LoadClip("Sounds/Missing").IsValid());
}

TEST_F(PlaybackTest, AnimationClipsEndOnceAndCrossFadesAreRecorded) {
  Object& o = World().CreateObject("soldier");
  auto& anim = o.Add<AnimationPlayer>();
  anim.AddClip("idle", 1, true);
  anim.AddClip("death", 0.5);
  std::vector<std::string> ended;
  anim.onClipEnd = [&](const std::string& n) { ended.push_back(n); };
  EXPECT_TRUE(anim.Play("idle"));
  // An unknown clip is refused and leaves the current one running, yet the request list still
  // records it.
  EXPECT_FALSE(anim.Play("fly"));
  EXPECT_EQ(anim.Current(), "idle");
  EXPECT_TRUE(anim.CrossFade("death", 0.1));
  EXPECT_TRUE(anim.IsPlaying("death"));
  // Advances 0.6 s, past the 0.5 s of "death". The looping "idle" was replaced without reporting
  // an end.
  Frames(3, 0.2);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(ended, (std::vector<std::string>{"death"}));
  EXPECT_EQ(anim.Requests(), (std::vector<std::string>{"Play:idle", "Play:fly", "CrossFade:death"}));
  EXPECT_DOUBLE_EQ(anim.LastFade(), 0.1);
}

TEST_F(PlaybackTest, RenderersRecordWhatTheyShowAndBodiesTheirPushes) {
  Object& o = World().CreateObject("line");
  auto& line = o.Add<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 2, 3});
  line.SetPosition(5, {9, 9, 9});  // outside: ignored
  EXPECT_EQ(line.positions, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
  EXPECT_TRUE(line.IsVisible());
  line.SetEnabled(false);
  EXPECT_FALSE(line.IsVisible());

  auto& body = o.Add<RigidBody>();
  body.mass = 2;
  body.AddForce({4, 0, 0}, ForceMode::Impulse);
  body.AddForce({0, 1, 0}, ForceMode::VelocityChange);
  body.AddForce({100, 0, 0});  // a force needs simulation: only recorded
  // The impulse is divided by the mass, 4 / 2 = 2 along x, while the velocity change ignores it
  // and adds 1 along y.
  EXPECT_EQ(body.velocity, (Vec3{2, 1, 0}));
  EXPECT_EQ(body.Pushes().size(), 3u);
}

TEST_F(PlaybackTest, TweensMoveWithEasingAndEndWithTheirObject) {
  Object& o = World().CreateObject("o");
  bool done = false;
  World().GetTweens().Move(o, {10, 0, 0}, 1.0, Ease::Linear, [&] { done = true; });
  Frame(0.5);
  EXPECT_NEAR(o.Position().x, 5, 1e-4);
  Frame(0.6);
  // Compared exactly: a tween that overshoots its end, here at 1.1 s of 1 s, sets the target value
  // itself.
  EXPECT_EQ(o.Position(), (Vec3{10, 0, 0}));
  EXPECT_TRUE(done);

  Object& gone = World().CreateObject("gone");
  bool called = false;
  World().GetTweens().Move(gone, {1, 1, 1}, 1.0, Ease::OutQuad, [&] { called = true; });
  // The handle ties this call to the object, so destroying the object drops the call just as it
  // drops the tween.
  World().GetTweens().DelayedCall(0.2, [&] { called = true; }, gone.Ref());
  World().Destroy(&gone);
  Frames(5, 0.3);
  EXPECT_FALSE(called);
  EXPECT_EQ(World().GetTweens().Count(), 0u);

  int calls = 0;
  const TweenId id = World().GetTweens().DelayedCall(0.2, [&] { ++calls; });
  // Killing with true runs the callback right away. The frames that follow pass the 0.2 s delay
  // and must not run it a second time.
  World().GetTweens().Kill(id, true);
  Frames(2, 0.3);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  // Progress beyond 1 is clamped, so the eased value stays at its end.
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 2), 1);
}

}  // namespace
}  // namespace t2::engine
