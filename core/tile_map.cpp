/*
 * Lays out the grid and turns map positions into tiles and tile lists. Positions are first limited
 * to valid indices, while index lookups outside the grid give nullptr and are left out of the
 * lists. Create must come before position lookups, and calling it again destroys the old tiles, so
 * Tile pointers taken earlier become invalid.
 */
#include "core/tile_map.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace t2 {
namespace {

int32_t LimitIdx(int64_t idx, int32_t count) {
  if (idx >= count) idx = int64_t{count} - 1;
  // Tested last so that a grid with no tiles, where the line above gives -1, still yields 0;
  // GetTile then returns nullptr for it.
  if (idx < 0) idx = 0;
  return static_cast<int32_t>(idx);
}

}  // namespace

void TileMap::Create(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int32_t tileWidth) {
  if (tileWidth <= 0) throw std::invalid_argument("tile width must be positive");
  // Set before the tiles are built, as their constructor computes centres from it and from the
  // minimums below.
  Tile::WIDTH = tileWidth;
  _minX = minX;
  _minY = minY;
  _maxX = maxX;
  _maxY = maxY;
  _width = static_cast<int32_t>(int64_t{maxX} - minX);
  _height = static_cast<int32_t>(int64_t{maxY} - minY);
  // A partial tile at the far edge is dropped: a span of 1050 with width 200 gives 5 columns, and
  // positions in the last 50 units are limited to column 4. A negative span gives no tiles.
  _arrX = std::max<int32_t>(0, _width / tileWidth);
  _arrY = std::max<int32_t>(0, _height / tileWidth);
  _tiles.clear();
  _tiles.reserve(static_cast<size_t>(_arrX) * static_cast<size_t>(_arrY));
  // Columns are the outer loop so that each tile lands where Index looks for it: with 4 rows, (2,
  // 1) is element 2 * 4 + 1 = 9.
  for (int32_t x = 0; x < _arrX; ++x) {
    for (int32_t y = 0; y < _arrY; ++y) _tiles.emplace_back(x, y, *this);
  }
}

void TileMap::Clear() {
  for (Tile& tile : _tiles) tile.Clear();
}

void TileMap::GetTileIdx(const Vector& vec, int32_t& x, int32_t& y) const {
  // With _minX -1000 and width 200, x = -350 gives 650 / 200 = column 3.
  x = LimitIdx((int64_t{vec._x} - _minX) / Tile::WIDTH, _arrX);
  y = LimitIdx((int64_t{vec._y} - _minY) / Tile::WIDTH, _arrY);
}

Tile* TileMap::GetTile(const Vector& pos) {
  int32_t x;
  int32_t y;
  GetTileIdx(pos, x, y);
  return GetTile(x, y);
}

void TileMap::GetTileList(const Vector& pos, std::vector<Tile*>& ret) {
  ret.clear();
  Tile* tile = GetTile(pos);
  if (tile == nullptr) return;
  ret.push_back(tile);
  GetTileList(tile->X(), tile->Y(), ret);
}

void TileMap::GetTileList(const Tile& tile, std::vector<Tile*>& ret) {
  ret.clear();
  // Looked up again by index because the list needs a mutable tile of this map, and the argument
  // is const.
  Tile* own = GetTile(tile.X(), tile.Y());
  if (own == nullptr) return;
  ret.push_back(own);
  GetTileList(tile.X(), tile.Y(), ret);
}

void TileMap::GetTileList(int32_t x, int32_t y, std::vector<Tile*>& ret) {
  for (int32_t cx = x - 1; cx <= x + 1; ++cx) {
    for (int32_t cy = y - 1; cy <= y + 1; ++cy) {
      if (cx == x && cy == y) continue;
      if (Tile* tile = GetTile(cx, cy)) ret.push_back(tile);
    }
  }
}

void TileMap::GetTileList(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          std::vector<Tile*>& ret) {
  ret.clear();
  VisitTileList(x1, y1, x2, y2, [&ret](Tile& tile) {
    ret.push_back(&tile);
    return false;
  });
}

void TileMap::GetTileList(const Vector& start, const Vector& end, std::vector<Tile*>& ret) {
  int32_t x1, y1, x2, y2;
  GetTileIdx(start, x1, y1);
  GetTileIdx(end, x2, y2);
  GetTileList(x1, y1, x2, y2, ret);
}

void TileMap::GetTileList(const Tile& start, const Tile& end, std::vector<Tile*>& ret) {
  GetTileList(start.X(), start.Y(), end.X(), end.Y(), ret);
}

void TileMap::GetTileRectList(const Vector& min, const Vector& max, std::vector<Tile*>& ret) {
  ret.clear();
  int32_t minCol, minRow, maxCol, maxRow;
  // Both corners are limited to the grid, so a rectangle wholly outside it still returns edge
  // tiles.
  GetTileIdx(min, minCol, minRow);
  GetTileIdx(max, maxCol, maxRow);
  for (int32_t x = minCol; x <= maxCol; ++x) {
    for (int32_t y = minRow; y <= maxRow; ++y) {
      if (Tile* tile = GetTile(x, y)) ret.push_back(tile);
    }
  }
}

// Cells outside the grid count as occupied, so a footprint reaching over the edge fails: size 3 at
// column 0 asks for column -1 and returns false.
bool TileMap::IsFootprintEmpty(int32_t x, int32_t y, int32_t size, int32_t obstacleMask) const {
  switch (size) {
    case 1:
      return IsEmpty(x, y, obstacleMask);
    case 2:
      return IsEmpty(x, y, obstacleMask) && IsEmpty(x + 1, y, obstacleMask) &&
             IsEmpty(x, y + 1, obstacleMask) && IsEmpty(x + 1, y + 1, obstacleMask);
    case 3:
      for (int32_t cx = x - 1; cx <= x + 1; ++cx) {
        for (int32_t cy = y - 1; cy <= y + 1; ++cy) {
          if (!IsEmpty(cx, cy, obstacleMask)) return false;
        }
      }
      return true;
    default:
      return false;
  }
}

}  // namespace t2
