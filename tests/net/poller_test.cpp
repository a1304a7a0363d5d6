/*
 * Checks how Poller picks and calls handlers when several loopback sockets are ready at once.
 * Tests register sockets with Add, call Wait and compare the names the handlers pushed into calls_
 * with the expected order. Readiness is set up before Wait, so one call has the sockets to report
 * together. Several handlers change the registrations while Wait is still dispatching, which is
 * where the stricter rules apply: a removed socket is skipped, and one added again waits for the
 * next Wait.
 */
#include "net/poller.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

#include "net/socket_test_util.h"

namespace {

using nettest::WaitFor;

class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = nettest::Listener();
    ASSERT_NE(listener_, nullptr);
  }
  // A connected pair whose server end has a byte waiting.
  nettest::Pair Readable() {
    nettest::Pair p = nettest::Connected(*listener_);
    const uint8_t b = 1;
    p.client->Send({&b, 1});
    // Waits for the byte to cross the loopback, so that a following Poller::Wait finds the socket
    // ready at once.
    WaitFor([&] { return p.server->PollRecv(); });
    return p;
  }
  std::unique_ptr<TcpSocket> listener_;
  Poller poller_;
  std::vector<std::string> calls_;
};

TEST_F(PollerTest, ReadyHandlersRunInRegistrationOrder) {
  auto a = Readable();
  auto b = Readable();
  nettest::ConnectResult r;
  TcpSocket waiting;  // a connection left for the listener to accept
  waiting.Connect("127.0.0.1", listener_->LocalPort(), r.Callback());
  ASSERT_TRUE(WaitFor([&] { return r.done.load(); }));
  // Registered as b, listener, a, although a was created first, so the expected order can't come
  // from creation or descriptor numbers.
  poller_.Add(b.server.get(), [&] { calls_.push_back("b"); });
  poller_.Add(listener_.get(), [&] { calls_.push_back("listener"); });
  poller_.Add(a.server.get(), [&] { calls_.push_back("a"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, (std::vector<std::string>{"b", "listener", "a"}));
}

TEST_F(PollerTest, SocketRemovedByAnEarlierHandlerIsSkipped) {
  auto a = Readable();
  auto b = Readable();
  poller_.Add(a.server.get(), [&] {
    calls_.push_back("a");
    poller_.Remove(b.server.get());
  });
  poller_.Add(b.server.get(), [&] { calls_.push_back("b"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"a"});
  // Removing b leaves a's own registration in place.
  EXPECT_EQ(poller_.Count(), 1u);
}

TEST_F(PollerTest, HandlerMayRemoveItselfAndReAddingDoesNotInheritReadiness) {
  auto a = Readable();
  auto b = Readable();
  poller_.Add(a.server.get(), [&] {
    calls_.push_back("a");
    // The handler goes on using its captures after dropping its own registration, so Wait must
    // keep the running callable alive until it returns.
    poller_.Remove(a.server.get());
    poller_.Remove(b.server.get());
    // b was ready when this Wait began, but that readiness belonged to the old registration. The
    // new handler must run only in the second Wait, which still finds b's byte unread.
    poller_.Add(b.server.get(), [&] { calls_.push_back("b-new"); });
  });
  poller_.Add(b.server.get(), [&] { calls_.push_back("b-old"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"a"});
  poller_.Wait(1000);
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b-new"}));
}

TEST_F(PollerTest, RegistersASocketOnceAndWaitsOutTheTimeoutWhenNothingIsReady) {
  auto p = nettest::Connected(*listener_);
  EXPECT_TRUE(poller_.Add(p.server.get(), [&] { calls_.push_back("first"); }));
  // A refused Add leaves the first handler in place, as the last check of this test shows.
  EXPECT_FALSE(poller_.Add(p.server.get(), [&] { calls_.push_back("second"); }));
  poller_.Remove(listener_.get());  // absent: ignored
  poller_.Wait(10);
  EXPECT_TRUE(calls_.empty());
  p.client->Close();
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"first"});  // a peer's close counts as readable
}

// 1023 is the highest descriptor a standard fd_set can hold, so a poller built on select would
// fail here.
TEST_F(PollerTest, DescriptorsAbove1023AreSafe) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < 1200) {
    rlimit raised = lim;
    raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, 1200);
    if (raised.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &raised) != 0) GTEST_SKIP() << "cannot raise the descriptor limit";
  }
  auto p = Readable();
  // The duplicate refers to the same connection, so the byte waiting on p.server makes it readable
  // too.
  const int high = fcntl(p.server->Soc(), F_DUPFD_CLOEXEC, 1100);
  ASSERT_GE(high, 1024);
  TcpSocket adopted(high);
  poller_.Add(&adopted, [&] { calls_.push_back("high"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"high"});
}


