// local-api: the local game API server, for running the whole system on one machine.
//   local-api [--port N] [--maintenance-port N] [--host ADDRESS] [--cert FILE --key FILE]
//             [--tables DIR] [--db FILE | --memory]
//             [--player KEY=UID:LEVEL[:PROMOTION][,UID:LEVEL...]]...
// --db keeps the players in a store file (made when missing); --memory, the default, keeps
// them until the process ends. A pre-registered player already in the store is left alone.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "net/log.h"
#include "tools/local_api/local_api_server.h"

namespace {

void Usage() {
  std::cerr << "usage: local-api [--port N] [--maintenance-port N] [--host ADDRESS]\n"
               "                 [--cert FILE --key FILE] [--tables DIR] [--db FILE | --memory]\n"
               "                 [--player KEY=UID:LEVEL[:PROMOTION][,UID:LEVEL...]]...\n";
}

// stoi stops at the first character it cannot use, so "12x" leaves used at 2 of 3 and is refused,
// though out already holds 12. Empty and out-of-range text throws and also gives false. A sign is
// accepted, which --maintenance-port -1 needs.
bool ParseInt(const std::string& text, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// "KEY=U_Sherman:5:1,G_Tiger:3" -> the key and its units.
bool ParsePlayer(const std::string& text, std::string& key, std::vector<Unit>& units) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = text.substr(0, eq);
  std::string rest = text.substr(eq + 1);
  size_t start = 0;
  // "KEY=" skips the loop and is valid with no units. The <= lets a trailing comma through for one
  // more round, where the empty item has a single part and is refused.
  while (start <= rest.size() && !rest.empty()) {
    size_t comma = rest.find(',', start);
    std::string item =
        rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::vector<std::string> parts;
    size_t from = 0;
    // For "U_Sherman:5:1" the colons are at 9 and 11, so from goes 0, 10, 12, and the push after
    // the loop adds the last part, "1".
    for (size_t colon; (colon = item.find(':', from)) != std::string::npos; from = colon + 1)
      parts.push_back(item.substr(from, colon - from));
    parts.push_back(item.substr(from));
    auto uid = zorvo::ParseEnum<zorvo::UID>(parts[0]);
    Unit unit;
    // The part count is tested before parts[1] is read. A failure can leave earlier units in the
    // list, so the caller must drop it.
    if (!uid || parts.size() < 2 || parts.size() > 3 || !ParseInt(parts[1], unit.Lv) ||
        (parts.size() == 3 && !ParseInt(parts[2], unit.Plv)))
      return false;
    unit.Uid = *uid;
    units.push_back(unit);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

// Exits with 2 for bad arguments, 1 when setup fails, and 0 after a signal or --help. The
// arguments are checked in full before the server is built, so a bad command line never touches
// the store file.
int main(int argc, char** argv) {
  Log::Init(Log::TYPE_CONSOLE, "info");
  LocalApiServer::Options options;
  options.maintenancePort = 0;
  std::vector<std::pair<std::string, std::vector<Unit>>> players;
  bool maintenanceGiven = false;
  bool memory = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i on to the value, so the loop's own step then lands on the next option; a missing
    // value ends the process here.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--port") {
      if (!ParseInt(value(), options.port)) return Usage(), 2;
    } else if (arg == "--maintenance-port") {
      if (!ParseInt(value(), options.maintenancePort)) return Usage(), 2;
      maintenanceGiven = true;
    } else if (arg == "--host") {
      options.host = value();
    } else if (arg == "--cert") {
      options.certFile = value();
    } else if (arg == "--key") {
      options.keyFile = value();
    } else if (arg == "--tables") {
      options.tablesDir = value();
    } else if (arg == "--db") {
      options.storeFile = value();
      // An empty path means memory to the server, so --db "" is refused instead of quietly keeping
      // nothing.
      if (options.storeFile.empty()) return Usage(), 2;
    } else if (arg == "--memory") {
      memory = true;
    } else if (arg == "--player") {
      std::string key;
      std::vector<Unit> units;
      if (!ParsePlayer(value(), key, units)) {
        std::cerr << "local-api: bad --player value\n";
        return 2;
      }
      players.emplace_back(std::move(key), std::move(units));
    } else {
      Usage();
      return arg == "--help" ? 0 : 2;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (options.certFile.empty() != options.keyFile.empty()) {
    std::cerr << "local-api: --cert and --key go together\n";
    return 2;
  }
  if (!maintenanceGiven) options.maintenancePort = 0;
  if (memory && !options.storeFile.empty()) {
    std::cerr << "local-api: --db and --memory exclude each other\n";
    return 2;
  }
  std::set<std::string> keys;
  for (const auto& [key, units] : players) {
    if (!keys.insert(key).second) {
      std::cerr << "local-api: player registered twice\n";
      return 2;
    }
  }

  // Signals are taken by this thread alone, so the serving threads must inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // sigwait needs these signals blocked. One that arrives during start-up stays pending and is
  // taken there, so the server still stops in order.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    LocalApiServer server(options);
    // Players go in before Start, so the first request already finds them.
    for (const auto& [key, units] : players) {
      if (server.State().RegisterPlayer(key, units))
        Log::Info("pre-registered a player with " + std::to_string(units.size()) + " units");
      else
        Log::Info("a pre-registered player is already in the store; left as it is");
    }
    if (!server.Start()) return 1;
    std::cout << "local-api store "
              << (options.storeFile.empty() ? std::string("in memory (nothing is kept)")
                                            : std::filesystem::absolute(options.storeFile).string())
              << std::endl;
    // Printed after Start, since port 0 becomes a real number only then; endl flushes it at once
    // for a reader on a pipe.
    std::cout << "local-api listening on " << server.BaseUrl() << " maintenance port "
              << server.MaintenancePort() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    Log::Info("local api stopping");
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "local-api: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
