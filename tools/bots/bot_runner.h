#pragma once
// Runs a crowd of bots against one game server on one thread: lists the games with the
// one-shot client, spreads the bots over them, steps them every 50 ms and reports.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "net/messages.h"
#include "tools/bots/bot.h"

class BotRunner {
 public:
  static constexpr const char* USAGE =
      "usage: bots --port N [--host ADDRESS] [--count N] [--per-game N] [--duration SECONDS]\n"
      "            [--user-prefix TEXT] [--unit UID] [--side N] [--level N] [--promotion N] [--cipher 0|1] [--until-end]\n"
      "            [--game-ids ID,ID,...]  (instead of asking the server for its game list)";
  static constexpr int64_t STEP_MSEC = 50;

  struct Options {
    std::string host = "127.0.0.1";
    int32_t port = 0;
    int32_t count = 1;
    int32_t perGame = 4;
    int32_t durationSec = 10;
    std::string userPrefix = "bot";
    uint16_t uid = 0;
    uint8_t side = 1;  // DOWN, the side of the default missions' first nation
    uint8_t level = 1;
    int32_t promotion = 0;
    bool cipher = true;
    bool untilEnd = false;
    // Given: the games to play, without asking for the list (which must fit one frame).
    std::vector<std::string> gameIds;
  };

  static std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string& error);

  explicit BotRunner(Options options);
  // The exit status: 0 when every bot played (and, with untilEnd, saw its game's result).
  int Run(const std::atomic<bool>& stop, std::ostream& out);

 private:
  bool ListGames(std::vector<ioengine::GameInfo>& games, std::string& error);
  std::string Summary(int64_t elapsedMs) const;
  // Waits until the timestamp next, meanwhile letting bots with a ping out read its echo.
  void WaitUntil(int64_t next);

  Options _options;
  std::vector<std::unique_ptr<Bot>> _bots;
};
