#pragma once
// The real local-api executable in a child process, its output in a file, and plain HTTP
// exchanges with it by the catalogue's verbs.

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "data/envelope.h"
#include "t2_paths.h"

extern char** environ;

namespace t2::test {

inline std::filesystem::path LocalApiExe() {
  return std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api";
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LocalApiProcess {
 public:
  // Starts local-api with `args` (after the program name), its output going to `log`.
  LocalApiProcess(const std::vector<std::string>& args, std::filesystem::path log)
      : _log(std::move(log)) {
    std::vector<std::string> all{LocalApiExe().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&_pid, argv[0], &files, nullptr, argv.data(), environ) != 0) _pid = 0;
    posix_spawn_file_actions_destroy(&files);
  }
  ~LocalApiProcess() {
    if (_pid > 0 && !_ended) {
      ::kill(_pid, SIGKILL);
      Wait();
    }
  }
  LocalApiProcess(const LocalApiProcess&) = delete;
  LocalApiProcess& operator=(const LocalApiProcess&) = delete;

  // Waits for the listening line; the port, or 0 when the process ended or stayed silent.
  int Listening(std::chrono::seconds limit = std::chrono::seconds(30)) {
    static const std::regex line(R"(listening on http://127\.0\.0\.1:(\d+)/)");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      std::smatch m;
      const std::string text = Output();
      if (std::regex_search(text, m, line)) return _port = std::stoi(m[1]);
      int status = 0;
      if (_pid <= 0 || ::waitpid(_pid, &status, WNOHANG) == _pid) {
        _ended = true;
        _status = status;
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

  int Port() const { return _port; }
  pid_t Pid() const { return _pid; }
  std::string Output() const { return ReadAll(_log); }

  void Signal(int signal) const { ::kill(_pid, signal); }
  // Waits for the end; the exit code, or 128 + the signal that ended it.
  int Wait() {
    if (!_ended) {
      ::waitpid(_pid, &_status, 0);
      _ended = true;
    }
    return WIFEXITED(_status) ? WEXITSTATUS(_status) : 128 + WTERMSIG(_status);
  }

  // One request by its catalogue verb: the status and body, nothing when no reply came.
  std::optional<std::pair<int, std::string>> Call(const BaseReq& req, const std::string& body) {
    httplib::Client client("127.0.0.1", _port);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    const std::string path = "/" + std::string(req.Uri());
    const HttpMethod verb = req.Method();
    httplib::Result r = verb == HttpMethod::GET   ? client.Get(path)
                        : verb == HttpMethod::PUT ? client.Put(path, body, "application/json")
                                                  : client.Post(path, body, "application/json");
    if (!r) return std::nullopt;
    return std::pair(r->status, r->body);
  }
  template <class Req>
  std::optional<std::pair<int, std::string>> Call(const Req& req) {
    return Call(req, nlohmann::json(req).dump());
  }

 private:
  std::filesystem::path _log;
  pid_t _pid = 0;
  int _port = 0;
  bool _ended = false;
  int _status = 0;
};

}  // namespace t2::test
