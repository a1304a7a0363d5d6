// map-editor: opens the editor scene headless, plays a script of editor operations (a file, or
// "-" for standard input) and exits non-zero at the first bad or failed line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "net/log.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "sim/data/resource_path.h"
#include "tools/map_editor/map_editor_scene.h"
#include "tools/map_editor/map_script.h"

namespace {

int Usage() {
  std::cerr << "usage: map-editor [--resources DIR] SCRIPT\n"
               "  SCRIPT: a file of editor operations, or - for standard input; one per line:\n"
               "  load NAME | select UID | unselect | stroke C R [C R ...] | rect C1 R1 C2 R2 |\n"
               "  mirror | restore | clear | random TARGET | paint | save NAME\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath;
  std::filesystem::path resources;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--resources" && i + 1 < argc) resources = argv[++i];
    else if (a == "--help" || a == "-h") return Usage();
    else if (scriptPath.empty()) scriptPath = a;
    else return Usage();
  }
  if (scriptPath.empty()) return Usage();
  if (!resources.empty()) {
    if (!std::filesystem::is_directory(resources)) {
      std::cerr << "map-editor: no resource folder " << resources << "\n";
      return 2;
    }
    Resources::SetRoot(resources);
    t2::engine::Resources::SetFolder(resources);
  }
  std::ifstream file;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "map-editor: cannot read " << scriptPath << "\n";
      return 2;
    }
  }
  std::istream& script = scriptPath == "-" ? std::cin : file;

  // Time moves 20 ms per step, so every operation gets its own millisecond.
  auto clock = std::make_shared<t2::engine::ManualClock>();
  t2::engine::Clock::Use(clock);
  t2::engine::World& world = t2::engine::World::Get();
  world.Step();
  MapEditorScene::Register();
  world.LoadScene(MapEditorScene::NAME);
  auto step = [&] {
    clock->AdvanceMillis(20);
    world.Step();
  };
  step();
  step();
  MapScript runner(step);
  const int rc = runner.Run(script, std::cout, std::cerr);
  world.Quit();
  return rc;
}
