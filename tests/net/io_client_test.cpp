/*
 * Drives IoClient against a loopback TCP server and against the in-process LocalSocket. Owner
 * supplies the callbacks that Init takes: one hands out the messages to send, one marks the end of
 * a request and one receives opened frames. Sending, delivery and the raising of errors are
 * observed through Update, so the tests call it step by step, repeating it where bytes have to
 * cross a real socket. Both fixtures switch scrambling off, which lets hand-built frames pass as
 * they are.
 */
#include "net/io_client.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "net/io_pack.h"
#include "net/local_socket.h"
#include "net/messages/ping.h"
#include "net/socket_test_util.h"
#include "net/tcp_socket.h"

namespace {

using ioengine::MESSAGE_TYPE;
using ioengine::PingMessage;
using nettest::WaitFor;

std::vector<uint8_t> Frame(const IPacket& message) {
  std::vector<uint8_t> buf(4096);
  ByteStream ms(buf);
  ByteWriter writer(ms);
  // Pack needs the stream to lie over the very buffer it is given. It returns the length of the
  // frame, and the spare part of the 4096 bytes is cut away.
  buf.resize(static_cast<size_t>(IoPack::Pack(buf, ms, writer, message)));
  return buf;
}

std::vector<uint8_t> Ping(int64_t t) { return Frame(PingMessage(MESSAGE_TYPE::PING, t)); }

// A frame with a body of `n` bytes (n may be outside the accepted range), unscrambled.
std::vector<uint8_t> RawFrame(int32_t n) {
  // A negative n still yields the six head bytes, which is all that is needed to announce a bad
  // length.
  std::vector<uint8_t> f(6 + static_cast<size_t>(std::max(n, 0)), 0);
  // Shifting the unsigned value writes the length in little-endian order for negative numbers too:
  // 2049 becomes 01 08 00 00 and -5 becomes FB FF FF FF.
  const auto u = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) f[static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
  if (n > 0) f[6] = static_cast<uint8_t>(MESSAGE_TYPE::PING);
  // The body is the kind byte followed by zeros, so its byte sum equals the kind itself.
  f[5] = n > 0 ? static_cast<uint8_t>(MESSAGE_TYPE::PING) : 0;
  return f;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The owner's side of a client: what it sends, what it received.
struct Owner {
  // Holds plain pointers: the messages belong to the test and must live until the step that sends
  // them is over.
  std::vector<IPacket*> outbox;
  std::vector<int64_t> pings;       // timestamps of received pings
  std::vector<MESSAGE_TYPE> kinds;  // every received kind
  int request_ends = 0;

  void Init(IoClient& client, const std::string& host, int32_t port) {
    // The callbacks capture this, so an Owner must stay at its address for as long as the client
    // may still call them.
    client.Init(
        host, port, [this] { return std::span<IPacket* const>(outbox); },
        [this] {
          ++request_ends;
          // Emptying the outbox here keeps the next step from sending the same messages again.
          outbox.clear();
        },
        [this](std::span<const uint8_t> buf, ByteReader& reader) {
          const MESSAGE_TYPE kind = IoPack::GetMessageType(buf);
          kinds.push_back(kind);
          // A ping body takes 9 bytes, the kind and an 8-byte timestamp. Shorter ones are noted by
          // kind only, as unpacking them would run past the end of the frame.
          if (kind == MESSAGE_TYPE::PING && reader.Stream().Remaining() >= 9) {
            PingMessage p;
            p.Unpack(reader);
            pings.push_back(p.timestamp);
          }
        });
  }
};

class IoClientTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IoPack::EnableCipher(false);
    listener_ = nettest::Listener();
    ASSERT_NE(listener_, nullptr);
    owner_.Init(client_, "127.0.0.1", listener_->LocalPort());
    // The connection can complete before the server accepts it, because the system finishes the
    // handshake for a listening socket. Waiting first is therefore no deadlock.
    ASSERT_TRUE(WaitFor([&] { return client_.Connected(); }));
    server_ = nettest::AcceptOne(*listener_);
    ASSERT_NE(server_, nullptr);
  }
  std::unique_ptr<TcpSocket> listener_;
  std::unique_ptr<TcpSocket> server_;
  IoClient client_;
  Owner owner_;
};

