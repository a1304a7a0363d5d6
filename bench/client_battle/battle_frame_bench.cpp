// One client frame of the battle scene with about 60 units at 60 frames per second, the own
// vehicle predicted every frame, after warm-up; µs per frame and heap allocations per warmed frame.
// Two figures: with the in-process server ticking the same units inside the frames it measures,
// and from pre-built frames: the server's frames of one such battle are recorded once and then
// fed, step by step, into a second client whose server is switched off, so no server is measured.
// The second also reports the thread CPU time and allocations of the same frames while they were
// recorded with the server ticking: the two differ by the server alone.
#include <benchmark/benchmark.h>

#include <ctime>

#include "alloc_counter.h"
#include "client/battle/game_manager.h"
#include "tests/client/battle_frames.h"

namespace {

using battle_frames::Battle;
using battle_frames::Recording;

// Five minutes: effect pools reach the most copies a battle needs at once within it (after one
// minute some still grew: a second wreck of a kind within three seconds, a burst of impacts).
constexpr int WARM_UP_FRAMES = 18000;
constexpr int MEASURED_FRAMES = 1200;

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Measure(benchmark::State& state, Battle& battle) {
  const uint64_t before = t2::bench::AllocationCount();
  // Frames that allocate at all: the events (a unit made, a kill announced) stand apart from the
  // steady frames, which should allocate nothing.
  int allocating = 0;
  const double cpuBefore = ThreadCpuMicros();
  for (auto _ : state) {
    const uint64_t frameStart = t2::bench::AllocationCount();
    battle.Frame();
    allocating += t2::bench::AllocationCount() != frameStart ? 1 : 0;
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(t2::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.counters["allocating frames"] = allocating;
  // The benchmark's own CPU time is the process's, local-api threads included; this is the frame's.
  state.counters["thread cpu us/frame"] =
      (ThreadCpuMicros() - cpuBefore) / static_cast<double>(state.iterations());
  GameManager* session = GameManager::Instance();
  state.counters["presenters"] = static_cast<double>(session ? session->PresenterCount() : 0);
}

void BM_BattleFrameWithServerTicking(benchmark::State& state) {
  Battle battle;
  if (!battle.Start()) {
    state.SkipWithError("the battle did not start");
    return;
  }
  for (int i = 0; i < WARM_UP_FRAMES; ++i) battle.Frame();  // pools, buffers and scratch lists fill
  Measure(state, battle);
}
BENCHMARK(BM_BattleFrameWithServerTicking)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES);

void BM_BattleFrameFromPreBuiltFrames(benchmark::State& state) {
  Recording recording;
  {
    Battle recorded(&recording);
    if (!recorded.Start()) {
      state.SkipWithError("the recorded battle did not start");
      return;
    }
    for (int i = 0; i < WARM_UP_FRAMES; ++i) recorded.Frame();
    recording.framesBeforeMeasuring = recorded.frame;
    // The same frames with the server ticking, for the split between server and client.
    const uint64_t before = t2::bench::AllocationCount();
    const double cpuBefore = ThreadCpuMicros();
    for (int i = 0; i < MEASURED_FRAMES; ++i) recorded.Frame();
    state.counters["with server: cpu us/frame"] = (ThreadCpuMicros() - cpuBefore) / MEASURED_FRAMES;
    state.counters["with server: allocs/frame"] =
        static_cast<double>(t2::bench::AllocationCount() - before) / MEASURED_FRAMES;
  }
  Battle battle(nullptr, &recording);
  while (battle.frame < recording.framesBeforeMeasuring) battle.Frame();
  if (!battle.Started()) {
    state.SkipWithError("the replayed battle did not start");
    return;
  }
  Measure(state, battle);
  state.counters["server frames"] = static_cast<double>(recording.frames.size());
}
BENCHMARK(BM_BattleFrameFromPreBuiltFrames)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES);

}  // namespace
