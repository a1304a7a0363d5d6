#pragma once
// The battle grid of square tiles over a map rectangle. Position lookups clamp to the edge
// tiles; list queries clear (or append to) caller-owned lists so per-tick queries reuse them.
#include <cstdint>
#include <vector>

#include "core/tile.h"
#include "core/vector.h"

namespace t2 {

class TileMap {
 public:
  TileMap() = default;
  TileMap(const TileMap&) = delete;
  TileMap& operator=(const TileMap&) = delete;

  // Lays out (maxX - minX) / tileWidth by (maxY - minY) / tileWidth empty tiles and sets
  // Tile::WIDTH to tileWidth.
  void Create(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int32_t tileWidth);
  // Empties every tile's unit list and obstacle slot; closed sides and conceal stay.
  void Clear();

  int32_t MinX() const { return _minX; }
  int32_t MaxX() const { return _maxX; }
  int32_t MinY() const { return _minY; }
  int32_t MaxY() const { return _maxY; }
  int32_t TileX() const { return _arrX; }
  int32_t TileY() const { return _arrY; }

  // Column and row of a position, each limited to the grid.
  void GetTileIdx(const Vector& vec, int32_t& x, int32_t& y) const;
  bool IsValidIdx(int32_t x, int32_t y) const {
    return x >= 0 && x < _arrX && y >= 0 && y < _arrY;
  }
  // nullptr outside the grid.
  Tile* GetTile(int32_t x, int32_t y) { return IsValidIdx(x, y) ? &_tiles[Index(x, y)] : nullptr; }
  const Tile* GetTile(int32_t x, int32_t y) const {
    return IsValidIdx(x, y) ? &_tiles[Index(x, y)] : nullptr;
  }
  // The tile at a position, the nearest edge tile outside the map; nullptr only for a
  // grid without tiles.
  Tile* GetTile(const Vector& pos);

  // Clears ret, appends the tile at pos and then its in-grid neighbours.
  void GetTileList(const Vector& pos, std::vector<Tile*>& ret);
  void GetTileList(const Tile& tile, std::vector<Tile*>& ret);
  // Appends, without clearing, the in-grid neighbours of (x, y): columns outer, rows inner.
  void GetTileList(int32_t x, int32_t y, std::vector<Tile*>& ret);
  // Clears ret and appends the cells of the index rectangle from (x1, y1) to (x2, y2), the
  // longer span as the outer loop, each coordinate running from the first cell toward the
  // second. Cells outside the grid are left out.
  void GetTileList(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<Tile*>& ret);
  // The same cells in the same order, handed to visit(Tile&) until it returns true; true
  // when it did. Lets a query walk the cells without a list.
  template <typename Visit>
  bool VisitTileList(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit&& visit) {
    int32_t stepX = x2 >= x1 ? 1 : -1;
    int32_t stepY = y2 >= y1 ? 1 : -1;
    int32_t countX = (x2 >= x1 ? x2 - x1 : x1 - x2) + 1;
    int32_t countY = (y2 >= y1 ? y2 - y1 : y1 - y2) + 1;
    if (countY >= countX) {
      for (int32_t j = 0, y = y1; j < countY; ++j, y += stepY) {
        for (int32_t i = 0, x = x1; i < countX; ++i, x += stepX) {
          if (Tile* tile = GetTile(x, y); tile != nullptr && visit(*tile)) return true;
        }
      }
    } else {
      for (int32_t i = 0, x = x1; i < countX; ++i, x += stepX) {
        for (int32_t j = 0, y = y1; j < countY; ++j, y += stepY) {
          if (Tile* tile = GetTile(x, y); tile != nullptr && visit(*tile)) return true;
        }
      }
    }
    return false;
  }
  void GetTileList(const Vector& start, const Vector& end, std::vector<Tile*>& ret);
  void GetTileList(const Tile& start, const Tile& end, std::vector<Tile*>& ret);
  // Clears ret and appends the tiles between two corners, columns outer and rows inner.
  void GetTileRectList(const Vector& min, const Vector& max, std::vector<Tile*>& ret);

  // In the grid, no unit at all and no obstacle on a masked layer.
  bool IsEmpty(int32_t x, int32_t y, int32_t obstacleMask) const {
    const Tile* tile = GetTile(x, y);
    return tile != nullptr && tile->IsEmptyAll(obstacleMask);
  }
  // Footprint test of path search: size 1, 2 (x..x+1, y..y+1) or 3 (x-1..x+1, y-1..y+1);
  // any other size is never empty.
  bool IsEmpty(int32_t x, int32_t y, int32_t size, int32_t obstacleMask) const {
    return size == 1 ? IsEmpty(x, y, obstacleMask) : IsFootprintEmpty(x, y, size, obstacleMask);
  }
  // The same test for a tile known to lie in the grid (no bounds test for size 1).
  bool IsEmptyInGrid(int32_t x, int32_t y, int32_t size, int32_t obstacleMask) const {
    return size == 1 ? _tiles[Index(x, y)].IsEmptyAll(obstacleMask)
                     : IsFootprintEmpty(x, y, size, obstacleMask);
  }

 private:
  bool IsFootprintEmpty(int32_t x, int32_t y, int32_t size, int32_t obstacleMask) const;
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(_arrY) + static_cast<size_t>(y);
  }

  int32_t _minX = 0;
  int32_t _minY = 0;
  int32_t _maxX = 0;
  int32_t _maxY = 0;
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _arrX = 0;
  int32_t _arrY = 0;
  std::vector<Tile> _tiles;  // [column * rows + row]
};

}  // namespace t2
