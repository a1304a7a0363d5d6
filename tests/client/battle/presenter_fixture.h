#pragma once
// Presenter tests on the scripted server end: exact snapshot timestamps, the server clock
// estimate set by the manual clock, and unit kinds that may be shown by the plain base presenter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "client/battle/asset_builders.h"
#include "client/battle/res.h"
#include "client/battle/unit_controller.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"

namespace t2::test {

class PresenterTest : public BattleTest {
 protected:
  // The kind's template becomes one box with presenter P (the base by default), so a test pins
  // the base alone.
  template <class P = UnitController>
  static void UsePlainPresenter(zorvo::UID uid) {
    const std::string path =
        std::string(Res::PREFABS) + std::string(Res::UnitFolder(uid)) + std::string(zorvo::Name(uid));
    engine::Resources::RegisterTemplate(path, [](engine::Object& root) {
      assets::Part(root, "Body", assets::BOX, engine::Color::White(), {0, 0.2f, 0}, {0.5f, 0.4f, 0.5f});
      root.Add<P>();
    });
    Res::LoadTemplate(uid, Res::UnitFolder(uid));
  }

  // One step with the clock where the session's server clock estimate reads `serverTs`.
  void StepAtServerTime(int64_t serverTs) {
    const int64_t wallMs = Session()->GameStart() + (serverTs - Session()->FirstServerTimestamp());
    ASSERT_GE(wallMs * 1000, clock_->NowMicros()) << "the clock only runs forward";
    clock_->SetMicros(wallMs * 1000);
    World().Step();
  }
  // Steps until the session has dispatched a snapshot with `ts` for unit `id`.
  bool WaitForState(int32_t id, int64_t ts, int frameBudget = 20) {
    return StepUntil(
        [&] {
          UnitController* c = Session()->GetUnitCtrl(id);
          if (!c) return false;
          const auto& u = c->GetUnitUpdates();
          for (size_t i = 0; i < u.size(); ++i)
            if (u[i]._ts == ts) return true;
          return false;
        },
        frameBudget);
  }
  struct Snapshot {
    uint32_t seq;
    std::vector<ioengine::Unit> units;
    int64_t timestamp;
  };
  // Several snapshots in one read, so the session takes them all in one step.
  void SendSnapshotsAtOnce(const std::vector<Snapshot>& snapshots) {
    std::vector<uint8_t> blob;
    for (const Snapshot& s : snapshots) {
      std::vector<uint8_t> buf(2048);
      ByteStream ms(buf);
      ByteWriter writer(ms);
      ioengine::GameResponse res(ioengine::MESSAGE_TYPE::GAME, s.timestamp, s.seq, s.units);
      const int32_t n = IoPack::Pack(buf, ms, writer, res);
      blob.insert(blob.end(), buf.begin(), buf.begin() + n);
    }
    server->SendRaw(blob);
  }

  // The sequence number of the next game request the session sends.
  uint32_t NextGameSeq() {
    auto f = NextSent(ioengine::MESSAGE_TYPE::GAME, 30);
    EXPECT_TRUE(f.has_value());
    return f ? f->As<ioengine::GameRequest>().seq : 0;
  }
};

}  // namespace t2::test
