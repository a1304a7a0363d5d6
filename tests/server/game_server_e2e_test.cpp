// The whole server side as separate processes: the local game API server, the real game
// server with a short game, and two bots that play it to its result.
#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/game_server_api.h"
#include "platform/temp_dir.h"
#include "server/game_server_process.h"
#include "sim/mission_builder.h"
#include "t2_paths.h"

namespace {

namespace fs = std::filesystem;
using t2::test::ChildProcess;
using t2::test::FreePort;
using t2::test::TempDir;

TEST(GameServerEndToEnd, TwoBotsPlayAShortGameToItsResultAndTheServerStopsOnSigterm) {
  const fs::path bin = T2_BINARY_DIR;
  // Declared before the child processes, so it is destroyed after them: they are killed first, and
  // only then is the folder with their logs removed.
  const TempDir tmp;
  const fs::path& dir = tmp.Path();

  std::unique_ptr<ChildProcess> api;
  // The API server picks its own port, and the helper reads it from the server's output. An empty
  // string means it did not come up.
  const std::string apiPort = t2::test::StartLocalApi(api, dir, {"e2e1=U_Greyhound:1:0", "e2e2=U_Greyhound:1:0"});
  ASSERT_FALSE(apiPort.empty()) << api->Output();

  t2::test::GameServerSetup setup;
  setup.port = FreePort();
  ASSERT_GT(setup.port, 0);
  setup.apiUri = "http://127.0.0.1:" + apiPort + "//";
  setup.gameData = battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1));
  std::unique_ptr<ChildProcess> server;
  ASSERT_TRUE(t2::test::StartGameServer(server, dir, setup)) << server->Output();
  // Read only after the start, because StartGameServer may move to another port when the first one
  // is taken.
  const int port = setup.port;

  ChildProcess bots({(bin / "tools/bots/bots").string(), "--port", std::to_string(port), "--count", "2",
                     "--user-prefix", "e2e", "--until-end", "--duration", "30"},
                    dir / "bots.log");
  ASSERT_TRUE(bots.Started());
  // The bots get 60 s to exit, twice their own duration of 30 s, so a timeout here, seen as -1,
  // means they hung.
  EXPECT_EQ(bots.Wait(60), 0) << bots.Output() << server->Output();
  EXPECT_NE(bots.Output().find("bots: done: 2/2 played, 2 results"), std::string::npos) << bots.Output();
  // The game ended by its time limit and reported its result to the API server.
  EXPECT_FALSE(api->WaitFor("POST /game-end 200", 10).empty()) << api->Output();

  httplib::Client http("127.0.0.1", std::stoi(apiPort));
  PutServerInfoListReq listReq;
  auto reply = http.Put("/server-info-list", nlohmann::json(listReq).dump(), "application/json");
  ASSERT_TRUE(reply) << "no reply from the API server";
  auto list = nlohmann::json::parse(reply->body)["ServerInfoList"];
  ASSERT_EQ(list.size(), 1u) << reply->body;
  EXPECT_EQ(list[0]["Port"], port);
  EXPECT_EQ(list[0]["Name"], "e2e");

  server->Signal(SIGTERM);
  // Wait returns -1 for a process ended by a signal, so 0 shows that the server handled SIGTERM
  // and left by itself. The API server is stopped after it, so it is still there while the game
  // server shuts down.
  EXPECT_EQ(server->Wait(20), 0) << server->Output();
  EXPECT_NE(server->Output().find("server stopped"), std::string::npos);
  api->Signal(SIGTERM);
  EXPECT_EQ(api->Wait(20), 0);
}

TEST(GameServerEndToEnd, ServerThatCannotStartSaysWhyAndFails) {
  const fs::path bin = T2_BINARY_DIR;
  const TempDir tmp;
  const fs::path& dir = tmp.Path();
  fs::create_directories(dir / "res");
  // The resources are copied so that one table can be spoiled without touching the source tree.
  fs::copy(fs::path(T2_SOURCE_RESOURCES) / "Data", dir / "res/Data", fs::copy_options::recursive);
  {
    // The enclosing block closes the stream, which puts the bad row on disk before a server reads
    // the table.
    std::ofstream stat(dir / "res/Data/stat.txt", std::ios::app);
    stat << "U_Greyhound,not,a,row\n";
  }
  // This configuration is meant to load, so that the start gets as far as the spoiled table.
  nlohmann::json config = {{"server",
                            {{"port", FreePort()}, {"min_message_size", 1}, {"max_message_size", 2042},
                             {"max_user_count", 8}}},
                           {"log", {{"path", "stdout"}}},
                           {"game", {{"modes", {{{"game_mode", 1}, {"map_id", 1}, {"max_user_count", 4}}}}}}};
  std::ofstream(dir / "server.json") << config.dump();
  // The object is cut off after its first key, so the file exists but does not parse.
  std::ofstream(dir / "broken.json") << "{\"server\": ";

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message;
  };
  const std::string server = (bin / "apps/game-server").string();
  // The cases cover a file that is absent, one that cannot be parsed, no file argument at all, and
  // a readable file with bad tables. The last one points T2_RESOURCES at the copy, and it wins
  // over an inherited value.
  const std::vector<Case> cases = {
      {{server, "--config", (dir / "missing.json").string()}, {}, "cannot read the configuration"},
      {{server, "--config", (dir / "broken.json").string()}, {}, "cannot read the configuration"},
      {{server}, {}, "no configuration file given"},
      {{server, "--config", (dir / "server.json").string()}, {"T2_RESOURCES=" + (dir / "res").string()},
       "stat tables:"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].message);
    ChildProcess p(cases[i].args, dir / ("out" + std::to_string(i) + ".log"), cases[i].env);
    ASSERT_TRUE(p.Started());
    // Exactly 1 is a deliberate failure; a crash or a server that keeps running would give -1.
    EXPECT_EQ(p.Wait(20), 1);
    EXPECT_NE(p.Output().find(cases[i].message), std::string::npos) << p.Output();
  }
}

}  // namespace
