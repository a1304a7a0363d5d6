#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/math.h"

namespace {

void BM_Atan(benchmark::State& state) {
  // Directions in all four quadrants and on the axes, as the simulation asks for them.
  std::vector<std::pair<int32_t, int32_t>> dirs;
  for (int32_t i = -20; i <= 20; ++i) {
    for (int32_t j = -20; j <= 20; ++j) dirs.emplace_back(i * 137, j * 91);
  }
  size_t k = 0;
  for (auto _ : state) {
    auto [y, x] = dirs[k];
    benchmark::DoNotOptimize(t2::Math::Atan(y, x));
    if (++k == dirs.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Atan);

}  // namespace
