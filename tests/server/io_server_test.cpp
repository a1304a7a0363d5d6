/*
 * Drives an IoServer over loopback sockets and checks what raw clients receive, what the log says
 * and how many peers remain. The fixture puts a fake clock and fresh settings in place, and most
 * tests then run Poll and Tick by hand on their own thread. Fake time moves only through Advance,
 * while waiting limits use the steady clock. GetUserApi is a small HTTP server on its own thread
 * that answers player lookups and collects heartbeat posts. Clock, Config, timers and game loop
 * are shared by the whole process, so settings come before the server is made and TearDown clears
 * them after it is gone.
 */
#include "server/io_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/util.h"
#include "data/game_server_api.h"
#include "net/config.h"
#include "net/io_timer.h"
#include "net/messages.h"
#include "net/socket_test_util.h"
#include "server/io_peer.h"
#include "server/server_test_client.h"
#include "server/status_reporter.h"
#include "sim/data/game_impl.h"
#include "sim/data/resource_path.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/mission_builder.h"

namespace {

using ioengine::MESSAGE_TYPE;
using servertest::RawClient;

// get-user answers from one unit per player; replies can be held back until released.
class GetUserApi {
 public:
  GetUserApi() {
    _server.Put("/get-user", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(_mu);
      // Counted before the wait, so a test can see that the request has arrived while its reply is
      // still held.
      ++_calls;
      // The wait gives up the mutex, so Calls and Hold work while a reply is held. After five
      // seconds of real time the reply goes out even if nobody released it.
      _released.wait_for(lock, std::chrono::seconds(5), [this] { return !_hold; });
      PutUserAck ack;
      // The reply carries the user id of the request, or an empty string if the body has none.
      ack.Id = nlohmann::json::parse(req.body).value("UserId", std::string());
      ::Unit unit;
      unit.Uid = zorvo::UID::U_Greyhound;
      unit.Lv = 1;
      ack.Units[unit.Uid] = unit;
      res.set_content(nlohmann::json(ack).dump(), "application/json");
    });
    _server.Post("/server-info", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mu);
      _serverInfo.push_back(req.body);
      res.set_content("{}", "application/json");
    });
    // Bound before the thread starts, so BaseUri has the real port once the constructor returns.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~GetUserApi() {
    // A handler still waiting in a held reply has to be let go first, or the join could last until
    // its five seconds run out.
    Hold(false);
    _server.stop();
    _thread.join();
  }
  std::string BaseUri() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
  void Hold(bool hold) {
    {
      // The flag changes under the mutex that the waiting handler tests it with, so the wake-up
      // cannot be lost. Notifying after the block spares the woken handler a wait for the lock.
      std::lock_guard lock(_mu);
      _hold = hold;
    }
    _released.notify_all();
  }
  int Calls() const {
    std::lock_guard lock(_mu);
    return _calls;
  }
  // Returns a copy, because the HTTP side may append to the list as soon as the lock is released.
  std::vector<std::string> ServerInfo() const {
    std::lock_guard lock(_mu);
    return _serverInfo;
  }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  // Guards _hold, _calls and _serverInfo, which HTTP handlers and the test thread share.
  mutable std::mutex _mu;
  std::condition_variable _released;
  bool _hold = false;
  int _calls = 0;
  std::vector<std::string> _serverInfo;
};

class IoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback reads a member of this fixture, so it must be replaced before the fixture is
    // destroyed; TearDown does that.
    Util::SetClock([this] { return _now.load(); });
    // The shipped maps, whatever root an earlier test of this process chose.
    Resources::SetRoot({});
    Config::server = {};
    // With port 0 the system picks a free port, which clients then learn from _server->Port().
    Config::server.port = 0;
    Config::server.min_message_size = 1;
    Config::server.max_message_size = 2042;
    Config::server.max_user_count = 8;
    Config::server.enable_cipher = true;
    Config::gameConfigs.clear();
  }
  void TearDown() override {
    // The server goes first, while the clock and the settings it ran with are still in place.
    _server.reset();
    Util::SetClock({});
    Config::server = {};
    Config::gameConfigs.clear();
    // This switch belongs to IoPack, so resetting Config alone would not turn it off for later
    // tests.
    IoPack::EnableCipher(false);
  }

  // Tests finish their changes to Config::server and their AddGame call before they call this.
  void Start() {
    _server = std::make_unique<IoServer>();
    ASSERT_TRUE(_server->Init("127.0.0.1"));
  }
  // One game on the first shipped map, without computer units.
  void AddGame(const std::string& apiUri) {
    GameImpl::LoadTables();
    Config::server.api_uri = apiUri;
    // "g1" is the name that JoinAndStart asks for and that FindGame looks up.
    Config::gameConfigs.emplace_back(std::string("g1"), 1, 1, 4, battle::Json(battle::EmptyMission()));
  }
  // The system completes the connection before the server accepts it, and accepting needs a Poll.
  // The count read after the client is built therefore does not include it yet, and the pump waits
  // for the rise. This also ticks the server, so due timers may run inside it.
  std::unique_ptr<RawClient> Connect() {
    auto client = std::make_unique<RawClient>(_server->Port());
    size_t before = _server->PeerCount();
    Pump([&] { return _server->PeerCount() > before; });
    return client;
  }
  // Polls and ticks the server at the fake time, reading every client, until `done` (3 s).
  bool Pump(const std::function<bool()>& done, std::vector<RawClient*> clients = {}) {
    // Real time, because the fake clock stands still during the loop and would never reach a
    // limit.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
      _server->Poll(5);
      _server->Tick(_now.load());
      // Clients are read after the tick and before the condition, so replies that have already
      // arrived count in the same pass.
      for (RawClient* c : clients) c->Read();
      if (done()) return true;
    }
    return false;
  }
  // Only polls (accepts, reads requests), never ticks, until `done` (3 s).
  bool PollUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
      _server->Poll(5);
      if (done()) return true;
    }
    return false;
  }
  void PumpFor(std::chrono::milliseconds span, std::vector<RawClient*> clients) {
    // The condition only becomes true when the span is over. Spans have to stay below the three
    // seconds after which Pump gives up.
    auto until = std::chrono::steady_clock::now() + span;
    Pump([&] { return std::chrono::steady_clock::now() >= until; }, std::move(clients));
  }
  void Advance(int64_t ms) { _now += ms; }
  // Sends START without waiting for an answer to JOIN; the stream keeps the two in order.
  void JoinAndStart(RawClient& client, const std::string& userId) {
    client.Send(ioengine::JoinRequest(MESSAGE_TYPE::JOIN, 1, "g1"));
    client.Send(ioengine::StartRequest(MESSAGE_TYPE::START, userId, static_cast<uint16_t>(zorvo::UID::U_Greyhound),
                                       1, userId, 1, {0}));
  }

  // Milliseconds. Atomic, so the clock callback may be read on another thread while a test
  // advances it.
  std::atomic<int64_t> _now{1'700'000'000'000};
  std::unique_ptr<IoServer> _server;
  nettest::LogCapture _log;
};

// The third client still connects, since the system completes the handshake, and learns of the
// refusal only by the reset that follows.
TEST_F(IoServerTest, ConnectionBeyondTheUserLimitIsResetAndALaterOneIsKept) {
  Config::server.max_user_count = 2;
  Start();
  auto a = Connect();
  auto b = Connect();
  // Built directly, because Connect would wait for a peer count that does not rise for a refused
  // client.
  RawClient c(_server->Port());
  ASSERT_TRUE(Pump([&] { return c.GetState() == RawClient::State::Reset; }, {&c}));
  EXPECT_TRUE(_log.Contains("immediate close by game full: _peers.Count:2 config.max_user_count:2"));
  EXPECT_EQ(_server->PeerCount(), 2u);

  a->Shutdown();
  ASSERT_TRUE(Pump([&] { return _server->PeerCount() == 1; }));
  auto d = Connect();
  EXPECT_EQ(_server->PeerCount(), 2u);
  // An answered ping shows that the later client is really served and not merely counted.
  d->Send(ioengine::PingMessage(MESSAGE_TYPE::PING, 7));
  ASSERT_TRUE(Pump([&] { return d->Count(MESSAGE_TYPE::PING) == 1; }, {d.get()}));
  EXPECT_EQ(d->GetState(), RawClient::State::Open);
}