// Without access to the client's descriptor, steps are simply repeated until the data shows.
void StepUntil(IoClient& client, const std::function<bool()>& done) {
  // The outcome of the wait is not passed on, so callers assert on the received data afterwards.
  WaitFor([&] {
    client.Update();
    return done();
  });
}

TEST_F(IoClientTcpTest, TwoFramesInOneReadAreDeliveredInOneStepInOrder) {
  // One ping frame is 6 bytes of head, 1 of kind and 8 of timestamp, 15 in all.
  ASSERT_EQ(server_->Send(Concat({Ping(1), Ping(2)})), 2 * 15);
  // Stepping stops right after the step that delivers the first ping. Finding both pings then
  // means that the same step delivered the second one.
  StepUntil(client_, [&] { return !owner_.pings.empty(); });
  EXPECT_EQ(owner_.pings, (std::vector<int64_t>{1, 2}));
}

TEST_F(IoClientTcpTest, FrameSplitOverTwoReadsIsDeliveredWithTheSecond) {
  const auto f = Ping(77);
  server_->Send(std::span(f).first(9));  // head and part of the body
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The first 9 bytes hold the head and 3 of the 9 body bytes. Repeated steps must neither deliver
  // the partial frame nor lose it.
  for (int i = 0; i < 3; ++i) client_.Update();
  EXPECT_TRUE(owner_.pings.empty());
  server_->Send(std::span(f).subspan(9));
  StepUntil(client_, [&] { return !owner_.pings.empty(); });
  EXPECT_EQ(owner_.pings, std::vector<int64_t>{77});
}

