// The battle's sound player: earshot, variant choice, the stored switches and the motor ramp, read
// back from the audio sources under "SoundObjects".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "backend/persistent_data.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/sound_manager.h"
#include "client/client_driver.h"
#include "core/util.h"
#include "platform/engine/playback.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/stored_settings.h"

namespace t2::test {
namespace {

// Judges a SoundManager in a live engine world by the play history of the audio sources under the
// shared sound parent, so a sound is identified by the name of its clip. Make itself starts the
// background and motor loops when clips and switches allow, so most tests take a baseline after it
// and compare differences. Restart lets one test run a table of cases, each with a fresh process.
class SoundManagerTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    AssetCatalogue::Register();
    // A fixed seed keeps the draws from this generator the same on each run.
    Util::SeedRandom(7);
  }

  SoundManager& Make() {
    // The listener is an object of its own, so a test can move it by name without touching the
    // manager.
    engine::Object& listener = World().CreateObject("Listener");
    SoundManager& s = World().CreateObject("SoundManager").Add<SoundManager>();
    s.SetCamera(listener.Ref());
    return s;
  }

  // A fresh process within one test, with or without the battle's clips.
  void Restart(bool withClips = true) {
    engine::Platform::ResetProcess();
    engine::Platform::App().SetDataFolder(data_.Path());
    // Clearing comes before registering; the other way round the clips just registered would be
    // dropped.
    engine::Resources::Clear();
    if (withClips) AssetCatalogue::Register();
    World().Step();
  }

  // Every clip started on a sound object so far, with how often.
  static std::map<std::string, int> Started() {
    // History is counted rather than what is playing now, so finished and restarted clips still
    // show. Without a parent the map stays empty.
    std::map<std::string, int> counts;
    if (engine::Object* parent = SoundObject::Parent())
      for (engine::Object* child : parent->Children())
        if (auto* a = child->Get<engine::AudioSource>())
          for (const engine::PlayedSound& p : a->History()) ++counts[p.clip];
    return counts;
  }
  static int Total() {
    int n = 0;
    for (const auto& [clip, count] : Started()) n += count;
    return n;
  }
  // The clips started more often than in `before`.
  static std::vector<std::string> StartedSince(const std::map<std::string, int>& before) {
    std::vector<std::string> added;
    for (const auto& [clip, count] : Started()) {
      auto it = before.find(clip);
      // A clip missing from `before` counts as 0, so its first start is reported. One that went
      // from 1 to 3 starts is named once; use Total where repeats matter.
      if (count > (it == before.end() ? 0 : it->second)) added.push_back(clip);
    }
    return added;
  }
};

// One shot at a set distance from the listener. Where `anyOf` lists several variants, exactly one
// of them must start, whichever is drawn.
struct EarshotCase {
  SOUND_ID id;
  float distance;
  std::vector<std::string> anyOf;  // empty: silent
};

TEST_F(SoundManagerTest, OneShotSoundsPlayTheirVariantWithinEarshotOnly) {
  const std::vector<std::string> large = {"explosion_large_02", "explosion_large_03"};
  const std::vector<std::string> far = {"explosion_far_distant_01", "explosion_far_distant_03"};
  const std::vector<std::string> shoot = {"gun_tank_cannon_turret_shot_01", "gun_tank_cannon_turret_shot_03"};
  const std::vector<std::string> small = {"explosion_small_01", "explosion_small_02"};
  const std::string mg = "gun_semi_auto_rifle_shot_00_automatic_preview_01";
  // The pairs at 10 and 10.5 bracket the limit: at 10 a sound is still near, while at 10.5
  // explosions and cannon fire switch to the far clips and the others fall silent. Play starts
  // nothing for TANK_MOVE, which goes through PlaySingleton, nor for an id outside the enum.
  const EarshotCase cases[] = {
      {SOUND_ID::TANK_DIE, 10, large},
      {SOUND_ID::TANK_DIE, 10.5f, far},
      {SOUND_ID::BUNKER_DIE, 3, large},
      {SOUND_ID::HOWITZER_EXPLODE, 10.5f, far},
      {SOUND_ID::CANNON_FIRE, 10, shoot},
      {SOUND_ID::CANNON_FIRE, 10.5f, far},
      {SOUND_ID::TANK_HIT, 10, small},
      {SOUND_ID::BUNKER_HIT, 10.5f, {}},
      {SOUND_ID::TANK_RICOCHET, 2, {"metal"}},
      {SOUND_ID::TANK_RICOCHET, 10.5f, {}},
      {SOUND_ID::MG_FIRE, 10, {mg}},
      {SOUND_ID::MG_FIRE, 11, {}},
      {SOUND_ID::SMG_FIRE, 1, {"gun_submachine_auto_shot_00_automatic_preview_01"}},
      {SOUND_ID::RIFLE_FIRE, 1, {"gun_rifle_shot_01"}},
      {SOUND_ID::ROCKET_FIRE, 1, {"TankShoot01"}},
      {SOUND_ID::FIGHTER_MOVE, 1, {"FighterMove"}},
      {SOUND_ID::STUKA_MOVE, 11, {}},
      {SOUND_ID::TANK_MOVE, 0, {}},
      {static_cast<SOUND_ID>(99), 0, {}},
  };
  // At 10.5 the point is (6.3, 0, -8.4): both parts are below 10, so a limit tested per axis would
  // wrongly let it be heard.
  for (const EarshotCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.id)) + " at " + std::to_string(c.distance));
    // Each row starts clean, so a far clip still playing from an earlier row cannot suppress this
    // one.
    Restart();
    SoundManager& s = Make();
    const std::map<std::string, int> before = Started();
    // Off the axes (3-4-5), so that the distance is not measured along one axis only.
    s.Play(c.id, {c.distance * 3 / 5, 0, -c.distance * 4 / 5});
    const std::vector<std::string> added = StartedSince(before);
    if (c.anyOf.empty()) {
      EXPECT_TRUE(added.empty());
    } else {
      // This must stop the test on a mismatch, because added[0] is read next.
      ASSERT_EQ(added.size(), 1u);
      EXPECT_NE(std::find(c.anyOf.begin(), c.anyOf.end(), added[0]), c.anyOf.end()) << added[0];
    }
  }
}

