/*
 * Answers HTTP requests for the game API: one handler, shared by the main and maintenance
 * listeners, records each request and replies from a script, with a 405, or through ApiState. The
 * constructor loads the tables and the store, so their errors come before a port is bound. Start
 * binds each port and gives it a thread; Stop ends and joins them. The mutex guards the scripts
 * and the request record, which callers and serving threads share.
 */
#include "tools/local_api/local_api_server.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/log.h"
#include "t2_paths.h"

// The serving thread keeps raw pointers to server and finished, so a Listener must stay in place
// until that thread is joined. finished also ends Start's wait when listening returns without ever
// running.
struct LocalApiServer::Listener {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> finished{false};
};

namespace {

bool InCatalogue(std::string_view path, std::string_view verb) {
  for (const auto& route : ApiCatalogue())
    if (route.path == path && Name(route.method) == verb) return true;
  return false;
}

}  // namespace

std::filesystem::path LocalApiServer::DefaultTablesDir() {
  const char* env = std::getenv("T2_RESOURCES");
  // An empty T2_RESOURCES counts as unset, so it cannot turn the root into the working directory.
  std::filesystem::path root = env != nullptr && *env != '\0' ? env : T2_SOURCE_RESOURCES;
  return root / "Tables";
}

DataFiles LocalApiServer::ReadTables(const std::filesystem::path& dir) {
  DataFiles files;
  for (auto name : StaticData::FileNames()) {
    std::ifstream in(dir / std::string(name), std::ios::binary);
    if (!in) throw InvalidDataError("table file missing: " + (dir / std::string(name)).string());
    std::stringstream text;
    text << in.rdbuf();
    files.Files[std::string(name)] = text.str();
  }
  return files;
}

LocalApiServer::LocalApiServer(Options options) : _options(std::move(options)) {
  auto dir = _options.tablesDir.empty() ? DefaultTablesDir() : _options.tablesDir;
  _state = std::make_unique<ApiState>(
      ReadTables(dir), _options.clock, _options.seed.value_or(std::random_device{}()),
      _options.storeFile.empty() ? nullptr : ApiStore::Open(_options.storeFile));
}

// A joinable std::thread must not be destroyed, and the handlers use this object, so serving has
// to end here first.
LocalApiServer::~LocalApiServer() { Stop(); }

std::unique_ptr<httplib::Server> LocalApiServer::MakeServer() const {
  // One file name alone still chooses TLS; Start then learns from is_valid() whether the pair
  // loaded.
  if (_options.certFile.empty() && _options.keyFile.empty())
    return std::make_unique<httplib::Server>();
  return std::make_unique<httplib::SSLServer>(_options.certFile.c_str(), _options.keyFile.c_str());
}

std::string LocalApiServer::BaseUrl() const {
  const bool tls = !_options.certFile.empty();
  return std::string(tls ? "https://" : "http://") + _options.host + ":" + std::to_string(_port) +
         "/";
}

