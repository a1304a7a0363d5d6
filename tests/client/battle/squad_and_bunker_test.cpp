// Squads, bunkers and repair tents on their catalogue templates, fed exact snapshots: scatter,
// eased interpolation with run and idle, muzzle effects, labels, bodies in the local collision
// map, and death and removal once.
#include <gtest/gtest.h>

#include <vector>

#include "client/battle/bunker_controller.h"
#include "client/battle/kinetra_soldier.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/my_pool.h"
#include "client/battle/off_screen_indicator.h"
#include "client/battle/repair_tent_controller.h"
#include "client/battle/soldier_controller.h"
#include "client/battle/str.h"
#include "client/battle/unit_labels.h"
#include "platform/engine/playback.h"
#include "platform/engine/random.h"
#include "platform/engine/renderers.h"
#include "presenter_fixture.h"

namespace t2::test {
namespace {

using engine::Object;
using engine::Vec3;
using zorvo::UID;

// SnapshotUnit is given the unit type as a 16-bit number, so the enum value has to be cast.
constexpr uint16_t U(UID uid) { return static_cast<uint16_t>(uid); }

// Gives 0 when the template or the pool does not exist, so it can be asked at any time. To count
// the copies made by one action, subtract an earlier reading.
size_t Pooled(const std::string& name) {
  Object* tmpl = Res::GetTemplate(name);
  return tmpl && MyPool::Instance() ? MyPool::Instance()->CopyCount(*tmpl) : 0;
}

// Tests squads in two ways. SquadAt builds one directly from offsets, with no session, to examine
// the scatter alone. The other tests start a scripted session, join on side 1 and send snapshots
// with rising sequence numbers; the session then creates, moves and removes the controllers, which
// are looked up by unit id.
class SquadTest : public PresenterTest {
 protected:
  // A squad root whose soldiers stand at the given template offsets.
  static SoldierController& SquadAt(const std::vector<Vec3>& offsets) {
    Object& tmpl = World().CreateTemplate("Squad");
    for (size_t i = 0; i < offsets.size(); ++i) {
      Object& s = World().CreateObject("Soldier" + std::to_string(i + 1), &tmpl);
      s.SetLocalPosition(offsets[i]);
    }
    // The controller joins the template after its soldiers, and the squad returned is an instance,
    // so the template keeps its exact offsets for comparison.
    tmpl.Add<SoldierController>();
    return *World().Instantiate(tmpl).Get<SoldierController>();
  }
};

TEST_F(SquadTest, SoldiersScatterWithinTheBandOfTheirTemplatePlace) {
  struct Band {
    float lo, hi;
  };
  // The offsets given to SquadAt, with the x and z band expected for the soldier at the same
  // index.
  struct Row {
    std::vector<Vec3> offsets;
    std::vector<Band> x, z;
  };
  // A template x of -0.3 must land in `left` and 0.05 in `mid`. The edge value 0.17 still belongs
  // to `mid`, on either side of zero.
  const Band left{-0.4f, -0.2f}, right{0.2f, 0.4f}, mid{-0.1f, 0.1f}, wide{-0.4f, 0.4f};
  const Row rows[] = {
      // Two soldiers or fewer: z anywhere in [-0.4, 0.4], whatever the template says.
      {{{-0.3f, 0, 0}, {0.3f, 0, 0}}, {left, right}, {wide, wide}},
      {{{0.05f, 0, 0.3f}}, {mid}, {wide}},
      // More: z by the same three bands as x (0.17 is the band edge).
      {{{-0.3f, 0, 0.3f}, {0.3f, 0, 0.3f}, {-0.3f, 0, -0.3f}, {0.17f, 0, -0.17f}},
       {left, right, left, mid},
       {right, right, left, mid}},
  };
  for (const Row& r : rows) {
    // Both start outside the possible range, so the first draw replaces them. They collect over
    // all seeds and soldiers of a row.
    float zMin = 1, zMax = -1;
    for (uint32_t seed = 1; seed <= 25; ++seed) {
      // The seed must be set before SquadAt, since the soldiers are already scattered when it
      // returns.
      engine::EngineRandom::SetSeed(seed);
      SoldierController& squad = SquadAt(r.offsets);
      // This also guards the loop below, which indexes the bands by soldier.
      ASSERT_EQ(squad.SoldierCount(), r.offsets.size());
      for (size_t i = 0; i < squad.SoldierCount(); ++i) {
        const Vec3 p = squad.Soldier(i)->LocalPosition();
        EXPECT_GE(p.x, r.x[i].lo);
        EXPECT_LE(p.x, r.x[i].hi);
        EXPECT_GE(p.z, r.z[i].lo);
        EXPECT_LE(p.z, r.z[i].hi);
        EXPECT_EQ(p.y, 0.0f);
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
      }
    }
    // Staying inside the wide band proves little, as draws confined to [-0.1, 0.1] would pass too.
    // Some draw must therefore go beyond 0.2 in both directions. Larger squads have narrow z
    // bands, where this does not apply.
    if (r.offsets.size() <= 2) {
      EXPECT_LT(zMin, -0.2f) << "z is drawn over the whole range";
      EXPECT_GT(zMax, 0.2f);
    }
  }
}

TEST_F(SquadTest, ASquadEasesHalfwayTowardItsInterpolatedPointAndRunsOnlyWhileItMoves) {
  StartScripted();
  JoinAndStart(7, 1);
  const uint16_t rifles = U(UID::G_RIFLE);
  // The unit goes from 0 to 100 between 1000 and 1100 and then stands until 3000. The late third
  // snapshot keeps every render time used below between two known states. A snapshot distance of
  // 100 is 1.0 in the world.
  SendSnapshotsAtOnce({{0, {SnapshotUnit(5, rifles, 2, 0, 0)}, 1000},
                       {1, {SnapshotUnit(5, rifles, 2, 100, 0)}, 1100},
                       {2, {SnapshotUnit(5, rifles, 2, 100, 0)}, 3000}});
  ASSERT_TRUE(WaitForState(5, 3000));
  auto* squad = dynamic_cast<SoldierController*>(Session()->GetUnitCtrl(5));
  ASSERT_NE(squad, nullptr);
  ASSERT_EQ(squad->SoldierCount(), 4u);
  EXPECT_EQ(*squad->FireEffect(), Str::GunShot) << "riflemen fire single shots";
  EXPECT_FALSE(squad->ClientPrediction());
  EXPECT_EQ(Pooled(Str::CreateZone), 1u);
  ASSERT_NE(squad->GetHpBar(), nullptr);
  ASSERT_NE(LocalTileMap::Instance()->Find(5), nullptr) << "the body is registered";

  StepAtServerTime(1150);  // render 1050: the interpolated point 0.5, eased from 0 to 0.25
  EXPECT_NEAR(squad->Owner().Position().x, 0.25f, 1e-4);
  EXPECT_TRUE(squad->Anim(0)->Player()->IsPlaying("Run"));
  // The collision map uses snapshot units, so 0.25 in the world is 25 here.
  EXPECT_EQ(LocalTileMap::Instance()->Find(5)->_pos._x, 25) << "the body follows the squad";
  float x = 0.25f;
  // Render time is now past 1100, so the target stays at 1.0 and each step halves what is left:
  // 0.25, 0.625, 0.8125 and so on. After these nine steps about 0.0015 remains.
  for (int64_t ts = 1250; ts <= 2050; ts += 100) {
    StepAtServerTime(ts);
    x += (1.0f - x) * 0.5f;
    EXPECT_NEAR(squad->Owner().Position().x, x, 1e-4) << ts;
  }
  // Less than 0.01 left to go: the soldiers stand.
  EXPECT_LT(1.0f - x, 0.01f);
  for (size_t i = 0; i < squad->SoldierCount(); ++i)
    EXPECT_TRUE(squad->Anim(i)->Player()->IsPlaying("Idle")) << i;
}

TEST_F(SquadTest, ShotsMakeAMuzzleEffectAtEveryFirePointAndDeathAndRemovalHappenOnce) {
  StartScripted();
  JoinAndStart(7, 1);
  struct Row {
    UID uid;
    const std::string* muzzle;
    size_t muzzles;  // per action
  };
  const Row rows[] = {
      {UID::U_THOMPSON, &Str::GunShotMulti, 4},
      {UID::U_BAZOOKA, &Str::RocketShot, 2},  // rockets: the back blast at each second fire point
  };
  // The sequence runs on through both rows because they share one session. Each row sends seven
  // snapshots, so the unit ids are 20 and 27 and never clash.
  uint32_t seq = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(zorvo::Name(r.uid));
    const uint32_t id = 20 + seq;
    const uint16_t type = r.uid == UID::U_BAZOOKA ? 11 : 8;  // hull rocket, hull semi
    auto unit = SnapshotUnit(id, U(r.uid), 2, 500, 500);
    SendSnapshot(seq++, {unit});
    // The controller does not exist as soon as the snapshot is sent, so the test steps until it
    // appears.
    ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(static_cast<int32_t>(id)) != nullptr; }, 20));
    auto* squad = dynamic_cast<SoldierController*>(Session()->GetUnitCtrl(static_cast<int32_t>(id)));
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->FireEffect(), r.muzzle);
    // Read just before the shot, so that only the effects of this one action are counted.
    const size_t before = Pooled(*r.muzzle);
    unit.actions = {ioengine::Action(type, 7, 1, 600, 600)};
    SendSnapshot(seq++, {unit});
    Steps(4);
    EXPECT_EQ(Pooled(*r.muzzle) - before, r.muzzles);
    EXPECT_TRUE(squad->Anim(0)->Player()->IsPlaying("Shoot"));

    // Death at render time: the hp bar and the body go, the soldiers fall, once.
    unit.actions.clear();
    unit.hp = 0;
    // The dead unit is sent four times over, so a controller that reacted to every snapshot with
    // zero hp would start the death again.
    for (int k = 0; k < 4; ++k) {
      SendSnapshot(seq++, {unit});
      Steps(6);
    }
    EXPECT_EQ(squad->GetHpBar(), nullptr);
    EXPECT_EQ(LocalTileMap::Instance()->Find(static_cast<int32_t>(id)), nullptr);
    const std::string death = squad->Anim(0)->Player()->Current();
    // A match at position 0 means the name begins with "Death", which leaves the choice of death
    // animation open.
    EXPECT_EQ(death.rfind("Death", 0), 0u) << death;
    int deathFades = 0;
    // Looks through all animation requests, because the current clip alone would not show a death
    // that was started twice.
    for (const std::string& q : squad->Anim(0)->Player()->Requests()) deathFades += q.find("Death") != std::string::npos;
    EXPECT_EQ(deathFades, 1);

    // Gone from the snapshots: the presenter goes.
    const engine::ObjectRef ref = squad->Owner().Ref();
    SendSnapshot(seq++, {});
    Steps(4);
    EXPECT_FALSE(ref) << "removed with its unit";
  }
}

