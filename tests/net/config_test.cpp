/*
 * Checks how JSON text on disk ends up in the sections of Config, and what standard output shows
 * when loading fails. A case hands its text to the fixture's Load, which rewrites one file, loads
 * it and keeps the captured output in out_ for the assertions. The sections belong to Config
 * itself and not to an instance, so their values outlive a case, and a case has to load before it
 * reads them.
 */
#include "net/config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/temp_dir.h"

namespace {

// Writes a configuration file of its own for each case and captures standard output.
class ConfigTest : public ::testing::Test {
 protected:
  bool Load(const std::string& text) {
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before LoadConfig opens it.
    std::ofstream(path_, std::ios::binary) << text;
    ::testing::internal::CaptureStdout();
    const bool ok = Config::LoadConfig(path_.string());
    // Ends the capture on success and on failure alike. GoogleTest allows one stdout capture at a
    // time, so a second Load in the same case depends on this.
    out_ = ::testing::internal::GetCapturedStdout();
    return ok;
  }
  // A folder of this process's own, so that suites running side by side never share a file.
  t2::test::TempDir dir_;
  // Built from dir_, which therefore has to stay declared above it, as members are initialised in
  // order of declaration.
  std::filesystem::path path_ = dir_.Path() / "config.json";
  std::string out_;
};

TEST_F(ConfigTest, ReadsEverySection) {
  ASSERT_TRUE(Load(R"({
    "server": {"name": "eu-1", "region": "eu", "host": "10.0.0.5", "port": 7777,
               "min_message_size": 1, "max_message_size": 2048, "max_user_count": 50,
               "api_uri": "https://api.example.test/", "enable_status_report": true,
               "enable_cipher": true},
    "crash_report": {"endpoint": "https://crash.example.test/1", "debug": true, "trace_sample_rate": 0.25},
    "log": {"path": "/var/log/server.log", "level": "info", "rotation": "10MB", "count": 5},
    "game": {"data_dir": "/data", "modes": []}
  })")) << out_;
  EXPECT_EQ(Config::server.name, "eu-1");
  EXPECT_EQ(Config::server.region, "eu");
  EXPECT_EQ(Config::server.host, "10.0.0.5");
  EXPECT_EQ(Config::server.port, 7777);
  EXPECT_EQ(Config::server.min_message_size, 1);
  EXPECT_EQ(Config::server.max_message_size, 2048);
  EXPECT_EQ(Config::server.max_user_count, 50);
  EXPECT_EQ(Config::server.api_uri, "https://api.example.test/");
  EXPECT_TRUE(Config::server.enable_status_report);
  EXPECT_TRUE(Config::server.enable_cipher);
  EXPECT_EQ(Config::crash_report.endpoint, "https://crash.example.test/1");
  EXPECT_TRUE(Config::crash_report.debug);
  EXPECT_FLOAT_EQ(Config::crash_report.trace_sample_rate, 0.25f);
  EXPECT_EQ(Config::log.path, "/var/log/server.log");
  EXPECT_EQ(Config::log.level, "info");
  // The units are binary: 10 * 1024 * 1024 = 10485760.
  EXPECT_EQ(Config::log.rotation, 10485760);
  EXPECT_EQ(Config::log.count, 5);
  EXPECT_EQ(Config::game.dataDir, "/data");
  EXPECT_TRUE(Config::gameConfigs.empty());
  EXPECT_TRUE(out_.empty());
}

TEST_F(ConfigTest, RotationSizeTexts) {
  // The texts carry their own JSON quotes, so that the bare number 4096 can go through the same
  // table as the quoted sizes. 2047mb is the largest whole number of megabytes that fits an
  // int32_t: 2047 * 1048576 = 2146435072, against a limit of 2147483647.
  const struct {
    const char* rotation;
    int32_t bytes;
  } cases[] = {{R"("10MB")", 10485760}, {R"("512k")", 524288}, {R"("100")", 100}, {R"("64b")", 64},
               {R"("")", 0},          {R"("2kb")", 2048},     {R"("3m")", 3145728}, {"4096", 4096},
               {R"("2047mb")", 2146435072}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(std::string(R"({"log": {"path": "x.log", "rotation": )") + c.rotation + "}}"))
        << c.rotation << out_;
    EXPECT_EQ(Config::log.rotation, c.bytes) << c.rotation;
  }
}

TEST_F(ConfigTest, RotationThatIsNoNumberOrDoesNotFitFailsLoading) {
  // In turn: a unit that is not accepted, a word, a unit without digits, a size one past the
  // int32_t limit (2048 * 1048576 = 2147483648), and a plain number that is too large even without
  // a unit.
  for (const char* rotation : {"1gb", "ten", "mb", "2048mb", "99999999999"}) {
    EXPECT_FALSE(Load(std::string(R"({"log": {"path": "x.log", "rotation": ")") + rotation + "\"}}"))
        << rotation;
    EXPECT_TRUE(out_.starts_with("LoadConfig failed:")) << out_;
  }
}