TEST_F(IoClientTcpTest, SixBytesAfterAFrameWaitForTheRest) {
  const auto second = Ping(2);
  // Cuts the second frame exactly behind its head: its length is already known while no byte of
  // its body has arrived.
  server_->Send(Concat({Ping(1), std::vector<uint8_t>(second.begin(), second.begin() + 6)}));
  StepUntil(client_, [&] { return !owner_.pings.empty(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  client_.Update();
  EXPECT_EQ(owner_.pings, std::vector<int64_t>{1});
  server_->Send(std::span(second).subspan(6));
  StepUntil(client_, [&] { return owner_.pings.size() == 2; });
  EXPECT_EQ(owner_.pings, (std::vector<int64_t>{1, 2}));
}

TEST_F(IoClientTcpTest, BodyLengthOutsideTheAcceptedRangeClosesTheConnection) {
  // The values lie just below, just above and far below the accepted lengths of 1 to 2048.
  for (const int32_t n : {0, 2049, -5}) {
    SCOPED_TRACE(n);
    IoClient client;
    Owner owner;
    owner.Init(client, "127.0.0.1", listener_->LocalPort());
    ASSERT_TRUE(WaitFor([&] { return client.Connected(); }));
    // The fixture's own connection was already accepted in SetUp, so the one waiting here belongs
    // to the new client.
    auto server = nettest::AcceptOne(*listener_);
    const auto f = RawFrame(n);
    // Sends the head alone. The client has to refuse the length without waiting for a body, and
    // the 6 in the expected text is this byte count.
    server->Send(std::span(f).first(6));
    std::string what;
    WaitFor([&] {
      try {
        client.Update();
      } catch (const IoClientError& e) {
        what = e.what();
        return true;
      }
      return false;
    });
    EXPECT_EQ(what, "invalid bodySize:" + std::to_string(n) + "/_bufReaderSize:6");
    EXPECT_FALSE(client.HasSocket());
    EXPECT_NO_THROW(client.Update());  // closed for good
  }
}

TEST_F(IoClientTcpTest, LargestBodyIsAccepted) {
  // The frame measures 6 + 2048 = 2054 bytes and may arrive in several reads, hence the repeated
  // steps below.
  auto f = RawFrame(2048);
  f[5] = static_cast<uint8_t>(MESSAGE_TYPE::PING);  // checksum of the body: the kind byte only
  server_->Send(f);
  StepUntil(client_, [&] { return !owner_.kinds.empty(); });
  EXPECT_EQ(owner_.kinds, std::vector<MESSAGE_TYPE>{MESSAGE_TYPE::PING});
}

TEST_F(IoClientTcpTest, ChecksumMismatchIsRaisedWithoutClosing) {
  auto f = Ping(5);
  // Flips one bit of the timestamp, which moves the byte sum by 64 and so cannot go unnoticed. The
  // length stays intact, so the frame boundaries are still known.
  f[10] ^= 0x40;
  server_->Send(f);
  bool raised = false;
  WaitFor([&] {
    try {
      client_.Update();
    } catch (const InvalidDataError&) {
      raised = true;
    }
    return raised;
  });
  EXPECT_TRUE(raised);
  EXPECT_TRUE(client_.HasSocket());
}

TEST_F(IoClientTcpTest, ServerCloseRaisesDisconnected) {
  server_->Close();
  std::string what;
  // The loop ends on the first error text; steps taken before the close becomes visible simply
  // return.
  WaitFor([&] {
    try {
      client_.Update();
    } catch (const IoClientError& e) {
      what = e.what();
    }
    return !what.empty();
  });
  EXPECT_EQ(what, "disconnected by server");
  EXPECT_FALSE(client_.HasSocket());
}

TEST_F(IoClientTcpTest, StepSendsTheOwnersMessagesInOrderAndEndsTheRequest) {
  PingMessage a(MESSAGE_TYPE::PING, 10), b(MESSAGE_TYPE::PING, 20);
  owner_.outbox = {&a, &b};
  // A single step must send both messages and then report the end of the request once, not once
  // per message.
  client_.Update();
  EXPECT_EQ(owner_.request_ends, 1);
  EXPECT_TRUE(owner_.outbox.empty());
  const auto want = Concat({Frame(a), Frame(b)});
  std::vector<uint8_t> got;
  std::vector<uint8_t> buf(4096);
  WaitFor([&] {
    if (server_->PollRecv()) {
      const int32_t n = server_->Recv(buf, 0);
      // TCP keeps no message boundaries, so the bytes are gathered until the expected total is
      // reached.
      if (n > 0) got.insert(got.end(), buf.begin(), buf.begin() + n);
    }
    return got.size() >= want.size();
  });
  // Seed bytes differ per frame; compare lengths and the opened bodies.
  ASSERT_EQ(got.size(), want.size());
  // Both frames have the same length, so half of the total is where the second begins.
  for (size_t at : {size_t{0}, want.size() / 2}) {
    std::vector<uint8_t> one(got.begin() + static_cast<std::ptrdiff_t>(at),
                             got.begin() + static_cast<std::ptrdiff_t>(at + want.size() / 2));
    ByteStream ms(one);
    ByteReader reader(ms);
    // Unpack moves the stream behind the head. The reader works on the same stream and therefore
    // starts at the kind byte.
    IoPack::Unpack(one, ms);
    PingMessage p;
    p.Unpack(reader);
    EXPECT_EQ(p.timestamp, at == 0 ? 10 : 20);
  }
}

TEST_F(IoClientTcpTest, EmptyRequestListStillEndsTheRequest) {
  client_.Update();
  client_.Update();
  // The end of a request is reported for every step, even if there was nothing to send.
  EXPECT_EQ(owner_.request_ends, 2);
}

TEST_F(IoClientTcpTest, StepAfterDestroyDoesNothing) {
  client_.Destroy();
  client_.Destroy();
  EXPECT_NO_THROW(client_.Update());
  EXPECT_EQ(owner_.request_ends, 0);
}

TEST(IoClientConnect, FailedConnectIsLoggedAndRaisedOnceByTheNextStep) {
  auto listener = nettest::Listener();
  const uint16_t port = listener->LocalPort();
  // Closing the listener after noting its port leaves an address at which nobody answers, so the
  // connect fails.
  listener->Close();
  nettest::LogCapture log;
  IoClient client;
  Owner owner;
  owner.Init(client, "127.0.0.1", port);
  ASSERT_TRUE(WaitFor([&] { return client.ConnectFailed(); }));
  // The log line is there before any Update, whereas the exception waits for the first one.
  EXPECT_TRUE(log.Contains("OnConnect error:"));
  try {
    client.Update();
    ADD_FAILURE() << "no failure raised";
  } catch (const IoClientError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("OnConnect error:")) << e.what();
  }
  // The failure has been handed over, so a further step must not raise it again.
  EXPECT_NO_THROW(client.Update());
  EXPECT_EQ(owner.request_ends, 0);
}

TEST(IoClientConnect, StepBeforeInitDoesNothing) {
  IoClient client;
  EXPECT_NO_THROW(client.Update());
}

TEST(IoClientConnect, DestroyingWhileConnectingIsSafe) {
  auto listener = nettest::Listener();
  nettest::LogCapture log;
  // Keeps the server ends open, so that an end of stream seen later can only come from the
  // client's side.
  std::vector<std::unique_ptr<TcpSocket>> accepted;
  // Sized once and never grown: the callbacks point into these elements, and a reallocation would
  // leave them dangling.
  std::vector<Owner> owners(30);
  for (Owner& owner : owners) {
    auto client = std::make_unique<IoClient>();
    owner.Init(*client, "127.0.0.1", listener->LocalPort());
    // Destroys the client right after Init, when its connect may be pending or already done.
    // Thirty rounds give both timings a chance.
    client.reset();
    while (auto conn = listener->Accept()) accepted.push_back(std::move(conn));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  while (auto conn = listener->Accept()) accepted.push_back(std::move(conn));
  // Nothing reaches an owner, no completion is reported, and every connection that got
  // through was closed by its abandoned client rather than left open.
  for (const Owner& owner : owners) {
    EXPECT_EQ(owner.request_ends, 0);
    EXPECT_TRUE(owner.kinds.empty());
  }
  EXPECT_FALSE(log.Contains("OnConnect"));
  std::array<uint8_t, 16> buf{};
  for (auto& conn : accepted) {
    ASSERT_TRUE(WaitFor([&] { return conn->PollRecv(); }));
    // A positive count would mean that an abandoned client had still sent data.
    EXPECT_LE(conn->Recv(buf, 0), 0);
  }
}

class IoClientLocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IoPack::EnableCipher(false);
    // The LocalSocket state is shared by the whole process, so leftovers of an earlier case are
    // cleared before the server end is made.
    LocalSocket::Destroy();
    server_ = std::make_unique<LocalSocket>();
  }
  void TearDown() override { LocalSocket::Destroy(); }
  std::unique_ptr<LocalSocket> server_;
};

TEST_F(IoClientLocalTest, ConnectedOnReturnAndOneServerFramePerStep) {
  IoClient client;
  Owner owner;
  owner.Init(client, "", 0);
  EXPECT_TRUE(client.Connected());
  for (int64_t t : {1, 2, 3}) server_->Send(Ping(t));
  // Three frames are waiting, yet each step takes just one, unlike over TCP, where one step
  // delivers all frames of a read. The fourth step finds nothing.
  client.Update();
  EXPECT_EQ(owner.pings, std::vector<int64_t>{1});
  client.Update();
  client.Update();
  EXPECT_EQ(owner.pings, (std::vector<int64_t>{1, 2, 3}));
  client.Update();
  EXPECT_EQ(owner.pings.size(), 3u);
}

TEST_F(IoClientLocalTest, MessagesReachTheServerEndOneFrameEach) {
  IoClient client;
  Owner owner;
  owner.Init(client, "", 0);
  PingMessage a(MESSAGE_TYPE::PING, 4), b(MESSAGE_TYPE::PING, 5);
  owner.outbox = {&a, &b};
  client.Update();
  std::array<uint8_t, 64> buf{};
  ASSERT_TRUE(server_->PollRecv());
  // Each Recv returns one frame of 15 bytes although the buffer has room for four, so this
  // transport keeps message boundaries.
  EXPECT_EQ(server_->Recv(buf, 0), 15);
  EXPECT_EQ(server_->Recv(buf, 0), 15);
  EXPECT_FALSE(server_->PollRecv());
}

}  // namespace
