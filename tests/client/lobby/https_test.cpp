// The client shell over HTTPS with the test authority: the start-up road, and the log uploader.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "backend/http_request.h"
#include "core/util.h"
#include "client/lobby/remote_debug.h"
#include "client/lobby/shell_fixture.h"
#include "client/lobby/test_authority.h"

namespace t2::test {
namespace {

class HttpsShellTest : public ShellTest {
 protected:
  // Calls ClientTest's set-up directly instead of ShellTest's, because the server has to be
  // started here with the authority's certificate and key.
  void SetUp() override {
    ClientTest::SetUp();
    const auto& ca = TestAuthority::Get();
    ASSERT_TRUE(ca.Made()) << "openssl could not make the test certificates";
    LocalApiServer::Options options;
    options.certFile = ca.CertFile();
    options.keyFile = ca.KeyFile();
    StartServer(options);
    // Must be set before RunSplash sends the first request, or the client has no authority to
    // check the server's certificate against.
    HttpRequest::TrustedCaFile = ca.CaFile();
  }
};

TEST_F(HttpsShellTest, ANewPlayerReachesTheLobbyOverHttps) {
  // rfind with position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(server->BaseUrl().rfind("https://", 0), 0u);
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  EXPECT_EQ(RequestsTo("sign-up"), 1u);
  EXPECT_EQ(RequestsTo("sign-in"), 1u);
}

// A small HTTPS receiver that keeps every body it is sent.
class Receiver {
 public:
  Receiver() : server_(TestAuthority::Get().CertFile().c_str(), TestAuthority::Get().KeyFile().c_str()) {
    server_.Put("/log", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      types_.push_back(req.get_header_value("Content-Type"));
      res.status = 200;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The port is already bound, so Url() is right once the constructor returns. listen_after_bind
    // blocks until stop(), hence the thread; the loop below holds the constructor until the server
    // is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Receiver() {
    // stop() makes listen_after_bind return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/log"; }
  // Returns a copy made under the lock, since the handler appends on a server thread while the
  // test polls.
  std::vector<std::string> Bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  std::vector<std::string> Types() const {
    std::lock_guard lock(mutex_);
    return types_;
  }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  // Both are appended under one lock, so index i in each belongs to the same request.
  std::vector<std::string> bodies_, types_;
};

class RemoteDebugTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(TestAuthority::Get().Made());
    HttpRequest::TrustedCaFile = TestAuthority::Get().CaFile();
    engine::Platform::App().debugBuild = true;
  }
};

TEST_F(RemoteDebugTest, ThreeLinesInOneFrameGoOutAsOneBodyAndAnEmptyBufferSendsNothing) {
  Receiver receiver;
  auto& uploader = World().CreateObject("RemoteDebug").Add<RemoteDebug>();
  uploader.url = receiver.Url();
  Frames(5);
  EXPECT_TRUE(receiver.Bodies().empty());
  const int64_t loggedAt = Util::GetTimestamp();
  RemoteDebug::Log("one");
  RemoteDebug::Log("two");
  RemoteDebug::Log("three");
  // No frame runs between the three Log calls, so they are still buffered together when the
  // uploader next sends.
  ASSERT_TRUE(FramesUntil([&] { return !receiver.Bodies().empty(); }, 600, 1.0 / 60, 5000));
  // Gives a second body time to arrive; without these frames the count of one would prove little.
  Frames(10);
  const auto bodies = receiver.Bodies();
  ASSERT_EQ(bodies.size(), 1u);
  const auto body = nlohmann::json::parse(bodies[0]);
  ASSERT_EQ(body["list"].size(), 3u);
  EXPECT_EQ(body["list"][0]["log"], "one");
  EXPECT_EQ(body["list"][2]["log"], "three");
  EXPECT_EQ(body["list"][0]["timestamp"], loggedAt);
  EXPECT_EQ(receiver.Types()[0], "application/json");
}

TEST_F(RemoteDebugTest, OnlyDebugBuildsAndHttpsAddressesUpload) {
  Receiver receiver;
  // Undoes the flag SetUp turned on, before the uploader exists, so it lives its first frames in a
  // release build.
  engine::Platform::App().debugBuild = false;
  auto& uploader = World().CreateObject("RemoteDebug").Add<RemoteDebug>();
  uploader.url = receiver.Url();
  Frame();
  RemoteDebug::Log("one");
  Frames(30, 1.0 / 60);
  EXPECT_TRUE(receiver.Bodies().empty());
  engine::Platform::App().debugBuild = true;
  auto& plain = World().CreateObject("Plain").Add<RemoteDebug>();
  // The refusal is seen through the log, since nothing here listens at this address. One line in
  // total also means the https uploader wrote none.
  plain.url = "http://127.0.0.1:1/log";
  Frame();
  EXPECT_EQ(Logged("not https"), 1u);
}

}  // namespace
}  // namespace t2::test
