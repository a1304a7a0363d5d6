/*
 * Exercises TcpSocket over real loopback connections: connecting, sending and receiving, closing,
 * and the log lines left by failures. The fixture opens a fresh listener for each test, and most
 * tests then take a connected pair from it. Since the kernel delivers data and closes in its own
 * time, tests poll with WaitFor or pause before they check. The last two tests fill the kernel's
 * buffers on purpose, so that Send must keep unsent bytes in its own SendBuf.
 */
#include "net/tcp_socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <numeric>
#include <vector>

#include "net/socket_test_util.h"

namespace {

using nettest::WaitFor;

// Bytes count up and wrap after 255, so lost or swapped data shows. Pattern(300, 1) runs 1 to 255,
// then 0 to 44.
std::vector<uint8_t> Pattern(size_t n, uint8_t start) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// Reads everything the socket has until `want` bytes arrived (or the wait runs out).
std::vector<uint8_t> ReadExactly(TcpSocket& s, size_t want) {
  std::vector<uint8_t> got;
  std::vector<uint8_t> buf(65536);
  WaitFor([&] {
    if (s.PollRecv()) {
      const int32_t n = s.Recv(buf, 0);
      // One Recv may bring any part of the data, or more than was asked for, so pieces are
      // appended until the size is reached.
      if (n > 0) got.insert(got.end(), buf.begin(), buf.begin() + n);
    }
    return got.size() >= want;
  });
  return got;
}

// Shrinks the kernel buffers so that a few kilobytes fill them.
void ShrinkBuffers(TcpSocket& sender, TcpSocket& receiver) {
  const int small = 4096;
  setsockopt(sender.Soc(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(receiver.Soc(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
}

// Sends until the kernel stops taking whole frames; returns everything handed to Send.
std::vector<uint8_t> FillUntilPending(TcpSocket& s) {
  std::vector<uint8_t> all;
  // Stops as soon as a frame leaves bytes pending. The bound of 250 rounds, 250,000 bytes, ends
  // the loop if the kernel keeps accepting, and keeps the round number within one byte.
  for (uint8_t round = 0; s.SendBuf().Empty() && round < 250; ++round) {
    const std::vector<uint8_t> frame(1000, round);
    const int32_t n = s.Send(frame);
    EXPECT_GE(n, 0);
    // The whole frame is recorded even if part of it is still pending, because the socket has
    // taken charge of the rest.
    all.insert(all.end(), frame.begin(), frame.end());
  }
  return all;
}

class TcpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = nettest::Listener();
    ASSERT_NE(listener_, nullptr);
  }
  std::unique_ptr<TcpSocket> listener_;
};

TEST_F(TcpSocketTest, ConnectCompletesOnAWorkerThreadWithNoDelayOn) {
  TcpSocket client;
  nettest::ConnectResult r;
  client.Connect("127.0.0.1", listener_->LocalPort(), r.Callback());
  ASSERT_TRUE(WaitFor([&] { return r.done.load(std::memory_order_acquire); }));
  std::lock_guard lock(r.m);
  EXPECT_FALSE(r.error) << r.error.message();
  // The completion must come from another thread, so callbacks can't assume they run on the one
  // that called Connect.
  EXPECT_NE(r.thread, std::this_thread::get_id());
  EXPECT_GE(client.Soc(), 0);
  int nodelay = 0;
  socklen_t len = sizeof nodelay;
  getsockopt(client.Soc(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
  EXPECT_NE(nodelay, 0);
  EXPECT_NE(nettest::AcceptOne(*listener_), nullptr);
}

TEST_F(TcpSocketTest, NamesAreResolved) {
  TcpSocket client;
  nettest::ConnectResult r;
  client.Connect("localhost", listener_->LocalPort(), r.Callback());
  ASSERT_TRUE(WaitFor([&] { return r.done.load(std::memory_order_acquire); }));
  std::lock_guard lock(r.m);
  EXPECT_FALSE(r.error) << r.error.message();
}

TEST_F(TcpSocketTest, RefusedConnectReportsTheErrorAndLeavesNoSocket) {
  // The port has to be read before Close. With the listener gone, nothing answers there and the
  // connect is refused.
  const uint16_t port = listener_->LocalPort();
  listener_->Close();
  TcpSocket client;
  nettest::ConnectResult r;
  client.Connect("127.0.0.1", port, r.Callback());
  ASSERT_TRUE(WaitFor([&] { return r.done.load(std::memory_order_acquire); }));
  std::lock_guard lock(r.m);
  EXPECT_EQ(r.error, std::error_code(ECONNREFUSED, std::system_category()));
  EXPECT_EQ(client.Soc(), -1);
}

TEST_F(TcpSocketTest, BadPortFailsAtOnceOnTheCallingThread) {
  TcpSocket client;
  nettest::ConnectResult r;
  client.Connect("127.0.0.1", 70000, r.Callback());
  // 70000 is above the highest port, 65535. The callback has already run when Connect returns, so
  // no wait is needed.
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.thread, std::this_thread::get_id());
}

// A completion may still run while the destructor waits for it; none may start once the
// destructor has returned.
TEST_F(TcpSocketTest, DestroyingDuringAConnectNeverCallsBack) {
  // Both flags are shared and captured by value, so a callback that came too late would still find
  // them alive and be counted.
  auto called_after = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 40; ++i) {
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    {
      TcpSocket client;
      client.Connect("127.0.0.1", listener_->LocalPort(), [destroyed, called_after](std::error_code) {
        if (destroyed->load()) ++*called_after;
      });
    }
    destroyed->store(true);
    // Takes the connections that got through before the client was destroyed, so they don't pile
    // up in the listen queue over 40 rounds.
    while (listener_->Accept()) {
    }
  }
  // Gives a stray completion time to show itself before the count is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(called_after->load(), 0);
}

TEST_F(TcpSocketTest, BytesFlowBothWays) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  const auto a = Pattern(300, 1);
  EXPECT_EQ(p.client->Send(a), 300);
  EXPECT_EQ(ReadExactly(*p.server, 300), a);
  const auto b = Pattern(20, 50);
  EXPECT_EQ(p.server->Send(b), 20);
  EXPECT_EQ(ReadExactly(*p.client, 20), b);
}

TEST_F(TcpSocketTest, RecvStopsAtTheEndOfTheBuffer) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  p.client->Send(Pattern(100, 0));
  ASSERT_TRUE(WaitFor([&] { return p.server->PollRecv(); }));
  // PollRecv turns true with the first bytes. The pause lets all 100 arrive, so the second Recv
  // can fill the buffer.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::array<uint8_t, 64> buf{};
  // The second argument is the offset to write at: 64 - 60 leaves room for 4 bytes, values 0 to 3.
  // The next Recv continues with value 4.
  EXPECT_EQ(p.server->Recv(buf, 60), 4);
  EXPECT_EQ(buf[60], 0);
  EXPECT_EQ(buf[63], 3);
  EXPECT_EQ(p.server->Recv(buf, 0), 64);
  EXPECT_EQ(buf[0], 4);
}

TEST_F(TcpSocketTest, PeerCloseReadsAsZero) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  p.client->Close();
  ASSERT_TRUE(WaitFor([&] { return p.server->PollRecv(); }));
  std::array<uint8_t, 16> buf{};
  // A close by the peer makes the socket readable and Recv answer 0, which keeps it apart from the
  // -1 of an error.
  EXPECT_EQ(p.server->Recv(buf, 0), 0);
}

