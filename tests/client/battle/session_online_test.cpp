// Online play: the session over TCP against the real game server process, which checks the
// player with the in-process game API server.

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "client/lobby/common/runtime_data.h"
#include "net/api.h"
#include "net/messages/game_info_list.h"
#include "server/game_server_process.h"

namespace t2::test {
namespace {

namespace fs = std::filesystem;
using ioengine::MESSAGE_TYPE;

// Runs the battle session against a game server in a child process, so that joining, playing and
// ending go over a real TCP connection. Where a server is needed, a test starts it on a free port,
// asks it for its first game through a separate one-shot client, and loads the battle scene with
// that id, host and port. From there it alternates frames with short sleeps until a condition on
// the session or the HUD holds. The cases cover a server that dies, a game that reaches its time
// limit and a port with no listener.
class SessionOnlineTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    dir = data_.Path() / "server";
    fs::create_directories(dir);
  }

  // The game server with one configured game, checking players with the in-process API server;
  // `port` becomes another free one when it was taken.
  std::unique_ptr<ChildProcess> StartServer(int& port, zorvo::GAME_MODE mode = zorvo::GAME_MODE::IO,
                                            const zorvo::GameMission& mission = QuietMission()) {
    GameServerSetup setup;
    setup.name = "online";
    setup.port = port;
    setup.apiUri = Api().BaseUrl();
    setup.statusReport = false;
    setup.logLevel = "info";
    setup.gameMode = static_cast<int>(mode);
    setup.gameData = zorvo::ToJson(mission);
    std::unique_ptr<ChildProcess> child;
    EXPECT_TRUE(StartGameServer(child, dir, setup)) << child->Output();
    port = setup.port;
    return child;
  }

  // The first listed game, through the lobby's one-shot client.
  std::string FirstGameId(int port) {
    API api;
    ioengine::GameInfoListRequest req(MESSAGE_TYPE::GAME_INFO_LIST);
    ioengine::GameInfoListResponse res;
    API::Routine call = api.Call("127.0.0.1", port, req, res);
    while (call.Step()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(api.Error(), API::SUCCESS);
    // An empty string stands for an empty list, so callers assert on it before they join.
    return res.games.empty() ? std::string() : res.games[0].id;
  }

  // Frames paced in real time, since the server runs on the wall clock.
  bool StepInRealTimeUntil(const std::function<bool()>& done, int seconds = 10) {
    // The deadline uses the steady clock, so a change of the system time can neither cut the wait
    // short nor stretch it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      // A timeout is returned rather than reported here, which lets the caller add the server's
      // output to its own failure message.
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  void JoinOnline(const std::string& gameId, int port, zorvo::GAME_MODE mode = zorvo::GAME_MODE::IO) {
    // InitMulti also switches local mode off, so the scene loaded below brings up no in-process
    // server. The game id and address are filled in before LoadScene, since the session connects
    // with them.
    MatchInfo::InitMulti(mode, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
    MatchInfo::gameId = gameId;
    IoServerInfo::host = "127.0.0.1";
    IoServerInfo::port = port;
    LoadScene(GameScene::NAME);
  }

  fs::path dir;
};

TEST_F(SessionOnlineTest, OnlinePlayJoinsTheListedGameOverTcpAndAKilledServerEndsItAsDisconnected) {
  int port = FreePort();
  ASSERT_GT(port, 0);
  auto server = StartServer(port);
  // The port is read after StartServer, which may have replaced it through its reference
  // parameter.
  const std::string gameId = FirstGameId(port);
  ASSERT_FALSE(gameId.empty());

  JoinOnline(gameId, port);
  EXPECT_EQ(Server(), nullptr) << "no in-process server online";
  // The timestamp is -1 until the first snapshot arrives, so this waits for the whole join and
  // start exchange.
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->FirstServerTimestamp() != -1; })) << server->Output();
  EXPECT_FALSE(Hud()->LoadingShown());
  EXPECT_GT(Session()->MyId(), 0);
  // Exactly one lookup means that the server process reached the in-process API server and did not
  // ask twice for the same player.
  EXPECT_EQ(RequestsTo("get-user").size(), 1u);
  ASSERT_TRUE(StepInRealTimeUntil([&] { return !Fps()->Value("ping").empty(); }));

  server->Kill();
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->IsDestroyed(); }));
  EXPECT_EQ(Hud()->ErrorMessage(), "Disconnected By Server");
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
  EXPECT_EQ(Logged("ProcessErrorEvent:-9/"), 1u);
}

TEST_F(SessionOnlineTest, AMultiplayerGameWithAShortTimeLimitEndsInTheGameEndWindow) {
  int port = FreePort();
  ASSERT_GT(port, 0);
  auto server = StartServer(port, zorvo::GAME_MODE::IO_MULTI, QuietMission(zorvo::GAME_MISSION::KILL_TANK, -1, 3));
  const std::string gameId = FirstGameId(port);
  ASSERT_FALSE(gameId.empty()) << server->Output();

  JoinOnline(gameId, port, zorvo::GAME_MODE::IO_MULTI);
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->FirstServerTimestamp() != -1; })) << server->Output();
  EXPECT_EQ(Server(), nullptr);
  EXPECT_EQ(Hud()->TimeText().substr(0, 2), "0:");
  // The wait is raised from the default 10 s to 15 s because the game has to run out its own time
  // limit first.
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->State() == GameManager::STATE::END; }, 15))
      << server->Output();
  EXPECT_EQ(Hud()->OpenedWindow(), "GameEndWindow");
  EXPECT_EQ(WindowCount("GameEndWindow"), 1);
  EXPECT_EQ(WindowCount("ErrorWindow"), 0);
  EXPECT_EQ(Logged("ProcessErrorEvent"), 0u);
  EXPECT_EQ(RuntimeData::UserStat.id, Session()->MyId());
  // The server removes the ended game a few seconds later; the window stays.
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->IsDestroyed(); }, 10)) << server->Output();
  // The connection also goes away here, but after a regular end that must not count as an error,
  // unlike the killed server in the test above.
  EXPECT_EQ(WindowCount("ErrorWindow"), 0);
  EXPECT_EQ(Hud()->OpenedWindow(), "GameEndWindow");
}

TEST_F(SessionOnlineTest, AFailedConnectEndsInTheErrorWindowInsteadOfAnEndlessCover) {
  const int port = FreePort();  // nobody listens there
  ASSERT_GT(port, 0);
  JoinOnline("no-game", port);
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->IsDestroyed(); }));
  // A connect that fails is reported with the same text as a connection that drops later.
  EXPECT_EQ(Hud()->ErrorMessage(), "Disconnected By Server");
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
}

}  // namespace
}  // namespace t2::test