TEST_F(SoundManagerTest, AFarExplosionIsNotCutWhileItsVariantStillPlaysButANearOneRestarts) {
  SoundManager& s = Make();
  const int base = Total();
  // No time passes between these calls, so whichever variant starts first is still playing for all
  // the later ones.
  for (int i = 0; i < 20; ++i) s.Play(SOUND_ID::TANK_DIE, {0, 0, 10.5f});
  EXPECT_EQ(Total() - base, 2);  // each far variant once
  Seconds(4);                               // longer than both far clips
  s.Play(SOUND_ID::TANK_DIE, {0, 0, 10.5f});
  EXPECT_EQ(Total() - base, 3);

  const int beforeNear = Total();
  // The same clip is asked for five times in one frame, and each call counts as a new start.
  for (int i = 0; i < 5; ++i) s.Play(SOUND_ID::MG_FIRE, {1, 0, 0});
  EXPECT_EQ(Total() - beforeNear, 5);
}

TEST_F(SoundManagerTest, TheListenerIsTheCameraObjectWhereverItMoves) {
  SoundManager& s = Make();
  // The move comes after SetCamera, so the position has to be read when a sound is played. The
  // origin is now about 70.7 away and silent, while (55, 0, 55) is about 7.1 away and heard.
  Find("Listener")->SetPosition({50, 0, 50});
  const int base = Total();
  s.Play(SOUND_ID::MG_FIRE, {0, 0, 0});
  EXPECT_EQ(Total(), base);
  s.Play(SOUND_ID::MG_FIRE, {55, 0, 55});
  EXPECT_EQ(Total(), base + 1);
}

// Stored switch values with the expected outcome. The row with -1 for both shows that a switch
// never stored counts as on.
struct SwitchCase {
  int bgm;  // -1: never stored
  int fx;
  bool bgmPlays;
  bool sfx;
};

