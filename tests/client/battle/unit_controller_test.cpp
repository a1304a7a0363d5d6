// The presenter base: finding the bracketing states, interpolation 100 ms behind the server
// clock with capped extrapolation, the turn rule, reconciliation of the own unit and death.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/battle/local_tile_map.h"
#include "client/battle/unit_controller.h"
#include "presenter_fixture.h"

namespace t2::test {
namespace {

using engine::Quat;
using engine::Vec3;
using zorvo::UID;

constexpr uint16_t kPuma = static_cast<uint16_t>(UID::G_Puma);
constexpr uint16_t kGreyhound = static_cast<uint16_t>(UID::U_Greyhound);

struct Probe : UnitController {
  using UnitController::_unitUpdates;
  using UnitController::RatioAt;
  void Buffer(std::vector<int64_t> stamps) {
    _unitUpdates.clear();
    for (int64_t ts : stamps) {
      UnitUpdate u;
      u._ts = ts;
      _unitUpdates.push_back(u);
    }
  }
};

TEST(PresenterRules, TheBaseStateIsTheLastAtOrBeforeTheRenderTimeThatHasALaterOne) {
  struct Case {
    std::vector<int64_t> stamps;
    int64_t renderTs;
    int expected;
  };
  const Case cases[] = {
      {{}, 1000, -1},
      {{1000}, 900, -1},           {{1000}, 1000, -1},           {{1000}, 1100, -1},
      {{1000, 1100}, 999, -1},     {{1000, 1100}, 1000, 0},      {{1000, 1100}, 1050, 0},
      {{1000, 1100}, 1100, -1},    // nothing to interpolate towards
      {{1000, 1100, 1200}, 1100, 1}, {{1000, 1100, 1200}, 1199, 1}, {{1000, 1100, 1200}, 1250, -1},
      {{1000, 1000, 1100}, 1000, 1},
  };
  Probe p;
  for (const Case& c : cases) {
    p.Buffer(c.stamps);
    EXPECT_EQ(p.GetBaseUpdate(c.renderTs), c.expected) << c.stamps.size() << " states, render " << c.renderTs;
  }
}

TEST(PresenterRules, TwoStatesWithTheSameTimestampGiveRatioOne) {
  Probe p;
  p.Buffer({1000, 1000});
  EXPECT_EQ(p.RatioAt(0, 1000), 1.0f);
  p.Buffer({1000, 1100});
  EXPECT_FLOAT_EQ(p.RatioAt(0, 1025), 0.25f);
}

TEST(PresenterRules, TurningTakesTheShorterWayByAtMostTheStep) {
  struct Case {
    float from, to, step, expected;
  };
  const Case cases[] = {
      {0, 90, 10, 10},    {90, 0, 10, 80},   {10, 350, 5, 5},    {350, 10, 5, 355},
      {0, 30, 45, 30},    // the step passes the target: it lands on it
      {0, 180, 10, 350},  // exactly opposite: the map angle moves up without crossing 0
      {200, 20, 10, 210},  // opposite again: the map angle 250 moves down toward 70
  };
  for (const Case& c : cases) {
    const float yaw = UnitController::Rotate(Quat::Yaw(c.from), Quat::Yaw(c.to), c.step).YawDegrees();
    EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.expected, 1e-3) << c.from << " -> " << c.to;
  }
}

class UnitControllerTest : public PresenterTest {};

TEST_F(UnitControllerTest, OthersStandBetweenTheBracketingStatesAndExtrapolateAtMost250MsPastTheNewest) {
  UsePlainPresenter(UID::G_Puma);
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(5, kPuma, 2, 0, 0)}, 1000);
  auto second = SnapshotUnit(5, kPuma, 2, 100, 0);
  second.direction = 100;
  SendSnapshot(1, {second}, 1100);
  ASSERT_TRUE(WaitForState(5, 1100));
  UnitController* c = Session()->GetUnitCtrl(5);
  ASSERT_NE(c, nullptr);

  struct Row {
    int64_t serverTs;  // the render time is 100 ms earlier
    float x;
    int32_t direction;
  };
  const Row rows[] = {
      {1100, 0.0f, 9000},   // at the first state
      {1150, 0.5f, 9500},   // halfway
      {1200, 1.0f, 10000},  // at the newest: no later state, so the last frame's motion goes on
      {1250, 1.5f, 10500},
      {1400, 2.0f, 11000},  // 200 ms past the newest
      {1450, 2.5f, 11500},  // 250 ms past: the last extrapolated frame
      {1451, 2.5f, 11500},  // then it holds still
      {2000, 2.5f, 11500},
  };
  for (const Row& r : rows) {
    StepAtServerTime(r.serverTs);
    SCOPED_TRACE(r.serverTs);
    EXPECT_NEAR(c->Owner().Position().x, r.x, 1e-4);
    EXPECT_NEAR(c->Owner().Position().z, 0.0f, 1e-4);
    EXPECT_NEAR(c->Direction(), r.direction, 2);
  }

  // A late state ends the hold: interpolation takes up again, behind the clock.
  SendSnapshot(2, {SnapshotUnit(5, kPuma, 2, 300, 0)}, 2200);
  ASSERT_TRUE(WaitForState(5, 2200));
  StepAtServerTime(2150);  // render 2050: between 1100 (x 1) and 2200 (x 3)
  EXPECT_NEAR(c->Owner().Position().x, 1.0f + 2.0f * 950.0f / 1100.0f, 1e-3);
  StepAtServerTime(2160);
  EXPECT_EQ(c->GetUnitUpdates().size(), 2u) << "states before the base are dropped";
}

