// What the player sees: concealed enemies beyond 3 units hide, the own side and unconcealed or
// near enemies show, show-all shows everything, at most every 0.2 s; and grass turned for UP.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/grass_controller.h"
#include "client/battle/sight_manager.h"
#include "client/battle/soldier_controller.h"
#include "presenter_fixture.h"

namespace t2::test {
namespace {

using zorvo::UID;

constexpr uint16_t U(UID uid) { return static_cast<uint16_t>(uid); }

class SightTest : public PresenterTest {
 protected:
  // Steps until the sight was just recomputed.
  void UntilSightUpdate() {
    const double last = SightManager::Instance()->LastUpdated();
    ASSERT_TRUE(StepUntil([&] { return SightManager::Instance()->LastUpdated() != last; }, 30));
  }
  bool Shown(int32_t id) { return Session()->GetUnitCtrl(id)->Shown(); }
};

TEST_F(SightTest, ConcealedEnemiesHideBeyondThreeUnitsAndEverythingShowsWithShowAll) {
  StartScripted();
  JoinAndStart(7, 1);
  constexpr uint16_t CONCEAL = 4;
  auto unit = [](uint32_t id, UID uid, uint16_t side, int16_t x, uint16_t state) {
    auto u = SnapshotUnit(id, U(uid), side, x, 0);
    u.state = state;
    return u;
  };
  struct Row {
    ioengine::Unit unit;
    bool shown;
  };
  const Row rows[] = {
      {unit(10, UID::G_RIFLE, 2, 290, CONCEAL), true},     // 2.9 units
      {unit(11, UID::G_RIFLE, 2, 310, CONCEAL), false},    // 3.1 units
      {unit(12, UID::G_RIFLE, 2, 310, 0), true},           // not concealed
      {unit(13, UID::U_M1, 1, 2000, CONCEAL), true},       // the own side
      {unit(14, UID::MGBunker, 2, 2000, CONCEAL), true},   // bunkers keep state 0
  };
  std::vector<ioengine::Unit> units = {unit(7, UID::U_M1, 1, 0, 0)};
  for (const Row& r : rows) units.push_back(r.unit);
  SendSnapshot(0, units);
  ASSERT_TRUE(ReachFirstSnapshot(10));
  UntilSightUpdate();
  for (const Row& r : rows) EXPECT_EQ(Shown(static_cast<int32_t>(r.unit.id)), r.shown) << r.unit.id;

  // Show-all (recon) takes effect with the next recompute, not before.
  UntilSightUpdate();
  SightManager::Instance()->SetShowAll(true);
  Step();
  EXPECT_FALSE(Shown(11)) << "recomputed at most every 0.2 s";
  const double since = SightManager::Instance()->LastUpdated();
  UntilSightUpdate();
  EXPECT_GE(SightManager::Instance()->LastUpdated() - since, SightManager::UPDATE_INTERVAL - 1e-9);
  for (const Row& r : rows) EXPECT_TRUE(Shown(static_cast<int32_t>(r.unit.id))) << r.unit.id;

  SightManager::Instance()->SetShowAll(false);
  UntilSightUpdate();
  EXPECT_FALSE(Shown(11));
}

TEST_F(SightTest, WithoutTheOwnUnitsBodyNothingChanges) {
  StartScripted();
  JoinAndStart(7, 1);
  auto hidden = SnapshotUnit(11, U(UID::G_RIFLE), 2, 310, 0);
  hidden.state = 4;
  SendSnapshot(0, {hidden});  // the own unit is not listed
  ASSERT_TRUE(ReachFirstSnapshot(10));
  UntilSightUpdate();
  UntilSightUpdate();
  EXPECT_TRUE(Shown(11));
}

TEST_F(SightTest, GrassTurnsHalfRoundOnceTheUpSideIsKnown) {
  for (uint8_t side : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(side));
    if (side == 2) Restart();
    StartScripted();
    engine::Object& grass = World().Instantiate(*Res::GetTemplate(UID::Grass));
    Steps(2);
    auto* turner = grass.Get<GrassController>();
    ASSERT_NE(turner, nullptr);
    EXPECT_FALSE(turner->Inited()) << "the side is not known yet";
    JoinAndStart(7, side);
    EXPECT_TRUE(turner->Inited());
    EXPECT_NEAR(std::fmod(grass.EulerAngles().y + 360.0f, 360.0f), side == 2 ? 180.0f : 0.0f, 1e-3);
  }
}

}  // namespace
}  // namespace t2::test
