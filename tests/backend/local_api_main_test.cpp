// The local-api executable: serves on the port it is given, pre-registers players from its
// options and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/helper.h"
#include "data/game_server_api.h"
#include "platform/temp_dir.h"
#include "t2_paths.h"

extern char** environ;

namespace {

// A port that was free a moment ago.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

TEST(LocalApiMain, ServesTheGivenPortWithPreRegisteredPlayers) {
  const std::filesystem::path exe =
      std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  const int port = FreePort(), maintenance = FreePort();
  std::vector<std::string> args{exe.string(),
                                "--port",
                                std::to_string(port),
                                "--maintenance-port",
                                std::to_string(maintenance),
                                "--player",
                                "bot-7=G_Tiger:3:1,U_M1:2"};
  t2::test::TempDir storeDir;
  if (const char* store = std::getenv("T2_TEST_API_STORE"); store && std::string(store) == "file")
    args.insert(args.end(), {"--db", (storeDir.Path() / "players.db").string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  httplib::Client client("127.0.0.1", port);
  PutUserReq req;
  req.UserId = "bot-7";
  std::optional<std::pair<int, std::string>> reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!reply && std::chrono::steady_clock::now() < deadline) {
    if (auto r = client.Put("/get-user", nlohmann::json(req).dump(), "application/json"))
      reply.emplace(r->status, r->body);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(reply) << "local-api did not answer";
  EXPECT_EQ(reply->first, 200);
  auto ack = Helper::Parse<PutUserAck>(reply->second);
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Lv, 3);
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Plv, 1);
  EXPECT_EQ(ack.Units.at(zorvo::UID::U_M1).Lv, 2);
  httplib::Client side("127.0.0.1", maintenance);
  auto down = side.Get("/maintenance");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 200);

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LocalApiMain, RefusesABadPlayerOption) {
  const std::filesystem::path exe =
      std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api";
  for (const char* bad : {"no-units", "=G_Tiger:3", "k=NotAUnit:1", "k=G_Tiger", "k=G_Tiger:x"}) {
    std::vector<std::string> args{exe.string(), "--port", "0", "--player", bad};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
  }
}

}  // namespace