TEST_F(UnitControllerTest, APresenterWithoutStatesStaysWhereInitPutIt) {
  UsePlainPresenter(UID::G_Puma);
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(5, kPuma, 2, 250, -150)}, 5000);
  ASSERT_TRUE(WaitForState(5, 5000));
  UnitController* c = Session()->GetUnitCtrl(5);
  StepAtServerTime(5300);
  StepAtServerTime(5500);
  EXPECT_NEAR(c->Owner().Position().x, 2.5f, 1e-5);
  EXPECT_NEAR(c->Owner().Position().z, -1.5f, 1e-5);
}

struct DeathProbe : UnitController {
  int deaths = 0;
  void Die() override { ++deaths; }
  std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
};

TEST_F(UnitControllerTest, DeathIsNoticedAtRenderTimeOnceAndTheBodyStopsMoving) {
  UsePlainPresenter<DeathProbe>(UID::G_Puma);
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(5, kPuma, 2, 0, 0, 31)}, 1000);
  SendSnapshot(1, {SnapshotUnit(5, kPuma, 2, 100, 0, 12)}, 1100);
  SendSnapshot(2, {SnapshotUnit(5, kPuma, 2, 200, 0, 0)}, 1200);
  SendSnapshot(3, {SnapshotUnit(5, kPuma, 2, 300, 0, 0)}, 1300);
  SendSnapshot(4, {SnapshotUnit(5, kPuma, 2, 400, 0, 0)}, 1400);
  ASSERT_TRUE(WaitForState(5, 1400));
  auto* c = dynamic_cast<DeathProbe*>(Session()->GetUnitCtrl(5));
  ASSERT_NE(c, nullptr) << LogText();

  StepAtServerTime(1250);  // render 1150: base 1100, alive
  EXPECT_EQ(c->Hp(), 12);
  EXPECT_NEAR(c->Owner().Position().x, 1.5f, 1e-4);
  EXPECT_EQ(c->deaths, 0) << "a state with hp 0 is not yet at render time";
  StepAtServerTime(1350);  // render 1250: base 1200 has hp 0
  EXPECT_EQ(c->deaths, 1);
  EXPECT_EQ(c->Hp(), 0);
  for (int64_t ts : {1360, 1450}) StepAtServerTime(ts);
  EXPECT_EQ(c->deaths, 1) << "later states with hp 0 do not kill again";
  EXPECT_NEAR(c->Owner().Position().x, 1.5f, 1e-4) << "a dead unit ignores interpolation";
}

TEST_F(UnitControllerTest, ReconciliationWorksOffSmallErrorsAtATenthPerFrameAndLargeOnesAtOnce) {
  UsePlainPresenter(UID::U_Greyhound);
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(7, kGreyhound, 1, 0, 0)});
  ASSERT_TRUE(ReachFirstSnapshot(10));
  UnitController* me = Session()->MyUnit();
  ASSERT_NE(me, nullptr);
  ASSERT_TRUE(me->ClientPrediction());
  ASSERT_NE(LocalTileMap::Instance()->CreateUnit(7, kGreyhound, 1, t2::Vector(0, 0), me->RefAs<UnitController>()),
            nullptr);

  NextGameSeq();  // seq 0 is also the first snapshot's, and the oldest state of a seq is matched
  struct Row {
    int16_t serverX;                // the server's position of the matched input, map units
    std::vector<float> frameMoves;  // how far the own unit moves in the frames from its arrival
  };
  const Row rows[] = {
      {30, {0.1f, 0.1f, 0.1f, 0.0f, 0.0f}},  // 0.3: worked off over three frames
      {90, {0.6f, 0.0f, 0.0f}},              // 0.6 more than predicted: at once
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.serverX);
    const uint32_t seq = NextGameSeq();
    SendSnapshot(seq, {SnapshotUnit(7, kGreyhound, 1, r.serverX, 0)});
    float before = me->Owner().Position().x;
    auto arrived = [&] {
      const auto& u = me->GetUnitUpdates();
      for (size_t i = 0; i < u.size(); ++i)
        if (u[i]._seq == seq) return true;
      return false;
    };
    for (int i = 0; i < 20 && !arrived(); ++i) {
      before = me->Owner().Position().x;
      Step();
    }
    ASSERT_TRUE(arrived());
    for (size_t f = 0; f < r.frameMoves.size(); ++f) {
      if (f > 0) {
        before = me->Owner().Position().x;
        Step();
      }
      EXPECT_NEAR(me->Owner().Position().x - before, r.frameMoves[f], 1e-4) << "frame " << f;
    }
    EXPECT_NEAR(me->Owner().Position().x, r.serverX / 100.0f, 1e-4);
    EXPECT_NEAR(me->Correction().Magnitude(), 0.0f, 1e-4) << "matching the same state again adds nothing";
    // The body moved with the transform, so the next prediction starts from the corrected pose.
    EXPECT_EQ(LocalTileMap::Instance()->Find(7)->_pos._x, r.serverX);
  }
}

}  // namespace
}  // namespace t2::test