TEST_F(SquadTest, HidingASquadSwitchesItsBodiesAndHpBarAndTheFirstShowIsTheCurrentState) {
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(5, U(UID::G_MP40), 2, 0, 0)});
  ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(5) != nullptr; }, 20));
  auto* squad = dynamic_cast<SoldierController*>(Session()->GetUnitCtrl(5));
  // Counts the enabled renderers below the squad, so hiding is measured on its bodies and not on a
  // flag of the controller.
  auto visible = [&] {
    size_t n = 0;
    for (auto* r : squad->Owner().GetAllInChildren<engine::Renderer>(true)) n += r->Enabled();
    return n;
  };
  const size_t all = visible();
  // With no renderer at all, the check for zero after hiding would pass without proving anything.
  ASSERT_GT(all, 0u);
  // No Show call has been made yet, so a new squad must already count as shown.
  EXPECT_TRUE(squad->Shown());
  squad->Show(false);
  EXPECT_EQ(visible(), 0u);
  Object* hp = squad->GetHpBar()->Owner().Find("Hp");
  ASSERT_NE(hp, nullptr);
  // The hp bar is hidden through the active state of its "Hp" child, which the renderer count
  // would not reveal.
  EXPECT_FALSE(hp->ActiveSelf());
  squad->Show(true);
  EXPECT_EQ(visible(), all);
}

