/*
 * Runs IoHttp against a real httplib server that listens on a thread of its own. Requests are
 * carried out in the background, their results wait in the IoHttp object, and the callbacks run
 * inside Update on the test's thread. That is why got_ needs no lock, while the fields filled by
 * the echo handler are guarded by m_.
 */
#include "net/io_http.h"

#include <gtest/gtest.h>
#include <httplib.h>
// The resolver headers under httplib define DELETE as a macro.
#undef DELETE

#include <chrono>
#include <thread>
#include <vector>

#include "net/socket_test_util.h"

namespace {

using nettest::WaitFor;

struct Named {
  std::string name;
  int level = 0;
};
// The JSON library finds this function through the argument's namespace, which is what lets
// PutAsync take a Named directly.
void to_json(nlohmann::json& j, const Named& n) { j = nlohmann::json{{"name", n.name}, {"level", n.level}}; }

// A real HTTP server on a free loopback port.
class IoHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Long enough to exceed the 100 ms limit of one test and to finish after /fast in another.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      res.set_content("slow", "text/plain");
    });
    server_.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
    const auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The handler runs on a server thread while the test reads the same fields.
        std::lock_guard lock(m_);
        content_type_ = req.get_header_value("Content-Type");
        method_ = req.method;
      }
      res.set_content(req.body, "application/json");
    };
    server_.Post("/echo", echo);
    server_.Put("/echo", echo);
    server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("stack trace", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known and can be checked before
    // anybody listens.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    ASSERT_TRUE(WaitFor([this] { return server_.is_running(); }));
  }
  void TearDown() override {
    // Must come before join, because listen_after_bind returns only once the server has been
    // stopped.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Waits until `count` requests have finished, then delivers them.
  static void Drain(IoHttp& http, size_t count) {
    // Delivered results no longer count, so a second Drain(http, 1) waits for the next request to
    // finish.
    WaitFor([&] { return http.FinishedCount() >= count; });
    http.Update(0);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::string content_type_;
  std::string method_;
  std::vector<AsyncHttpResponse> got_;
  IoHttp::Callback Record() {
    return [this](const AsyncHttpResponse& r, std::any&) { got_.push_back(r); };
  }
};

TEST_F(IoHttpTest, GetDeliversStatusReasonAndBody) {
  IoHttp http;
  http.GetAsync(Url("/ok"), Record());
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0], (AsyncHttpResponse{200, "OK", "hello"}));
}

TEST_F(IoHttpTest, NonOkStatusKeepsItsCodeAndReasonWithAnEmptyBodyAndOneLogLine) {
  const struct {
    IoHttp::METHOD method;
    const char* path;
    AsyncHttpResponse want;
    const char* line;
  } cases[] = {
      {IoHttp::METHOD::GET, "/missing", {404, "Not Found", ""}, "AsyncHttp.Get Failed: "},
      {IoHttp::METHOD::POST, "/broken", {500, "Internal Server Error", ""}, "AsyncHttp.Post Failed: "},
      {IoHttp::METHOD::PUT, "/nowhere", {404, "Not Found", ""}, "AsyncHttp.Put Failed: "},
  };
  for (const auto& c : cases) {
    nettest::LogCapture log;
    IoHttp http;
    // The fixture's list is shared by all rounds, and each one expects exactly one response.
    got_.clear();
    http.Request(c.method, Url(c.path), "{}", Record(), {}, IoHttp::NO_OWNER);
    Drain(http, 1);
    ASSERT_EQ(got_.size(), 1u) << c.path;
    // The server did send a text with 404 and 500, but the caller gets an empty body.
    EXPECT_EQ(got_[0], c.want) << c.path;
    const std::string expected = std::string(c.line) + Url(c.path) + " " + std::to_string(c.want.code) + " " + c.want.message;
    EXPECT_TRUE(log.Contains(expected)) << expected;
    // A request that got an answer, even a bad one, is not reported as an error of the worker.
    EXPECT_FALSE(log.Contains("DoWork error")) << c.path;
  }
}

TEST_F(IoHttpTest, BodiesGoAsJsonForPutAndPost) {
  IoHttp http;
  // A string is sent as it stands, whereas the Named below is first turned into JSON.
  http.PostAsync(Url("/echo"), std::string(R"({"a":1})"), Record());
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].body, R"({"a":1})");
  {
    // The inner block releases the lock before the next request. Its handler takes the same mutex
    // and could not finish while the test held it.
    std::lock_guard lock(m_);
    EXPECT_EQ(method_, "POST");
    EXPECT_TRUE(content_type_.starts_with("application/json")) << content_type_;
  }
  http.PutAsync(Url("/echo"), Named{"tank", 3}, Record());
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 2u);
  // Compares parsed values, so key order and spacing in the sent text do not matter.
  EXPECT_EQ(nlohmann::json::parse(got_[1].body), nlohmann::json({{"name", "tank"}, {"level", 3}}));
  std::lock_guard lock(m_);
  EXPECT_EQ(method_, "PUT");
}

