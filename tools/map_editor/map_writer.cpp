/*
 * Turns placed items into the battle map text and stores it under a checked name. Write first
 * enters the items in a tile grid, then emits the header, the obstacles, the free tiles beside
 * them and the point markers, in that order. The grid has to be complete before the tile lines,
 * since each one depends on the neighbours on all four sides. Save only handles the name, the
 * folder and the file, and takes the text as given.
 */
#include "tools/map_editor/map_writer.h"

#include <array>
#include <vector>

#include "platform/engine/atomic_file.h"
#include "sim/data/game_impl.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/data/uid_extensions.h"

namespace {

using Grid = std::array<uint16_t, MapWriter::GRID * MapWriter::GRID>;

bool InGrid(int32_t c, int32_t r) { return c >= 0 && c < MapWriter::GRID && r >= 0 && r < MapWriter::GRID; }

// Tells whether a tile holds an item whose stat row is physical. Tiles off the grid, empty tiles
// and ids with no stat row count as open.
bool Physics(const Grid& grid, int32_t c, int32_t r) {
  if (!InGrid(c, r)) return false;
  const uint16_t uid = grid[r * MapWriter::GRID + c];
  if (uid == 0) return false;
  const zorvo::Stat* stat = GameImpl::GetStat(uid);
  return stat && stat->isPhysics;
}

// Right, left, up, down.
constexpr int32_t X_ADD[] = {1, -1, 0, 0};
constexpr int32_t Y_ADD[] = {0, 0, 1, -1};

// Adds one bit for each blocked neighbour: right 1, up 2, left 4, down 8. A tile blocked on the
// right and below gets 1 + 8 = 9.
int32_t ClosedFlag(const Grid& grid, int32_t c, int32_t r) {
  int32_t flag = 0;
  if (Physics(grid, c + 1, r)) flag += 1;
  if (Physics(grid, c - 1, r)) flag += 4;
  if (Physics(grid, c, r + 1)) flag += 2;
  if (Physics(grid, c, r - 1)) flag += 8;
  return flag;
}

void Line(std::string& out, char prefix, std::initializer_list<int32_t> values) {
  out += prefix;
  out += ':';
  bool first = true;
  for (int32_t v : values) {
    if (!first) out += ',';
    out += std::to_string(v);
    first = false;
  }
  out += '\n';
}

}  // namespace

bool MapWriter::TileOf(int32_t x, int32_t y, int32_t& col, int32_t& row) {
  // The range is tested before dividing because integer division rounds toward zero: x = -2550
  // would otherwise land in column 0. The upper edge is exclusive, so 2499 gives column 49 and
  // 2500 is refused. On false, col and row are left unset.
  if (x < MIN || y < MIN || x >= -MIN || y >= -MIN) return false;
  col = (x - MIN) / TILE;
  row = (y - MIN) / TILE;
  return true;
}

char MapWriter::MarkerLetter(uint16_t uid) {
  switch (static_cast<zorvo::UID>(uid)) {
    case zorvo::UID::BunkerPoint: return MapLoader::BUNKER_PREFIX;
    case zorvo::UID::DownBunkerPoint: return MapLoader::DOWN_BUNKER_PREFIX;
    case zorvo::UID::UpBunkerPoint: return MapLoader::UP_BUNKER_PREFIX;
    case zorvo::UID::SpawnPoint: return MapLoader::SPAWN_PREFIX;
    case zorvo::UID::DownSpawnPoint: return MapLoader::DOWN_SPAWN_PREFIX;
    case zorvo::UID::UpSpawnPoint: return MapLoader::UP_SPAWN_PREFIX;
    default: return 0;
  }
}

std::string MapWriter::Write(std::span<const MapUnitInfo> items) {
  Grid grid{};
  for (const MapUnitInfo& item : items) {
    int32_t c, r;
    // When two items share a tile, the later one in the list decides what the grid holds.
    if (TileOf(item.pos._x, item.pos._y, c, r)) grid[r * GRID + c] = item.uid;
  }
  std::string out;
  out.reserve(64 + items.size() * 40);
  Line(out, MapLoader::HEADER_PREFIX, {1, MapLoader::MAP_WIDTH, MapLoader::MAP_HEIGHT, 1});
  std::vector<std::pair<int32_t, int32_t>> obstacleTiles;
  for (const MapUnitInfo& item : items) {
    if (!UIDExtensions::CheckObstacles(item.uid)) continue;
    Line(out, MapLoader::UNIT_PREFIX, {item.uid, item.pos._x, item.pos._y});
    int32_t c, r;
    // An obstacle outside the grid still gets its unit line but adds no tile lines.
    if (TileOf(item.pos._x, item.pos._y, c, r)) obstacleTiles.emplace_back(c, r);
  }
  for (const auto& [c, r] : obstacleTiles)
    for (int k = 0; k < 4; ++k) {
      const int32_t nc = c + X_ADD[k], nr = r + Y_ADD[k];
      // Only open tiles inside the grid are written. One that touches two obstacles is written
      // once for each of them, with the same flag.
      if (!InGrid(nc, nr) || Physics(grid, nc, nr)) continue;
      Line(out, MapLoader::TILE_PREFIX, {nc, nr, ClosedFlag(grid, nc, nr)});
    }
  for (const MapUnitInfo& item : items)
    if (const char letter = MarkerLetter(item.uid)) Line(out, letter, {item.pos._x, item.pos._y});
  return out;
}

bool MapWriter::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME) return false;
  for (char ch : name)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
  return true;
}

std::filesystem::path MapWriter::Folder() { return Resources::Root() / "Data" / "Map"; }

bool MapWriter::Save(std::string_view name, const std::string& text, std::string& error) {
  // The permitted characters include neither dots nor path separators, so the joined path stays
  // directly inside the map folder.
  if (!IsValidName(name)) {
    error = "invalid map name \"" + std::string(name) + "\" (1 to 32 of A-Z, a-z, 0-9, _)";
    return false;
  }
  const std::filesystem::path folder = Folder();
  std::error_code ec;
  // With the error code passed in, a failed lookup counts as no folder instead of throwing.
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "no map folder " + folder.string();
    return false;
  }
  return t2::engine::AtomicFile::Write(folder / (std::string(name) + ".txt"), text, 0644, error);
}
