// map-editor: opens the editor scene headless, plays a script of editor operations (a file, or
// "-" for standard input) and exits non-zero at the first bad or failed line. With --window it
// opens the editor's screen in a desktop window instead (optionally loading map NAME first),
// for drawing and saving a map by hand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "net/log.h"
#include "platform/desktop/window.h"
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
               "       map-editor [--resources DIR] --window [NAME] [--screenshot FILE --after SECONDS]\n"
               "  SCRIPT: a file of editor operations, or - for standard input; one per line:\n"
               "  load NAME | select UID | unselect | stroke C R [C R ...] | rect C1 R1 C2 R2 |\n"
               "  mirror | restore | clear | random TARGET | paint | save NAME\n";
  return 2;
}

}  // namespace

// The editor in a window: the mouse's left button is a finger, the right button draws the
// two-finger selection rectangle, and the keys reach the editor's camera.
int RunWindow(const std::string& mapName, const std::filesystem::path& shot, double after) {
  std::string why;
  if (!t2::desktop::Window::DisplayAvailable(&why)) {
    std::cerr << "map-editor: " << why << "\n";
    return 1;
  }
  t2::engine::EngineLog::Install();
  t2::desktop::WindowOptions options;
  options.title = "t2 map editor";
  options.rightButtonAsTwoFingers = true;
  options.screenshot = shot;
  options.screenshotAfter = after;
  auto window = t2::desktop::Window::Open(options, &why);
  if (!window) {
    std::cerr << "map-editor: " << why << "\n";
    return 1;
  }
  t2::engine::World& world = t2::engine::World::Get();
  MapEditorScene::Register();
  world.LoadScene(MapEditorScene::NAME);
  window->Frame();
  window->Frame();
  if (!mapName.empty()) {
    std::istringstream script("load " + mapName + "\n");
    MapScript runner([&] { window->Frame(); });
    if (runner.Run(script, std::cout, std::cerr) != 0) return 1;
  }
  return window->Run();
}

int main(int argc, char** argv) {
  std::string scriptPath, mapName;
  std::filesystem::path resources, shot;
  bool windowed = false;
  double after = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--resources" && i + 1 < argc) resources = argv[++i];
    else if (a == "--window") {
      windowed = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') mapName = argv[++i];
    } else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--after" && i + 1 < argc) {
      char* end = nullptr;
      after = std::strtod(argv[++i], &end);
      if (*end || after < 0) return Usage();
    } else if (a == "--help" || a == "-h") return Usage();
    else if (scriptPath.empty()) scriptPath = a;
    else return Usage();
  }
  if (windowed == !scriptPath.empty() || shot.empty() != (after < 0) || (!windowed && after >= 0)) return Usage();
  if (!resources.empty()) {
    if (!std::filesystem::is_directory(resources)) {
      std::cerr << "map-editor: no resource folder " << resources << "\n";
      return 2;
    }
    Resources::SetRoot(resources);
    t2::engine::Resources::SetFolder(resources);
  }
  if (windowed) return RunWindow(mapName, shot, after);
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
