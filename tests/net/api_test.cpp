/*
 * Runs API calls against a loopback server on a second thread and checks the error code, the
 * message and the decoded reply. Serve accepts one connection, gathers the request frame and hands
 * the socket to the test's scenario, while the test thread steps the routine until Step returns
 * false. A test that serves again must first join server_, because assigning to a joinable
 * std::thread terminates the program. The time limit tests replace the clock, so their limits pass
 * without real waiting.
 */
#include "net/api.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>
#include <vector>

#include "core/util.h"
#include "net/io_pack.h"
#include "net/messages/game_info_list.h"
#include "net/socket_test_util.h"

namespace {

using ioengine::GameInfo;
using ioengine::GameInfoListRequest;
using ioengine::GameInfoListResponse;
using ioengine::MESSAGE_TYPE;
using nettest::WaitFor;

std::vector<uint8_t> Frame(const IPacket& message) {
  std::vector<uint8_t> buf(4096);
  ByteStream ms(buf);
  ByteWriter writer(ms);
  // Pack returns the length of the frame, and the buffer is cut down to it.
  buf.resize(static_cast<size_t>(IoPack::Pack(buf, ms, writer, message)));
  return buf;
}

GameInfoListResponse Reply() {
  return GameInfoListResponse(MESSAGE_TYPE::GAME_INFO_LIST, true, 1, {GameInfo("g-1", 2, 3, 8, "{}")});
}

// A one-connection server on loopback that runs a scenario against whoever connects.
class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the cipher off, the checksum test can change one body byte and work out the expected
    // sum from the bytes as they stand.
    IoPack::EnableCipher(false);
    listener_ = nettest::Listener();
    ASSERT_NE(listener_, nullptr);
    port_ = listener_->LocalPort();
  }
  void TearDown() override {
    // The server thread uses members of this fixture, so it has to end before they are destroyed.
    if (server_.joinable()) server_.join();
  }
  // Accepts one connection, reads the whole request frame, then runs `answer`.
  void Serve(std::function<void(TcpSocket&)> answer) {
    server_ = std::thread([this, answer = std::move(answer)] {
      auto conn = nettest::AcceptOne(*listener_);
      if (!conn) return;
      std::vector<uint8_t> buf(4096);
      int32_t have = 0;
      // The request may arrive in pieces: each Recv appends at offset `have`, until the header and
      // the body length it announces are both covered.
      WaitFor([&] {
        if (conn->PollRecv()) {
          const int32_t n = conn->Recv(buf, have);
          if (n > 0) have += n;
        }
        const std::optional<int32_t> body =
            IoPack::ReadBodyLength(std::span<const uint8_t>(buf).first(static_cast<size_t>(have)));
        return body && have >= IoPack::HEADER_SIZE + *body;
      });
      // The bytes are stored before the flag is raised, so whoever sees the flag set also finds
      // the request complete.
      request_ = std::vector<uint8_t>(buf.begin(), buf.begin() + have);
      request_seen_ = true;
      answer(*conn);
    });
  }
  // Steps the routine as a frame loop would, until it ends.
  static void Run(API::Routine& routine) {
    WaitFor([&] { return !routine.Step(); });
  }

  std::unique_ptr<TcpSocket> listener_;
  uint16_t port_ = 0;
  std::thread server_;
  std::vector<uint8_t> request_;
  std::atomic<bool> request_seen_{false};
  GameInfoListRequest request_msg_{MESSAGE_TYPE::GAME_INFO_LIST};
};

TEST_F(ApiTest, ExchangeDecodesTheReply) {
  Serve([](TcpSocket& c) { c.Send(Frame(Reply())); });
  API api;
  GameInfoListResponse response;
  auto routine = api.Call("127.0.0.1", port_, request_msg_, response);
  EXPECT_TRUE(routine.Step());
  EXPECT_EQ(api.Error(), API::IN_PROGRESS);
  Run(routine);
  EXPECT_EQ(api.Error(), API::SUCCESS);
  EXPECT_FALSE(api.ErrorMessage().has_value());
  EXPECT_EQ(response, Reply());
  // Joining ends the server thread's use of request_, a plain vector without a lock.
  server_.join();
  ByteStream ms(request_);
  ByteReader reader(ms);
  // IoPack::Unpack deals with the frame first; the message then reads its fields from the same
  // stream.
  IoPack::Unpack(request_, ms);
  GameInfoListRequest sent;
  sent.Unpack(reader);
  EXPECT_EQ(sent, request_msg_);
}

