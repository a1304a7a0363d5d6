// t2-client: the game client in a desktop window.
//   t2-client [--api URL] [--data DIR] [--size WxH] [--screenshot FILE --after SECONDS]
#include <iostream>
#include <string>
#include <vector>

#include "apps/client/client_options.h"
#include "backend/http_request.h"
#include "client/battle/game_scene.h"
#include "client/battle/match_info.h"
#include "client/lobby/client_scenes.h"
#include "platform/desktop/window.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"

namespace {

constexpr const char* FIRST_SCENE = "Splash";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << ClientUsage();
    return 0;
  }
  std::string error;
  const auto options = ParseClientOptions(args, error);
  if (!options) {
    std::cerr << "t2-client: " << error << "\n" << ClientUsage();
    return 2;
  }
  std::string why;
  if (!t2::desktop::Window::DisplayAvailable(&why)) {
    std::cerr << "t2-client: " << why << "; the client needs a desktop (scripts/run --server-only runs the servers alone)\n";
    return 1;
  }
  t2::engine::EngineLog::Install();
  if (!options->data.empty()) t2::engine::Platform::App().SetDataFolder(options->data);
  if (!options->api.empty()) {
    HttpRequest::ApiServer = options->api;
    MatchInfo::ApiServer = options->api;  // the in-process server of single play checks players there
  }
  RegisterClientScenes();  // start-up and the lobby
  GameScene::Register();   // a battle

  t2::desktop::WindowOptions w;
  w.width = options->width;
  w.height = options->height;
  w.title = "t2";
  w.referenceResolution = {1920, 1080};  // the screen the client's interface is laid out for
  w.screenshot = options->screenshot;
  w.screenshotAfter = options->after;
  auto window = t2::desktop::Window::Open(w, &error);
  if (!window) {
    std::cerr << "t2-client: " << error << "\n";
    return 1;
  }
  if (!t2::engine::World::Get().LoadScene(FIRST_SCENE)) {
    std::cerr << "t2-client: this build has no \"" << FIRST_SCENE << "\" scene\n";
    return 1;
  }
  return window->Run();
}
