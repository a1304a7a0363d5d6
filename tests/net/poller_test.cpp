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
  EXPECT_EQ(poller_.Count(), 1u);
}

TEST_F(PollerTest, HandlerMayRemoveItselfAndReAddingDoesNotInheritReadiness) {
  auto a = Readable();
  auto b = Readable();
  poller_.Add(a.server.get(), [&] {
    calls_.push_back("a");
    poller_.Remove(a.server.get());
    poller_.Remove(b.server.get());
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
  EXPECT_FALSE(poller_.Add(p.server.get(), [&] { calls_.push_back("second"); }));
  poller_.Remove(listener_.get());  // absent: ignored
  poller_.Wait(10);
  EXPECT_TRUE(calls_.empty());
  p.client->Close();
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"first"});  // a peer's close counts as readable
}

TEST_F(PollerTest, DescriptorsAbove1023AreSafe) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < 1200) {
    rlimit raised = lim;
    raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, 1200);
    if (raised.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &raised) != 0) GTEST_SKIP() << "cannot raise the descriptor limit";
  }
  auto p = Readable();
  const int high = fcntl(p.server->Soc(), F_DUPFD_CLOEXEC, 1100);
  ASSERT_GE(high, 1024);
  TcpSocket adopted(high);
  poller_.Add(&adopted, [&] { calls_.push_back("high"); });
  poller_.Wait(1000);
  EXPECT_EQ(calls_, std::vector<std::string>{"high"});
}

}  // namespace
