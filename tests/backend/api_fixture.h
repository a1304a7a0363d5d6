#pragma once
// A local game API server on a free loopback port, with the client pointed at it, and a
// pump that stands in for the engine's frame loop. With T2_TEST_API_STORE=file in the
// environment every server keeps its players in a fresh store file instead of in memory.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "platform/engine/platform.h"
#include "platform/temp_dir.h"
#include "tools/local_api/local_api_server.h"

// A scripted reply: status, body, then an optional delay and headers.
inline LocalApiServer::Scripted Reply(
    int status, std::string body, int delayMs = 0,
    std::vector<std::pair<std::string, std::string>> headers = {}) {
  LocalApiServer::Scripted s;
  s.status = status;
  s.body = std::move(body);
  s.delay = std::chrono::milliseconds(delayMs);
  s.headers = std::move(headers);
  return s;
}

class ApiTest : public ::testing::Test {
 protected:
  t2::test::TempDir storeDir;
  int stores = 0;
  std::unique_ptr<LocalApiServer> server;
  DateTime now = *DateTime::Parse("2026-12-26T00:00:00Z");

  void SetUp() override {
    t2::engine::Platform::Reset();
    HttpRequest::Reset();
    Global::Reset();
    server = MakeServer({});
    ASSERT_TRUE(server->Start());
    HttpRequest::ApiServer = server->BaseUrl();
    HttpRequest::MaintenancePort = server->MaintenancePort();
  }

  void TearDown() override {
    server.reset();
    t2::engine::Platform::Reset();
    HttpRequest::Reset();
    Global::Reset();
  }

  std::unique_ptr<LocalApiServer> MakeServer(LocalApiServer::Options options) {
    options.clock = [this] { return now; };
    options.seed = 7;
    const char* store = std::getenv("T2_TEST_API_STORE");
    if (options.storeFile.empty() && store != nullptr && std::string_view(store) == "file")
      options.storeFile = storeDir.Path() / ("api-" + std::to_string(stores++) + ".db");
    return std::make_unique<LocalApiServer>(std::move(options));
  }

  // Runs frames until `done` or five seconds have passed.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      t2::engine::Platform::Http().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  struct Outcome {
    bool called = false;
    TransportResult result = TransportResult::InProgress;
    std::string text;
  };

  // One whole exchange through the client, as a lobby window makes it.
  template <class T>
  Outcome Exchange(const T& packet, bool maintenance = false) {
    Outcome out;
    auto call = HttpRequest::Start(
        packet,
        [&out](TransportResult r, const std::string& text) {
          out.called = true;
          out.result = r;
          out.text = text;
        },
        maintenance);
    EXPECT_TRUE(PumpUntil([&] { return call->IsDone(); }));
    call->Finish();
    return out;
  }

  // Signs a new player up and in; the record becomes Global::User.
  void SignUpAndIn(const std::string& key = "0f8fad5b-d9cb-469f-a165-70867728950e") {
    SignUpReq up;
    up.UserKey = key;
    ASSERT_EQ(Exchange(up).result, TransportResult::Success);
    SignInReq in;
    in.Id = key;
    Outcome reply = Exchange(in);
    ASSERT_EQ(reply.result, TransportResult::Success);
    Global::User = Helper::Parse<SignInAck>(reply.text).User;
  }
};
