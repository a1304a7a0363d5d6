#pragma once
// Child processes of the end-to-end tests: a program with its output in a file (killed when it
// goes), a free loopback port, and the game server started on a configuration written for it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/tcp_socket.h"
#include "t2_paths.h"

extern char** environ;

namespace t2::test {

class ChildProcess {
 public:
  // `extraEnv` entries ("NAME=value") come before the inherited environment, so they win.
  ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& output,
               const std::vector<std::string>& extraEnv = {})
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
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Kill(); }

  bool Started() const { return _pid > 0; }
  std::string Output() const {
    std::ifstream in(_output);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Waits up to `seconds` for `pattern` in the output; its first capture group (or the whole
  // match), or "" when it did not show.
  std::string WaitFor(const std::string& pattern, int seconds) const {
    const std::regex re(pattern);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      std::smatch m;
      const std::string out = Output();
      if (std::regex_search(out, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
  void Signal(int sig) {
    if (_pid > 0 && !_reaped) ::kill(_pid, sig);
  }
  void Kill() {
    if (_pid <= 0 || _reaped) return;
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _reaped = true;
  }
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
  std::filesystem::path _output;
};

inline int FreePort() {
  TcpSocket probe;
  if (!probe.Listen(0, "127.0.0.1")) return 0;
  return probe.LocalPort();
}

// `local-api` on a port of its own with the given "--player" entries; its port, or "" when it
// did not come up within 20 s.
inline std::string StartLocalApi(std::unique_ptr<ChildProcess>& api, const std::filesystem::path& dir,
                                 const std::vector<std::string>& players) {
  std::vector<std::string> args = {(std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api").string(),
                                   "--port", "0"};
  for (const auto& p : players) {
    args.push_back("--player");
    args.push_back(p);
  }
  api = std::make_unique<ChildProcess>(args, dir / "api.log");
  if (!api->Started()) return "";
  return api->WaitFor("listening on http://127.0.0.1:([0-9]+)/", 20);
}

// One configured game on a game server listening on 127.0.0.1.
struct GameServerSetup {
  std::string name = "e2e";
  std::string region = "local";
  int port = 0;
  std::string apiUri;
  int maxUserCount = 8;
  bool statusReport = true;
  std::string logLevel = "debug";
  int gameMode = 1;
  int mapId = 1;
  std::string gameData;
  std::vector<std::string> env;
};

// Writes "server.json" into `dir` and starts the game server on it; true once it listens
// (within 20 s). A probed port can be taken before the server binds it (a connection's own end
// may land on it under load): then `s.port` moves to a new free port and the server starts again.
inline bool StartGameServer(std::unique_ptr<ChildProcess>& server, const std::filesystem::path& dir,
                            GameServerSetup& s) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    nlohmann::json game = {{"game_mode", s.gameMode}, {"map_id", s.mapId}, {"max_user_count", 4}};
    if (!s.gameData.empty()) game["game_data"] = s.gameData;
    const nlohmann::json config = {
        {"server",
         {{"name", s.name}, {"region", s.region}, {"host", "127.0.0.1"}, {"port", s.port}, {"min_message_size", 1},
          {"max_message_size", 2042}, {"max_user_count", s.maxUserCount}, {"api_uri", s.apiUri},
          {"enable_status_report", s.statusReport}, {"enable_cipher", true}}},
        {"log", {{"path", "stdout"}, {"level", s.logLevel}}},
        {"game", {{"modes", {game}}}}};
    std::ofstream(dir / "server.json") << config.dump(2);
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{(std::filesystem::path(T2_BINARY_DIR) / "apps/game-server").string(), "--config",
                                 (dir / "server.json").string(), "--listen", "127.0.0.1"},
        dir / "server.log", s.env);
    if (!server->Started()) return false;
    const std::string listening = "game-server listening on 127\\.0\\.0\\.1:" + std::to_string(s.port);
    const std::string taken = "cannot listen on 127\\.0\\.0\\.1:" + std::to_string(s.port);
    const std::string said = server->WaitFor("(" + listening + "|" + taken + ")", 20);
    if (said.empty()) return false;
    if (said.find("cannot listen") == std::string::npos) return true;
    server->Wait(20);
    const int next = FreePort();
    if (next == 0) return false;
    s.port = next;
  }
  return false;
}

}  // namespace t2::test
