// The whole server side as separate processes: the local game API server, the real game
// server with a short game, and two bots that play it to its result.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/game_server_api.h"
#include "net/tcp_socket.h"
#include "sim/mission_builder.h"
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
  // Waits up to `seconds` for `pattern` in the output; the first capture group, or "".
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
  // The exit status, or -1 when it did not end (or was killed) within `seconds`.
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

TEST(GameServerEndToEnd, TwoBotsPlayAShortGameToItsResultAndTheServerStopsOnSigterm) {
  const fs::path bin = T2_BINARY_DIR;
  const fs::path dir = fs::temp_directory_path() / ("t2-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  Process api({(bin / "tools/local_api/local-api").string(), "--port", "0", "--player", "e2e1=U_Greyhound:1:0",
               "--player", "e2e2=U_Greyhound:1:0"},
              dir / "api.log");
  ASSERT_TRUE(api.Started());
  const std::string apiPort = api.WaitFor("listening on http://127.0.0.1:([0-9]+)/", 20);
  ASSERT_FALSE(apiPort.empty()) << api.Output();

  const int port = FreePort();
  ASSERT_GT(port, 0);
  nlohmann::json config = {
      {"server",
       {{"name", "e2e"}, {"region", "local"}, {"host", "127.0.0.1"}, {"port", port}, {"min_message_size", 1},
        {"max_message_size", 2042}, {"max_user_count", 8}, {"api_uri", "http://127.0.0.1:" + apiPort + "//"},
        {"enable_status_report", true}, {"enable_cipher", true}}},
      {"log", {{"path", "stdout"}, {"level", "debug"}}},
      {"game",
       {{"modes",
         {{{"game_mode", 1}, {"map_id", 1}, {"max_user_count", 4},
           {"game_data", battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1))}}}}}}};
  std::ofstream(dir / "server.json") << config.dump(2);

  Process server({(bin / "apps/game-server").string(), "--config", (dir / "server.json").string(), "--listen",
                  "127.0.0.1"},
                 dir / "server.log");
  ASSERT_TRUE(server.Started());
  ASSERT_FALSE(server.WaitFor("game-server listening on 127.0.0.1:" + std::to_string(port), 20).empty())
      << server.Output();

  Process bots({(bin / "tools/bots/bots").string(), "--port", std::to_string(port), "--count", "2", "--user-prefix",
                "e2e", "--until-end", "--duration", "30"},
               dir / "bots.log");
  ASSERT_TRUE(bots.Started());
  EXPECT_EQ(bots.Wait(60), 0) << bots.Output() << server.Output();
  EXPECT_NE(bots.Output().find("bots: done: 2/2 played, 2 results"), std::string::npos) << bots.Output();
  // The game ended by its time limit and reported its result to the API server.
  EXPECT_FALSE(api.WaitFor("POST /game-end 200", 10).empty()) << api.Output();

  httplib::Client http("127.0.0.1", std::stoi(apiPort));
  PutServerInfoListReq listReq;
  auto reply = http.Put("/server-info-list", nlohmann::json(listReq).dump(), "application/json");
  ASSERT_TRUE(reply) << "no reply from the API server";
  auto list = nlohmann::json::parse(reply->body)["ServerInfoList"];
  ASSERT_EQ(list.size(), 1u) << reply->body;
  EXPECT_EQ(list[0]["Port"], port);
  EXPECT_EQ(list[0]["Name"], "e2e");

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(20), 0) << server.Output();
  EXPECT_NE(server.Output().find("server stopped"), std::string::npos);
  api.Signal(SIGTERM);
  EXPECT_EQ(api.Wait(20), 0);
  fs::remove_all(dir);
}

TEST(GameServerEndToEnd, ServerThatCannotStartSaysWhyAndFails) {
  const fs::path bin = T2_BINARY_DIR;
  const fs::path dir = fs::temp_directory_path() / ("t2-e2e-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir / "res");
  fs::copy(fs::path(T2_SOURCE_RESOURCES) / "Data", dir / "res/Data", fs::copy_options::recursive);
  {
    std::ofstream stat(dir / "res/Data/stat.txt", std::ios::app);
    stat << "U_Greyhound,not,a,row\n";
  }
  nlohmann::json config = {{"server",
                            {{"port", FreePort()}, {"min_message_size", 1}, {"max_message_size", 2042},
                             {"max_user_count", 8}}},
                           {"log", {{"path", "stdout"}}},
                           {"game", {{"modes", {{{"game_mode", 1}, {"map_id", 1}, {"max_user_count", 4}}}}}}};
  std::ofstream(dir / "server.json") << config.dump();
  std::ofstream(dir / "broken.json") << "{\"server\": ";

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message;
  };
  const std::string server = (bin / "apps/game-server").string();
  const std::vector<Case> cases = {
      {{server, "--config", (dir / "missing.json").string()}, {}, "cannot read the configuration"},
      {{server, "--config", (dir / "broken.json").string()}, {}, "cannot read the configuration"},
      {{server}, {}, "no configuration file given"},
      {{server, "--config", (dir / "server.json").string()}, {"T2_RESOURCES=" + (dir / "res").string()},
       "stat tables:"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].message);
    Process p(cases[i].args, dir / ("out" + std::to_string(i) + ".log"), cases[i].env);
    ASSERT_TRUE(p.Started());
    EXPECT_EQ(p.Wait(20), 1);
    EXPECT_NE(p.Output().find(cases[i].message), std::string::npos) << p.Output();
  }
  fs::remove_all(dir);
}

}  // namespace
