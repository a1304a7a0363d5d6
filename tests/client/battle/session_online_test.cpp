// Online play: the session over TCP against the real game server process, which checks the
// player with the in-process game API server.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle_fixture.h"
#include "net/api.h"
#include "net/messages/game_info_list.h"
#include "net/tcp_socket.h"
#include "t2_paths.h"

extern char** environ;

namespace t2::test {
namespace {

namespace fs = std::filesystem;
using ioengine::MESSAGE_TYPE;

// A child process with its output in a file; killed when it goes.
class Child {
 public:
  Child(const std::vector<std::string>& args, const fs::path& output) : _output(output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Kill(); }
  void Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  bool Started() const { return _pid > 0; }
  std::string Output() const {
    std::ifstream in(_output);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool WaitFor(const std::string& text, int seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  pid_t _pid = -1;
  fs::path _output;
};

int FreePort() {
  TcpSocket probe;
  if (!probe.Listen(0, "127.0.0.1")) return 0;
  return probe.LocalPort();
}

class SessionOnlineTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    dir = data_.Path() / "server";
    fs::create_directories(dir);
  }

  std::unique_ptr<Child> StartServer(int port) {
    nlohmann::json config = {
        {"server",
         {{"name", "online"}, {"region", "local"}, {"host", "127.0.0.1"}, {"port", port}, {"min_message_size", 1},
          {"max_message_size", 2042}, {"max_user_count", 8}, {"api_uri", Api().BaseUrl()},
          {"enable_status_report", false}, {"enable_cipher", true}}},
        {"log", {{"path", "stdout"}, {"level", "info"}}},
        {"game",
         {{"modes",
           {{{"game_mode", 1}, {"map_id", 1}, {"max_user_count", 4}, {"game_data", zorvo::ToJson(QuietMission())}}}}}}};
    std::ofstream(dir / "server.json") << config.dump(2);
    auto child = std::make_unique<Child>(
        std::vector<std::string>{(fs::path(T2_BINARY_DIR) / "apps/game-server").string(), "--config",
                                 (dir / "server.json").string(), "--listen", "127.0.0.1"},
        dir / "server.log");
    EXPECT_TRUE(child->Started());
    EXPECT_TRUE(child->WaitFor("game-server listening on 127.0.0.1:" + std::to_string(port), 20)) << child->Output();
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
    return res.games.empty() ? std::string() : res.games[0].id;
  }

  // Frames paced in real time, since the server runs on the wall clock.
  bool StepInRealTimeUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  void JoinOnline(const std::string& gameId, int port) {
    MatchInfo::InitMulti(zorvo::GAME_MODE::IO, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
    MatchInfo::gameId = gameId;
    IoServerInfo::host = "127.0.0.1";
    IoServerInfo::port = port;
    LoadScene(GameScene::NAME);
  }

  fs::path dir;
};

TEST_F(SessionOnlineTest, OnlinePlayJoinsTheListedGameOverTcpAndAKilledServerEndsItAsDisconnected) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  auto server = StartServer(port);
  const std::string gameId = FirstGameId(port);
  ASSERT_FALSE(gameId.empty());

  JoinOnline(gameId, port);
  EXPECT_EQ(Server(), nullptr) << "no in-process server online";
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->FirstServerTimestamp() != -1; })) << server->Output();
  EXPECT_FALSE(Hud()->LoadingShown());
  EXPECT_GT(Session()->MyId(), 0);
  EXPECT_EQ(RequestsTo("get-user").size(), 1u);
  ASSERT_TRUE(StepInRealTimeUntil([&] { return !Fps()->Value("ping").empty(); }));

  server->Kill();
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->IsDestroyed(); }));
  EXPECT_EQ(Hud()->ErrorMessage(), "Disconnected By Server");
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
  EXPECT_EQ(Logged("ProcessErrorEvent:-9/"), 1u);
}

TEST_F(SessionOnlineTest, AFailedConnectEndsInTheErrorWindowInsteadOfAnEndlessCover) {
  const int port = FreePort();  // nobody listens there
  ASSERT_GT(port, 0);
  JoinOnline("no-game", port);
  ASSERT_TRUE(StepInRealTimeUntil([&] { return Session()->IsDestroyed(); }));
  EXPECT_EQ(Hud()->ErrorMessage(), "Disconnected By Server");
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
}

}  // namespace
}  // namespace t2::test
