/*
 * Times line casts through a crowded map. Battlefield places the units and draws 1024 shots from a
 * fixed seed, and the benchmark cycles through those shots, reporting the share that hits
 * something and the allocations per call.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "core/physics.h"
#include "core/tile_map.h"
#include "core/unit.h"

namespace {

// A battle-sized map (50 x 50 tiles) with 200 units and 300 obstacles at random positions,
// and shots of up to ten tiles between random points.
class Battlefield {
 public:
  Battlefield() {
    map.Create(-2500, -2500, 2500, 2500, 100);
    physics.Init(map);
    std::mt19937 rng(42);
    // Positions stay 50 inside the border at 2500, half a tile.
    std::uniform_int_distribution<int32_t> coord(-2450, 2450);
    for (int32_t i = 0; i < 500; ++i) {
      bool obstacle = i >= 200;
      auto unit = std::make_unique<t2::Unit>();
      // The first 200 alternate between 1 and 2 in the second argument and are 60 in size; the 300
      // obstacles have 0 there and fill 100 x 100.
      unit->Initialize(i + 1, obstacle ? 0 : 1 + i % 2, t2::Vector(coord(rng), coord(rng)), 0,
                       obstacle ? 100 : 60, obstacle ? 100 : 60, true, obstacle, physics, map);
      units.push_back(std::move(unit));
    }
    std::uniform_int_distribution<int32_t> offset(-1000, 1000);
    for (int32_t i = 0; i < 1024; ++i) {
      t2::Vector from(coord(rng), coord(rng));
      // The offset is drawn for each axis and the end is not clamped: 2450 + 1000 = 3450 lies past
      // the border, so the casts also cover lines that leave the map.
      shots.emplace_back(from, from + t2::Vector(offset(rng), offset(rng)));
    }
  }

  t2::TileMap map;
  t2::Physics physics;
  std::vector<std::unique_ptr<t2::Unit>> units;
  std::vector<std::pair<t2::Vector, t2::Vector>> shots;
};

void BM_Linecast(benchmark::State& state) {
  Battlefield field;
  t2::Vector hit;
  // Casts every shot once before counting, so buffers that grow on first use do not show up as
  // allocations per call.
  for (const auto& [from, to] : field.shots) field.physics.Linecast(from, to, -65537, hit);
  size_t k = 0;
  int64_t hits = 0;
  uint64_t allocsBefore = t2::bench::AllocationCount();
  for (auto _ : state) {
    const auto& [from, to] = field.shots[k];
    t2::Unit* first = field.physics.Linecast(from, to, -65537, hit);
    // Counts the casts that return a unit; null means that nothing was hit.
    hits += first != nullptr;
    benchmark::DoNotOptimize(first);
    if (++k == field.shots.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["allocs/call"] =
      static_cast<double>(t2::bench::AllocationCount() - allocsBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_Linecast);

}  // namespace
