/*
 * Exercises CurlHttpClient over real sockets: verbs, error statuses, redirects, timeouts, aborts,
 * broken replies and refused schemes. The fixture runs an HTTP server on its own thread for each
 * test, and RawServer takes over where a reply has to be cut short or a port has to be empty. A
 * test sends a request, gets an exchange back, and calls Poll from its own thread until the
 * exchange is done; only then does it read the response. Results and callbacks arrive through that
 * polling, so a test that never polls sees none.
 */
#include "platform/engine/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace t2::engine {
namespace {

using namespace std::chrono_literals;

HttpRequest Req(std::string url, int timeoutSeconds = 15, int redirectLimit = 0) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeoutSeconds;
  r.redirectLimit = redirectLimit;
  return r;
}

// A real server on loopback, started on a free port for each test.
class HttpClientTest : public ::testing::Test {
 protected:
  // The routes are registered before the server thread starts, so the thread finds the table
  // complete.
  void SetUp() override {
    server_.Get("/echo", [](const httplib::Request& rq, httplib::Response& rs) { Echo(rq, rs); });
    server_.Post("/echo", [](const httplib::Request& rq, httplib::Response& rs) { Echo(rq, rs); });
    server_.Put("/echo", [](const httplib::Request& rq, httplib::Response& rs) { Echo(rq, rs); });
    server_.Delete("/echo", [](const httplib::Request& rq, httplib::Response& rs) { Echo(rq, rs); });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& rs) {
      rs.status = 500;
      rs.set_content("server says no", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& rs) { rs.set_redirect("/echo"); });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& rs) {
      // Longer than the one-second limit in the timeout test, yet short enough that TearDown,
      // which waits for the server to finish, isn't held up for long.
      std::this_thread::sleep_for(1500ms);
      rs.set_content("late", "text/plain");
    });
    // Binding happens in this thread, so the port is known before the server thread exists. The
    // wait for is_running() then keeps a test from sending, or from stopping the server, before it
    // listens.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // The order matters: listen_after_bind returns only after stop(), so joining first would block
    // forever.
    server_.stop();
    thread_.join();
  }

  // Puts what arrived into one line of fields parted by bars, so a single comparison covers them
  // all. A missing header leaves its field empty: a POST of {"a":1} gives
  // POST|application/json|x||7|{"a":1}, where the gap before the 7 shows that the client added no
  // Expect header.
  static void Echo(const httplib::Request& rq, httplib::Response& rs) {
    std::string text = rq.method + "|" + rq.get_header_value("Content-Type") + "|" +
                       rq.get_header_value("X-Extra") + "|" + (rq.has_header("Expect") ? "expect" : "") + "|" +
                       rq.get_header_value("Content-Length") + "|" + rq.body;
    rs.set_content(text, "text/plain");
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Polls like the frame loop does until the exchange is done.
  static void PollUntilDone(CurlHttpClient& client, const HttpExchange& ex) {
    // After ten seconds the loop gives up with the exchange still unfinished, so a stuck transfer
    // can't hang the whole run.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ex.IsDone() && std::chrono::steady_clock::now() < deadline) {
      client.Poll();
      std::this_thread::sleep_for(2ms);
    }
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(HttpClientTest, SendsTheVerbHeadersAndRawBody) {
  struct Case {
    std::string method, body, expected;
  };
  // The PUT body starts with a zero byte, and the explicit length 3 carries the string past it. A
  // client that took the body for a C string would send 0 bytes instead of 3. The GET row has no
  // body and expects no Content-Length at all.
  const std::vector<Case> cases = {
      {"GET", "", "GET|application/json|x|||"},
      {"POST", "{\"a\":1}", "POST|application/json|x||7|{\"a\":1}"},
      {"PUT", std::string("\0\x01z", 3), "PUT|application/json|x||3|" + std::string("\0\x01z", 3)},
      {"DELETE", "d", "DELETE|application/json|x||1|d"},
  };
  CurlHttpClient client;
  for (const Case& c : cases) {
    HttpRequest rq;
    rq.method = c.method;
    rq.url = Url("/echo");
    rq.headers = {{"Content-Type", "application/json"}, {"X-Extra", "x"}};
    rq.body = c.body;
    auto ex = client.Send(rq);
    PollUntilDone(client, *ex);
    ASSERT_EQ(ex->Response().outcome, HttpOutcome::Completed) << c.method << " " << ex->Response().error;
    EXPECT_EQ(ex->Response().status, 200) << c.method;
    EXPECT_EQ(ex->Response().body, c.expected) << c.method;
  }
}

TEST_F(HttpClientTest, AnErrorStatusArrivesWithTheServersText) {
  CurlHttpClient client;
  auto ex = client.Send(Req(Url("/fail")));
  PollUntilDone(client, *ex);
  // A reply that arrives whole counts as Completed whatever its status; the 500 shows only in
  // status and IsHttpError().
  EXPECT_EQ(ex->Response().outcome, HttpOutcome::Completed);
  EXPECT_EQ(ex->Response().status, 500);
  EXPECT_TRUE(ex->Response().IsHttpError());
  EXPECT_EQ(ex->Response().body, "server says no");
}

TEST_F(HttpClientTest, ARedirectIsFollowedOnlyWithinTheLimit) {
  CurlHttpClient client;
  auto stopped = client.Send(Req(Url("/moved"), 15, 0));
  // Both exchanges are open on one client, so polling for the first may finish the second too; its
  // own wait then returns at once.
  auto followed = client.Send(Req(Url("/moved"), 15, 1));
  PollUntilDone(client, *stopped);
  PollUntilDone(client, *followed);
  // With a limit of 0 the 302 itself is the answer, and it counts as an HTTP error.
  EXPECT_EQ(stopped->Response().status, 302);
  EXPECT_TRUE(stopped->Response().IsHttpError());
  EXPECT_EQ(followed->Response().status, 200);
  // The echo text shows that the redirect really reached /echo, still as a GET.
  EXPECT_EQ(followed->Response().body.substr(0, 4), "GET|");
}

TEST_F(HttpClientTest, ASlowServerTimesOut) {
  CurlHttpClient client;
  auto ex = client.Send(Req(Url("/slow"), 1));
  PollUntilDone(client, *ex);
  EXPECT_EQ(ex->Response().outcome, HttpOutcome::TimedOut);
}

TEST_F(HttpClientTest, ResultsAndCallbacksAppearOnlyInThePollingThread) {
  CurlHttpClient client;
  std::thread::id calledOn;
  int calls = 0;
  // The callback runs inside Poll in this thread, so the locals it changes need no lock.
  auto ex = client.Send(Req(Url("/echo")), [&](const HttpResponse& r) {
    calledOn = std::this_thread::get_id();
    ++calls;
    EXPECT_EQ(r.status, 200);
  });
  EXPECT_EQ(client.Pending(), 1u);
  std::this_thread::sleep_for(200ms);  // the transfer is long finished on the worker
  EXPECT_FALSE(ex->IsDone());
  EXPECT_EQ(calls, 0);
  PollUntilDone(client, *ex);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(client.Pending(), 0u);
  // One more Poll must not deliver the same result again.
  client.Poll();
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, AnAbortedExchangeCompletesAsAborted) {
  CurlHttpClient client;
  // The server sleeps for 1.5 seconds before it answers, so a finished reply can't get in ahead of
  // the abort.
  auto ex = client.Send(Req(Url("/slow")));
  ex->Abort();
  PollUntilDone(client, *ex);
  EXPECT_EQ(ex->Response().outcome, HttpOutcome::Aborted);
}

TEST_F(HttpClientTest, DestroyingTheClientWithPendingWorkRunsNoCallback) {
  // Declared outside the inner block, so it is still alive while the client's destructor runs, and
  // a callback made there would be counted.
  int calls = 0;
  {
    CurlHttpClient client;
    client.Send(Req(Url("/slow")), [&](const HttpResponse&) { ++calls; });
  }
  EXPECT_EQ(calls, 0);
}

// A listening socket that accepts one connection and answers with `reply`, then closes.
class RawServer {
 public:
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back. After listen, a connection waits in the queue even if the thread hasn't reached accept
  // yet, so Port() can be used as soon as the constructor returns.
  explicit RawServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(fd_, nullptr, nullptr);
      // accept fails when the destructor shuts the socket down, which lets a server that nobody
      // called end its thread.
      if (c < 0) return;
      // The request is read and dropped before the reply goes out, since closing a socket with
      // unread data can reset the connection and lose the reply.
      char buf[4096];
      (void)::recv(c, buf, sizeof buf, 0);
      (void)::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  // The shutdown wakes a thread still waiting in accept, so the join can return. The descriptor is
  // closed only after that, so the thread can't be left using a number the system has given to
  // something else.
  ~RawServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int Port() const { return port_; }

 private:
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HttpClientTest, AReplyCutShortIsIncompleteAndNoServerIsUnreachable) {
  CurlHttpClient client;
  // Promises 100 bytes, sends 5 and closes, so the status line alone would look like a success.
  RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  auto partial = client.Send(Req("http://127.0.0.1:" + std::to_string(cut.Port()) + "/"));
  PollUntilDone(client, *partial);
  EXPECT_EQ(partial->Response().outcome, HttpOutcome::Incomplete);

  // To get a port with no listener, a server is given one by the system and then closed; the next
  // connection to it is refused.
  int freePort = 0;
  {
    RawServer closed("");
    freePort = closed.Port();
    // connect once so its accept thread ends, then the port is free again
    auto ex = client.Send(Req("http://127.0.0.1:" + std::to_string(freePort) + "/"));
    PollUntilDone(client, *ex);
  }
  auto none = client.Send(Req("http://127.0.0.1:" + std::to_string(freePort) + "/"));
  PollUntilDone(client, *none);
  EXPECT_EQ(none->Response().outcome, HttpOutcome::Unreachable);
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreFetched) {
  CurlHttpClient client;
  // curl can read local files by itself, so the client has to turn this scheme down; the empty
  // body shows that nothing was read.
  auto ex = client.Send(Req("file:///etc/passwd"));
  PollUntilDone(client, *ex);
  EXPECT_EQ(ex->Response().outcome, HttpOutcome::Unreachable);
  EXPECT_TRUE(ex->Response().body.empty());
}

}  // namespace
}  // namespace t2::engine