// The socket's descriptor moved to the lowest free number from `atLeast` up, the old one closed.
std::unique_ptr<TcpSocket> MovedTo(TcpSocket& soc, int atLeast) {
  const int fd = fcntl(soc.Soc(), F_DUPFD_CLOEXEC, atLeast);
  if (fd < 0) return nullptr;
  soc.Close();
  return std::make_unique<TcpSocket>(fd);
}

TEST_F(PollerTest, AReadySocketRemovedAndClosedByAnEarlierHandlerIsNotCalledNorIsItsSuccessorOnTheSameNumber) {
  auto x = Readable();
  auto a = Readable();
  auto b = Readable();
  // 900 is far above the numbers handed out lowest first to the other sockets, so nothing else
  // should take this one once it is free.
  std::unique_ptr<TcpSocket> old = MovedTo(*a.server, 900);
  ASSERT_NE(old, nullptr);
  const int number = old->Soc();
  std::unique_ptr<TcpSocket> successor;
  poller_.Add(x.server.get(), [&] {
    calls_.push_back("x");
    poller_.Remove(x.server.get());
    poller_.Remove(old.get());
    // Frees the number, so MovedTo below gets exactly it. An event already gathered for the old
    // socket now matches the successor by number alone, and Wait must not deliver it to either
    // handler.
    old.reset();
    successor = MovedTo(*b.server, number);
    ASSERT_NE(successor, nullptr);
    ASSERT_EQ(successor->Soc(), number);
    poller_.Add(successor.get(), [&] { calls_.push_back("successor"); });
  });
  poller_.Add(old.get(), [&] { calls_.push_back("old"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"x"});
  // x has removed itself and old is gone, so the successor, whose byte is still unread, is the one
  // socket left to report.
  poller_.Wait(1000);
  EXPECT_EQ(calls_, (std::vector<std::string>{"x", "successor"}));
  EXPECT_EQ(poller_.Count(), 1u);
}

TEST_F(PollerTest, ASocketRemovedAndAddedAgainUnderTheSameNumberIsReportedToItsNewHandlerOnly) {
  auto p = Readable();
  poller_.Add(p.server.get(), [&] { calls_.push_back("first"); });
  poller_.Remove(p.server.get());
  EXPECT_FALSE(poller_.Contains(p.server.get()));
  poller_.Wait(10);
  EXPECT_TRUE(calls_.empty());
  // The byte has been waiting since before the removal. Adding the socket again must report that
  // existing readiness without new data arriving.
  EXPECT_TRUE(poller_.Add(p.server.get(), [&] { calls_.push_back("second"); }));
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"second"});
}

TEST_F(PollerTest, ASocketLeftUnreadIsReportedAgainOnEveryWait) {
  auto p = Readable();
  poller_.Add(p.server.get(), [&] { calls_.push_back("p"); });
  // No handler reads the byte, so readiness is a lasting state here and not a one-time event.
  for (int i = 0; i < 3; ++i) poller_.Wait(1000);
  EXPECT_EQ(calls_, (std::vector<std::string>{"p", "p", "p"}));
  uint8_t buf[8];
  // Taking the single byte ends the readiness, and the short Wait after it adds no call.
  EXPECT_EQ(p.server->Recv(buf, 0), 1);
  poller_.Wait(10);
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(PollerTest, ManyReadySocketsAreAllCalledInOneWaitInRegistrationOrder) {
  constexpr int kPairs = 200;
  std::vector<nettest::Pair> pairs;
  for (int i = 0; i < kPairs; ++i) {
    pairs.push_back(nettest::Connected(*listener_));
    ASSERT_NE(pairs.back().server, nullptr);
  }
  // Registered in an order unlike both creation and readiness.
  std::vector<int> order;
  // 37 and 200 share no factor, so this visits each index once: 0, 37, 74, 111, 148, 185, 22 and
  // so on.
  for (int i = 0; i < kPairs; ++i) order.push_back((i * 37) % kPairs);
  std::vector<int> called;
  for (int i : order) poller_.Add(pairs[static_cast<size_t>(i)].server.get(), [&called, i] { called.push_back(i); });
  const uint8_t byte = 1;
  // The body sees 199 down to 0, so bytes are sent in reverse order of creation.
  for (int i = kPairs; i-- > 0;) pairs[static_cast<size_t>(i)].client->Send({&byte, 1});
  // Each server end must be readable before the single Wait, or a late one would be missing from
  // the result.
  for (auto& p : pairs) ASSERT_TRUE(WaitFor([&] { return p.server->PollRecv(); }));
  poller_.Wait(1000);
  EXPECT_EQ(called, order);
  EXPECT_EQ(poller_.Count(), static_cast<size_t>(kPairs));
}

}  // namespace
