// A battle is reproducible: with the same clock, the same seed of the system random source
// and the same scripted inputs, a game sends the same snapshot bytes to every peer every tick.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "sim/battle_harness.h"
#include "sim/mission_builder.h"

namespace battle {
namespace {

using zorvo::GAME_MISSION;
using zorvo::UID;

constexpr int kTicks = 3000;
constexpr int kPeers = 2;

struct Replay {
  // Per tick and peer, the snapshot bodies the peer received in that tick, back to back.
  std::vector<std::array<std::vector<uint8_t>, kPeers>> snapshots;
  int deaths = 0;         // units seen going from alive to hp 0
  int newUnits = 0;       // unit ids first seen after the first tick: respawns and restarts
  int actions = 0;        // shots and skills in the snapshots
  int playerStarts = 0;   // STARTs after the first, once a player's unit was gone
};

struct Player {
  int peer;
  const char* userId;
  UID uid;
  uint16_t heading;
};

// One battle of two players and computer units on the full-size map, no end in sight: the
// players drive on a heading that turns every 10 s, fire in bursts, and start again once
// their unit is gone. `seed` seeds the system random source.
Replay PlayScriptedBattle(uint32_t seed) {
  Harness h;
  Util::SeedRandom(seed);
  auto mission = EmptyMission(GAME_MISSION::KILL_ENEMY, 100000, 3600, 1000);
  mission.downUnits = {Share(0, 1, 0.5f), Share(1, 1, 0.25f), Share(2, 1, 0.25f), Fixed(10, 1, 2)};
  mission.upUnits = mission.downUnits;
  h.Init({Harness::Config(1, TestMaps::kBattle, kPeers, Json(mission))});
  h.Tick();
  const std::array<Player, kPeers> players{{{1, "alice", UID::U_Sherman, 0}, {2, "bob", UID::G_Panzer4, 18000}}};
  std::array<int, kPeers> unitId{};
  for (const Player& p : players) {
    h.Api().AddPlayer(p.userId, p.uid, 1, 0);
    h.Join(p.peer);
  }
  Replay replay;
  auto start = [&](const Player& p) {
    h.Start(p.peer, h.StartMsg(p.userId, p.uid));
    unitId[p.peer - 1] = h.Last<ioengine::StartResponse>(p.peer, MESSAGE_TYPE::START).id;
  };
  for (const Player& p : players) start(p);
  h.ClearReceived();

  std::map<uint32_t, uint32_t> hpById;
  std::set<uint32_t> seen;
  std::array<bool, kPeers> present{true, true};
  uint32_t seq = 0;
  for (int tick = 0; tick < kTicks; ++tick) {
    for (const Player& p : players) {
      if (present[p.peer - 1]) continue;
      start(p);
      ++replay.playerStarts;
      present[p.peer - 1] = true;
    }
    for (int i = 0; i < 2; ++i) {
      ++seq;
      const uint8_t fire = (seq % 6) < 3 ? 1 : 0;
      for (const Player& p : players) {
        const auto heading = static_cast<uint16_t>((p.heading + 4500 * (tick / 100)) % 36000);
        h.Send(p.peer, ioengine::GameRequest(MESSAGE_TYPE::GAME, seq, heading, 1, 1, fire, heading, 100, 0, 0,
                                             0, 0, 0));
      }
    }
    h.Tick();

    auto& row = replay.snapshots.emplace_back();
    for (const Player& p : players) {
      for (const Received& r : h.Of(p.peer, MESSAGE_TYPE::GAME)) {
        row[p.peer - 1].insert(row[p.peer - 1].end(), r.body.begin(), r.body.end());
      }
    }
    auto snaps = h.All<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
    if (!snaps.empty()) {
      std::array<bool, kPeers> alive{};
      for (const ioengine::Unit& u : snaps.back().units) {
        auto before = hpById.find(u.id);
        if (u.hp == 0 && before != hpById.end() && before->second > 0) ++replay.deaths;
        if (seen.insert(u.id).second && tick > 0) ++replay.newUnits;
        hpById[u.id] = u.hp;
        replay.actions += static_cast<int>(u.actions.size());
        for (int i = 0; i < kPeers; ++i) alive[i] = alive[i] || static_cast<int>(u.id) == unitId[i];
      }
      present = alive;
    }
    h.ClearReceived();
  }
  return replay;
}

TEST(Replay, OneBattlePlayedTwiceSendsTheSameSnapshotBytesToEveryPeerEveryTick) {
  const Replay first = PlayScriptedBattle(7);
  const Replay second = PlayScriptedBattle(7);

  // The script has to reach fighting, deaths, computer respawns and players starting again.
  EXPECT_GT(first.actions, 1000);
  EXPECT_GT(first.deaths, 20);
  EXPECT_GT(first.newUnits, 20);
  EXPECT_GT(first.playerStarts, 0);

  ASSERT_EQ(first.snapshots.size(), static_cast<size_t>(kTicks));
  ASSERT_EQ(second.snapshots.size(), static_cast<size_t>(kTicks));
  for (int tick = 0; tick < kTicks; ++tick) {
    for (int peer = 0; peer < kPeers; ++peer) {
      ASSERT_FALSE(first.snapshots[tick][peer].empty()) << "tick " << tick << " peer " << peer + 1;
      ASSERT_EQ(first.snapshots[tick][peer], second.snapshots[tick][peer]) << "tick " << tick << " peer " << peer + 1;
    }
  }
  EXPECT_EQ(first.deaths, second.deaths);
  EXPECT_EQ(first.playerStarts, second.playerStarts);
}

TEST(Replay, AnotherSeedPlaysAnotherBattle) {
  const Replay first = PlayScriptedBattle(7);
  const Replay other = PlayScriptedBattle(8);
  ASSERT_EQ(other.snapshots.size(), first.snapshots.size());
  EXPECT_NE(first.snapshots, other.snapshots);
}

}  // namespace
}  // namespace battle
