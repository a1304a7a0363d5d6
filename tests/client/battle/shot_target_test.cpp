// Impacts on real targets of a scripted battle: ricochet off a vehicle that was not hit, debris
// and the hit reaction otherwise, a target gone; skill effects that follow their unit's presenter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_fixture.h"
#include "client/battle/my_pool.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/res.h"
#include "client/battle/skill_effects.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "effects_fixture.h"

namespace t2::test {
namespace {

// Fires projectiles at units of a scripted battle and checks what happens on impact, then checks
// how long sandbag effects stay with their unit. Before the battle starts, the setup swaps the
// controllers on two unit templates for a recorder, so the presenters made from them log the hit
// vectors they receive. A test fetches a recorder by unit id, fires a pooled shot and steps until
// it has landed. It then looks at the recorder, the pooled copies in use and the sounds heard.
constexpr uint16_t kGreyhound = static_cast<uint16_t>(zorvo::UID::U_Greyhound);
constexpr uint16_t kPuma = static_cast<uint16_t>(zorvo::UID::G_Puma);
constexpr uint16_t kBunker = static_cast<uint16_t>(zorvo::UID::MGBunker);
constexpr int32_t VEHICLE = 1;
constexpr int32_t BUNKER = 2;
// This id is in no snapshot, so a shot at it finds no presenter on landing.
constexpr int32_t GONE = 99;

// Stands in for the presenters' own hit reaction and records what it is given.
class HitRecorder : public UnitController {
 public:
  void Hit(engine::Vec3 v) override { hits.push_back(v); }
  std::vector<engine::Vec3> hits;
  // Presenters are copies of their template, so the recorder has to be able to copy itself.
  std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
};

class ShotTargetTest : public BattleTest {
 public:
  // Gives null when the unit has no presenter or when its presenter is not a recorder.
  HitRecorder* Recorder(int32_t id) const { return dynamic_cast<HitRecorder*>(Session()->GetUnitCtrl(id)); }

