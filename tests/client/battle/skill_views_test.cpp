// The thrown skill views on their timelines: the mine, the smoke grenade and the air strike,
// read from their pooled copies, particle systems and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/battle/air_bomb.h"
#include "client/battle/str.h"
#include "client/battle/thrower_controller.h"
#include "effects_fixture.h"
#include "net/zorvo/game_enums.h"

namespace t2::test {
namespace {

// Plays a thrown mine, a smoke grenade and air strikes through time and checks them at chosen
// moments. A test takes a pooled view, notes the start time, calls Init and moves on, usually with
// Until, whose targets count from the noted start; a target already passed does nothing. The views
// are read from outside, through child positions, particle systems, sounds and the debris copies
// in use. Checks often come in pairs, one shortly before a change and one at it, which pins the
// change to a narrow span.
class SkillViewsTest : public EffectsTest {
 protected:
  // Steps in frames of at most 0.05 s until just past `seconds` after `start`.
  void Until(double start, double seconds) {
    while (Now() - start < seconds) Frame(std::min(0.05, seconds - (Now() - start) + 1e-5));
  }
  // A missing child or one without a particle system counts as not playing, so a check for false
  // does not prove that the child exists.
  static bool Playing(const engine::Object& root, const std::string& child) {
    const engine::Object* o = root.Find(child);
    const auto* p = o ? o->Get<engine::ParticleSystem>() : nullptr;
    return p && p->IsPlaying();
  }
  static constexpr uint8_t DOWN = static_cast<uint8_t>(zorvo::SIDE::DOWN);
  static constexpr uint8_t UP = static_cast<uint8_t>(zorvo::SIDE::UP);
};

TEST_F(SkillViewsTest, AMineArcsOntoItsTargetInASecondAndBlowsTwoSecondsAfterTheThrow) {
  auto& mine = Take<MineController>(Str::Mine, {1, 0, 1});
  const double t0 = Now();
  mine.Init({5, 0, 1});
  // Half way, a quadratic curve weighs its start, middle and end points by 0.25, 0.5 and 0.25. The
  // height is 0.25 * 0.1 + 0.5 * 3 + 0 = 1.525, with the throw starting 0.1 above the ground.
  Until(t0, 0.5);
  // Halfway along the arc through (3, 3, 1).
  ExpectNear(mine.Owner().Position(), {3, 0.25f * 0.1f + 1.5f, 1});
  Until(t0, 1.1);
  EXPECT_TRUE(mine.IsEnd());
  ExpectNear(mine.Owner().Position(), {5, 0, 1});
  // The mine has been lying on its target since the first second and must not have gone off yet.
  Until(t0, 1.95);
  EXPECT_TRUE(mine.Owner().ActiveSelf());
  EXPECT_TRUE(InUse(Str::CannonDebris).empty());
  EXPECT_FALSE(HeardAny(EXPLOSION_ANY));
  Until(t0, 2.0);
  EXPECT_FALSE(mine.Owner().ActiveSelf());
  const auto blast = InUse(Str::CannonDebris);
  ASSERT_EQ(blast.size(), 1u);
  ExpectNear(blast[0]->Position(), {5, 0.1f, 1});
  EXPECT_TRUE(HeardAny(EXPLOSION_NEAR));
}

TEST_F(SkillViewsTest, SmokeStartsWhereTheGrenadeLandsAndStandsForTheSkillsDurationPlusOne) {
  auto& smoke = Take<SmokeController>(Str::Smoke, {0, 0, 0});
  engine::Object& o = smoke.Owner();
  const double t0 = Now();
  smoke.Init({4, 0, 0}, 5.0f);
  // One second is added to the duration, which matches the second of flight before the smoke
  // starts: 5 + 1 = 6 here, and 2 + 1 = 3 for the reuse below.
  EXPECT_FLOAT_EQ(smoke.SmokeEndTime(), 6.0f);
  EXPECT_TRUE(Playing(o, SmokeController::DIRTY_SMOKE)) << "the grenade's trail";
  EXPECT_FALSE(Playing(o, "Smoke1"));
  Until(t0, 0.9);
  EXPECT_FALSE(Playing(o, "Smoke2"));
  // The grenade lands at 1.0 s. The extra 0.05 s leaves room for one frame to see the landing and
  // start the smoke.
  Until(t0, 1.05);
  ExpectNear(o.Position(), {4, 0, 0});
  for (const char* c : {"Smoke1", "Smoke2", "Smoke3"}) EXPECT_TRUE(Playing(o, c)) << c;
  Until(t0, 5.95);
  EXPECT_TRUE(o.ActiveSelf());
  Until(t0, 6.0);
  EXPECT_FALSE(o.ActiveSelf());

  // Reused, it starts paused again and with the new duration.
  o.SetActive(true);
  // The same pooled object is started again, so the end time and the started flag of the first
  // throw must not carry over.
  smoke.Init({1, 0, 1}, 2.0f);
  EXPECT_FLOAT_EQ(smoke.SmokeEndTime(), 3.0f);
  EXPECT_FALSE(smoke.ParticleStarted());
  EXPECT_FALSE(Playing(o, "Smoke1"));
}

TEST_F(SkillViewsTest, AnAirStrikeRunsMarkerAircraftBombAndBlastOnItsTimeline) {
  const engine::Vec3 strike{4, 0, 3};
  auto& bomb = Take<AirBomb>(Str::AirBomb, strike);
  engine::Object& o = bomb.Owner();
  const double t0 = Now();
  bomb.Init(zorvo::NATION::G, DOWN, {0, 0, 0});
  for (const char* plane : {"Fighter/U", "Fighter/G", "Fighter/S"}) EXPECT_FALSE(o.Find(plane)->ActiveSelf()) << plane;
  ASSERT_NE(bomb.Bomb(), nullptr);
  EXPECT_FALSE(bomb.Bomb()->ActiveSelf());
  EXPECT_NEAR(bomb.Bomb()->EulerAngles().y, 90, 0.1f);
  // For the lower side the aircraft waits 30 units before the strike point along z, 3 - 30 = -27,
  // at a height of 5.
  ExpectNear(o.Find("Fighter")->Position(), {4, 5, -27});
  EXPECT_FALSE(Playing(o, "SignalSmoke"));

  Until(t0, 0.5);
  EXPECT_FALSE(bomb.Fighter()->ActiveSelf());
  EXPECT_EQ(HeardCount("FighterMove"), 0);
  Until(t0, 1.05);
  ExpectNear(o.Find(AirBomb::DIRTY_SMOKE)->Position(), strike);
  EXPECT_TRUE(Playing(o, "SignalSmoke")) << "the marker has landed";
  const auto signal = ParticlePlays(Str::AirBomb, "SignalSmoke");
  ASSERT_FALSE(signal.empty());
  // The start is noticed on a frame, and frames last up to 0.05 s, so the tolerance is one frame
  // and a little more.
  EXPECT_NEAR(signal.back()->time - t0, 1.0, 0.051);
  EXPECT_TRUE(o.Find("Fighter/G")->ActiveSelf());
  EXPECT_FALSE(o.Find("Fighter/U")->ActiveSelf());
  EXPECT_EQ(HeardCount("FighterMove"), 1);

  Until(t0, 2.0);
  ASSERT_TRUE(bomb.BombsAway());
  // The position is kept because the aircraft flies on, while the bomb falls from the point where
  // it was released.
  const engine::Vec3 fighterAtRelease = o.Find("Fighter")->Position();
  ExpectNear(bomb.Bomb()->Position(), {fighterAtRelease.x, fighterAtRelease.y - 0.1f, fighterAtRelease.z});
  // The fall lasts from 2.0 s to 3.0 s, so at 2.5 s the bomb is half way between the release point
  // and the strike point.
  Until(t0, 2.5);
  ExpectNear(bomb.Bomb()->Position(),
             engine::Vec3::Lerp({fighterAtRelease.x, fighterAtRelease.y - 0.1f, fighterAtRelease.z}, strike, 0.5f));
  EXPECT_TRUE(InUse(Str::BombDebris).empty());
  EXPECT_FALSE(HeardAny(EXPLOSION_ANY));

  Until(t0, 3.0);
  ExpectNear(o.Find("Fighter")->Position(), {4, 2.5f, 3});  // over the strike point
  EXPECT_TRUE(bomb.Exploded());
  EXPECT_FALSE(bomb.Bomb()->ActiveSelf());
  const auto blast = InUse(Str::BombDebris);
  ASSERT_EQ(blast.size(), 1u);
  ExpectNear(blast[0]->Position(), {4, 0.1f, 3});
  const auto blasts = ParticlePlays(Str::BombDebris);
  ASSERT_EQ(blasts.size(), 1u);
  // Until stops just 0.00001 s past its target, so the blast falls on that very frame and the
  // tolerance can be tight.
  EXPECT_NEAR(blasts[0]->time - t0, 3.0, 1e-3);
  EXPECT_FALSE(Playing(o, "SignalSmoke"));
  EXPECT_TRUE(HeardAny(EXPLOSION_NEAR));

  Until(t0, 4.95);
  EXPECT_TRUE(o.ActiveSelf());
  Until(t0, 5.0);
  EXPECT_FALSE(o.ActiveSelf());
  // The flight ends as far beyond the strike point as it began before it, 3 + 30 = 33, and is back
  // at height 5 after dipping to 2.5.
  ExpectNear(o.Find("Fighter")->Position(), {4, 5, 33});
}

TEST_F(SkillViewsTest, TheAircraftComesFromTheEnemySideAndTheBombFacesItsWay) {
  auto& bomb = Take<AirBomb>(Str::AirBomb, {0, 0, 0});
  bomb.Init(zorvo::NATION::U, UP, {1, 0, 1});
  // For the upper side the path is mirrored: the aircraft starts at 0 + 30 = 30, and the bomb is
  // turned to 270 degrees instead of 90.
  ExpectNear(bomb.Owner().Find("Fighter")->Position(), {0, 5, 30});
  EXPECT_NEAR(bomb.Bomb()->EulerAngles().y, 270, 0.1f);
  Seconds(1.2);
  EXPECT_TRUE(bomb.Owner().Find("Fighter/U")->ActiveSelf());
  EXPECT_LT(bomb.Owner().Find("Fighter")->Position().z, 30) << "flying toward -z";
}

TEST_F(SkillViewsTest, TwoAirStrikesAtOnceEachRunTheirOwnTimeline) {
  auto& first = Take<AirBomb>(Str::AirBomb, {2, 0, 0});
  const double t0 = Now();
  first.Init(zorvo::NATION::S, DOWN, {0, 0, 0});
  Until(t0, 0.4);
  auto& second = Take<AirBomb>(Str::AirBomb, {-2, 0, 0});
  const double t1 = Now();
  second.Init(zorvo::NATION::S, DOWN, {0, 0, 0});
  // The first strike is still running, so the pool has to hand out a different object.
  ASSERT_NE(&first.Owner(), &second.Owner());

  // The second strike is only about 2.6 s old here, so a timeline shared between the two would
  // show as an early blast.
  Until(t0, 3.0);
  EXPECT_TRUE(first.Exploded());
  EXPECT_FALSE(second.Exploded());
  EXPECT_EQ(InUse(Str::BombDebris).size(), 1u);
  Until(t1, 3.0);
  EXPECT_TRUE(second.Exploded());
  EXPECT_EQ(InUse(Str::BombDebris).size(), 2u);
  const auto blasts = ParticlePlays(Str::BombDebris);
  ASSERT_EQ(blasts.size(), 2u);
  // The gap between the blasts equals the gap between the throws, about 0.4 s.
  EXPECT_NEAR(blasts[1]->time - blasts[0]->time, t1 - t0, 1e-3);
  Until(t0, 5.0);
  EXPECT_FALSE(first.Owner().ActiveSelf());
  EXPECT_TRUE(second.Owner().ActiveSelf());
  Until(t1, 5.0);
  EXPECT_FALSE(second.Owner().ActiveSelf());
}

TEST_F(SkillViewsTest, ANationWithoutAircraftStillDropsItsBomb) {
  auto& bomb = Take<AirBomb>(Str::AirBomb, {3, 0, 0});
  const double t0 = Now();
  bomb.Init(zorvo::NATION::J, DOWN, {0, 0, 0});
  // There is no aircraft for this nation, so code that uses Fighter has to allow for null.
  EXPECT_EQ(bomb.Fighter(), nullptr);
  // At 2.2 s the bomb is falling, after its release at 2.0 s and before the blast at 3.0 s, so it
  // has to be visible without an aircraft.
  Until(t0, 2.2);
  for (const char* plane : {"Fighter/U", "Fighter/G", "Fighter/S"})
    EXPECT_FALSE(bomb.Owner().Find(plane)->ActiveSelf()) << plane;
  EXPECT_TRUE(bomb.Bomb()->ActiveSelf());
  Until(t0, 3.0);
  EXPECT_EQ(InUse(Str::BombDebris).size(), 1u);
}

}  // namespace
}  // namespace t2::test