TEST_F(TcpSocketTest, DataBeforeThePeersCloseIsReturnedFirst) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  p.client->Send(Pattern(10, 1));
  p.client->Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // data and FIN both arrived
  std::array<uint8_t, 64> buf{};
  ASSERT_TRUE(p.server->PollRecv());
  EXPECT_EQ(p.server->Recv(buf, 0), 10);
  EXPECT_EQ(buf[9], 10);
  // Still readable after the data is gone, because the close itself is waiting to be read.
  EXPECT_TRUE(p.server->PollRecv());
  EXPECT_EQ(p.server->Recv(buf, 0), 0);
}

TEST_F(TcpSocketTest, ResetMakesThePeerSeeAnError) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  nettest::LogCapture log;
  // Unlike Close in the tests above, this makes the peer's Recv fail with ECONNRESET instead of
  // reading 0.
  p.server->Reset();
  EXPECT_EQ(p.server->Soc(), -1);
  ASSERT_TRUE(WaitFor([&] { return p.client->PollRecv(); }));
  std::array<uint8_t, 16> buf{};
  EXPECT_EQ(p.client->Recv(buf, 0), -1);
  EXPECT_TRUE(log.Contains("Socket.Receive SocketException: ECONNRESET"));
}

TEST_F(TcpSocketTest, SendingToAGonePeerFailsWithoutKillingTheProcess) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  p.server->Reset();
  nettest::LogCapture log;
  int32_t n = 0;
  // The first sends may still succeed locally if the reset hasn't been processed yet, so this
  // repeats until one fails. A write to a broken connection raises SIGPIPE by default, which would
  // end the test program.
  WaitFor([&] {
    n = p.client->Send(Pattern(100, 0));
    return n < 0;
  });
  EXPECT_EQ(n, -1);
  // Only the E is matched, since the error may be ECONNRESET or EPIPE depending on when the send
  // happens.
  EXPECT_TRUE(log.Contains("Socket.Send SocketException: E"));
}