// Bunkers and repair tents are tested with one unit on each side. The player joins on side 1, so
// side 2 is the enemy.
class BunkerTest : public PresenterTest {};

TEST_F(BunkerTest, BunkersFireFromTheirTurretAndTheirWreckExplodesOnceAndStaysUntilRemoved) {
  StartScripted(zorvo::GAME_MODE::DEFENSE);
  JoinAndStart(7, 1);
  auto cannon = SnapshotUnit(30, U(UID::CannonBunker), 1, -400, 300);  // the player's side
  auto mg = SnapshotUnit(31, U(UID::MGBunker), 2, 400, 300);
  SendSnapshot(0, {cannon, mg});
  // Both bunkers come in the same snapshot; the wait is for the second, and the first is checked
  // for null below.
  ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(31) != nullptr; }, 20));
  auto* own = dynamic_cast<BunkerController*>(Session()->GetUnitCtrl(30));
  auto* enemy = dynamic_cast<BunkerController*>(Session()->GetUnitCtrl(31));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(own->FireEffect(), &Str::CannonHeavyShot);
  EXPECT_EQ(enemy->FireEffect(), &Str::GunShotMulti);
  ASSERT_NE(own->Label(), nullptr);
  ASSERT_NE(enemy->Label(), nullptr);
  EXPECT_NE(own->Indicator(), nullptr) << "a defence game points at the player's own bunkers";
  EXPECT_EQ(enemy->Indicator(), nullptr);
  EXPECT_EQ(Pooled(Str::CreateZone), 2u);
  EXPECT_NE(LocalTileMap::Instance()->Find(31), nullptr);

  const size_t before = Pooled(Str::GunShotMulti);
  mg.actions = {ioengine::Action(1, 7, 1, 0, 0)};  // turret auto
  SendSnapshot(1, {cannon, mg});
  Steps(4);
  // A bunker has a single muzzle, so one action adds one effect, unlike a squad with its several
  // fire points.
  EXPECT_EQ(Pooled(Str::GunShotMulti) - before, 1u);
  // The fire point hangs below the turret and therefore turns with it.
  EXPECT_TRUE(enemy->FirePoint()->IsChildOf(*enemy->Turret()));

  mg.actions.clear();
  mg.hp = 0;
  // Four snapshots repeat the zero hp, so the single explosion and fire counted below show that
  // the wreck was made once.
  for (uint32_t s = 2; s < 6; ++s) {
    SendSnapshot(s, {cannon, mg});
    Steps(6);
  }
  EXPECT_EQ(enemy->Label(), nullptr);
  EXPECT_EQ(LocalTileMap::Instance()->Find(31), nullptr);
  EXPECT_EQ(Pooled(Str::VehicleExplosion), 1u);
  EXPECT_EQ(Pooled(Str::VehicleFire), 1u);
  EXPECT_TRUE(enemy->Owner().ActiveInHierarchy()) << "the wreck stays";

  // Both references are taken while the bunker lives, because `own` cannot be used once its unit
  // is gone.
  const engine::ObjectRef ownLabel = own->Label()->Owner().Ref();
  const engine::ObjectRef arrow = own->Indicator()->Owner().Ref();
  // The cannon bunker is left out at full life, never having died. Removal alone must clear its
  // label, arrow and body, while the wreck of the other is still being sent.
  SendSnapshot(6, {mg});
  Steps(4);
  EXPECT_EQ(Session()->GetUnitCtrl(30), nullptr);
  EXPECT_FALSE(ownLabel);
  EXPECT_FALSE(arrow);
  EXPECT_EQ(LocalTileMap::Instance()->Find(30), nullptr);
}

TEST_F(BunkerTest, OnlyTheTentsOwnSideSeesItsRepairRange) {
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(40, U(UID::RepairTent), 1, 0, 500), SnapshotUnit(41, U(UID::RepairTent), 2, 0, -500)});
  ASSERT_TRUE(StepUntil([&] { return Session()->GetUnitCtrl(41) != nullptr; }, 20));
  auto* ours = dynamic_cast<RepairTentController*>(Session()->GetUnitCtrl(40));
  auto* theirs = dynamic_cast<RepairTentController*>(Session()->GetUnitCtrl(41));
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  // Tent 40 is on side 1, the player's, so its circle shows; tent 41 on side 2 has the same child,
  // switched off.
  EXPECT_TRUE(ours->Owner().Find("Circle")->ActiveSelf());
  EXPECT_FALSE(theirs->Owner().Find("Circle")->ActiveSelf());
  EXPECT_NE(ours->Label(), nullptr);
  // A tent has no weapon, so code that uses FireEffect must expect null.
  EXPECT_EQ(ours->FireEffect(), nullptr);
}

}  // namespace
}  // namespace t2::test