void LocalApiServer::Serve(Listener& listener, bool maintenanceOnly) {
  auto handler = [this, maintenanceOnly](const httplib::Request& req, httplib::Response& res) {
    // "/a/b" becomes "a/b", the form the catalogue and the scripts use, and "/" becomes empty.
    const std::string path = req.path.size() > 1 ? req.path.substr(1) : std::string();
    Received received{req.method, path, req.body, std::nullopt, req.local_port};
    if (req.has_header("Content-Type")) received.contentType = req.get_header_value("Content-Type");
    std::optional<Scripted> script;
    {
      // The script is copied out so that its delay runs without the lock, and Script or
      // ClearScript can go on meanwhile.
      std::lock_guard lock(_mutex);
      _received.push_back(received);
      if (auto it = _scripts.find(path); it != _scripts.end()) script = it->second;
    }
    // Scripts are tried before the catalogue and port checks, so they can answer unknown paths,
    // and on either port.
    if (script) {
      if (script->delay.count() > 0) std::this_thread::sleep_for(script->delay);
      res.status = script->status;
      for (const auto& [name, value] : script->headers) res.set_header(name, value);
      res.set_content(script->body, "application/json");
      Log::Info(req.method + " /" + path + " " + std::to_string(res.status) + " (scripted)");
      return;
    }
    if (!InCatalogue(path, req.method) || (maintenanceOnly && path != MaintenanceReq::Curi)) {
      res.status = 405;
      res.set_content("Method Not Allowed", "text/plain");
      Log::Info(req.method + " /" + path + " 405");
      return;
    }
    ApiState::Reply reply = _state->Handle(path, req.body);
    res.status = reply.status;
    res.set_content(reply.body, reply.status == 200 ? "application/json" : "text/plain");
    Log::Info(req.method + " /" + path + " " + std::to_string(reply.status));
  };
  auto& s = *listener.server;
  // One request per connection: a stop never waits for an idle client's keep-alive.
  s.set_keep_alive_max_count(1);
  // This matches paths outside the catalogue too, so they are recorded and get the 405 above
  // instead of httplib's own 404.
  const std::string pattern = R"(/.*)";
  s.Get(pattern, handler);
  s.Post(pattern, handler);
  s.Put(pattern, handler);
  s.Delete(pattern, handler);
  s.Patch(pattern, handler);
  s.Options(pattern, handler);
}

bool LocalApiServer::Start() {
  auto open = [this](int wanted, bool maintenanceOnly, int& bound) -> std::unique_ptr<Listener> {
    auto listener = std::make_unique<Listener>();
    listener->server = MakeServer();
    if (!listener->server->is_valid()) {
      Log::Error("local api: certificate or key not usable");
      return nullptr;
    }
    Serve(*listener, maintenanceOnly);
    // bind_to_any_port returns the chosen port or -1, bind_to_port only a bool; both are brought
    // to one form, so a wanted 8080 gives 8080 or -1.
    bound = wanted == 0 ? listener->server->bind_to_any_port(_options.host)
                        : (listener->server->bind_to_port(_options.host, wanted) ? wanted : -1);
    if (bound <= 0) {
      Log::Error("local api: cannot listen on " + _options.host + ":" + std::to_string(wanted));
      return nullptr;
    }
    auto* server = listener->server.get();
    auto* finished = &listener->finished;
    listener->thread = std::thread([server, finished] {
      server->listen_after_bind();
      finished->store(true);
    });
    // A stop before the loop runs would be lost, so Start returns only once it serves.
    while (!server->is_running() && !finished->load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return listener;
  };
  _main = open(_options.port, false, _port);
  if (!_main) return false;
  if (_options.maintenancePort >= 0) {
    _maintenance = open(_options.maintenancePort, true, _maintenancePort);
    if (!_maintenance) {
      Stop();
      return false;
    }
  }
  Log::Info("local api serving " + BaseUrl() + " (maintenance port " +
            std::to_string(_maintenancePort) + ")");
  return true;
}

// stop() makes listen_after_bind return, so the join can finish, and only then is the server
// freed. The reset leaves null pointers, so a second call does nothing.
void LocalApiServer::Stop() {
  for (auto* listener : {&_main, &_maintenance}) {
    if (!*listener) continue;
    (*listener)->server->stop();
    if ((*listener)->thread.joinable()) (*listener)->thread.join();
    listener->reset();
  }
}

void LocalApiServer::Script(const std::string& path, Scripted reply) {
  std::lock_guard lock(_mutex);
  _scripts[path] = std::move(reply);
}

void LocalApiServer::ClearScript(const std::string& path) {
  std::lock_guard lock(_mutex);
  _scripts.erase(path);
}

std::vector<LocalApiServer::Received> LocalApiServer::Requests() const {
  std::lock_guard lock(_mutex);
  // Returns a copy, since serving threads may append as soon as the lock is released.
  return _received;
}
