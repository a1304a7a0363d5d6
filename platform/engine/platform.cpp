/*
 * Keeps the process-wide services in one function-local Services object, where an empty slot means
 * not made yet. Settings draws on App for its path, and a reset empties the slots so that the next
 * access builds afresh.
 */
#include "platform/engine/platform.h"

#include <optional>
#include <vector>

#include "platform/engine/engine_log.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

struct Services {
  std::optional<AppInfo> app;
  std::optional<StoredSettings> settings;
  std::unique_ptr<IHttpClient> http;
  std::vector<std::pair<int, std::function<void()>>> hooks;
  int nextHook = 1;
};

Services& S() {
  static Services s;
  return s;
}

}  // namespace

AppInfo& Platform::App() {
  auto& s = S();
  if (!s.app) {
    EngineLog::Install();
    s.app.emplace();
  }
  return *s.app;
}

StoredSettings& Platform::Settings() {
  auto& s = S();
  if (!s.settings) s.settings.emplace(App().PersistentDataPath() / StoredSettings::FILE_NAME);
  return *s.settings;
}

IHttpClient& Platform::Http() {
  auto& s = S();
  if (!s.http) s.http = std::make_unique<CurlHttpClient>();
  return *s.http;
}

void Platform::PollServices() {
  if (auto& http = S().http) http->Poll();
}

// A null client empties the slot, and the next Http call makes the default one.
void Platform::UseHttp(std::unique_ptr<IHttpClient> client) { S().http = std::move(client); }

void Platform::ResetProcess() {
  // The world goes first, so that its objects' last callbacks still see the state they knew.
  World::Reset();
  Reset();
}

void Platform::Reset() {
  auto& s = S();
  // Hooks run from a copy, so one may add or remove hooks meanwhile. They run before the services
  // are dropped and stay registered for later resets.
  for (auto& [id, hook] : std::vector<std::pair<int, std::function<void()>>>(s.hooks)) hook();
  s.http.reset();
  s.settings.reset();
  s.app.reset();
}

int Platform::AddResetHook(std::function<void()> hook) {
  auto& s = S();
  s.hooks.emplace_back(s.nextHook, std::move(hook));
  return s.nextHook++;
}

void Platform::RemoveResetHook(int id) {
  std::erase_if(S().hooks, [id](const auto& h) { return h.first == id; });
}

}  // namespace t2::engine
