// The local-api executable: serves on the port it is given, pre-registers players from its
// options and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/helper.h"
#include "data/game_server_api.h"
#include "platform/temp_dir.h"
#include "server/game_server_process.h"
#include "t2_paths.h"

extern char** environ;

namespace {

// local-api on the ports it is given, once it has said it serves both. Another program may
// take a probed port before local-api binds it; then local-api ends and new ports are tried.
std::unique_ptr<t2::test::ChildProcess> StartOnGivenPorts(const std::filesystem::path& exe,
                                                          const std::filesystem::path& dir,
                                                          const std::vector<std::string>& extra, int& port,
                                                          int& maintenance) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    port = t2::test::FreePort();
    maintenance = t2::test::FreePort();
    if (port == 0 || maintenance == 0 || port == maintenance) continue;
    std::vector<std::string> args{exe.string(), "--port", std::to_string(port), "--maintenance-port",
                                  std::to_string(maintenance)};
    args.insert(args.end(), extra.begin(), extra.end());
    auto api = std::make_unique<t2::test::ChildProcess>(args, dir / "api.log");
    if (!api->Started()) return nullptr;
    const std::string serving = "listening on http://127\\.0\\.0\\.1:" + std::to_string(port) +
                                "/ maintenance port " + std::to_string(maintenance);
    const std::string said = api->WaitFor("listening on|cannot listen", 20);
    if (said == "listening on" && !api->WaitFor(serving, 1).empty()) return api;
    if (api->Output().find("cannot listen") == std::string::npos) {
      ADD_FAILURE() << "local-api did not come up:\n" << api->Output();
      return nullptr;
    }
  }
  ADD_FAILURE() << "no free ports for local-api";
  return nullptr;
}

TEST(LocalApiMain, ServesTheGivenPortWithPreRegisteredPlayers) {
  const std::filesystem::path exe =
      std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  t2::test::TempDir dir;
  std::vector<std::string> args{"--player", "bot-7=G_Tiger:3:1,U_M1:2"};
  if (const char* store = std::getenv("T2_TEST_API_STORE"); store && std::string(store) == "file")
    args.insert(args.end(), {"--db", (dir.Path() / "players.db").string()});
  int port = 0, maintenance = 0;
  std::unique_ptr<t2::test::ChildProcess> api = StartOnGivenPorts(exe, dir.Path(), args, port, maintenance);
  ASSERT_TRUE(api);

  httplib::Client client("127.0.0.1", port);
  PutUserReq req;
  req.UserId = "bot-7";
  auto reply = client.Put("/get-user", nlohmann::json(req).dump(), "application/json");
  ASSERT_TRUE(reply) << "local-api did not answer";
  EXPECT_EQ(reply->status, 200);
  auto ack = Helper::Parse<PutUserAck>(reply->body);
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Lv, 3);
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Plv, 1);
  EXPECT_EQ(ack.Units.at(zorvo::UID::U_M1).Lv, 2);
  httplib::Client side("127.0.0.1", maintenance);
  auto down = side.Get("/maintenance");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 200);

  api->Signal(SIGTERM);
  EXPECT_EQ(api->Wait(20), 0) << api->Output();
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