 protected:
  void SetUp() override {
    BattleTest::SetUp();
    for (zorvo::UID uid : {zorvo::UID::G_Puma, zorvo::UID::MGBunker}) {
      engine::Object* t = Res::GetTemplate(uid);
      ASSERT_NE(t, nullptr);
      // The template's own controller is removed first, so that the recorder is the one
      // UnitController left for the copies to carry.
      if (UnitController* p = t->Get<UnitController>()) World().Destroy(p);
      t->Add<HitRecorder>();
    }
    Step();
    // The battle starts after the swap, since presenters made earlier would still have their
    // original controllers.
    StartScripted();
    JoinAndStart(7, 1);
    // Snapshot positions are in hundredths of a unit, so the vehicle stands at x = 3 and the
    // bunker at z = 3.
    SendSnapshot(0, {SnapshotUnit(7, kGreyhound, 1, 0, 0), SnapshotUnit(VEHICLE, kPuma, 2, 300, 0),
                     SnapshotUnit(BUNKER, kBunker, 2, 0, 300)});
    ASSERT_TRUE(ReachFirstSnapshot(10));
    listener_ = &World().CreateObject("Listener");
    ASSERT_NE(SoundManager::Instance(), nullptr);
    SoundManager::Instance()->SetCamera(listener_->Ref());
  }
  template <class T>
  T& Shot(const std::string& name) {
    engine::Object* o = MyPool::Instantiate(Res::GetTemplate(name));
    EXPECT_NE(o, nullptr);
    return *o->Get<T>();
  }
  static int Heard(const std::string& clip) {
    int n = 0;
    for (const HeardSound& s : HeardSounds()) n += s.clip == clip;
    return n;
  }
  engine::Object* listener_ = nullptr;
};

TEST_F(ShotTargetTest, ACannonShotRicochetsOffAVehicleItMissedAndHitsEverythingElse) {
  ASSERT_NE(Recorder(VEHICLE), nullptr);
  ASSERT_NE(Recorder(BUNKER), nullptr);
  struct Case {
    const char* what;
    int32_t target;
    bool hit;
    bool ricochet;
    // Finds the recorder that has to react in this case. Null means that neither unit may react.
    HitRecorder* (*reacting)(const ShotTargetTest&);
  };
  const Case cases[] = {
      {"vehicle missed", VEHICLE, false, true, nullptr},
      {"vehicle hit", VEHICLE, true, false, [](const ShotTargetTest& t) { return t.Recorder(VEHICLE); }},
      {"bunker missed", BUNKER, false, false, [](const ShotTargetTest& t) { return t.Recorder(BUNKER); }},
      {"target gone", GONE, true, false, nullptr},
  };
  const engine::Vec3 from{0, 0.5f, 0};
  // The shot covers 3 along x and 4 along z, a length of 5, which gives the direction (0.6, 0,
  // 0.8).
  const engine::Vec3 to{3, 0.5f, 4};
  // The listener stands at the impact, so distance cannot keep the ricochet from being heard.
  listener_->SetPosition(to);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recorders and heard sounds add up over the cases, so each case compares with its own
    // starting counts.
    const size_t vehicleHits = Recorder(VEHICLE)->hits.size();
    const size_t bunkerHits = Recorder(BUNKER)->hits.size();
    const int ricochetSounds = Heard("metal");
    auto& shot = Shot<CannonProjectileController>(Str::CannonProjectile);
    shot.Init(from, to, 0.1f, c.target, c.hit);
    Steps(10);
    EXPECT_FALSE(shot.Owner().ActiveSelf());
    const auto ricochets = InUseCopies(Str::Ricochet);
    const auto debris = InUseCopies(Str::CannonDebris);
    if (c.ricochet) {
      ASSERT_EQ(ricochets.size(), 1u);
      EXPECT_TRUE(debris.empty());
      // The ricochet appears 0.1 below the height of the shot, whereas debris lies on the ground
      // at y = 0.
      ExpectNear(ricochets[0]->Position(), {3, 0.4f, 4});
      EXPECT_EQ(Heard("metal"), ricochetSounds + 1);
    } else {
      EXPECT_TRUE(ricochets.empty());
      ASSERT_EQ(debris.size(), 1u);
      ExpectNear(debris[0]->Position(), {3, 0, 4});
      EXPECT_EQ(Heard("metal"), ricochetSounds);
    }
    HitRecorder* reacting = c.reacting ? c.reacting(*this) : nullptr;
    // The comparison adds 1 for the unit that has to react and 0 for the other. With no reacting
    // unit, both counts must stay as they were.
    EXPECT_EQ(Recorder(VEHICLE)->hits.size(), vehicleHits + (reacting == Recorder(VEHICLE)));
    EXPECT_EQ(Recorder(BUNKER)->hits.size(), bunkerHits + (reacting == Recorder(BUNKER)));
    // Across the shot on the ground: (-0.8, 0, 0.6) for a shot along (0.6, 0, 0.8).
    if (reacting) ExpectNear(reacting->hits.back(), {-0.8f, 0, 0.6f});
    StepSeconds(2);  // the impact effects go back
  }
}

// A shot without length has no direction to normalise. The reaction still has to come, with an
// exact zero vector and not a NaN from dividing by zero.
TEST_F(ShotTargetTest, AShotWhoseEndsCoincideGivesTheHitReactionAZeroVector) {
  auto& shot = Shot<CannonProjectileController>(Str::CannonProjectile);
  shot.Init({2, 0.5f, 2}, {2, 0.5f, 2}, 0, BUNKER, true);
  Steps(2);
  ASSERT_EQ(Recorder(BUNKER)->hits.size(), 1u);
  ExpectNear(Recorder(BUNKER)->hits[0], {0, 0, 0}, 0);
}

// A missed rocket leaves the vehicle without a ricochet and without a reaction, unlike a cannon
// shot, which ricochets off a vehicle it missed.
TEST_F(ShotTargetTest, ARocketGivesTheHitReactionOnlyForAHit) {
  for (bool hit : {false, true}) {
    SCOPED_TRACE(hit);
    const size_t before = Recorder(VEHICLE)->hits.size();
    auto& rocket = Shot<RocketProjectileController>(Str::RocketProjectile);
    rocket.Init({0, 0.5f, 0}, {0, 0.5f, 2}, 0.1f, VEHICLE, hit);
    Steps(10);
    EXPECT_EQ(InUseCopies(Str::Ricochet).size(), 0u);
    EXPECT_EQ(Recorder(VEHICLE)->hits.size(), before + (hit ? 1 : 0));
    StepSeconds(2);
  }
}

TEST_F(ShotTargetTest, SandbagsFollowTheirUnitUntilItsPresenterIsGoneOrTheSkillEnds) {
  engine::Object& vehicle = Session()->GetUnitCtrl(VEHICLE)->Owner();
  SandbagEffectController* effect = SandbagEffectController::Create(VEHICLE, vehicle);
  ASSERT_NE(effect, nullptr);
  engine::Object& o = effect->Owner();
  // The effect must outlast the half second below, otherwise its end could be mistaken for a fault
  // in following the unit.
  ASSERT_GT(effect->Duration(), 1.0f);
  StepSeconds(0.5);
  EXPECT_TRUE(o.ActiveSelf());
  vehicle.SetPosition({1, 0, 2});
  Step();
  ExpectNear(o.Position(), vehicle.Position());

  // The bunker stays in the snapshots, so this second effect can only end by its duration.
  SandbagEffectController* timed = SandbagEffectController::Create(BUNKER, Session()->GetUnitCtrl(BUNKER)->Owner());
  ASSERT_NE(timed, nullptr);
  const double started = World().Time().time;
  // The vehicle leaves the snapshots: its presenter goes and its sandbags with it.
  SendSnapshot(0, {SnapshotUnit(7, kGreyhound, 1, 0, 0), SnapshotUnit(BUNKER, kBunker, 2, 0, 300)});
  Steps(4);
  EXPECT_EQ(Session()->GetUnitCtrl(VEHICLE), nullptr);
  EXPECT_FALSE(o.ActiveSelf());
  // The limit of 3600 steps keeps an effect that does not end from hanging the test.
  ASSERT_TRUE(StepUntil([&] { return !timed->Owner().ActiveSelf(); }, 60 * 60));
  EXPECT_NEAR(World().Time().time - started, timed->Duration(), 0.1);
}

}  // namespace
}  // namespace t2::test