// The check runs once more than 5000 ms have passed since the last one. Five steps of 1000 ms
// leave both peers alone; one more millisecond makes 5001, and the silent peer goes while the last
// ping of the other is 1 ms old.
TEST_F(IoServerTest, SilentPeerIsResetAtTheIdleCheckWhileAPingingPeerIsKept) {
  Start();
  auto silent = Connect();
  auto pinging = Connect();
  for (int second = 1; second <= 5; ++second) {
    Advance(1000);
    pinging->Send(ioengine::PingMessage(MESSAGE_TYPE::PING, second));
    // Waiting for each reply makes sure the server has taken in the ping at this fake second
    // before time moves on.
    ASSERT_TRUE(Pump([&] { return pinging->Count(MESSAGE_TYPE::PING) == static_cast<size_t>(second); }, {pinging.get()}));
  }
  // Exactly the time-out since the last check: no check yet.
  EXPECT_EQ(_server->PeerCount(), 2u);
  Advance(1);
  ASSERT_TRUE(Pump([&] { return silent->GetState() == RawClient::State::Reset; }, {silent.get(), pinging.get()}));
  EXPECT_TRUE(_log.Contains("disconnect by idle timeout: PeerKey: "));
  EXPECT_EQ(_server->PeerCount(), 1u);
  EXPECT_EQ(pinging->GetState(), RawClient::State::Open);
}

TEST_F(IoServerTest, PeerAwaitingItsPlayerCheckIsNotResetForIdleness) {
  GetUserApi api;
  AddGame(api.BaseUri());
  Start();
  auto client = Connect();
  // Held before START is sent, so the lookup cannot finish before the idle time has been tried.
  api.Hold(true);
  JoinAndStart(*client, "p1");
  ASSERT_TRUE(Pump([&] { return api.Calls() == 1; }, {client.get()}));

  Advance(6000);
  // Gives the server many passes in which it could reset the peer. The 300 ms are real time and
  // stay well below the five seconds after which the held reply would go out by itself.
  PumpFor(std::chrono::milliseconds(300), {client.get()});
  EXPECT_EQ(client->GetState(), RawClient::State::Open);
  EXPECT_EQ(_server->PeerCount(), 1u);

  api.Hold(false);
  ASSERT_TRUE(Pump([&] { return client->Count(MESSAGE_TYPE::START) == 1; }, {client.get()}));
  // With its unit made, silence counts again.
  Advance(6000);
  ASSERT_TRUE(Pump([&] { return client->GetState() == RawClient::State::Reset; }, {client.get()}));
}

TEST_F(IoServerTest, TwoFramesInOneReadAreBothHandledInOneWaitInOrder) {
  Start();
  auto client = Connect();
  std::vector<uint8_t> bytes = RawClient::FrameOf(ioengine::GameInfoListRequest(MESSAGE_TYPE::GAME_INFO_LIST));
  std::vector<uint8_t> ping = RawClient::FrameOf(ioengine::PingMessage(MESSAGE_TYPE::PING, 42));
  bytes.insert(bytes.end(), ping.begin(), ping.end());
  client->SendBytes(bytes);
  // Lets both frames reach the server's socket, so that the single Poll below finds them together.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The only Poll after sending, with no Tick, so both answers have to come out of this one call.
  _server->Poll(100);
  ASSERT_TRUE(nettest::WaitFor([&] {
    client->Read();
    return client->frames.size() == 2;
  }));
  EXPECT_EQ(client->frames[0].type, MESSAGE_TYPE::GAME_INFO_LIST);
  EXPECT_EQ(client->frames[1].type, MESSAGE_TYPE::PING);
  EXPECT_EQ(client->frames[1].As<ioengine::PingMessage>().timestamp, 42);
}

