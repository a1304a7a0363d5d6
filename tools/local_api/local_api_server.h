#pragma once
// A stand-in for the game API server on one machine: every route of the catalogue by exact
// verb and path over HTTP (HTTPS when given a certificate and key) on loopback, players kept
// in a store file or in memory, a second port for the maintenance query, and replies that tests
// can script.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/local_api/api_state.h"

namespace httplib {
class Server;
}

struct LocalApiOptions {
  std::string host = "127.0.0.1";
  int port = 0;             // 0: any free port
  int maintenancePort = 0;  // 0: any free port; -1: no maintenance port
  std::string certFile;     // both set: HTTPS on both ports
  std::string keyFile;
  std::filesystem::path tablesDir;  // empty: "Tables" under the resource root
  ApiState::Clock clock;            // empty: the wall clock
  std::optional<uint32_t> seed;     // of the gacha, advert and box draws
  std::filesystem::path storeFile;  // empty: players kept in memory only
};

class LocalApiServer {
 public:
  using Options = LocalApiOptions;

  // A reply given instead of the route's own, after the delay.
  struct Scripted {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    std::vector<std::pair<std::string, std::string>> headers;
  };

  struct Received {
    std::string method;
    std::string path;  // without the leading "/"
    std::string body;
    std::optional<std::string> contentType;
    int port = 0;
  };

  // StoreError when the store file cannot be opened.
  explicit LocalApiServer(Options options = {});
  ~LocalApiServer();
  LocalApiServer(const LocalApiServer&) = delete;
  LocalApiServer& operator=(const LocalApiServer&) = delete;

  // Binds both ports and starts serving; false (logged) when a port cannot be bound or the
  // certificate cannot be loaded.
  bool Start();
  void Stop();

  int Port() const { return _port; }
  int MaintenancePort() const { return _maintenancePort; }
  // "http://127.0.0.1:PORT/" (or https), the client's base address.
  std::string BaseUrl() const;

  ApiState& State() { return *_state; }

  void Script(const std::string& path, Scripted reply);
  void ClearScript(const std::string& path);
  std::vector<Received> Requests() const;

  // The table texts of a folder, by the names the bundle carries; InvalidDataError when one
  // is missing.
  static DataFiles ReadTables(const std::filesystem::path& dir);
  static std::filesystem::path DefaultTablesDir();

 private:
  struct Listener;
  void Serve(Listener& listener, bool maintenanceOnly);
  std::unique_ptr<httplib::Server> MakeServer() const;

  Options _options;
  std::unique_ptr<ApiState> _state;
  std::unique_ptr<Listener> _main;
  std::unique_ptr<Listener> _maintenance;
  int _port = 0;
  int _maintenancePort = -1;
  mutable std::mutex _mutex;
  std::map<std::string, Scripted> _scripts;
  std::vector<Received> _received;
};