TEST_F(IoHttpTest, UnreachableHostGives500AndTheWorkerErrorLine) {
  // The listener is gone when the lambda returns, which leaves a port that refuses connections.
  const int closed_port = [] {
    auto l = nettest::Listener();
    return static_cast<int>(l->LocalPort());
  }();
  nettest::LogCapture log;
  std::string hooked;
  // The hook is shared by all IoHttp objects and refers to a local variable, so it has to be
  // removed again before this test ends.
  IoHttp::SetFailureHook([&](std::string_view what) { hooked = what; });
  IoHttp http;
  http.GetAsync("http://127.0.0.1:" + std::to_string(closed_port) + "/x", Record());
  Drain(http, 1);
  IoHttp::SetFailureHook({});
  ASSERT_EQ(got_.size(), 1u);
  // No server answered, so this status is made up on the client's side.
  EXPECT_EQ(got_[0], (AsyncHttpResponse{500, "Internal Server Error", ""}));
  EXPECT_TRUE(log.Contains("AsyncHttpExec.DoWork error: http://127.0.0.1:" + std::to_string(closed_port) + "/x GET"));
  EXPECT_FALSE(hooked.empty());
}

TEST_F(IoHttpTest, RequestsAreTimeLimited) {
  // The limit is 100 ms and the handler sleeps for 400 ms. Running out of time is reported like
  // any other failed request, with code 500.
  IoHttp http(100);
  http.GetAsync(Url("/slow"), Record());
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].code, 500);
}

TEST_F(IoHttpTest, UnsupportedMethodGives405) {
  nettest::LogCapture log;
  IoHttp http;
  // The enumeration has DELETE, but the worker does not carry it out. The 405 is its own and not
  // the server's, as the logged line shows.
  http.Request(IoHttp::METHOD::DELETE, Url("/ok"), {}, Record(), {}, IoHttp::NO_OWNER);
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0], (AsyncHttpResponse{405, "Method Not Allowed", ""}));
  EXPECT_TRUE(log.Contains("AsyncHttpExec.DoWork error: Method Not Allowed " + Url("/ok") + " DELETE"));
}

TEST_F(IoHttpTest, CallbacksRunOnlyFromUpdateInFinishingOrderWithTheirTokens) {
  IoHttp http;
  std::vector<std::string> order;
  const auto named = [&](const AsyncHttpResponse& r, std::any& token) {
    // The token comes back as the std::any that was queued; any_cast throws if it holds another
    // type.
    order.push_back(std::any_cast<std::string>(token) + ":" + r.body);
  };
  http.GetAsync(Url("/slow"), named, std::string("first"));
  http.GetAsync(Url("/fast"), named, std::string("second"));
  ASSERT_TRUE(WaitFor([&] { return http.FinishedCount() >= 1; }));
  EXPECT_TRUE(order.empty());  // finished, but not delivered outside Update
  Drain(http, 1);
  Drain(http, 1);
  // The slow request was queued first but finishes last, and delivery follows the finishing order.
  EXPECT_EQ(order, (std::vector<std::string>{"second:fast", "first:slow"}));
}

TEST_F(IoHttpTest, CallbackMayQueueANewRequest) {
  IoHttp http;
  // Queues a request while Update is delivering. The first Drain runs this callback and the second
  // delivers the new response, which is the only one recorded.
  http.GetAsync(Url("/ok"), [&](const AsyncHttpResponse&, std::any&) { http.GetAsync(Url("/fast"), Record()); });
  Drain(http, 1);
  Drain(http, 1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].body, "fast");
}

TEST_F(IoHttpTest, CancelledOwnerIsNeverCalledBack) {
  IoHttp http;
  UniqueInt keys;
  const int32_t gone = keys.Acquire();
  const int32_t alive = keys.Acquire();
  std::vector<std::string> calls;
  http.GetAsync(Url("/slow"), [&](const AsyncHttpResponse&, std::any&) { calls.push_back("gone"); }, {}, gone);
  http.GetAsync(Url("/slow"), [&](const AsyncHttpResponse&, std::any&) { calls.push_back("alive"); }, {}, alive);
  // Affects only what is already queued under this key, so the key can be handed to a new owner at
  // once.
  http.Cancel(gone);
  // A later request under the same key (reused by a new owner) is delivered.
  http.GetAsync(Url("/ok"), [&](const AsyncHttpResponse&, std::any&) { calls.push_back("reused"); }, {}, gone);
  WaitFor([&] { return http.FinishedCount() >= 3; });
  http.Update(0);
  // Sorted because the check is about who was called and not about the finishing order.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"alive", "reused"}));
}

TEST(AsyncHttp, CertificateChecksStayOn) {
  // A TLS server with a self-signed certificate would be needed to show a refusal; at least a
  // plain-text peer on an https URL must fail rather than pass.
  auto l = nettest::Listener();
  // The peer never answers the TLS handshake, so the request fails within 500 ms at the latest.
  // AsyncHttp itself throws, whereas IoHttp turns failures into a response.
  AsyncHttp http(500);
  EXPECT_THROW(http.Get("https://127.0.0.1:" + std::to_string(l->LocalPort()) + "/"), AsyncHttpError);
}

}  // namespace
