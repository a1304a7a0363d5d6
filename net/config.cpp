/*
 * Loads a JSON settings file into the static sections and the gameConfigs list. LoadConfig parses
 * the file into _root; the getters then find a node by its dotted path through Find and pass it to
 * a converter such as IntOf or StringOf. Missing or unusable values become empty text, 0 or false,
 * except that malformed sizes throw. LoadConfig turns such exceptions into a printed message and
 * false.
 */
#include "net/config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

Config::Server Config::server;
Config::CrashReport Config::crash_report;
Config::Log Config::log;
Config::Game Config::game;
std::vector<GameConfig> Config::gameConfigs;
// The whole parsed document that the getters search. It is JSON null until a load succeeds in
// parsing, so earlier lookups find nothing.
nlohmann::json Config::_root;

// Descends one object per name: "server.port" finds server in the root, then port in it. Answers
// null when a name is missing or the node to search is not an object, so array elements cannot be
// reached by path. The pointer leads into _root and must not be kept across a LoadConfig.
const nlohmann::json* Config::Find(std::string_view path) {
  const nlohmann::json* node = &_root;
  while (true) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    if (!node->is_object()) return nullptr;
    const auto it = node->find(name);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
  }
}

GameConfig::GameConfig(std::optional<std::string> gameId_, int32_t gameMode_, int32_t mapId_,
                       int32_t maxUserCount_, std::optional<std::string> gameData_)
    : gameId(std::move(gameId_)),
      gameMode(gameMode_),
      mapId(mapId_),
      maxUserCount(maxUserCount_),
      gameData(std::move(gameData_)) {}

namespace {

// The result is a view into the caller's text. The casts matter because isspace is undefined for
// negative char values, which bytes above 127 may be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A whole decimal text as int64; nothing on anything else.
std::optional<int64_t> ParseInteger(std::string_view s) {
  s = Trim(s);
  // from_chars takes a minus sign but no plus sign, so "+12" needs this to parse.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Comparing end with the end of the text refuses trailing characters as in "12x"; ec reports
  // values too large for int64.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Drops the fraction, so 3.9 gives 3. NaN, infinities and values outside int32 give 0, since
// casting them would be undefined.
int32_t ToInt32(double d) {
  if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(d);
}

// An empty file comes back as empty text, which the JSON parser then refuses.
std::string ReadFile(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + filename);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + filename);
  return text.str();
}

// Values that are not strings come back as their JSON text, so the number 512 reads as "512".
// GetSize relies on this to accept a plain number as well as "512kb".
std::string StringOf(const nlohmann::json* v) {
  if (v == nullptr || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

// Gives 0 for whatever does not fit an int32 instead of wrapping or clamping: 3000000000 reads as
// 0, and so does the string "3.5".
int32_t IntOf(const nlohmann::json* v) {
  if (v == nullptr) return 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_integer()) {
    // An unsigned value above the int64 maximum is held at that maximum so that the range test
    // below refuses it. Converted directly, 18446744073709551615 would turn into -1 and pass.
    const int64_t n = v->is_number_unsigned() && v->get<uint64_t>() > std::numeric_limits<int64_t>::max()
                          ? std::numeric_limits<int64_t>::max()
                          : v->get<int64_t>();
    return n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()
               ? 0
               : static_cast<int32_t>(n);
  }
  if (v->is_number_float()) return ToInt32(v->get<double>());
  if (v->is_string()) {
    const auto n = ParseInteger(v->get_ref<const std::string&>());
    return n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max()
               ? static_cast<int32_t>(*n)
               : 0;
  }
  return 0;
}

// Numbers are true unless zero. Among strings only "true" counts, in any case and with spaces
// around it; "1" and "yes" are false.
bool BoolOf(const nlohmann::json* v) {
  if (v == nullptr) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) {
    std::string s(Trim(v->get_ref<const std::string&>()));
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s == "true";
  }
  return false;
}

float FloatOf(const nlohmann::json* v) {
  if (v == nullptr) return 0.0f;
  if (v->is_number()) return static_cast<float>(v->get<double>());
  if (v->is_boolean()) return v->get<bool>() ? 1.0f : 0.0f;
  if (v->is_string()) {
    const std::string_view s = Trim(v->get_ref<const std::string&>());
    float f = 0.0f;
    // As with integers, the whole text has to be a number: "0.5x" gives 0.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    return ec == std::errc() && end == s.data() + s.size() ? f : 0.0f;
  }
  return 0.0f;
}

}  // namespace

std::string Config::GetString(std::string_view path) { return StringOf(Find(path)); }
int32_t Config::GetInt(std::string_view path) { return IntOf(Find(path)); }
bool Config::GetBool(std::string_view path) { return BoolOf(Find(path)); }
float Config::GetFloat(std::string_view path) { return FloatOf(Find(path)); }

