// One lobby frame with the garage open (every card's model turning) and with the gacha popup open
// (the featured countdowns and the mileage list built), after warm-up.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "alloc_counter.h"
#include "backend/data_bundle.h"
#include "backend/global.h"
#include "backend/static_data.h"
#include "client/battle/res.h"
#include "client/lobby/client_scenes.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

namespace {

namespace eng = t2::engine;

// Loads the tables from disk under the names that StaticData asks for. A file that cannot be
// opened still gets an entry, with empty text.
DataFiles Tables() {
  DataFiles files;
  const auto dir = eng::Resources::Folder() / "Tables";
  for (auto name : StaticData::FileNames()) {
    std::ifstream in(dir / std::string(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files.Files[std::string(name)] = text.str();
  }
  return files;
}

// A player who owns every unit the tables know, at mixed levels.
void PlayerWithEveryUnit() {
  // Global::Static must be filled before this runs, because the loop below takes its units from
  // the UnitTier table. The record is replaced whole, so nothing from an earlier benchmark stays
  // in it.
  User& u = Global::User;
  u = User();
  u.Id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  u.Account.Lv = 5;
  u.CurrentUid = zorvo::UID::U_Greyhound;
  int i = 0;
  for (const auto& [uid, tier] : Global::Static.UnitTier) {
    // Values vary with the running index: i = 4 gives 5, 4 and 28, while an i divisible by 3 gets
    // 0 as the first of the three.
    u.Units[uid] = Unit{uid, 0, i % 3 == 0 ? 0 : 1 + i % 30, i % 6, 7 * i, zorvo::SID::AP, zorvo::SID::HE};
    ++i;
  }
  u.Storage[ItemType::Gem] = 12345;
  u.Storage[ItemType::Gold] = 54321;
  u.Storage[ItemType::Mileage] = 500;
  u.Daily.Energy.LastUpdated = DateTime::UtcNow();
}

// Sets up a whole lobby, opens the named popup and times single frames. The benchmark library may
// call this several times while it looks for an iteration count, so the process-wide state is
// reset at both ends.
void FrameWithPopupOpen(benchmark::State& state, const char* popup) {
  eng::Platform::ResetProcess();
  // Time moves only when the frame lambda advances this clock, so each frame sees exactly 1/60 s
  // however long it really took.
  auto clock = std::make_shared<eng::ManualClock>();
  eng::Clock::Use(clock);
  eng::EngineLog::Install();
  eng::EngineLog::SetEcho(false);
  eng::World::Get().Step();
  Global::Static.Init(Tables());
  Lang::Init(Lang::ENGLISH, eng::Resources::LoadText(Lang::RESOURCE).value_or(""));
  Res::Load();
  PlayerWithEveryUnit();
  BuildLobbyScene();
  auto frame = [&] {
    clock->AdvanceSeconds(1.0 / 60);
    eng::World::Get().Step();
  };
  // The scene gets two frames of its own before the popup is opened on top of it.
  frame();
  frame();
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open(popup);
  // 120 steps of 1/60 s are two seconds of game time, so labels that change once a second have
  // changed before the counting starts.
  for (int i = 0; i < 120; ++i) frame();  // warm-up: first frames, countdown labels
  // Read after the warm-up, so that the setup's allocations stay out of the figure.
  const uint64_t before = t2::bench::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(t2::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  eng::Platform::ResetProcess();
  eng::Clock::Use(nullptr);
}

void BM_LobbyFrameWithGarageOpen(benchmark::State& state) { FrameWithPopupOpen(state, "GarageWindow"); }
BENCHMARK(BM_LobbyFrameWithGarageOpen)->Unit(benchmark::kMicrosecond);

void BM_LobbyFrameWithGachaOpen(benchmark::State& state) { FrameWithPopupOpen(state, "GachaWindow"); }
BENCHMARK(BM_LobbyFrameWithGachaOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
