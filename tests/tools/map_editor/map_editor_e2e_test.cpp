// Tried as a new user would: a copy of the resources, map-editor turns map01 into map04 by a
// script, and both the in-process match root and the real game server play on map 4.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/tile_map.h"
#include "net/tcp_socket.h"
#include "platform/temp_dir.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/mission_builder.h"
#include "sim/units/base_unit.h"
#include "t2_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class Process {
 public:
  Process(const std::vector<std::string>& args, const fs::path& output, const std::vector<std::string>& extraEnv = {})
      : _output(output) {
    std::vector<std::string> envText = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (_pid > 0 && !_reaped) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
  }
  bool Started() const { return _pid > 0; }
  std::string Output() const {
    std::ifstream in(_output);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string WaitFor(const std::string& pattern, int seconds) const {
    const std::regex re(pattern);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      std::smatch m;
      std::string out = Output();
      if (std::regex_search(out, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
  void Signal(int sig) { ::kill(_pid, sig); }
  int Wait(int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t _pid = -1;
  bool _reaped = false;
  fs::path _output;
};

int FreePort() {
  TcpSocket probe;
  if (!probe.Listen(0, "127.0.0.1")) return 0;
  return probe.LocalPort();
}

// Erase a patch of map01, build a rock wall in it, add points of both sides and save map04.
constexpr const char* SCRIPT =
    "load map01\n"
    "rect 20 20 26 26\n"
    "select Rock02\n"
    "stroke 20 20 26 20\n"
    "select Tree03\n"
    "stroke 20 26 22 26\n"
    "stroke 21 26\n"
    "select DownSpawnPoint\n"
    "stroke 23 23\n"
    "select UpSpawnPoint\n"
    "stroke 25 25\n"
    "select BunkerPoint\n"
    "stroke 20 23\n"
    "select UpBunkerPoint\n"
    "stroke 26 23\n"
    "save map04\n";

TEST(MapEditorEndToEnd, AMapSavedByMapEditorIsTheMapTheGameServerPlays) {
  const fs::path bin = T2_BINARY_DIR;
  t2::test::TempDir dir;
  const fs::path root = dir.Path() / "resources";
  fs::copy(::Resources::Root(), root, fs::copy_options::recursive);
  std::ofstream(dir.Path() / "edit.txt") << SCRIPT;

  Process editor({(bin / "apps/map-editor").string(), "--resources", root.string(), (dir.Path() / "edit.txt").string()},
                 dir.Path() / "editor.log");
  ASSERT_TRUE(editor.Started());
  ASSERT_EQ(editor.Wait(60), 0) << editor.Output();
  EXPECT_NE(editor.Output().find("saved map04"), std::string::npos) << editor.Output();
  ASSERT_TRUE(fs::exists(root / "Data" / "Map" / "map04.txt"));

  // What the file says.
  ::Resources::SetRoot(root);
  const auto saved = MapLoader::LoadMap(4);
  ASSERT_NE(saved, nullptr);
  std::map<std::pair<int, int>, int> closed;
  for (const MapTileInfo& t : saved->tileInfos) closed[{t.x, t.y}] = t.closed;
  bool wall = false, down = false, up = false;
  for (const auto& u : saved->unitInfos) wall |= u.uid == 212 && u.pos._x == -450 && u.pos._y == -450;
  for (const auto& p : saved->downSpawnInfos) down |= p._x == -150 && p._y == -150;
  for (const auto& p : saved->upSpawnInfos) up |= p._x == 50 && p._y == 50;
  EXPECT_TRUE(wall && down && up);

  // The in-process match root sets a game up on it: obstacle 512 + k is the k-th U line.
  GameLoop::Instance().Init([](int, IPacket&) {}, {}, {}, nullptr);
  GameLogic* game = GameLoop::Instance().CreateGameLogic(
      std::string("e2e"), 1, 4, 4, std::nullopt,
      battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1)));
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->GetObstacles().size(), saved->unitInfos.size());
  for (size_t k = 0; k < saved->unitInfos.size(); ++k) {
    const BaseUnit& o = *game->GetObstacles()[k];
    EXPECT_EQ(o.Id(), static_cast<int32_t>(512 + k));
    EXPECT_EQ(o.Uid(), saved->unitInfos[k].uid);
    EXPECT_TRUE(o.Pos().Equal(saved->unitInfos[k].pos));
  }
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) {
      const auto it = closed.find({x, y});
      EXPECT_EQ(game->GetTileMap().GetTile(x, y)->_closed, it == closed.end() ? 0 : it->second) << x << "," << y;
    }
  EXPECT_EQ(game->GetMapInfo().downSpawnInfos.size(), saved->downSpawnInfos.size());
  GameLoop::Instance().Destroy();
  ::Resources::SetRoot({});

  // The real game server reads the same root and a bot plays the map to its end over TCP.
  Process api({(bin / "tools/local_api/local-api").string(), "--port", "0", "--player", "edit1=U_Greyhound:1:0"},
              dir.Path() / "api.log");
  ASSERT_TRUE(api.Started());
  const std::string apiPort = api.WaitFor("listening on http://127.0.0.1:([0-9]+)/", 20);
  ASSERT_FALSE(apiPort.empty()) << api.Output();
  const int port = FreePort();
  ASSERT_GT(port, 0);
  nlohmann::json config = {
      {"server",
       {{"name", "edit"}, {"region", "local"}, {"host", "127.0.0.1"}, {"port", port}, {"min_message_size", 1},
        {"max_message_size", 2042}, {"max_user_count", 4}, {"api_uri", "http://127.0.0.1:" + apiPort + "//"},
        {"enable_status_report", true}, {"enable_cipher", true}}},
      {"log", {{"path", "stdout"}, {"level", "debug"}}},
      {"game",
       {{"modes",
         {{{"game_mode", 1}, {"map_id", 4}, {"max_user_count", 4},
           {"game_data", battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1))}}}}}}};
  std::ofstream(dir.Path() / "server.json") << config.dump(2);
  Process server({(bin / "apps/game-server").string(), "--config", (dir.Path() / "server.json").string(), "--listen",
                  "127.0.0.1"},
                 dir.Path() / "server.log", {"T2_RESOURCES=" + root.string()});
  ASSERT_TRUE(server.Started());
  ASSERT_FALSE(server.WaitFor("game-server listening on 127.0.0.1:" + std::to_string(port), 20).empty())
      << server.Output();
  Process bots({(bin / "tools/bots/bots").string(), "--port", std::to_string(port), "--count", "1", "--user-prefix",
                "edit", "--until-end", "--duration", "30"},
               dir.Path() / "bots.log");
  ASSERT_TRUE(bots.Started());
  EXPECT_EQ(bots.Wait(60), 0) << bots.Output() << server.Output();
  EXPECT_NE(bots.Output().find("bots: done: 1/1 played, 1 results"), std::string::npos) << bots.Output();
  EXPECT_NE(server.Output().find("map"), std::string::npos);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(20), 0) << server.Output();
  api.Signal(SIGTERM);
  EXPECT_EQ(api.Wait(20), 0);
}

}  // namespace
