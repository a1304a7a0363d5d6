// The world's playback journal: every particle, audio and animation request with its step,
// time, object path and world position; bounded; emptied with the world.
#include "platform/engine/playback_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/playback.h"
#include "platform/engine/resources.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

class PlaybackJournalTest : public test::EngineTest {};

// Issues one request of each kind within a single step and compares the journal with a table in
// the same order.
TEST_F(PlaybackJournalTest, EachRequestIsKeptWithItsStepTimePathAndPosition) {
  Resources::RegisterClip("Sounds/Fire", 2.0);
  Object& tank = World().CreateObject("Tank");
  tank.SetPosition({3, 0, -2});
  Object& fx = World().CreateObject("Muzzle", &tank);
  fx.SetLocalPosition({0, 1, 0});
  // The object is active, so adding the system wakes it and journals a play before any frame has
  // run. That entry becomes j[0].
  auto& ps = fx.Add<ParticleSystem>();  // plays on waking
  auto& src = tank.Add<AudioSource>();
  src.clip = Resources::LoadClip("Sounds/Fire");
  src.volume = 0.8f;
  src.pitch = 1.5f;
  auto& anim = tank.Add<AnimationPlayer>();
  anim.AddClip("Run", 0.8, true);
  // Moves the clock to 0.25 s before the requests. No further frame runs, so all of them share
  // this time and the step read next.
  Frame(0.25);
  const int64_t step = World().Time().frameCount;
  ps.Pause();
  ps.Play();
  ps.Stop();
  src.Play();
  src.PlayOneShot(src.clip, 0.5f);
  src.Stop();
  anim.Play("Run", 0.3);
  anim.CrossFade("Run", 0.1, 1.0);

  // What an entry should hold beyond the step, time and position. Requests without a volume,
  // pitch, fade or start offset are expected to hold 1, 1, 0 and 0, and that includes stopping a
  // source whose own volume is 0.8. A one-shot multiplies its scale with the source's volume: 0.8
  // * 0.5 = 0.4.
  struct Row {
    PlaybackKind kind;
    const char* path;
    const char* clip;
    float volume, pitch;
    double fade, from;
  };
  const Row rows[] = {
      {PlaybackKind::ParticlePause, "Tank/Muzzle", "", 1, 1, 0, 0},
      {PlaybackKind::ParticlePlay, "Tank/Muzzle", "", 1, 1, 0, 0},
      {PlaybackKind::ParticleStop, "Tank/Muzzle", "", 1, 1, 0, 0},
      {PlaybackKind::AudioPlay, "Tank", "Fire", 0.8f, 1.5f, 0, 0},
      {PlaybackKind::AudioOneShot, "Tank", "Fire", 0.4f, 1.5f, 0, 0},
      {PlaybackKind::AudioStop, "Tank", "Fire", 1, 1, 0, 0},
      {PlaybackKind::AnimationPlay, "Tank", "Run", 1, 1, 0, 0.3},
      {PlaybackKind::AnimationCrossFade, "Tank", "Run", 1, 1, 0.1, 0.2},  // 1.0 s into a 0.8 s loop
  };
  const PlaybackJournal& j = World().Journal();
  ASSERT_EQ(j.Size(), 1 + std::size(rows)) << "the play on waking comes first";
  EXPECT_EQ(j[0].kind, PlaybackKind::ParticlePlay);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    // Shifted by one to step over the play on waking.
    const PlaybackEntry& e = j[i + 1];
    SCOPED_TRACE(std::string(Name(r.kind)));
    EXPECT_EQ(e.kind, r.kind);
    EXPECT_EQ(e.step, step);
    EXPECT_NEAR(e.time, 0.25, 1e-9);
    EXPECT_EQ(e.Path(), r.path);
    EXPECT_EQ(e.Clip(), r.clip);
    // The tank is neither turned nor scaled, so the muzzle's local offset of one upwards adds
    // directly to the tank's position.
    const Vec3 at = std::string(r.path) == "Tank" ? Vec3{3, 0, -2} : Vec3{3, 1, -2};
    EXPECT_NEAR((e.position - at).Magnitude(), 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(e.volume, r.volume);
    EXPECT_FLOAT_EQ(e.pitch, r.pitch);
    EXPECT_NEAR(e.fade, r.fade, 1e-9);
    EXPECT_NEAR(e.from, r.from, 1e-6);
  }
  EXPECT_EQ(j.Count(PlaybackKind::AudioPlay, "Fire"), 1u);
  EXPECT_EQ(j.Count(PlaybackKind::AudioPlay, "Other"), 0u);
  // There are two particle plays in the journal. Counting from this step leaves out the one on
  // waking, which happened a step earlier.
  EXPECT_EQ(j.Count(PlaybackKind::ParticlePlay, {}, step), 1u) << "from this step on";
}

TEST_F(PlaybackJournalTest, TheJournalKeepsTheNewestEntriesAndEmptiesWithTheWorld) {
  Object& o = World().CreateObject(std::string(200, 'n'));  // a path longer than an entry holds
  auto& anim = o.Add<AnimationPlayer>();
  anim.AddClip("Idle", 1, true);
  const size_t extra = 10;
  // Requests alternate between "Other" for even numbers and "Idle" for odd ones. "Other" was never
  // added as a clip, so this also shows that a request is journaled even if the player has no such
  // clip.
  for (size_t i = 0; i < PlaybackJournal::CAPACITY + extra; ++i) anim.Play(i % 2 ? "Idle" : "Other");
  const PlaybackJournal& j = World().Journal();
  EXPECT_EQ(j.Size(), PlaybackJournal::CAPACITY);
  EXPECT_EQ(j.Dropped(), extra);
  // Requests 0 to 9 were pushed out, so the oldest left is number 10, an even one.
  EXPECT_EQ(j[0].Clip(), "Other") << "the oldest kept is request number " << extra;
  EXPECT_EQ(j[j.Size() - 1].Clip(), "Idle");
  // A long path is cut to fit the entry's fixed buffer, one character short of its size.
  EXPECT_EQ(j[0].Path().size(), PlaybackEntry::PATH_SIZE - 1);

  World::Reset();
  // The journal is asked for again through the world, because j was taken before the reset.
  EXPECT_TRUE(World().Journal().Empty());
}

}  // namespace
}  // namespace t2::engine