TEST_F(IoServerTest, FrameSplitOverTwoReadsIsHandledWhenItsLastByteArrives) {
  Start();
  auto client = Connect();
  const std::vector<uint8_t> frame = RawClient::FrameOf(ioengine::PingMessage(MESSAGE_TYPE::PING, 9));
  // The header takes six bytes, the first four being the body length. The cuts fall inside the
  // length, one byte before the header ends, right after the header, and before the very last byte
  // of the frame.
  for (size_t split : {size_t{1}, size_t{5}, size_t{6}, frame.size() - 1}) {
    SCOPED_TRACE(split);
    // All rounds use one connection, so a leftover from an earlier cut would also spoil the next
    // round.
    client->frames.clear();
    client->SendBytes(std::span(frame).first(split));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    _server->Poll(50);
    client->Read();
    EXPECT_TRUE(client->frames.empty());
    client->SendBytes(std::span(frame).subspan(split));
    ASSERT_TRUE(Pump([&] { return client->frames.size() == 1; }, {client.get()}));
    EXPECT_EQ(client->frames[0].As<ioengine::PingMessage>().timestamp, 9);
  }
}

// Every case gets its own bad connection beside one lasting good one, whose ping is answered after
// each reset.
TEST_F(IoServerTest, InvalidFrameResetsOnlyItsPeer) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* log;
  };
  // Lengths are signed and little-endian: 00 10 00 00 is 0x1000, or 4096, above the limit of 2042,
  // and four FF bytes are -1. Those two frames are written by hand.
  const std::vector<Case> cases = {
      {"body below the minimum",
       [] { return RawClient::FrameOf(ioengine::GameInfoListRequest(MESSAGE_TYPE::GAME_INFO_LIST)); },
       "invalid bodySize:1 _bufSize 7"},
      {"body above the maximum",
       [] { return std::vector<uint8_t>{0x00, 0x10, 0x00, 0x00, 0, 0, 1, 2, 3}; },
       "invalid bodySize:4096"},
      {"negative body length",
       [] { return std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 2, 3}; },
       "invalid bodySize:-1"},
      {"wrong checksum",
       [] {
         auto f = RawClient::FrameOf(ioengine::PingMessage(MESSAGE_TYPE::PING, 5));
         // Changes the last header byte and leaves the length intact, so the frame passes the size
         // checks and fails only when it is unpacked.
         f[5] ^= 0x5A;
         return f;
       },
       "GameLoop.ProcessRequest Exception:"},
  };
  // Raised from 1 so that the one-byte body of a GAME_INFO_LIST request falls below it: six header
  // bytes and one body byte give the 7 in the expected log text.
  Config::server.min_message_size = 2;
  Start();
  auto good = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bad = Connect();
    bad->SendBytes(c.bytes());
    ASSERT_TRUE(Pump([&] { return bad->GetState() == RawClient::State::Reset; }, {bad.get()}));
    EXPECT_TRUE(_log.Contains(c.log));
    EXPECT_TRUE(bad->frames.empty());
    good->frames.clear();
    good->Send(ioengine::PingMessage(MESSAGE_TYPE::PING, 1));
    ASSERT_TRUE(Pump([&] { return good->frames.size() == 1; }, {good.get()}));
    EXPECT_EQ(_server->PeerCount(), 1u);
  }
}

