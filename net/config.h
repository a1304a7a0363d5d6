// The game server's configuration: static sections filled from one JSON file at start (or in
// memory by the single-player set-up), plus the dotted-path lookups behind them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// One game that the match root creates when it starts.
struct GameConfig {
  GameConfig(std::optional<std::string> gameId, int32_t gameMode, int32_t mapId, int32_t maxUserCount,
             std::optional<std::string> gameData);

  std::optional<std::string> gameId;  // absent: the match root makes a new GUID
  int32_t gameMode = 0;
  int32_t mapId = 0;
  int32_t maxUserCount = 0;
  std::optional<std::string> gameData;  // a mission as JSON text
};

class Config {
 public:
  struct Server {
    std::string name;
    std::string region;
    std::string host;
    int32_t port = 0;
    int32_t min_message_size = 0;
    int32_t max_message_size = 0;
    int32_t max_user_count = 0;
    std::string api_uri;
    bool enable_status_report = false;
    bool enable_cipher = false;
  };
  struct CrashReport {
    std::string endpoint;
    bool debug = false;
    float trace_sample_rate = 0.0f;
  };
  struct Log {
    std::string path;
    std::string level;
    int32_t rotation = 0;  // bytes
    int32_t count = 0;
  };
  struct Game {
    std::string dataDir;
  };

  static Server server;
  static CrashReport crash_report;
  static Log log;
  static Game game;
  static std::vector<GameConfig> gameConfigs;

  // Fills every section from the file; on failure prints "LoadConfig failed:" and the reason to
  // standard output and answers false, keeping what was read before the failure.
  static bool LoadConfig(const std::string& filename);

  // A missing key reads as empty text, 0, false, 0.0 or an empty array.
  static std::string GetString(std::string_view path);
  static int32_t GetInt(std::string_view path);
  static bool GetBool(std::string_view path);
  static float GetFloat(std::string_view path);
  static nlohmann::json GetArray(std::string_view path);
  // A size text such as "10MB", "512k", "64b" or "100" in bytes; throws std::invalid_argument
  // when it is no number and std::out_of_range when it does not fit 32 bits.
  static int32_t GetSize(std::string_view path);

  // The parsed document the lookups walk.
  static const nlohmann::json& Root() { return _root; }

 private:
  static const nlohmann::json* Find(std::string_view path);
  static nlohmann::json _root;
};
