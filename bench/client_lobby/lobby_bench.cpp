// The road from the version reply to a loaded lobby (reply, bundle, tables, language table, scene
// build and its first frame), and one lobby frame after warm-up.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "alloc_counter.h"
#include "backend/data_bundle.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/start_up_api.h"
#include "backend/static_data.h"
#include "client/lobby/client_scenes.h"
#include "client/lobby/lang.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

namespace {

namespace eng = t2::engine;

// Builds the server's reply in memory from the table files, so the benchmarks can parse and decode
// a real-sized bundle without a network.
std::string VersionReply() {
  DataFiles files;
  const auto dir = eng::Resources::Folder() / "Tables";
  for (auto name : StaticData::FileNames()) {
    std::ifstream in(dir / std::string(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files.Files[std::string(name)] = text.str();
  }
  VerifyVersionAck ack;
  ack.Result = true;
  ack.DataFiles = DataBundle::Encode(files);
  return nlohmann::json(ack).dump();
}

// Replaces the global player whole, so each pass of a benchmark starts from the same record.
void SignedInPlayer() {
  User& u = Global::User;
  u = User();
  u.Id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  u.Account.Lv = 1;
  u.Account.Name = "Commander";
  u.CurrentUid = zorvo::UID::U_M1;
  // The unit named by CurrentUid needs an entry here, since User::CurrentUnit throws
  // std::out_of_range without one.
  u.Units[zorvo::UID::U_M1] = Unit{zorvo::UID::U_M1, 0, 1, 0, 0, zorvo::SID::BOMB1, zorvo::SID::SMOKE};
  u.Storage[ItemType::Gem] = 12345;
  u.Storage[ItemType::Energy] = 3;
  u.Daily.Energy.LastUpdated = DateTime::UtcNow();
}

// Holds the process-wide engine state for one benchmark: the constructor resets it and installs a
// manual clock, the destructor undoes both. Declare it first in a benchmark, so that it is
// destroyed after the other locals.
struct Process {
  std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
  Process() {
    eng::Platform::ResetProcess();
    eng::Clock::Use(clock);
    eng::EngineLog::Install();
    eng::EngineLog::SetEcho(false);
    eng::World::Get().Step();
  }
  ~Process() {
    eng::Platform::ResetProcess();
    eng::Clock::Use(nullptr);
  }
  void Frame() {
    clock->AdvanceSeconds(1.0 / 60);
    eng::World::Get().Step();
  }
};

// The reply and the language text are prepared once outside the loop, which keeps the table file
// reads and the encoding out of the timing. Each pass then does the full road: parse, decode, fill
// the tables, build the scene, run one frame.
void BM_VersionReplyToLoadedLobby(benchmark::State& state) {
  Process process;
  const std::string reply = VersionReply();
  const std::string lang = eng::Resources::LoadText(Lang::RESOURCE).value_or("");
  for (auto _ : state) {
    const auto ack = Helper::Parse<VerifyVersionAck>(reply);
    // A fresh object per pass, so Init never runs on tables that are already filled; the move then
    // replaces the global ones.
    StaticData tables;
    tables.Init(DataBundle::Decode(ack.DataFiles));
    Global::Static = std::move(tables);
    Lang::Init(Lang::ENGLISH, lang);
    SignedInPlayer();
    BuildLobbyScene();
    process.Frame();
    // Clearing the world is not part of the road, so it runs with the timer stopped. Without it
    // the next pass would build its lobby on top of this one.
    state.PauseTiming();
    eng::World::Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VersionReplyToLoadedLobby)->Unit(benchmark::kMicrosecond);

// Builds the lobby once and times only the frames that follow, unlike the benchmark above, which
// rebuilds it on every pass.
void BM_LobbyFrame(benchmark::State& state) {
  Process process;
  const auto ack = Helper::Parse<VerifyVersionAck>(VersionReply());
  Global::Static.Init(DataBundle::Decode(ack.DataFiles));
  Lang::Init(Lang::ENGLISH, eng::Resources::LoadText(Lang::RESOURCE).value_or(""));
  SignedInPlayer();
  BuildLobbyScene();
  for (int i = 0; i < 120; ++i) process.Frame();  // warm-up
  // Taken after the two seconds of warm-up frames, so buffers that grow once are not charged to
  // the steady frames.
  const uint64_t before = t2::bench::AllocationCount();
  for (auto _ : state) process.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(t2::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
