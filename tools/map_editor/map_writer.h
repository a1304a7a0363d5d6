#pragma once
// The battle map text the editor writes: a pure function of the placed items and the stat rows,
// and the one way that text reaches the map folder.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "sim/data/map_info.h"

class MapWriter {
 public:
  static constexpr int32_t GRID = 50;       // tiles per side
  static constexpr int32_t TILE = 100;      // map units per tile
  static constexpr int32_t MIN = -2500;     // the grid's minimum corner
  static constexpr size_t MAX_NAME = 32;

  // Header, U lines, T lines and marker lines, each ended by "\n".
  static std::string Write(std::span<const MapUnitInfo> items);

  // 1 to 32 of A-Z, a-z, 0-9 and "_".
  static bool IsValidName(std::string_view name);
  // "Data/Map/" under the map reader's resource root.
  static std::filesystem::path Folder();
  // Replaces <folder>/<name>.txt at once; on failure `error` says why and the old file stays.
  static bool Save(std::string_view name, const std::string& text, std::string& error);

  // Column and row of a map position; false outside the grid.
  static bool TileOf(int32_t x, int32_t y, int32_t& col, int32_t& row);
  static int32_t Centre(int32_t index) { return MIN + index * TILE + TILE / 2; }
  static char MarkerLetter(uint16_t uid);
};
