#pragma once
// Reads battle map text ("Data/Map/mapNN"): one record per line, recognised by its first
// letter, values after the colon separated by commas. Lines with the wrong number of values
// are skipped; a recognised line without a colon or with a value that is not a number (or,
// for obstacles, a unit name) is invalid data.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/data/map_info.h"

class MapDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MapLoader {
 public:
  static constexpr int32_t MAP_WIDTH = 5000;
  static constexpr int32_t MAP_HEIGHT = 5000;
  static constexpr char HEADER_PREFIX = 'H';
  static constexpr char UNIT_PREFIX = 'U';
  static constexpr char TILE_PREFIX = 'T';
  static constexpr char SPAWN_PREFIX = 'S';
  static constexpr char DOWN_SPAWN_PREFIX = 'D';
  static constexpr char UP_SPAWN_PREFIX = 'P';
  static constexpr char BUNKER_PREFIX = 'B';
  static constexpr char DOWN_BUNKER_PREFIX = 'C';
  static constexpr char UP_BUNKER_PREFIX = 'E';

  // "map" + the number in at least two digits: 1 gives "map01", 12 "map12".
  static std::string MapName(int32_t mapId);

  // By number; the number is only ever formatted, never taken as a path.
  static std::optional<MapHeader> LoadHeader(int32_t mapId);
  static std::unique_ptr<MapInfo> LoadMap(int32_t mapId);

  // By bare name (the editor's form); a name that is not a plain resource name reads nothing.
  // Failures are logged: nothing for a missing resource, header or invalid data.
  static std::optional<MapHeader> LoadHeader(const std::string& name);
  static std::unique_ptr<MapInfo> LoadMap(const std::string& name);
  static std::optional<std::string> ReadFile(const std::string& name);

  // The first H line with exactly four values, or nothing.
  static std::optional<MapHeader> ParseHeader(std::string_view content);
  // Appends the records of every U, T, S, D, P, B, C and E line; throws MapDataError.
  static void LoadMapCore(std::string_view content, std::vector<MapUnitInfo>& unitInfos,
                          std::vector<MapTileInfo>& tileInfos,
                          std::vector<t2::Vector>& spawnInfos,
                          std::vector<t2::Vector>& downSpawnInfos,
                          std::vector<t2::Vector>& upSpawnInfos,
                          std::vector<t2::Vector>& bunkerInfos,
                          std::vector<t2::Vector>& downBunkerInfos,
                          std::vector<t2::Vector>& upBunkerInfos);
  static void LoadMapCore(std::string_view content, MapInfo& info);
};
