/*
 * Takes the server process from command line to exit status. Each step needs the one before: the
 * arguments name the configuration, the checked configuration sets up the log, and the stat tables
 * are loaded before the endpoint starts its games. A problem on the way ends in Fail, which writes
 * to standard error and gives status 1. SIGINT and SIGTERM only ask the running server to stop,
 * after which Main takes it down in order.
 */
#include "server/server_main.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>

#include "net/config.h"
#include "net/log.h"
#include "server/io_server.h"
#include "server/log_file_sink.h"
#include "sim/data/game_impl.h"
#include "sim/data/map_info.h"
#include "sim/data/stat_table.h"
#include "sim/game_loop.h"

namespace {

constexpr int kMaxBodySize = 2042;  // a whole frame fits the 2048-byte buffers

void OnSignal(int) {
  // Only a flag: the loop thread does the stopping.
  if (IoServer* server = IoServer::Instance()) server->Stop();
}

int Fail(const std::string& text) {
  std::cerr << "game-server: " << text << std::endl;
  return 1;
}

}  // namespace

std::optional<ServerMain::Args> ServerMain::ParseArgs(const std::vector<std::string>& args, std::string& error) {
  Args out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option without a value falls through to the error: "--listen" as the last argument is
    // reported as unexpected. A repeated option overwrites the earlier one.
    if ((arg == "--config" || arg == "--listen") && i + 1 < args.size()) {
      (arg == "--config" ? out.configPath : out.listenAddress) = args[++i];
    } else {
      error = "unexpected argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  if (out.configPath.empty()) {
    error = "no configuration file given (--config FILE)";
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> ServerMain::CheckConfig() {
  const Config::Server& s = Config::server;
  // Port 0 is refused here although IoServer::Init would accept it.
  if (s.port <= 0 || s.port > 65535) return "server.port must be 1..65535, not " + std::to_string(s.port);
  if (s.min_message_size < 1 || s.min_message_size > kMaxBodySize) {
    return "server.min_message_size must be 1.." + std::to_string(kMaxBodySize) + ", not " +
           std::to_string(s.min_message_size);
  }
  // The minimum has been checked by now, so this range is never empty.
  if (s.max_message_size < s.min_message_size || s.max_message_size > kMaxBodySize) {
    return "server.max_message_size must be server.min_message_size.." + std::to_string(kMaxBodySize) + ", not " +
           std::to_string(s.max_message_size);
  }
  if (s.max_user_count < 1) return "server.max_user_count must be at least 1, not " + std::to_string(s.max_user_count);
  if (s.enable_status_report && s.api_uri.empty()) return "server.enable_status_report needs server.api_uri";
  for (size_t i = 0; i < Config::gameConfigs.size(); ++i) {
    const GameConfig& game = Config::gameConfigs[i];
    const std::string name = "game.modes[" + std::to_string(i) + "]";
    if (game.maxUserCount < 1) return name + ".max_user_count must be at least 1";
    if (!GameImpl::LoadHeader(game.mapId)) return name + ".map_id " + std::to_string(game.mapId) + ": no such map";
  }
  return std::nullopt;
}

int ServerMain::Main(int argc, char** argv) {
  std::string error;
  auto args = ParseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!args) return Fail(error + "\nusage: game-server --config FILE [--listen ADDRESS]");
  if (!Config::LoadConfig(args->configPath)) return Fail("cannot read the configuration " + args->configPath);
  if (auto problem = CheckConfig()) return Fail(args->configPath + ": " + *problem);

  auto sink = std::make_shared<LogFileSink>(Config::log.path, Config::log.rotation, Config::log.count);
  if (!sink->Open()) return Fail("cannot open the log file " + Config::log.path);
  Log::Init(Log::TYPE_ENGINE, Config::log.level);
  // The lambda shares ownership of the sink, so it stays alive for as long as the log can call it.
  Log::SetEngineSink([sink](int, std::string_view line) { sink->Write(line); });

  try {
    GameImpl::LoadTables();
  } catch (const std::exception& e) {
    Log::Error(std::string("stat tables: ") + e.what());
    Log::SetEngineSink({});
    return Fail(std::string("stat tables: ") + e.what());
  }

  int status = 0;
  {
    // The block ends the server while the log sink is still set, because its shutdown writes to
    // the log.
    IoServer server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Without this, writing to a connection the client has closed could kill the process instead
    // of failing the send.
    std::signal(SIGPIPE, SIG_IGN);
    if (!server.Init(args->listenAddress)) {
      status = Fail("cannot listen on " + args->listenAddress + ":" + std::to_string(Config::server.port));
    } else if (GameLoop::Instance().Games().size() != Config::gameConfigs.size()) {
      // Init does not report a game that failed to set up, so the counts are compared.
      status = Fail("a configured game could not be set up (see the log)");
    } else {
      std::cout << "game-server listening on " << args->listenAddress << ":" << server.Port() << std::endl;
      server.Run();
      server.Close();
    }
    // Put back before the server is destroyed, so that a late signal cannot reach it through
    // OnSignal.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  Log::SetEngineSink({});
  return status;
}
