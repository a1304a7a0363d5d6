#pragma once
// The dedicated server process: command line, configuration checks, log set-up, stat
// tables, signals, and the endpoint's Init / Run / Close. apps/game_server only calls Main.

#include <optional>
#include <string>
#include <vector>

class ServerMain {
 public:
  struct Args {
    std::string configPath;
    std::string listenAddress = "0.0.0.0";
  };

  // "--config FILE [--listen ADDRESS]"; nothing, with `error` set, for anything else.
  static std::optional<Args> ParseArgs(const std::vector<std::string>& args, std::string& error);
  // The first reason the loaded configuration cannot run, or nothing.
  static std::optional<std::string> CheckConfig();
  // The whole process; its exit status.
  static int Main(int argc, char** argv);
};
