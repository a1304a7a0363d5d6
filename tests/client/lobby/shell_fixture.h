#pragma once
// The client shell against a real local game API server on loopback whose clock is the test's
// manual clock: scenes registered, the API client pointed at the server, helpers to start the
// splash and to restart the process as a player would.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "backend/global.h"
#include "backend/http_request.h"
#include "client/client_driver.h"
#include "client/lobby/client_scenes.h"
#include "data/date_time.h"
#include "tools/local_api/local_api_server.h"

namespace t2::test {

class ShellTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StartServer({});
  }
  void TearDown() override {
    server.reset();
    ClientTest::TearDown();
  }

  void StartServer(LocalApiServer::Options options) {
    options.clock = [] { return DateTime::UtcNow(); };
    options.seed = 7;
    server = std::make_unique<LocalApiServer>(std::move(options));
    ASSERT_TRUE(server->Start());
    PointClient();
  }
  void PointClient() {
    HttpRequest::ApiServer = server->BaseUrl();
    HttpRequest::MaintenancePort = server->MaintenancePort();
    RegisterClientScenes();
  }

  // A fresh process on the same device: everything process-wide is gone, the data folder stays.
  void Restart() {
    engine::Platform::ResetProcess();
    engine::Clock::Use(clock_);
    engine::EngineLog::Clear();
    engine::Platform::App().SetDataFolder(data_.Path());
    PointClient();
    World().Step();
  }

  // Loads "Splash" and runs frames until `scene` is shown or `until` holds; every message the
  // splash showed is kept in `messages`.
  bool RunSplash(const std::function<bool()>& until, int maxFrames = 900) {
    World().LoadScene("Splash");
    Frame();
    return FramesUntil([&] {
      const std::string m = TextAt("Canvas/Message");
      if (!m.empty()) messages.insert(m);
      return until();
    }, maxFrames);
  }
  bool InLobby() const { return World().SceneName() == "LobbyUI" && !World().SceneLoadPending(); }

  size_t RequestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server->Requests()) n += r.path == path;
    return n;
  }

  std::unique_ptr<LocalApiServer> server;
  std::set<std::string> messages;
};

}  // namespace t2::test