TEST_F(TcpSocketTest, ClosedSocketOperationsLogAndFail) {
  // Never connected or listening, so each call must fail by itself and log a line naming the
  // operation.
  TcpSocket s;
  nettest::LogCapture log;
  std::array<uint8_t, 8> buf{};
  EXPECT_EQ(s.Send(buf), -1);
  EXPECT_EQ(s.SendNonblock(buf, 0, 8), -1);
  EXPECT_EQ(s.Recv(buf, 0), -1);
  EXPECT_FALSE(s.PollRecv());
  EXPECT_EQ(s.Accept(), nullptr);
  for (const char* line : {"Socket.Send socket closed", "Socket.SendNonblock socket closed",
                           "Socket.Recv socket closed", "Socket.PollRecv socket closed",
                           "Socket.Accept socket closed"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(TcpSocketTest, AcceptWithNothingWaitingIsSilent) {
  nettest::LogCapture log;
  EXPECT_EQ(listener_->Accept(), nullptr);
  // An empty queue is the normal case for a caller that polls Accept, so it must not fill the log.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TcpSocketTest, PendingBytesGoOutBeforeTheNextFrameInOrder) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  ShrinkBuffers(*p.client, *p.server);
  std::vector<uint8_t> sent = FillUntilPending(*p.client);
  ASSERT_FALSE(p.client->SendBuf().Empty()) << "kernel never filled";
  EXPECT_EQ(p.client->SendBuf().Start(), 0u);

  // Drain the receiver in the background while the pending bytes and a new frame go out.
  std::vector<uint8_t> got;
  std::atomic<bool> stop{false};
  // Without a reader the receive window would stay full and the pending bytes could never leave.
  std::thread reader([&] {
    std::vector<uint8_t> buf(65536);
    while (!stop) {
      if (p.server->PollRecv()) {
        const int32_t n = p.server->Recv(buf, 0);
        if (n > 0) got.insert(got.end(), buf.begin(), buf.begin() + n);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  const auto last = Pattern(100, 200);
  // Sent while older bytes are pending, so it must queue behind them. Going straight to the kernel
  // would put it in the middle of the stream.
  ASSERT_GE(p.client->Send(last), 0);
  sent.insert(sent.end(), last.begin(), last.end());
  // Later sends carry whatever is still pending.
  WaitFor([&] {
    // An empty frame adds nothing to the stream and only pushes out what is pending.
    if (!p.client->SendBuf().Empty()) p.client->Send({});
    return p.client->SendBuf().Empty();
  });
  WaitFor([&] { return got.size() >= sent.size(); });
  stop = true;
  reader.join();
  EXPECT_EQ(got, sent);
}

TEST_F(TcpSocketTest, PendingOverflowFailsTheSendAndKeepsTheStreamIntact) {
  auto p = nettest::Connected(*listener_);
  ASSERT_NE(p.server, nullptr);
  ShrinkBuffers(*p.client, *p.server);
  FillUntilPending(*p.client);
  ASSERT_FALSE(p.client->SendBuf().Empty());
  nettest::LogCapture log;
  int32_t n = 0;
  // The server end never reads, so each frame of 2000 bytes adds to the pending ones until one no
  // longer fits. The loop ends at that first failure.
  for (int i = 0; i < 20 && n >= 0; ++i) n = p.client->Send(std::vector<uint8_t>(2000, 1));
  EXPECT_EQ(n, -1);
  // The refused frame must not push the pending count past the buffer's capacity.
  EXPECT_LE(p.client->SendBuf().Count(), TcpSocket::SEND_BUFFER_SIZE);
  EXPECT_TRUE(log.Contains("OverflowException")) << (log.Lines().empty() ? "" : log.Lines().back());
}

}  // namespace
