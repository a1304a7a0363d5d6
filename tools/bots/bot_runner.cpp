/*
 * Sets up a crowd of bots, drives them from one loop and turns what they counted into a report and
 * an exit status. ParseArgs builds the Options that Run works from. Run sets the cipher, takes the
 * game ids from the options or from ListGames, starts the bots and then steps them, with WaitUntil
 * filling the time between steps. The end has two stages: a deadline, a stop or the results lead
 * to one RequestEnd for each bot, and the stepping goes on until each has finished.
 */
#include "tools/bots/bot_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/util.h"
#include "net/api.h"
#include "net/io_pack.h"
#include "net/zorvo/stat_enums.h"

namespace {

// The whole text must be a number: "12x" stops after 2 of 3 characters and fails. Empty or too
// large text makes stoi throw, which also ends as false.
bool ParseInt(const std::string& text, int32_t& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Sorts its own copy and rounds the index down: 4 values at 0.5 give index 1, the lower of the
// middle two. No values give 0.
int64_t Percentile(std::vector<int64_t> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// Microseconds as milliseconds with two decimals.
std::string Millis(int64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(micros) / 1000.0);
  return text;
}

}  // namespace

void BotRunner::WaitUntil(int64_t next) {
  // While pings are out, their bots read in short slices so that each echo is timed as it
  // comes; otherwise the wait is one sleep.
  for (;;) {
    // A step that is already late gets no wait at all, so the loop in Run can catch up.
    int64_t wait = next - Util::GetTimestamp();
    if (wait <= 0) return;
    bool awaiting = false;
    // AwaitEcho runs for each bot even once awaiting is true; only the PingInFlight test is cut
    // short.
    for (auto& bot : _bots) {
      bot->AwaitEcho();
      awaiting = awaiting || bot->PingInFlight();
    }
    if (!awaiting) {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::optional<BotRunner::Options> BotRunner::ParseArgs(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // The default unit is set here; a plain Options has uid 0.
  o.uid = static_cast<uint16_t>(zorvo::UID::U_Greyhound);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--until-end") {
      o.untilEnd = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "missing value after " + arg;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    // The text options are tested first. A value that is no number then stops in the empty branch
    // with ok false, so the numeric options after it can use n as it is.
    int32_t n = 0;
    bool ok = true;
    if (arg == "--host") o.host = value;
    else if (arg == "--game-ids") {
      // Empty pieces are dropped: "a,,b" gives a and b. The min turns "no comma left" into the
      // text's end, so from becomes size + 1 and the loop stops.
      for (size_t from = 0; from <= value.size();) {
        size_t comma = std::min(value.find(',', from), value.size());
        if (comma > from) o.gameIds.push_back(value.substr(from, comma - from));
        from = comma + 1;
      }
      ok = !o.gameIds.empty();
    }
    else if (arg == "--user-prefix") o.userPrefix = value;
    else if (arg == "--unit") {
      auto uid = zorvo::ParseEnum<zorvo::UID>(value);
      ok = uid.has_value();
      if (ok) o.uid = static_cast<uint16_t>(*uid);
    } else if (!(ok = ParseInt(value, n))) {
    } else if (arg == "--port") ok = (o.port = n) > 0 && n <= 65535;
    else if (arg == "--count") ok = (o.count = n) > 0;
    else if (arg == "--per-game") ok = (o.perGame = n) > 0;
    else if (arg == "--duration") ok = (o.durationSec = n) > 0;
    else if (arg == "--level") ok = n >= 1 && n <= 255, o.level = static_cast<uint8_t>(n);
    else if (arg == "--side") ok = n >= 0 && n <= 2, o.side = static_cast<uint8_t>(n);
    else if (arg == "--promotion") ok = (o.promotion = n) >= 0;
    else if (arg == "--cipher") ok = n == 0 || n == 1, o.cipher = n == 1;
    else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    // Some branches store a value even when its check fails, such as a level of 256 cut to 0. It
    // goes no further, because the options are dropped here.
    if (!ok) {
      error = "bad value for " + arg + ": " + value;
      return std::nullopt;
    }
  }
  // A port that was given is at least 1, so 0 can only mean that none was.
  if (o.port == 0) {
    error = "--port is required";
    return std::nullopt;
  }
  return o;
}

BotRunner::BotRunner(Options options) : _options(std::move(options)) {}

bool BotRunner::ListGames(std::vector<ioengine::GameInfo>& games, std::string& error) {
  // The server may still be starting: try for a few seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The time limit is tested between attempts, so there is at least one and a slow call may run
  // past it. Error keeps the message of the last failure. An empty list counts as success; Run
  // deals with it.
  do {
    API api;
    ioengine::GameInfoListRequest req(ioengine::MESSAGE_TYPE::GAME_INFO_LIST);
    ioengine::GameInfoListResponse res;
    auto routine = api.Call(_options.host, _options.port, req, res);
    while (routine.Step()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (api.Error() == API::SUCCESS && res.result) {
      games = res.games;
      return true;
    }
    error = api.ErrorMessage().value_or("no game list");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

int BotRunner::Run(const std::atomic<bool>& stop, std::ostream& out) {
  // Comes before ListGames and the bots, so that the first message already uses the chosen
  // setting.
  IoPack::EnableCipher(_options.cipher);
  std::vector<ioengine::GameInfo> games;
  std::string error;
  for (const std::string& id : _options.gameIds) games.emplace_back(id, 0, 0, 0, "");
  if (games.empty() && !ListGames(games, error)) {
    out << "bots: cannot list the games of " << _options.host << ":" << _options.port << ": " << error << std::endl;
    return 1;
  }
  if (games.empty()) {
    out << "bots: the server runs no games" << std::endl;
    return 1;
  }
  out << "bots: " << games.size() << " games on " << _options.host << ":" << _options.port << std::endl;
  for (int32_t i = 0; i < _options.count; ++i) {
    BotOptions b;
    b.host = _options.host;
    b.port = _options.port;
    // Fills the games in blocks and then starts again: with 10 bots, 4 per game and 2 games, bots
    // 0-3 and 8-9 join the first and 4-7 the second. So perGame is a block size, not a limit.
    b.gameId = games[static_cast<size_t>(i / _options.perGame) % games.size()].id;
    b.userId = _options.userPrefix + std::to_string(i + 1);
    b.uid = _options.uid;
    b.side = _options.side;
    b.level = _options.level;
    b.promotion = _options.promotion;
    b.seed = static_cast<uint32_t>(i + 1);
    _bots.push_back(std::make_unique<Bot>(b));
    _bots.back()->Start();
  }

  const int64_t start = Util::GetTimestamp();
  // Widened before the multiplication, which would overflow 32 bits for very long durations.
  const int64_t deadline = start + int64_t{_options.durationSec} * 1000;
  int64_t nextLine = start + 1000;
  int64_t next = start;
  bool ending = false;
  while (true) {
    int64_t now = Util::GetTimestamp();
    for (auto& bot : _bots) bot->Step(now);
    const bool allResults = std::all_of(_bots.begin(), _bots.end(), [](const auto& b) { return b->GotResult(); });
    // The ending flag makes this happen once, though the conditions stay true in later passes.
    if (!ending && (now >= deadline || stop.load() || (_options.untilEnd && allResults))) {
      ending = true;
      for (auto& bot : _bots) bot->RequestEnd();
    }
    // The only way out of the loop. Bots are still stepped after RequestEnd because they need
    // steps to finish.
    if (std::all_of(_bots.begin(), _bots.end(), [](const auto& b) { return b->Finished(); })) break;
    if (now >= nextLine) {
      out << Summary(now - start) << std::endl;
      nextLine += 1000;
    }
    // Counted from the last due time, not from now, so small delays do not add up.
    next += STEP_MSEC;
    WaitUntil(next);
  }

  int status = 0;
  std::vector<int64_t> rtts;
  uint64_t snapshots = 0;
  int played = 0, results = 0;
  for (const auto& bot : _bots) {
    rtts.insert(rtts.end(), bot->RoundTrips().begin(), bot->RoundTrips().end());
    snapshots += bot->Snapshots();
    // A bot has played once it received a snapshot, whatever its phase is now; one that never did
    // makes the status 1.
    played += bot->Snapshots() > 0 ? 1 : 0;
    results += bot->GotResult() ? 1 : 0;
    if (bot->GetPhase() == Bot::Phase::Failed) {
      out << "bots: " << _options.userPrefix << "... failed: " << bot->Error() << std::endl;
      status = 1;
    }
  }
  if (played != static_cast<int>(_bots.size())) status = 1;
  if (_options.untilEnd && results != static_cast<int>(_bots.size())) status = 1;
  out << "bots: done: " << played << "/" << _bots.size() << " played, " << results << " results, " << snapshots
      << " snapshots, rtt median " << Millis(Percentile(rtts, 0.5)) << " ms, p99 " << Millis(Percentile(rtts, 0.99))
      << " ms"
      << (status == 0 ? "" : " (FAILED)") << std::endl;
  return status;
}

// Units is the highest count of one bot, not a sum over the crowd. The round trip is the median of
// each bot's latest sample, whereas the final line uses all samples.
std::string BotRunner::Summary(int64_t elapsedMs) const {
  int playing = 0;
  uint64_t snapshots = 0;
  size_t units = 0;
  std::vector<int64_t> rtts;
  for (const auto& bot : _bots) {
    playing += bot->GetPhase() == Bot::Phase::Playing ? 1 : 0;
    snapshots += bot->Snapshots();
    units = std::max(units, bot->UnitsSeen());
    if (!bot->RoundTrips().empty()) rtts.push_back(bot->RoundTrips().back());
  }
  return "t=" + std::to_string(elapsedMs / 1000) + "s playing " + std::to_string(playing) + "/" +
         std::to_string(_bots.size()) + " snapshots " + std::to_string(snapshots) + " units " + std::to_string(units) +
         " rtt " + Millis(Percentile(rtts, 0.5)) + " ms";
}