TEST_F(ApiTest, ReplyInThreePiecesIsAssembled) {
  Serve([](TcpSocket& c) {
    const auto f = Frame(Reply());
    // The cuts fall after the 4 length bytes and after the 6-byte header, so neither the header
    // nor the body comes whole in the first piece. The pauses make it likely that the pieces are
    // received separately.
    c.Send(std::span(f).first(4));
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    c.Send(std::span(f).subspan(4, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    c.Send(std::span(f).subspan(6));
  });
  API api;
  GameInfoListResponse response;
  auto routine = api.Call("127.0.0.1", port_, request_msg_, response);
  Run(routine);
  EXPECT_EQ(api.Error(), API::SUCCESS);
  EXPECT_EQ(response, Reply());
}

TEST_F(ApiTest, FailedExchangesEndWithTheirCodeAndMessage) {
  const auto frame = Frame(Reply());
  // Two whole frames back to back: the expected message names the size of both and then the size
  // of one.
  const auto twice = [&] {
    auto two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    return two;
  }();
  auto corrupt = frame;
  // Byte 8 lies in the body, so the checksum that Pack stored in byte 5 no longer matches.
  corrupt[8] ^= 0x11;
  const std::string stored = std::to_string(corrupt[5]);
  uint8_t computed = 0;
  // The checksum is the sum of the body bytes modulo 256, starting behind the 6-byte header.
  for (size_t i = 6; i < corrupt.size(); ++i) computed = static_cast<uint8_t>(computed + corrupt[i]);
  // Builds a bare header with a little-endian length: 2049 becomes 01 08 00 00 and -3 becomes FD
  // FF FF FF, followed by two zero bytes.
  const auto head = [](int32_t n) {
    std::vector<uint8_t> h(6, 0);
    for (int i = 0; i < 4; ++i) h[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
    return h;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> reply;  // sent in one write, then the server closes
    int32_t code;
    std::string message;
  } cases[] = {
      {"two frames", twice, -1,
       "OnRecvComplete Error 3:Invalid Message Size " + std::to_string(twice.size()) + " " + std::to_string(frame.size())},
      {"closed without answer", {}, -1, "OnRecvComplete Error 2:Socket Disconnected"},
      {"checksum", corrupt, -1, stored + "," + std::to_string(computed)},
      {"empty body", head(0), -1, "OnRecvComplete Error 4:Invalid Body Size 0"},
      {"body too long", head(2049), -1, "OnRecvComplete Error 4:Invalid Body Size 2049"},
      {"negative body", head(-3), -1, "OnRecvComplete Error 4:Invalid Body Size -3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> reply = c.reply;
    Serve([reply](TcpSocket& conn) {
      if (!reply.empty()) conn.Send(reply);
      // Holds the connection open for a moment so that the reply can be handled before the close.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    API api;
    GameInfoListResponse response;
    auto routine = api.Call("127.0.0.1", port_, request_msg_, response);
    Run(routine);
    // The next case calls Serve again, which needs server_ to be joined.
    server_.join();
    EXPECT_EQ(api.Error(), c.code);
    EXPECT_EQ(api.ErrorMessage().value_or("<none>"), c.message);
    // A refused reply must leave the object as constructed; for the checksum case the content of
    // the object is left unchecked.
    if (std::string(c.name) != "checksum") {
      EXPECT_EQ(response, GameInfoListResponse{});
    }
  }
}

TEST_F(ApiTest, RefusedConnectionReportsTheRefusal) {
  // With the listener closed nothing accepts on port_, so the connection is refused.
  listener_->Close();
  API api;
  GameInfoListResponse response;
  auto routine = api.Call("127.0.0.1", port_, request_msg_, response);
  Run(routine);
  // 10061 is the Winsock code for a refused connection.
  EXPECT_EQ(api.Error(), 10061);
  EXPECT_EQ(api.ErrorMessage().value_or(""), "OnConnComplete Error:ConnectionRefused");

  // The timed variant names the code instead.
  auto timed = api.Call("127.0.0.1", port_, request_msg_, response, 2000);
  Run(timed);
  EXPECT_EQ(api.Error(), 10061);
  EXPECT_EQ(api.ErrorMessage().value_or(""), "Call Error:ConnectionRefused");
}

TEST_F(ApiTest, AHostNameIsLookedUpOnTheWorkerAndAnEmptyHostEndsAtTheFirstStep) {
  // The server takes a single connection, which the first call uses up; the other two end before
  // they connect.
  Serve([](TcpSocket& c) { c.Send(Frame(Reply())); });
  API api;
  GameInfoListResponse response;
  auto named = api.Call("localhost", port_, request_msg_, response);
  Run(named);
  EXPECT_EQ(api.Error(), API::SUCCESS) << api.ErrorMessage().value_or("");
  EXPECT_EQ(response, Reply());

  // The top-level domain "invalid" is reserved, so the lookup of this name fails.
  auto unknown = api.Call("game.example.invalid", port_, request_msg_, response, 2000);
  Run(unknown);
  EXPECT_EQ(api.Error(), API::UNKNOWN_HOST);
  EXPECT_EQ(api.ErrorMessage().value_or(""), "Call Error:HostNotFound");

  auto empty = api.Call("", port_, request_msg_, response);
  EXPECT_FALSE(empty.Step());
  EXPECT_EQ(api.Error(), API::INVALID_ARGUMENT);
  EXPECT_EQ(api.ErrorMessage().value_or(""), "OnConnComplete Error:InvalidArgument");
}

// A server that accepts and never answers.
class ApiSilentServerTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // Time stands still unless a test moves now_.
    Util::SetClock([this] { return now_.load(); });
    Serve([this](TcpSocket&) { WaitFor([this] { return release_.load(); }); });
  }
  void TearDown() override {
    // The release has to come before the join in the base TearDown, which would otherwise wait for
    // a server still holding its connection.
    release_ = true;
    ApiTest::TearDown();
    // The installed clock captures this fixture, so it is replaced before the fixture goes away.
    Util::SetClock({});
  }
  std::atomic<int64_t> now_{1'000'000};
  std::atomic<bool> release_{false};
};

TEST_F(ApiSilentServerTest, EveryCallHasATimeLimit) {
  const struct {
    int64_t limit;  // 0: the call without its own limit
    int64_t wait;
  } cases[] = {{0, API::DEFAULT_TIMEOUT_MSEC}, {300, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // SetUp started the server for the first case; later cases find it joined and start another.
    if (!server_.joinable()) Serve([this](TcpSocket&) { WaitFor([this] { return release_.load(); }); });
    API api;
    GameInfoListResponse response;
    auto routine = c.limit == 0 ? api.Call("127.0.0.1", port_, request_msg_, response)
                                : api.Call("127.0.0.1", port_, request_msg_, response, c.limit);
    // Real time passes here but the clock does not move, so the call must stay in progress.
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(routine.Step());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The limit itself still counts as in time: with 300 the call goes on at 300 and ends at 301.
    now_ += c.wait;
    EXPECT_TRUE(routine.Step());  // not more than the limit yet
    now_ += 1;
    EXPECT_FALSE(routine.Step());
    EXPECT_EQ(api.Error(), API::TIMED_OUT);
    EXPECT_EQ(api.ErrorMessage().value_or(""), "TimedOut");
    release_ = true;
    server_.join();
    release_ = false;
  }
}

TEST_F(ApiTest, AbandonedCallNeverWritesIntoFreedObjects) {
  for (bool clientGoesToo : {true, false}) {
    SCOPED_TRACE(clientGoesToo ? "routine, client and reply object go" : "routine and reply object go");
    // The flag may still be set from the previous round, which would let the wait below pass too
    // early.
    request_seen_ = false;
    std::atomic<bool> go{false};
    std::atomic<bool> closedByCaller{false};
    // The lambda refers to locals of this round, so the join below must come before they go out of
    // scope.
    Serve([&](TcpSocket& c) {
      WaitFor([&] { return go.load(); });
      // The abandoned worker stops and closes its connection; the reply comes too late.
      std::array<uint8_t, 16> buf{};
      // A readable socket whose Recv gives 0 or less has been closed by the other side; a wait
      // that runs out leaves the flag false.
      closedByCaller = WaitFor([&] { return c.PollRecv(); }) && c.Recv(buf, 0) <= 0;
      c.Send(Frame(Reply()));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    auto api = std::make_unique<API>();
    {
      auto response = std::make_unique<GameInfoListResponse>();
      auto routine = api->Call("127.0.0.1", port_, request_msg_, *response);
      EXPECT_TRUE(routine.Step());
      // Waits until the request has arrived, so that the caller leaves in the middle of the
      // exchange and not before it.
      WaitFor([&] { return request_seen_.load(); });
      // The caller leaves mid-call.
      if (clientGoesToo) api.reset();
    }
    go = true;
    server_.join();
    // Gives a late write into the freed objects time to happen before the checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(closedByCaller);
    // An abandoned call is never completed, not even by the reply that came after it.
    if (api) {
      EXPECT_EQ(api->Error(), API::IN_PROGRESS);
    }
  }
}

}  // namespace
