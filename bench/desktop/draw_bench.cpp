// Draw time per frame of a 60-unit battle scene with labels and a HUD, in the software renderer
// at 1280x720 on an X display (a private Xvfb when none is set): median and 99th percentile
// milliseconds, and heap allocations per warmed frame (ours through operator new, and those SDL
// makes through its own allocator).
// With T2_BENCH_SHOT=FILE the drawn scene is also written as a PNG.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "alloc_counter.h"
#include "battle_scene.h"
#include "platform/desktop/window.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"
#include "tests/platform/desktop/xvfb_display.h"

namespace {

std::atomic<uint64_t> g_sdlAllocations{0};
void* CountedMalloc(size_t n) {
  g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void* CountedCalloc(size_t n, size_t size) {
  g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::calloc(n, size);
}
void* CountedRealloc(void* p, size_t n) {
  g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::realloc(p, n);
}


void BM_DrawBattleScene(benchmark::State& state) {
  static const bool memory = [] {
    return SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, std::free) == 0;
  }();
  (void)memory;
  std::string error;
  if (!t2::test::XvfbDisplay::Ensure(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  t2::engine::World::Reset();
  t2::desktop::WindowOptions options;
  options.softwareRenderer = true;
  options.title = "t2 draw benchmark";
  auto window = t2::desktop::Window::Open(options, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  t2::bench::BuildBattleScene(60);
  for (int i = 0; i < 10; ++i) window->Render();  // warm the caches
  if (const char* shot = std::getenv("T2_BENCH_SHOT")) window->SaveScreenshot(shot);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  uint64_t ours = 0, sdl = 0;
  for (auto _ : state) {
    const uint64_t oursBefore = t2::bench::AllocationCount(), sdlBefore = g_sdlAllocations.load();
    const auto start = std::chrono::steady_clock::now();
    window->Render();
    const auto end = std::chrono::steady_clock::now();
    ours += t2::bench::AllocationCount() - oursBefore;
    sdl += g_sdlAllocations.load() - sdlBefore;
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    // Ours: operator new in the backend; SDL's: its own allocator, inside its drawing calls.
    state.counters["allocs_per_frame"] = static_cast<double>(ours) / static_cast<double>(ms.size());
    state.counters["sdl_allocs_per_frame"] = static_cast<double>(sdl) / static_cast<double>(ms.size());
    state.counters["items"] = static_cast<double>(window->DrawnItems());
  }
  window.reset();
  t2::engine::World::Reset();
}
BENCHMARK(BM_DrawBattleScene)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