TEST_F(IoServerTest, NothingAdvancesWithoutPeersAndWhatFellDueRunsInTheFirstTickAfterAConnect) {
  Start();
  int fired = 0;
  int32_t key = IoTimer::Instance().GetKey();
  IoTimer::Instance().SetTimer(key, 100, [&] { ++fired; });
  // Moves 5000 ms past a timer of 100 ms, with ticks but without a peer.
  for (int i = 0; i < 5; ++i) {
    Advance(1000);
    _server->Poll(1);
    _server->Tick(_now.load());
  }
  EXPECT_EQ(fired, 0);
  // Connect ticks as soon as the peer is accepted, and that is where the overdue callback runs.
  auto client = Connect();
  EXPECT_EQ(fired, 1);
  // The timer list outlives the test and the callback refers to a local variable, so it must not
  // stay registered.
  IoTimer::Instance().Remove(key);
}

TEST_F(IoServerTest, SendFailuresDuringTheSnapshotCloseThePeersAfterTheTick) {
  GetUserApi api;
  AddGame(api.BaseUri());
  Start();
  auto a = Connect();
  auto b = Connect();
  JoinAndStart(*a, "p1");
  JoinAndStart(*b, "p2");
  // A snapshot at both clients proves that both players are in the game, so later ticks have
  // something to send to each.
  ASSERT_TRUE(Pump([&] { return a->Count(MESSAGE_TYPE::GAME) > 0 && b->Count(MESSAGE_TYPE::GAME) > 0; },
                   {a.get(), b.get()}));
  GameLogic* game = GameLoop::Instance().FindGame("g1");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->UserCount(), 2);

  a->Abort();
  b->Abort();
  // Gives the resets time to reach the server's sockets before the first send.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Ticks without reading, so the resets are seen by the snapshot sends, not by a read.
  for (int i = 0; i < 3 && _server->PeerCount() > 0; ++i) {
    Advance(100);
    _server->Tick(_now.load());
  }
  EXPECT_EQ(_server->PeerCount(), 0u);
  // Closing the peers has to take their users out of the game as well, while the game itself
  // stays.
  EXPECT_EQ(game->UserCount(), 0);
  EXPECT_TRUE(_log.Contains("_soc.Send failed"));
}

TEST_F(IoServerTest, AllFramesOfOneTickLeaveInOneSendPerPeerAndArriveWholeInOrder) {
  GetUserApi api;
  AddGame(api.BaseUri());
  Start();
  auto a = Connect();
  JoinAndStart(*a, "p1");
  ASSERT_TRUE(Pump([&] { return a->Count(MESSAGE_TYPE::GAME) > 0; }, {a.get()}));
  // Taken while the first player is the only peer, so front() is certainly that player's.
  TcpSocket& soc = _server->Peers().front()->Soc();
  // A second player's START is answered in a tick: the first player then gets the new player
  // list and the snapshot in that same tick. The second player is accepted without ticks, so no
  // snapshot of a tick before the loop is still on its way to the first player and read as the
  // loop's own (on a loaded machine it arrives a read later).
  auto b = std::make_unique<RawClient>(_server->Port());
  ASSERT_TRUE(PollUntil([&] { return _server->PeerCount() == 2; }));
  JoinAndStart(*b, "p2");
  bool seen = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!seen && std::chrono::steady_clock::now() < until) {
    _server->Poll(5);
    size_t usersBefore = a->Count(MESSAGE_TYPE::USER_EVENT);
    size_t framesBefore = a->frames.size();
    // Read after Poll, so the difference below counts only the sends made by this one Tick.
    uint64_t callsBefore = soc.SendCalls();
    Advance(100);
    _server->Tick(_now.load());
    uint64_t calls = soc.SendCalls() - callsBefore;
    ASSERT_TRUE(nettest::WaitFor([&] {
      a->Read();
      return a->frames.size() > framesBefore;
    }));
    b->Read();
    // No new player list yet, so START was not answered in this tick; even then the snapshot must
    // take exactly one send.
    if (a->Count(MESSAGE_TYPE::USER_EVENT) == usersBefore) {
      EXPECT_EQ(calls, 1u);
      continue;
    }
    seen = true;
    // The two frames left in one send but may be read in parts. The result is not tested, as the
    // exact count is asserted next.
    nettest::WaitFor([&] {
      a->Read();
      return a->frames.size() >= framesBefore + 2;
    });
    ASSERT_EQ(a->frames.size(), framesBefore + 2);
    EXPECT_EQ(a->frames[framesBefore].type, MESSAGE_TYPE::USER_EVENT);
    EXPECT_EQ(a->frames[framesBefore + 1].type, MESSAGE_TYPE::GAME);
    EXPECT_EQ(a->frames[framesBefore].As<ioengine::UserEvent>().users.size(), 2u);
    EXPECT_EQ(calls, 1u);
  }
  EXPECT_TRUE(seen);
}

