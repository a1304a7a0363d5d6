// The editor's heavy commands on a full grid: Save and Load of 2500 items, random placement with
// seven rules, and one paint of the 50 x 50 alpha map. Each should fit well inside a 16 ms frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"
#include "sim/data/resource_path.h"
#include "tools/map_editor/map_editor_scene.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/map_tool_terrain.h"
#include "tools/map_editor/map_writer.h"

namespace {

namespace fs = std::filesystem;

// The editor scene on a scratch copy of the resources, made once for the process.
class Editor {
 public:
  // The first call builds the scene, later benchmarks share it, and it is torn down at process
  // exit. Each benchmark must therefore set up the grid it needs.
  static Editor& Get() {
    static Editor e;
    return e;
  }
  MapToolManager& Manager() { return *MapToolManager::Instance(); }
  // Puts one item at the centre of every cell, after a Clear so that items from an earlier
  // benchmark do not add up. The ids run from 206 to 224: column 1, row 2 gives 206 + 9 = 215.
  void Fill() {
    Manager().Clear();
    for (int c = 0; c < MapWriter::GRID; ++c)
      for (int r = 0; r < MapWriter::GRID; ++r)
        Manager().CreateUnit(static_cast<uint16_t>(206 + (c * 7 + r) % 19),
                             t2::Vector(MapWriter::Centre(c), MapWriter::Centre(r)));
  }
  // The world goes first, while its resource folder still exists. The error_code overload keeps a
  // failed delete from throwing out of the destructor.
  ~Editor() {
    t2::engine::World::Reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

 private:
  // The root is switched to the copy before the scene loads, so that what goes through the
  // resource root uses the scratch files. The random suffix keeps runs apart.
  Editor() {
    root_ = fs::temp_directory_path() / ("t2-editor-bench-" + std::to_string(std::random_device()()));
    fs::copy(::Resources::Root(), root_, fs::copy_options::recursive);
    ::Resources::SetRoot(root_);
    t2::engine::EngineLog::SetEcho(false);
    t2::engine::Clock::Use(clock_);
    auto& world = t2::engine::World::Get();
    world.Step();
    MapEditorScene::Register();
    world.LoadScene(MapEditorScene::NAME);
    // Gives the loaded scene three steps of 20 ms, 60 ms on the manual clock, before its tools are
    // used.
    for (int i = 0; i < 3; ++i) {
      clock_->AdvanceMillis(20);
      world.Step();
    }
  }
  std::shared_ptr<t2::engine::ManualClock> clock_ = std::make_shared<t2::engine::ManualClock>();
  fs::path root_;
};

void BM_SaveFullGrid(benchmark::State& state) {
  Editor& e = Editor::Get();
  e.Fill();
  for (auto _ : state) benchmark::DoNotOptimize(e.Manager().Save("bench_full"));
  state.SetLabel(std::to_string(e.Manager().GetUnitInfos().size()) + " items");
}
BENCHMARK(BM_SaveFullGrid)->Unit(benchmark::kMillisecond);

void BM_LoadFullGrid(benchmark::State& state) {
  Editor& e = Editor::Get();
  e.Fill();
  // Writes the file here, so that this benchmark also works when it is run alone.
  e.Manager().Save("bench_full");
  for (auto _ : state) benchmark::DoNotOptimize(e.Manager().Load("bench_full"));
  state.SetLabel(std::to_string(e.Manager().GetUnitInfos().size()) + " items");
}
BENCHMARK(BM_LoadFullGrid)->Unit(benchmark::kMillisecond);

void BM_RandomGenerateAll(benchmark::State& state) {
  Editor& e = Editor::Get();
  size_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts from an empty grid, and the clearing is kept out of the measured time.
    e.Manager().Clear();
    state.ResumeTiming();
    e.Manager().RandomGenerate("All");
    placed = e.Manager().GetUnitInfos().size();
  }
  state.SetLabel(std::to_string(e.Manager()._obstacleInfoList.size()) + " rules, " + std::to_string(placed) +
                 " placed");
}
BENCHMARK(BM_RandomGenerateAll)->Unit(benchmark::kMillisecond);

void BM_PaintFullGrid(benchmark::State& state) {
  Editor& e = Editor::Get();
  e.Fill();
  // Nothing is reset between passes: each one paints the same full grid again.
  for (auto _ : state) MapToolTerrain::Instance()->Paint();
}
BENCHMARK(BM_PaintFullGrid)->Unit(benchmark::kMillisecond);

}  // namespace
