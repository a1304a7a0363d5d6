/*
 * Checks PeerTable, which maps signed keys to peer pointers, by making the same random changes to
 * it and to a standard map, and then tries lookups and erases on an empty table.
 */
#include "server/peer_table.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <unordered_map>

#include "server/io_peer.h"

namespace {

// Keys from a narrow range collide and wrap around the table's end often; every step is
// checked against a plain map.
TEST(PeerTableTest, FindsWhatAPlainMapWouldThroughRandomSetsErasesAndGrowth) {
  // Only the addresses matter, as values to be told apart.
  std::array<std::unique_ptr<IoPeer>, 4> peers;
  for (auto& p : peers) p = std::make_unique<IoPeer>();
  for (const int32_t range : {8, 100, 5000}) {
    PeerTable table;
    std::unordered_map<int32_t, IoPeer*> model;
    // A fixed seed per range makes a failing step repeatable.
    std::mt19937 rng(static_cast<uint32_t>(range));
    for (int step = 0; step < 20000; ++step) {
      // Shifted to include negative keys: range 8 gives -4 to 3.
      const int32_t key = static_cast<int32_t>(rng() % static_cast<uint32_t>(range)) - range / 2;
      if (rng() % 3 == 0) {
        table.Erase(key);
        model.erase(key);
      } else {
        IoPeer* peer = peers[rng() % peers.size()].get();
        table.Set(key, peer);
        model[key] = peer;
      }
      ASSERT_EQ(table.Size(), model.size()) << "range " << range << " step " << step;
      // A separate key, so absent ones and ones untouched by this step are looked up too.
      const int32_t probe = static_cast<int32_t>(rng() % static_cast<uint32_t>(range)) - range / 2;
      const auto it = model.find(probe);
      ASSERT_EQ(table.Find(probe), it == model.end() ? nullptr : it->second) << "range " << range << " step " << step;
    }
    for (const auto& [key, peer] : model) ASSERT_EQ(table.Find(key), peer);
  }
}

TEST(PeerTableTest, AnEmptyTableFindsNothingAndIgnoresErases) {
  PeerTable table;
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(-1), nullptr);
  table.Erase(7);
  EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
