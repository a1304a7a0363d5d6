/*
 * Measures corner-to-corner path searches on square maps, empty or with three tenths of the tiles
 * walled. BenchMap builds a map from a seed, and ConnectedMap tries seeds until one has a path.
 * RunSearches then repeats that one search with a reused path and reports speed, expanded nodes
 * and allocations. The last benchmark calls the search form that returns a new path, so its
 * allocation count can be set against the reusing one.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "alloc_counter.h"
#include "core/a_star.h"
#include "core/physics.h"
#include "core/tile_map.h"
#include "core/unit.h"

namespace {

// In two's complement this is every bit set except bit 16.
constexpr int32_t kAllObstacleMask = -65537;

// A square map of n x n tiles with a share of tiles walled, corners kept free.
class BenchMap {
 public:
  BenchMap(int32_t n, double blockedShare, uint32_t seed) : _n(n) {
    // Tiles are 100 wide and the map is centred on the origin: n = 50 gives half = 2500, a span of
    // 5000 and so 50 tiles a side.
    int32_t half = n * 50;
    map.Create(-half, -half, half, half, 100);
    physics.Init(map);
    std::mt19937 rng(seed);
    std::bernoulli_distribution blocked(blockedShare);
    for (int32_t x = 0; x < n; ++x) {
      for (int32_t y = 0; y < n; ++y) {
        // Keeps a 2 x 2 block free at the start and at the goal. Corner tiles draw no random
        // number, so changing this test also changes the walls that a seed gives everywhere after
        // it.
        bool corner = (x <= 1 && y <= 1) || (x >= n - 2 && y >= n - 2);
        if (corner || !blocked(rng)) continue;
        auto wall = std::make_unique<t2::Unit>();
        // Each wall is a unit of one full tile, 100 x 100, placed on the tile's own position; ids
        // count up from 512.
        wall->Initialize(512 + static_cast<int32_t>(walls.size()), 0, map.GetTile(x, y)->Pos(), 0,
                         100, 100, true, true, physics, map);
        walls.push_back(std::move(wall));
      }
    }
    astar.Init(map);
  }

  bool Search(t2::Path& path) {
    return astar.FindPath(*map.GetTile(0, 0), *map.GetTile(_n - 1, _n - 1), 1, kAllObstacleMask,
                          map, path);
  }

  t2::TileMap map;
  t2::Physics physics;
  t2::AStar astar;
  // Declared after map and physics, so the walls are destroyed first, while the two objects they
  // were initialized with still exist.
  std::vector<std::unique_ptr<t2::Unit>> walls;

 private:
  int32_t _n;
};

// The first seed from a fixed start whose map has a corner-to-corner path, so every run
// measures the same map.
std::unique_ptr<BenchMap> ConnectedMap(int32_t n, double share) {
  // Tries seeds 1 to 199 in order and throws if none connects the corners, rather than timing
  // searches that fail. The check runs a real search, so the returned map's search object has
  // already been used once.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    auto m = std::make_unique<BenchMap>(n, share, seed);
    t2::Path path;
    if (m->Search(path)) return m;
  }
  throw std::runtime_error("no connected map found");
}

void RunSearches(benchmark::State& state, BenchMap& m) {
  // One path object serves every search, so its storage is grown by the warm-up and reused in the
  // timed loop.
  t2::Path path;
  m.Search(path);  // warm the grids, heap, node store and path storage
  int64_t expanded = 0;
  uint64_t allocsBefore = t2::bench::AllocationCount();
  for (auto _ : state) {
    bool found = m.Search(path);
    benchmark::DoNotOptimize(found);
    // Summed over all passes; divided by the iterations it gives nodes per search, and as a rate
    // counter nodes per second.
    expanded += m.astar.LastExpanded();
  }
  uint64_t allocs = t2::bench::AllocationCount() - allocsBefore;
  state.counters["searches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
  state.counters["nodes/search"] =
      static_cast<double>(expanded) / static_cast<double>(state.iterations());
  state.counters["path_len"] = path.Count();
  state.counters["allocs/search"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_AStar_Empty50(benchmark::State& state) {
  // With a share of 0.0 no wall is ever placed, so the seed does not matter and a path is certain.
  BenchMap m(50, 0.0, 1);
  RunSearches(state, m);
}
BENCHMARK(BM_AStar_Empty50);

void BM_AStar_Obstacles30_50(benchmark::State& state) {
  auto m = ConnectedMap(50, 0.3);
  RunSearches(state, *m);
}
BENCHMARK(BM_AStar_Obstacles30_50);

void BM_AStar_Obstacles30_256(benchmark::State& state) {
  // 256 x 256 is 65536 tiles, so about 19,700 of them become walls.
  auto m = ConnectedMap(256, 0.3);
  RunSearches(state, *m);
}
BENCHMARK(BM_AStar_Obstacles30_256)->Unit(benchmark::kMillisecond);

// The allocating form that the simulation's path queue uses: one new path per search.
void BM_AStar_Obstacles30_50_NewPath(benchmark::State& state) {
  auto m = ConnectedMap(50, 0.3);
  uint64_t allocsBefore = t2::bench::AllocationCount();
  for (auto _ : state) {
    // Tile 49 is the last index of the 50-tile side, so this is the same route that
    // BenchMap::Search takes.
    auto path = m->astar.FindPath(*m->map.GetTile(0, 0), *m->map.GetTile(49, 49), 1,
                                  kAllObstacleMask, m->map);
    benchmark::DoNotOptimize(path);
  }
  state.counters["searches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs/search"] =
      static_cast<double>(t2::bench::AllocationCount() - allocsBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_AStar_Obstacles30_50_NewPath);

}  // namespace
