// bots: a protocol load client. Lists the server's games, then plays N bots over TCP and
// prints one summary line per second and a final one.
//   bots --port N [--host ADDRESS] [--count N] [--per-game N] [--duration SECONDS]
//        [--user-prefix TEXT] [--unit UID] [--side N] [--level N] [--promotion N] [--cipher 0|1] [--until-end] [--game-ids ID,ID,...]
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/bots/bot_runner.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = BotRunner::ParseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "bots: " << error << "\n" << BotRunner::USAGE << std::endl;
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  BotRunner runner(*options);
  return runner.Run(g_stop, std::cout);
}
