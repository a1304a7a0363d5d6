/*
 * Turns map text into a header or into lists of obstacles, tiles and points. A name is checked and
 * read by ReadFile, the text is cut into lines, and the first character of a line picks its record
 * kind. Bad data raises MapDataError deep in the parsing; the loaders that take a name catch it,
 * log it and return an empty result. Header and body are separate passes that each read the
 * resource, so either can be called without the other.
 */
#include "sim/data/map_loader.h"

#include <charconv>
#include <cstdio>

#include "net/log.h"
#include "sim/data/resource_path.h"

namespace {

constexpr std::string_view kMapFolder = "Data/Map/";
// Squared distances are 32-bit, so a map side stays well below 46341 map units.
constexpr int32_t kMinMapSide = 100;
constexpr int32_t kMaxMapSide = 40000;

// A string of only whitespace must return early: begin would be npos, and substr throws for a
// start past the end.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view ws = " \t\r\n\v\f";
  size_t begin = s.find_first_not_of(ws);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(ws) - begin + 1);
}

template <class Fn>
void ForEachLine(std::string_view content, Fn fn) {
  size_t lineNo = 0;
  while (!content.empty()) {
    size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // Empty lines are counted before they are skipped, so the number in an error matches the line
    // in a text editor.
    ++lineNo;
    // Skipping empty lines here is what lets the callbacks use line.front() without a check.
    if (!line.empty()) fn(line, lineNo);
    // The last line may lack a line feed. The loop must stop here, because npos + 1 wraps to 0 and
    // remove_prefix would then drop nothing and repeat the line forever.
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
}

[[noreturn]] void Invalid(size_t lineNo, std::string_view line, std::string_view what) {
  throw MapDataError("line " + std::to_string(lineNo) + " '" + std::string(Trim(line)) + "': " +
                     std::string(what));
}

// The comma-separated pieces after the line's first colon (up to the second colon).
std::vector<std::string_view> Values(std::string_view line, size_t lineNo) {
  // Trimming the whole line first also removes the carriage return of a file with Windows line
  // ends.
  std::string_view trimmed = Trim(line);
  size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) Invalid(lineNo, line, "no colon");
  std::string_view rest = trimmed.substr(colon + 1);
  // Without a second colon find gives npos and the whole rest is kept. "S:20,30:left" yields "20"
  // and "30".
  rest = rest.substr(0, rest.find(':'));
  std::vector<std::string_view> values;
  while (true) {
    size_t comma = rest.find(',');
    // An empty piece still counts as a value: "S:" yields one empty value and "S:20," yields two,
    // so the callers' size tests see them.
    values.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return values;
}

// The whole piece must be a decimal number in the int32_t range. from_chars reports overflow
// through ec and stops at the first odd character, so "12x" fails on ptr != end; a leading plus
// sign is refused too.
int32_t ToInt(std::string_view text, size_t lineNo, std::string_view line) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) Invalid(lineNo, line, "not an integer");
  return value;
}

// IsValidPath accepts slashes between names, so they are ruled out here to keep a map name
// directly inside the map folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && Resources::IsValidPath(name);
}

}  // namespace

std::string MapLoader::MapName(int32_t mapId) {
  // The longest int32_t takes 11 characters, so "map", the number and the ending zero need at most
  // 15 bytes.
  char buf[24];
  std::snprintf(buf, sizeof buf, "map%02d", mapId);
  return buf;
}

std::optional<MapHeader> MapLoader::LoadHeader(int32_t mapId) { return LoadHeader(MapName(mapId)); }

std::unique_ptr<MapInfo> MapLoader::LoadMap(int32_t mapId) { return LoadMap(MapName(mapId)); }

std::optional<std::string> MapLoader::ReadFile(const std::string& name) {
  if (!IsPlainName(name)) {
    Log::Error("invalid map name: " + name);
    return std::nullopt;
  }
  auto text = Resources::Read(std::string(kMapFolder) + name);
  if (!text) {
    Log::Error("map resource not found: " + std::string(kMapFolder) + name);
    return std::nullopt;
  }
  return std::move(text->content);
}

std::optional<MapHeader> MapLoader::LoadHeader(const std::string& name) {
  auto content = ReadFile(name);
  if (!content) return std::nullopt;
  try {
    auto header = ParseHeader(*content);
    if (!header) {
      Log::Error("map " + name + " has no header line");
      return std::nullopt;
    }
    // Both limits are themselves accepted. ParseHeader does not apply them, so a caller that goes
    // to it directly gets the sizes as written.
    if (header->mapWidth < kMinMapSide || header->mapWidth > kMaxMapSide ||
        header->mapHeight < kMinMapSide || header->mapHeight > kMaxMapSide) {
      Log::Error("map " + name + " has an unusable size " + std::to_string(header->mapWidth) +
                 " x " + std::to_string(header->mapHeight));
      return std::nullopt;
    }
    return header;
  } catch (const MapDataError& e) {
    Log::Error("map " + name + ": " + e.what());
    return std::nullopt;
  }
}

