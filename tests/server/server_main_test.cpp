/*
 * Checks what happens before the game server runs: reading the command line, judging a loaded
 * configuration, and the exit status of Main when either the file or its content is no use.
 * Configurations are written as JSON to a temporary file and loaded into the global Config, which
 * TearDown clears along with the file.
 */
#include "server/server_main.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/config.h"

namespace {

namespace fs = std::filesystem;

// A runnable configuration with one field replaced by the case.
std::string ConfigText(const std::string& server, const std::string& modes) {
  // Both arguments are pasted in as raw JSON, members for the server object and elements for the
  // modes array, so an empty modes text gives an empty list.
  return R"({"server": {)" + server + R"(}, "log": {"path": "stdout"}, "game": {"modes": [)" + modes + "]}}";
}

// The runnable server settings; a case can append further members after a comma.
const char* const kServer =
    R"("port": 7777, "min_message_size": 1, "max_message_size": 2042, "max_user_count": 8)";
const char* const kGame = R"({"game_mode": 1, "map_id": 1, "max_user_count": 4, "game_data": ""})";

class ServerMainTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Config::server = {};
    Config::gameConfigs.clear();
    // Does nothing when a test never wrote the file.
    fs::remove(_file);
  }
  void Load(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadConfig opens the file.
    std::ofstream(_file) << text;
    ASSERT_TRUE(Config::LoadConfig(_file.string()));
  }
  // The process id keeps test processes running side by side from sharing a file.
  fs::path _file = fs::temp_directory_path() / ("t2-server-main-" + std::to_string(::getpid()) + ".json");
};

TEST_F(ServerMainTest, ConfigurationTheServerCannotRunOnIsNamed) {
  struct Case {
    std::string server;
    std::string modes;
    std::string problem;  // empty: runnable
  };
  // Bad rows leave one field out or push it just past a limit: 70000 is above the highest port
  // 65535, 2043 is one more than the accepted 2042, and a maximum of 99 lies below a minimum of
  // 100. An empty list of modes is still runnable. Problems in a mode are named with its index,
  // counted from 0.
  const std::vector<Case> cases = {
      {kServer, kGame, ""},
      {kServer, "", ""},
      {R"("min_message_size": 1, "max_message_size": 2042, "max_user_count": 8)", kGame, "server.port"},
      {R"("port": 70000, "min_message_size": 1, "max_message_size": 2042, "max_user_count": 8)", kGame,
       "server.port"},
      {R"("port": 7777, "max_message_size": 2042, "max_user_count": 8)", kGame, "server.min_message_size"},
      {R"("port": 7777, "min_message_size": 1, "max_message_size": 2043, "max_user_count": 8)", kGame,
       "server.max_message_size"},
      {R"("port": 7777, "min_message_size": 100, "max_message_size": 99, "max_user_count": 8)", kGame,
       "server.max_message_size"},
      {R"("port": 7777, "min_message_size": 1, "max_message_size": 2042, "max_user_count": 0)", kGame,
       "server.max_user_count"},
      {std::string(kServer) + R"(, "enable_status_report": true)", kGame, "server.api_uri"},
      {kServer, R"({"game_mode": 1, "map_id": 99, "max_user_count": 4})", "game.modes[0].map_id 99: no such map"},
      {kServer, std::string(kGame) + R"(, {"game_mode": 1, "map_id": 1, "max_user_count": 0})",
       "game.modes[1].max_user_count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server + " / " + c.modes);
    Load(ConfigText(c.server, c.modes));
    auto problem = ServerMain::CheckConfig();
    if (c.problem.empty()) {
      EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value());
      // Searched as part of the message, so the wording around the field name may change.
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

TEST_F(ServerMainTest, CommandLineNeedsAConfigurationFile) {
  std::string error;
  auto args = ServerMain::ParseArgs({"--config", "a.json", "--listen", "127.0.0.1"}, error);
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(args->configPath, "a.json");
  EXPECT_EQ(args->listenAddress, "127.0.0.1");
  // Without --listen the server listens on all IPv4 interfaces.
  EXPECT_EQ(ServerMain::ParseArgs({"--config", "a.json"}, error)->listenAddress, "0.0.0.0");

  // Nothing at all, an option without its value, a listen address without a configuration, and a
  // file name without its option.
  const std::vector<std::vector<std::string>> bad = {{}, {"--config"}, {"--listen", "127.0.0.1"}, {"a.json"}};
  for (const auto& argv : bad) {
    // Cleared each time, so the text tested below must come from this call.
    error.clear();
    EXPECT_FALSE(ServerMain::ParseArgs(argv, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ServerMainTest, MissingOrUnrunnableConfigurationEndsWithAFailureStatus) {
  std::string missing = (fs::temp_directory_path() / "t2-no-such-config.json").string();
  std::vector<std::string> argvText = {"game-server", "--config", missing};
  std::vector<char*> argv;
  // The pointers lead into the strings of argvText, which therefore have to stay alive and
  // unchanged during the call to Main.
  for (auto& a : argvText) argv.push_back(a.data());
  EXPECT_NE(ServerMain::Main(static_cast<int>(argv.size()), argv.data()), 0);

  // Valid JSON that lacks max_user_count, so the failure comes from the content and not from a
  // missing file.
  std::ofstream(_file) << ConfigText(R"("port": 7777, "min_message_size": 1, "max_message_size": 2042)", kGame);
  argvText[2] = _file.string();
  // Assigning a new path may move that string's buffer, so the old pointers are dropped and
  // collected again.
  argv.clear();
  for (auto& a : argvText) argv.push_back(a.data());
  EXPECT_NE(ServerMain::Main(static_cast<int>(argv.size()), argv.data()), 0);
}

}  // namespace
