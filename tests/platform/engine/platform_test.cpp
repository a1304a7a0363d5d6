/*
 * Runs the process-wide platform services against real surroundings: a local HTTP server, reset
 * hooks and the data folder setting. For HTTP, Fetcher starts a request from a routine and waits
 * for it across frames, while the test drives those frames and marks when one is running. Platform
 * state outlives a single world, so the tests reset it and take back what they registered.
 */
#include "platform/engine/platform.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

using namespace std::chrono_literals;

// Sends one request from a routine, as the lobby's API client does, and keeps what came back.
class Fetcher : public Component {
 public:
  std::string url;
  // Kept as a member because the routine asks it for its state after each wait.
  std::shared_ptr<HttpExchange> exchange;
  std::string body;
  bool callbackInStep = false;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

  Routine Fetch() {
    HttpRequest rq;
    rq.url = url;
    // Records whether the callback arrives while the test is inside Frame(). A callback delivered
    // between frames would leave this false.
    exchange = Platform::Http().Send(rq, [this](const HttpResponse&) { callbackInStep = stepping; });
    co_await WaitUntil{[this] { return exchange->IsDone(); }};
    body = exchange->Response().body;
  }
  static inline bool stepping = false;
};

class PlatformTest : public test::EngineTest {};

TEST_F(PlatformTest, ExchangesFinishInsideTheFrameLoop) {
  httplib::Server server;
  server.Get("/hello", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("hi", "text/plain"); });
  // Binding comes before the thread starts, so the port is known and free of clashes with other
  // processes when the URL is built.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  Fetcher& f = World().CreateObject("fetch").Add<Fetcher>();
  f.url = "http://127.0.0.1:" + std::to_string(port) + "/hello";
  f.StartRoutine(f.Fetch());
  // A bound in real time: a request that never completes fails the checks below instead of hanging
  // the test.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (f.body.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);
    Fetcher::stepping = true;
    Frame();
    Fetcher::stepping = false;
  }
  EXPECT_EQ(f.body, "hi");
  EXPECT_TRUE(f.callbackInStep);
  Platform::Reset();  // closes the client's kept-alive connection before the server stops
  server.stop();
  // Comes after stop(), since listen_after_bind() blocks its thread until the server is stopped.
  t.join();
}

TEST_F(PlatformTest, ResetProcessRunsHooksAndClearsTheWorld) {
  int hooks = 0;
  // The hook refers to a local counter, so it has to be removed before this test returns.
  const auto id = Platform::AddResetHook([&] { ++hooks; });
  World().CreateObject("left over");
  Platform::App().openedUrls.push_back("https://example.invalid/");
  Platform::ResetProcess();
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(World().FindRoot("left over"), nullptr);
  EXPECT_TRUE(Platform::App().openedUrls.empty());
  Platform::RemoveResetHook(id);
  Platform::ResetProcess();
  EXPECT_EQ(hooks, 1);  // a removed hook runs no more
}

TEST_F(PlatformTest, TheDataFolderComesFromTheSettingOrTheEnvironment) {
  Platform::Reset();
  test::TempDir env;
  ::setenv(AppInfo::DATA_DIR_ENV, env.Path().c_str(), 1);
  // No folder has been set since the reset, so the environment variable decides.
  EXPECT_EQ(Platform::App().PersistentDataPath(), env.Path());
  // The variable is still set here, which shows that an explicit folder takes precedence over it.
  Platform::App().SetDataFolder(data_.Path());
  EXPECT_EQ(Platform::App().PersistentDataPath(), data_.Path());
  ::unsetenv(AppInfo::DATA_DIR_ENV);
}

}  // namespace
}  // namespace t2::engine
