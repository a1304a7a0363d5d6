// One game tick of a running battle (tests/sim/bot_fight.h): 50 computer units, 4 bunkers
// and 10 bot players on a 30 x 30 tile map without walls. Ticks in which a unit dies are
// counted apart from quiet ticks (nothing sent but snapshots).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "tests/sim/bot_fight.h"

namespace {

uint64_t Allocations() { return t2::bench::AllocationCount(); }

// Time and allocations of one class of ticks.
struct Tally {
  double seconds = 0;
  uint64_t allocations = 0;
  uint64_t ticks = 0;
  void Add(const bot_fight::Sample& s) {
    seconds += s.seconds;
    allocations += s.allocations;
    ++ticks;
  }
  double MicrosPerTick() const { return ticks == 0 ? 0 : seconds * 1e6 / static_cast<double>(ticks); }
  double AllocsPerTick() const { return ticks == 0 ? 0 : static_cast<double>(allocations) / static_cast<double>(ticks); }
};

// Every tick is timed; the counters split them, within the same run, into quiet ticks, ticks
// in which a unit dies, and the rest (a respawn, a body removed or a player starting again).
void BM_GameTick(benchmark::State& state) {
  bot_fight::Fight fight(bot_fight::Setup{}, Allocations);
  if (!fight.Init()) {
    state.SkipWithError("game not created");
    return;
  }
  Tally all, quiet, kill, other;
  for (auto _ : state) {
    bot_fight::Sample s = fight.Step();
    state.SetIterationTime(s.seconds);
    all.Add(s);
    (s.quiet ? quiet : s.deaths > 0 ? kill : other).Add(s);
  }
  const auto share = [&](const Tally& t) { return static_cast<double>(t.ticks) / static_cast<double>(all.ticks); };
  state.counters["allocs/tick"] = all.AllocsPerTick();
  state.counters["quiet_us"] = quiet.MicrosPerTick();
  state.counters["quiet_allocs"] = quiet.AllocsPerTick();
  state.counters["quiet_share"] = share(quiet);
  state.counters["kill_us"] = kill.MicrosPerTick();
  state.counters["kill_allocs"] = kill.AllocsPerTick();
  state.counters["kill_share"] = share(kill);
  state.counters["other_us"] = other.MicrosPerTick();
  state.counters["other_allocs"] = other.AllocsPerTick();
  state.counters["deaths/min"] = fight.DeathsPerMinute();
  state.counters["starts/min"] = fight.StartsPerMinute();
  state.counters["units"] = static_cast<double>(fight.Units());
  state.counters["bytes/tick"] = fight.BytesPerTick();
}

BENCHMARK(BM_GameTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