TEST_F(IoServerTest, StopEndsRunAfterItsPassAndClosesEveryPeer) {
  GetUserApi api;
  AddGame(api.BaseUri());
  Start();
  // Built directly, because Connect would poll the server itself and here Run has to accept the
  // client.
  RawClient client(_server->Port());
  // Run blocks the test thread, so Stop has to come from another one. The delay leaves Run time to
  // accept the client.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    _server->Stop();
  });
  _server->Run();
  stopper.join();
  EXPECT_EQ(_server->PeerCount(), 0u);
  EXPECT_TRUE(GameLoop::Instance().Games().empty());
  // Closed and not Reset: stopping must end the connection in an orderly way.
  ASSERT_TRUE(nettest::WaitFor([&] {
    client.Read();
    return client.GetState() == RawClient::State::Closed;
  }));
}

TEST_F(IoServerTest, HeartbeatPostsAtOnceThenOncePerInterval) {
  GetUserApi api;
  Config::server.enable_status_report = true;
  Config::server.api_uri = api.BaseUri();
  Config::server.host = "203.0.113.5";
  Config::server.port = 7001;
  Config::server.name = "one";
  Config::server.region = "eu";
  // Init is not called, so the host and port above are only values to report. The ticks below have
  // no peers either, and the heartbeat must go out all the same.
  _server = std::make_unique<IoServer>();
  StatusReporter* reporter = _server->Reporter();
  ASSERT_NE(reporter, nullptr);
  auto posts = [&] { return api.ServerInfo().size(); };

  _server->Tick(_now.load());
  ASSERT_TRUE(nettest::WaitFor([&] { return posts() == 1; }));
  // One millisecond short of the interval must post nothing; the Advance(1) further down reaches
  // it exactly and must post.
  Advance(StatusReporter::INTERVAL - 1);
  _server->Tick(_now.load());
  // Gives an unwanted post real time to arrive before the count is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(posts(), 1u);
  Advance(1);
  _server->Tick(_now.load());
  ASSERT_TRUE(nettest::WaitFor([&] { return posts() == 2; }));

  auto body = nlohmann::json::parse(api.ServerInfo()[1]);
  EXPECT_EQ(api.ServerInfo()[1], reporter->Body());
  const auto& info = body["ServerInfo"];
  EXPECT_EQ(info["Type"], 1);
  EXPECT_EQ(info["Version"], 1);
  EXPECT_EQ(info["Host"], "203.0.113.5");
  EXPECT_EQ(info["Port"], 7001);
  EXPECT_EQ(info["Name"], "one");
  EXPECT_EQ(info["Region"], "eu");
}

// The fixture leaves enable_status_report off, and an address alone must not create a reporter.
TEST_F(IoServerTest, NoHeartbeatWhenSwitchedOff) {
  Config::server.api_uri = "http://127.0.0.1:1/";
  _server = std::make_unique<IoServer>();
  EXPECT_EQ(_server->Reporter(), nullptr);
}

}  // namespace