std::unique_ptr<MapInfo> MapLoader::LoadMap(const std::string& name) {
  auto content = ReadFile(name);
  if (!content) return nullptr;
  // Parsing fills a fresh object, so when a later line is invalid the records gathered so far are
  // dropped with it and the caller gets null, not half a map.
  auto info = std::make_unique<MapInfo>();
  try {
    LoadMapCore(*content, *info);
  } catch (const MapDataError& e) {
    Log::Error("map " + name + ": " + e.what());
    return nullptr;
  }
  return info;
}

std::optional<MapHeader> MapLoader::ParseHeader(std::string_view content) {
  std::optional<MapHeader> header;
  ForEachLine(content, [&](std::string_view line, size_t lineNo) {
    // Once a header is found, later lines are not even split, so a malformed H line after it
    // raises no error. The first character is tested untrimmed, so an indented H line is not
    // recognised.
    if (header || line.front() != HEADER_PREFIX) return;
    auto values = Values(line, lineNo);
    if (values.size() != 4) return;
    // Braced initialisers are evaluated left to right, so the first bad value of the line is the
    // one reported.
    header = MapHeader{ToInt(values[0], lineNo, line), ToInt(values[1], lineNo, line),
                       ToInt(values[2], lineNo, line), ToInt(values[3], lineNo, line)};
  });
  return header;
}

void MapLoader::LoadMapCore(std::string_view content, MapInfo& info) {
  LoadMapCore(content, info.unitInfos, info.tileInfos, info.spawnInfos, info.downSpawnInfos,
              info.upSpawnInfos, info.bunkerInfos, info.downBunkerInfos, info.upBunkerInfos);
}

void MapLoader::LoadMapCore(std::string_view content, std::vector<MapUnitInfo>& unitInfos,
                            std::vector<MapTileInfo>& tileInfos,
                            std::vector<t2::Vector>& spawnInfos,
                            std::vector<t2::Vector>& downSpawnInfos,
                            std::vector<t2::Vector>& upSpawnInfos,
                            std::vector<t2::Vector>& bunkerInfos,
                            std::vector<t2::Vector>& downBunkerInfos,
                            std::vector<t2::Vector>& upBunkerInfos) {
  // Records are appended in file order and the vectors are not cleared first. If a line throws,
  // the records before it stay in the caller's vectors.
  ForEachLine(content, [&](std::string_view line, size_t lineNo) {
    std::vector<t2::Vector>* points = nullptr;
    // Just the first character is compared, so "S:20,30" and "S1:20,30" both add the spawn point
    // (20, 30). Lines starting with another letter, H included, are passed over.
    switch (line.front()) {
      case UNIT_PREFIX: {
        auto values = Values(line, lineNo);
        // The count is tested before the values are read, so a short line with an unknown unit
        // name is skipped and does not fail the map.
        if (values.size() != 3) return;
        auto uid = zorvo::ParseEnum<zorvo::UID>(values[0]);
        if (!uid) Invalid(lineNo, line, "unknown unit id");
        MapUnitInfo unit;
        unit.Init(static_cast<uint16_t>(*uid),
                  t2::Vector(ToInt(values[1], lineNo, line), ToInt(values[2], lineNo, line)));
        unitInfos.push_back(unit);
        return;
      }
      case TILE_PREFIX: {
        auto values = Values(line, lineNo);
        if (values.size() != 3) return;
        tileInfos.emplace_back(ToInt(values[0], lineNo, line), ToInt(values[1], lineNo, line),
                               ToInt(values[2], lineNo, line));
        return;
      }
      case SPAWN_PREFIX: points = &spawnInfos; break;
      case DOWN_SPAWN_PREFIX: points = &downSpawnInfos; break;
      case UP_SPAWN_PREFIX: points = &upSpawnInfos; break;
      case BUNKER_PREFIX: points = &bunkerInfos; break;
      case DOWN_BUNKER_PREFIX: points = &downBunkerInfos; break;
      case UP_BUNKER_PREFIX: points = &upBunkerInfos; break;
      default: return;
    }
    // The six point kinds share this tail. Each case that breaks out of the switch has set points,
    // so it is not null here.
    auto values = Values(line, lineNo);
    if (values.size() != 2) return;
    points->emplace_back(ToInt(values[0], lineNo, line), ToInt(values[1], lineNo, line));
  });
}
