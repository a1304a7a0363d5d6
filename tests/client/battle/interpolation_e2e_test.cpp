// Others interpolate, against the in-process server with computer units: every frame each
// presenter's point lies between the two snapshot states that bracket server clock - 100 ms, at
// their time ratio; eased presenters (vehicles, squads) show it within one snapshot step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "client/battle/bunker_controller.h"
#include "client/battle/soldier_controller.h"
#include "presenter_fixture.h"

namespace t2::test {
namespace {

using engine::Vec3;
using zorvo::UID;

struct Seen {
  int64_t ts;
  Vec3 pos;
};

class InterpolationE2ETest : public PresenterTest {
 protected:
  // Every state a presenter buffered so far, by unit id, in time order.
  void Collect() {
    for (int32_t id : Session()->PresenterIds()) {
      UnitController* c = Session()->GetUnitCtrl(id);
      if (!c) continue;
      auto& seen = states[id];
      const auto& u = c->GetUnitUpdates();
      for (size_t i = 0; i < u.size(); ++i)
        if (seen.empty() || u[i]._ts > seen.back().ts) seen.push_back({u[i]._ts, u[i]._pos});
    }
  }
  std::map<int32_t, std::vector<Seen>> states;
};

TEST_F(InterpolationE2ETest, EveryComputerUnitIsShownBetweenTheStatesThatBracketTheRenderTime) {
  auto mission = QuietMission(zorvo::GAME_MISSION::KILL_TANK, -1, -1, -1);
  mission.upUnits = {{UID::G_Puma, 1, 1, 2, -1}, {UID::G_RIFLE, 0, 1, 2, -1}, {UID::G_Panzer4, 2, 1, 1, -1}};
  mission.downUnits = {{UID::U_M1, 0, 1, 2, -1}};
  StartLocal(mission);
  ASSERT_TRUE(ReachFirstSnapshot()) << LogText();

  size_t checked = 0, eased = 0, exact = 0;
  float largestEasedGap = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Step();
    Collect();
    const int64_t renderTs = Session()->CurrentServerTimestamp() - Session()->RenderDelay();
    for (int32_t id : Session()->PresenterIds()) {
      UnitController* c = Session()->GetUnitCtrl(id);
      if (!c || c->IsMe() || c->Hp() == 0) continue;
      const auto& seen = states[id];
      // The bracketing pair in everything this unit's snapshots said.
      auto next = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.ts > renderTs; });
      if (next == seen.begin() || next == seen.end()) continue;  // nothing to bracket: extrapolated
      const Seen& base = *(next - 1);
      const float ratio = static_cast<float>(renderTs - base.ts) / static_cast<float>(next->ts - base.ts);
      const Vec3 point = Vec3::Lerp(base.pos, next->pos, ratio);
      const Vec3 shown = c->Owner().Position();
      const float gap = (shown - point).Magnitude();
      ++checked;
      const bool easedKind = !dynamic_cast<BunkerController*>(c) && typeid(*c) != typeid(UnitController);
      if (easedKind) {
        // Halfway toward the point every frame: never more than one snapshot step behind it.
        float step = 0;
        for (size_t k = 1; k < seen.size(); ++k) step = std::max(step, (seen[k].pos - seen[k - 1].pos).Magnitude());
        EXPECT_LE(gap, step + 1e-3f) << "unit " << id << " at " << renderTs;
        largestEasedGap = std::max(largestEasedGap, gap);
        ++eased;
      } else {
        EXPECT_LT(gap, 1e-3f) << "unit " << id << " at " << renderTs;
        ++exact;
      }
    }
  }
  EXPECT_GT(checked, 1000u) << "computer units were interpolated in most frames";
  EXPECT_GT(eased, 0u) << "squads were among them";
  std::cout << "interpolated presenter frames: " << checked << " (" << exact << " exact, " << eased
            << " eased; largest eased gap " << largestEasedGap << ")\n";
}

}  // namespace
}  // namespace t2::test
