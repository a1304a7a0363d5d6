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
  std::vector<std::function<void()>> hooks;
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

void Platform::UseHttp(std::unique_ptr<IHttpClient> client) { S().http = std::move(client); }

void Platform::ResetProcess() {
  for (auto& hook : std::vector<std::function<void()>>(S().hooks)) hook();
  World::Reset();
  Reset();
}

void Platform::Reset() {
  auto& s = S();
  for (auto& hook : std::vector<std::function<void()>>(s.hooks)) hook();
  s.http.reset();
  s.settings.reset();
  s.app.reset();
}

void Platform::AddResetHook(std::function<void()> hook) { S().hooks.push_back(std::move(hook)); }

}  // namespace t2::engine
