// Warmed ticks of a small running battle allocate nothing. This program links the counting
// replacement of the global allocation functions, so it runs apart from every other test.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "alloc_counter.h"
#include "tests/sim/bot_fight.h"

namespace {
uint64_t Allocations() { return t2::bench::AllocationCount(); }

struct Offence {
  int tick;
  bot_fight::Sample sample;
};

struct Measured {
  int kills = 0;
  int starts = 0;
  int growthTicks = 0;
  std::vector<Offence> offences;  // ticks that allocated although no pool grew
};

// The list of offences has its room beforehand, so listing one allocates nothing.
Measured RunTicks(bot_fight::Fight& fight, int ticks) {
  Measured run;
  run.offences.reserve(static_cast<size_t>(ticks));
  for (int tick = 0; tick < ticks; ++tick) {
    bot_fight::Sample s = fight.Step();
    if (s.deaths > 0) ++run.kills;
    if (s.starts > 0) ++run.starts;
    if (s.poolGrowths > 0) ++run.growthTicks;
    if (s.allocations != 0 && s.poolGrowths == 0) run.offences.push_back({tick, s});
  }
  return run;
}

std::string Describe(const std::vector<Offence>& offences) {
  std::ostringstream out;
  for (const Offence& o : offences) {
    out << "tick " << o.tick << ": " << o.sample.allocations << " allocations, " << o.sample.deaths << " deaths, "
        << o.sample.starts << " starts\n";
  }
  return out.str();
}

// A pool takes from the heap only when it has more objects out than ever before in the game
// (a fresh unit object with its stat, a path, a timer); such ticks are told apart and must
// grow rare once the battle is warm. Every other tick, kills, respawns and starts included,
// allocates nothing.
TEST(TickAllocationTest, WarmedFightingTicksWithKillsRespawnsAndStartsAllocateNothing) {
  constexpr int kTicks = 900;
  for (int seed : {11, 12}) {
    bot_fight::Setup setup;
    setup.players = 4;
    setup.seed = seed;
    setup.warmUpTicks = 3000;
    bot_fight::Fight fight(setup, Allocations);
    ASSERT_TRUE(fight.Init());
    Measured run = RunTicks(fight, kTicks);
    // The battle really fights: units die and players come back within the measured ticks.
    EXPECT_GT(run.kills, 20) << "seed " << seed;
    EXPECT_GT(run.starts, 0) << "seed " << seed;
    EXPECT_LT(run.growthTicks, kTicks / 50) << "seed " << seed << ": the pools are still filling";
    EXPECT_TRUE(run.offences.empty()) << "seed " << seed << "\n" << Describe(run.offences);
  }
}

TEST(TickAllocationTest, TheCounterSeesAnAllocationInTheTimedPart) {
  // The hook is live in this program: a tick's count moves when the tick allocates.
  uint64_t before = Allocations();
  auto* held = new std::vector<int>(3);
  EXPECT_GT(Allocations(), before);
  delete held;
}

}  // namespace