// Returns a copy, which stays valid when _root is replaced. Anything but an array gives an empty
// one, so callers can loop without a check.
nlohmann::json Config::GetArray(std::string_view path) {
  const nlohmann::json* v = Find(path);
  return v != nullptr && v->is_array() ? *v : nlohmann::json::array();
}

// Reads a size such as "64kb", in any letter case, as a count of bytes. A missing or empty value
// is 0, but text that is no size throws, which makes LoadConfig fail.
int32_t Config::GetSize(std::string_view path) {
  std::string text = GetString(path);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text.empty()) return 0;
  // The first matching suffix wins, so "kb" and "mb" must stand before "b". Otherwise "64kb" would
  // match "b" and leave "64k", which is not a number.
  static constexpr struct {
    std::string_view suffix;
    int64_t factor;
  } kUnits[] = {{"kb", 1024}, {"mb", 1048576}, {"b", 1}, {"k", 1024}, {"m", 1048576}};
  std::string number = text;
  int64_t factor = 1;
  for (const auto& unit : kUnits) {
    if (!std::string_view(text).ends_with(unit.suffix)) continue;
    factor = unit.factor;
    number.clear();
    // Copies the text without the suffix: "64kb" leaves "64" with factor 1024, so 65536 bytes.
    for (size_t i = 0; i < text.size();) {
      if (std::string_view(text).substr(i).starts_with(unit.suffix)) i += unit.suffix.size();
      else number.push_back(text[i++]);
    }
    break;
  }
  const auto n = ParseInteger(number);
  // Holding the number to int32 keeps its product with the largest factor, 1048576, within 2^51,
  // so the int64 multiplication cannot overflow. "2048mb" passes here but makes 2147483648, one
  // more than int32 holds, and is refused below.
  if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
    throw std::invalid_argument("invalid size \"" + text + "\" at " + std::string(path));
  // Sizes are 32-bit byte counts: refuse one that would wrap rather than keep a wrong value.
  const int64_t bytes = *n * factor;
  if (bytes < std::numeric_limits<int32_t>::min() || bytes > std::numeric_limits<int32_t>::max())
    throw std::out_of_range("size too large \"" + text + "\" at " + std::string(path));
  return static_cast<int32_t>(bytes);
}

// When the file cannot be read or parsed, the sections and _root keep their earlier values, but
// gameConfigs is already empty. A bad log.rotation throws later, when the server and crash_report
// sections are filled and game is still at its defaults.
bool Config::LoadConfig(const std::string& filename) {
  try {
    gameConfigs = {};
    _root = nlohmann::json::parse(ReadFile(filename));

    // Resetting the sections keeps values of an earlier load out of fields that are not assigned
    // below, such as log.rotation when the path is "stdout".
    server = Server{};
    crash_report = CrashReport{};
    log = Log{};
    game = Game{};

    server.name = GetString("server.name");
    server.region = GetString("server.region");
    server.host = GetString("server.host");
    server.port = GetInt("server.port");
    server.min_message_size = GetInt("server.min_message_size");
    server.max_message_size = GetInt("server.max_message_size");
    server.max_user_count = GetInt("server.max_user_count");
    server.api_uri = GetString("server.api_uri");
    server.enable_status_report = GetBool("server.enable_status_report");
    server.enable_cipher = GetBool("server.enable_cipher");

    crash_report.endpoint = GetString("crash_report.endpoint");
    crash_report.debug = GetBool("crash_report.debug");
    crash_report.trace_sample_rate = GetFloat("crash_report.trace_sample_rate");

    log.path = GetString("log.path");
    log.level = GetString("log.level");
    // For "stdout" the size is not even parsed, so a malformed log.rotation does not fail the
    // load.
    if (log.path != "stdout") {
      log.rotation = GetSize("log.rotation");
      log.count = GetInt("log.count");
    }

    game.dataDir = GetString("game.data_dir");

    const nlohmann::json modes = GetArray("game.modes");
    for (const nlohmann::json& mode : modes) {
      // Each element is read with the same lookups, rooted at the element.
      const auto field = [&](const char* key) -> const nlohmann::json* {
        // A mode that is not an object has no fields, yet still adds an entry, with zeros and
        // empty game data.
        if (!mode.is_object()) return nullptr;
        const auto it = mode.find(key);
        return it == mode.end() ? nullptr : &*it;
      };
      // No id is read from the file, so gameId starts out unset.
      gameConfigs.emplace_back(std::nullopt, IntOf(field("game_mode")), IntOf(field("map_id")),
                               IntOf(field("max_user_count")), StringOf(field("game_data")));
    }
    return true;
  } catch (const std::exception& e) {
    std::printf("LoadConfig failed:%s\n", e.what());
    std::fflush(stdout);
    return false;
  }
}