TEST_F(ConfigTest, StdoutLogKeepsRotationAndCountAtZero) {
  // The rotation 1gb makes loading fail for a log file, so success here shows that the value is
  // not even parsed when the path is stdout.
  ASSERT_TRUE(Load(R"({"log": {"path": "stdout", "level": "debug", "rotation": "1gb", "count": 9}})"));
  EXPECT_EQ(Config::log.rotation, 0);
  EXPECT_EQ(Config::log.count, 0);
}

TEST_F(ConfigTest, ModesBecomeGamesInFileOrderWithoutIds) {
  ASSERT_TRUE(Load(R"({"game": {"modes": [
      {"game_mode": 2, "map_id": 7, "max_user_count": 8, "game_data": "{\"mission\":1}"},
      {"game_mode": 3, "map_id": 1, "max_user_count": 4}]}})"));
  // Stops the case on a wrong size, since the references below index into the list.
  ASSERT_EQ(Config::gameConfigs.size(), 2u);
  const GameConfig& a = Config::gameConfigs[0];
  const GameConfig& b = Config::gameConfigs[1];
  EXPECT_FALSE(a.gameId.has_value());
  EXPECT_FALSE(b.gameId.has_value());
  EXPECT_EQ(a.gameMode, 2);
  EXPECT_EQ(a.mapId, 7);
  EXPECT_EQ(a.maxUserCount, 8);
  EXPECT_EQ(a.gameData, "{\"mission\":1}");
  EXPECT_EQ(b.gameMode, 3);
  // The second mode has no game_data key, which reads as an empty text and not as an error.
  EXPECT_EQ(b.gameData, "");
}

TEST_F(ConfigTest, MissingKeysReadAsEmptyAndLoadingReplacesSections) {
  ASSERT_TRUE(Load(R"({"server": {"port": 1}, "game": {"modes": [{"game_mode": 1}]}})"));
  // The first load left a port and one game behind. An empty object must clear both, so a section
  // absent from the file does not keep its former values.
  ASSERT_TRUE(Load(R"({})"));
  EXPECT_EQ(Config::server.port, 0);
  EXPECT_EQ(Config::server.name, "");
  EXPECT_FALSE(Config::server.enable_cipher);
  EXPECT_FLOAT_EQ(Config::crash_report.trace_sample_rate, 0.0f);
  EXPECT_TRUE(Config::gameConfigs.empty());
}

TEST_F(ConfigTest, WrongKindsConvertInsteadOfFailing) {
  ASSERT_TRUE(Load(R"({"server": {"port": "8080", "max_user_count": "many", "name": 12,
                       "enable_cipher": "true", "min_message_size": 3.9, "max_message_size": 1e20},
                       "game": {"modes": {"not": "a list"}}})"));
  // Text holding a number is parsed, while text that is no number gives 0.
  EXPECT_EQ(Config::server.port, 8080);
  EXPECT_EQ(Config::server.max_user_count, 0);
  EXPECT_EQ(Config::server.name, "12");
  EXPECT_TRUE(Config::server.enable_cipher);
  // Fractions are cut off, not rounded, so 3.9 becomes 3. The 1e20 below is beyond int32_t and
  // gives 0 instead of a clamped value.
  EXPECT_EQ(Config::server.min_message_size, 3);
  EXPECT_EQ(Config::server.max_message_size, 0);
  EXPECT_TRUE(Config::gameConfigs.empty());
}

TEST_F(ConfigTest, BrokenFilesFailWithTheConsoleLine) {
  EXPECT_FALSE(Load("{ not json"));
  EXPECT_TRUE(out_.starts_with("LoadConfig failed:")) << out_;

  ::testing::internal::CaptureStdout();
  // Calls LoadConfig directly, because Load would create the file whose absence is tested here.
  EXPECT_FALSE(Config::LoadConfig((dir_.Path() / "no_such_config.json").string()));
  EXPECT_TRUE(::testing::internal::GetCapturedStdout().starts_with("LoadConfig failed:"));
}

TEST_F(ConfigTest, FailureAfterParsingKeepsWhatWasRead) {
  // Loading is not all or nothing. The server section and the log path are already stored when the
  // rotation is refused, whereas the count of 3 never arrives and reads as 0.
  EXPECT_FALSE(Load(R"({"server": {"port": 99}, "log": {"path": "f", "rotation": "1gb", "count": 3}})"));
  EXPECT_EQ(Config::server.port, 99);
  EXPECT_EQ(Config::log.path, "f");
  EXPECT_EQ(Config::log.count, 0);
}

TEST_F(ConfigTest, LookupsWalkDottedPaths) {
  ASSERT_TRUE(Load(R"({"a": {"b": {"c": 5, "s": "t", "arr": [1, 2]}, "leaf": 1}})"));
  EXPECT_EQ(Config::GetInt("a.b.c"), 5);
  EXPECT_EQ(Config::GetString("a.b.s"), "t");
  EXPECT_EQ(Config::GetArray("a.b.arr").size(), 2u);
  // A path that runs through a number, or through a missing key as on the next line, ends in the
  // default value without an error.
  EXPECT_EQ(Config::GetInt("a.leaf.deeper"), 0);
  EXPECT_EQ(Config::GetInt("a.x.c"), 0);
  EXPECT_TRUE(Config::GetArray("a.b.c").empty());
}

}  // namespace