TEST_F(SoundManagerTest, TheSettingsWindowSwitchesDecideBackgroundEffectsAndMotor) {
  const SwitchCase cases[] = {
      {-1, -1, true, true}, {1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE("BGM " + std::to_string(c.bgm) + " FX_EFFECT " + std::to_string(c.fx));
    Restart();
    engine::Platform::Settings().DeleteAll();
    // The switches are stored before Make, because the loops must already be playing or silent
    // when it returns.
    if (c.bgm >= 0) PersistentData::BGM(c.bgm == 1);
    if (c.fx >= 0) PersistentData::FxEffect(c.fx == 1);
    // The keys nothing stores are not the ones read.
    engine::Platform::Settings().SetInt("OPTION_BGM", 1 - (c.bgm < 0 ? 1 : c.bgm));
    // Each decoy holds the opposite of the real switch, with unset taken as 1, so reading the
    // wrong key would flip the result.
    engine::Platform::Settings().SetInt("OPTION_EFFECT", 1 - (c.fx < 0 ? 1 : c.fx));

    SoundManager& s = Make();
    EXPECT_EQ(s.BgmEnabled(), c.bgmPlays);
    EXPECT_EQ(s.SfxEnabled(), c.sfx);
    EXPECT_EQ(s.BackgroundLoop()->IsPlaying(), c.bgmPlays);
    EXPECT_EQ(s.MotorLoop()->IsPlaying(), c.sfx);

    const int base = Total();
    s.Play(SOUND_ID::TANK_DIE, {1, 0, 0});
    s.PlaySingleton(SOUND_ID::TANK_MOVE, {1, 0, 0});
    // Longer than the one-second ramp, so the pitch below is an end value and not a point on the
    // way.
    Seconds(1.2);
    // Only the explosion adds a start; the motor loop is already running and merely changes pitch.
    EXPECT_EQ(Total() - base, c.sfx ? 1 : 0);
    EXPECT_FLOAT_EQ(s.MotorLoop()->Pitch(), c.sfx ? 1.0f : 0.6f);
    EXPECT_EQ(s.BackgroundLoop()->IsPlaying(), c.bgmPlays);
  }
}

TEST_F(SoundManagerTest, TheMotorRampsUpOverASecondWhileMovingAndBackWhenStopped) {
  SoundManager& s = Make();
  const engine::AudioSource* motor = s.MotorLoop()->Audio();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->loop);
  EXPECT_FLOAT_EQ(motor->pitch, 0.6f);
  EXPECT_FLOAT_EQ(motor->volume, 0.1f);

  s.PlaySingleton(SOUND_ID::TANK_MOVE, {0, 0, 10.5f});  // out of earshot: no ramp
  Seconds(0.5);
  EXPECT_FLOAT_EQ(motor->pitch, 0.6f);

  s.PlaySingleton(SOUND_ID::TANK_MOVE, {0, 0, 2});
  Seconds(0.5);
  // Half of the ramp: 0.6 + 0.5 * 0.4 = 0.8 for pitch and 0.1 + 0.5 * 0.1 = 0.15 for volume.
  EXPECT_NEAR(motor->pitch, 0.8f, 1e-3);
  EXPECT_NEAR(motor->volume, 0.15f, 1e-3);
  // This runs past the end of the ramp, so the values must stop at their upper limits.
  Seconds(1);
  EXPECT_FLOAT_EQ(motor->pitch, 1.0f);
  EXPECT_FLOAT_EQ(motor->volume, 0.2f);

  s.StopSingleton(SOUND_ID::TANK_MOVE, {0, 0, 50});  // stopping needs no earshot
  Seconds(0.25);
  // A quarter of the way back: 1.0 - 0.25 * 0.4 = 0.9.
  EXPECT_NEAR(motor->pitch, 0.9f, 1e-3);
  Seconds(1);
  EXPECT_FLOAT_EQ(motor->pitch, 0.6f);
  EXPECT_FLOAT_EQ(motor->volume, 0.1f);
  EXPECT_TRUE(motor->IsPlaying());  // the loop idles for the life of the scene
  // One start in total: neither ramp restarts the clip.
  EXPECT_EQ(motor->History().size(), 1u);
}

TEST_F(SoundManagerTest, ClipsTheResourcesLackPlayNothing) {
  // SetUp has already registered the clips, so they have to be cleared again before the manager is
  // made.
  Restart(false);
  SoundManager& s = Make();
  EXPECT_FALSE(SoundManager::LoadAudioClip("metal").IsValid());
  s.Play(SOUND_ID::TANK_RICOCHET, {1, 0, 0});
  s.Play(SOUND_ID::TANK_DIE, {20, 0, 0});
  // The total is absolute here, with no baseline, because even the two loops must not have
  // started.
  EXPECT_EQ(Total(), 0);
  EXPECT_FALSE(s.MotorLoop()->IsPlaying());
  EXPECT_FALSE(s.BackgroundLoop()->IsPlaying());
}

TEST_F(SoundManagerTest, EverySoundObjectSitsUnderOneSharedParentMadeAgainInANewScene) {
  Make();
  engine::Object* parent = SoundObject::Parent();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->Name(), "SoundObjects");
  // Equal counts mean that no audio source lives outside the shared parent.
  EXPECT_EQ(World().FindComponents<engine::AudioSource>().size(), parent->ChildCount());
  EXPECT_EQ(parent->ChildCount(), 17u);
  for (engine::Object* child : parent->Children()) EXPECT_EQ(child->Name(), "SoundObject");

  World().Destroy(parent);
  // The frame lets the destruction take effect; after it Parent must give null and not the old
  // object.
  Frame();
  EXPECT_EQ(SoundObject::Parent(), nullptr);
  Make();
  ASSERT_NE(SoundObject::Parent(), nullptr);
  // Again 17 and not 34: the new parent holds only the second manager's objects.
  EXPECT_EQ(SoundObject::Parent()->ChildCount(), 17u);
}

}  // namespace
}  // namespace t2::test
