// The search against a plain model of it (node copies, a scanning Find, grids cleared per
// search) on random maps of walls and units: the same tiles, the same expanded count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/a_star.h"
#include "core/binary_heap.h"
#include "core/grid_fixture.h"
#include "core/node.h"

namespace t2 {
namespace {

using testing::GridWorld;
using testing::kAllObstacleMask;

// The defaults describe a search that finds nothing, matching the "none" the test starts its own
// text with before it calls FindPath.
struct ModelResult {
  std::string path = "none";
  int32_t expanded = 0;
};

// Returns before expanding a node when start and target coincide or the footprint doesn't fit on
// the target. The start tile is not tested, so a search may begin on a blocked tile.
ModelResult ModelSearch(TileMap& map, int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t size) {
  ModelResult out;
  if ((sx == tx && sy == ty) || !map.IsEmpty(tx, ty, size, kAllObstacleMask)) return out;
  const int32_t cols = map.TileX();
  const int32_t rows = map.TileY();
  std::vector<uint16_t> gCost(static_cast<size_t>(cols * rows), 0);
  std::vector<int32_t> which(static_cast<size_t>(cols * rows), 0);  // 1 open, 2 closed
  // Column by column: with 50 rows, tile (3,7) is cell 157.
  auto at = [rows](int32_t x, int32_t y) { return static_cast<size_t>(x * rows + y); };
  BinaryHeap<Node> open;
  std::vector<Node> closed;
  // Nodes point at their parents inside this vector, so it must not reallocate. A tile is closed
  // at most once, so one slot per tile is enough.
  closed.reserve(static_cast<size_t>(cols * rows));
  open.Add(Node(map.GetTile(sx, sy), nullptr, 0, 0));
  // Stops once the target is opened, not when it is removed from the heap, so the target is not
  // part of the expanded count.
  while (which[at(tx, ty)] != 1) {
    if (open.Count() == 0) return out;
    closed.push_back(open.Remove());
    const Node& cur = closed.back();
    const int32_t cx = cur.Tile->X();
    const int32_t cy = cur.Tile->Y();
    which[at(cx, cy)] = 2;
    ++out.expanded;
    for (int32_t y = cy - 1; y <= cy + 1; ++y) {
      for (int32_t x = cx - 1; x <= cx + 1; ++x) {
        // The bounds test must come first, since at() would index outside the grids. The current
        // tile is already marked 2, so it skips itself here.
        if (!map.IsValidIdx(x, y) || which[at(x, y)] == 2) continue;
        if (!map.IsEmpty(x, y, size, kAllObstacleMask)) continue;
        bool diagonal = x != cx && y != cy;
        if (diagonal && !(map.IsEmpty(x, cy, size, kAllObstacleMask) && map.IsEmpty(cx, y, size, kAllObstacleMask))) {
          continue;
        }
        auto g = static_cast<uint16_t>(cur.GCost + (diagonal ? 14 : 10));
        Tile* tile = map.GetTile(x, y);
        if (which[at(x, y)] == 1) {
          // An equal cost keeps the earlier parent; accepting it would change which of two tied
          // paths comes out.
          if (g < gCost[at(x, y)]) {
            int32_t idx = open.Find(Node(tile, nullptr, 0, 0), Node::PosComparer);
            open.Replace(Node(tile, &cur, g, open[idx].HCost), idx);
            gCost[at(x, y)] = g;
          }
        } else {
          // One diagonal step away this gives 20 although the step costs 14, so the route depends
          // on expansion order and the test compares tiles, not lengths.
          auto h = static_cast<uint16_t>(10 * (std::abs(x - tx) + std::abs(y - ty)));
          open.Add(Node(tile, &cur, g, h));
          gCost[at(x, y)] = g;
          which[at(x, y)] = 1;
        }
      }
    }
  }
  std::vector<const Tile*> back;
  // The last closed node is the one that opened the target. The walk leaves out the start, which
  // has no parent, so both ends are added separately.
  for (const Node* n = &closed.back(); n->Parent != nullptr; n = n->Parent) back.push_back(n->Tile);
  out.path = map.GetTile(sx, sy)->ToString();
  for (auto it = back.rbegin(); it != back.rend(); ++it) out.path += (*it)->ToString();
  out.path += map.GetTile(tx, ty)->ToString();
  return out;
}

TEST(AStarModel, MatchesThePlainSearchOnRandomMapsAndFootprints) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    GridWorld w;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> cell(0, 49);
    // Seed 7 gives an empty map, seed 6 the densest at 0.30.
    const double share = 0.05 * static_cast<double>(seed % 7);
    std::bernoulli_distribution walled(share);
    int32_t id = 1;
    for (int32_t x = 0; x < 50; ++x) {
      for (int32_t y = 0; y < 50; ++y) {
        if (!walled(rng)) continue;
        // Mostly walls, some units: both block the footprint test.
        if (rng() % 4 == 0) {
          w.Body(id++, GridWorld::Centre(x, y));
        } else {
          w.Obstacle(id++, GridWorld::Centre(x, y));
        }
      }
    }
    // One search object and one path serve all 40 queries of a map, so state left over from an
    // earlier query would show as a mismatch.
    AStar astar;
    astar.Init(w.map);
    Path path;
    for (int32_t q = 0; q < 40; ++q) {
      const int32_t size = 1 + static_cast<int32_t>(rng() % 3);
      const int32_t sx = cell(rng), sy = cell(rng), tx = cell(rng), ty = cell(rng);
      ModelResult want = ModelSearch(w.map, sx, sy, tx, ty, size);
      std::string got = "none";
      if (astar.FindPath(*w.map.GetTile(sx, sy), *w.map.GetTile(tx, ty), size, kAllObstacleMask, w.map, path)) {
        got.clear();
        for (int32_t i = 0; i < path.Count(); ++i) got += path[i]->ToString();
      }
      ASSERT_EQ(got, want.path) << "seed " << seed << " query " << q << " size " << size;
      ASSERT_EQ(astar.LastExpanded(), want.expanded) << "seed " << seed << " query " << q;
    }
  }
}

}  // namespace
}  // namespace t2
