#pragma once
// A* tile path search (8 neighbours, step costs 10 and 14, no corner cutting). Its cell
// grid and heap are sized once per map and reused, so a warm search allocates nothing but
// the path it returns (and nothing at all when it fills a caller's Path).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/node.h"
#include "core/path.h"

namespace t2 {

class TileMap;

class AStar {
 public:
  static constexpr uint16_t STRAIGHT_COST = 10;
  static constexpr uint16_t DIAGONAL_COST = 14;

  AStar() = default;
  AStar(const AStar&) = delete;
  AStar& operator=(const AStar&) = delete;

  // Sizes the grids and stores to the map's columns and rows.
  void Init(const TileMap& tileMap);
  // Zeroes both grids and empties the open list.
  void Clear();

  // The path from start to target, or nullptr when the target is the start, fails the
  // footprint test or cannot be reached. std::out_of_range for a tile outside the grid.
  std::unique_ptr<Path> FindPath(const Tile& start, const Tile& target, int32_t size,
                                 int32_t obstacleMask, TileMap& tileMap);
  // The same search into a caller's path (its storage reused); false for no path, which
  // leaves result empty.
  bool FindPath(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                TileMap& tileMap, Path& result);

  // A straight step always passes; a diagonal one only when both cells sharing the corner
  // pass the footprint test.
  bool CheckCorner(int32_t nbX, int32_t nbY, const Node& curParent, int32_t size,
                   int32_t obstacleMask, const TileMap& tileMap) const;

  // Nodes expanded by the last search (for measurements).
  int32_t LastExpanded() const { return _expanded; }

 private:
  // Per-cell search state, kept together in 16 bytes. Cells live on a grid with a one-cell
  // border, so neighbour steps need no bounds test.
  struct Cell {
    int32_t which = 0;    // list marker
    int32_t free = 0;     // footprint test of this search: +marker passes, -marker fails
    int32_t parent = -1;  // cell reached from
    uint16_t g = 0;
    uint16_t h = 0;
  };
  // An open-list entry in one word: total cost at the time it was set in bits 32..47, cell
  // in bits 0..31, so a sift step moves one load and one store. The open list is a binary
  // min-heap on the cost alone with exactly the sift rules of BinaryHeap, so equal costs leave
  // the heap as they would. Cost updates are rare, so they find their entry by a scan.
  using Open = uint64_t;
  static constexpr Open MakeOpen(int32_t cell, uint16_t f) {
    return static_cast<Open>(f) << 32 | static_cast<uint32_t>(cell);
  }
  static constexpr Open kBeyond = ~Open{0};  // above every cost
  static constexpr int32_t kScanBlock = 8;
  static constexpr Open kCostBits = ~Open{0} << 32;
  static constexpr uint32_t CostOf(Open e) { return static_cast<uint32_t>(e >> 32); }
  static constexpr int32_t CellOfOpen(Open e) { return static_cast<int32_t>(static_cast<uint32_t>(e)); }

  int32_t CellOf(int32_t x, int32_t y) const { return (x + 1) * _stride + (y + 1); }
  int32_t XOf(int32_t cell) const { return cell / _stride - 1; }
  int32_t YOf(int32_t cell) const { return cell % _stride - 1; }
  // Border cells fail every footprint test without asking the map.
  static constexpr int32_t kBorder = INT32_MIN;
  void MarkBorder();
  void NextMarkers();
  // The last expanded cell, or -1 for no path.
  int32_t Search(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                 TileMap& tileMap);
  // One search's loop with its state in locals (stores into cells cannot alias them).
  struct Run;

  int32_t _arrX = 0;
  int32_t _arrY = 0;
  int32_t _stride = 0;  // rows + 2
  std::vector<Cell> _cells;
  int32_t _onOpenList = 0;
  int32_t _onClosedList = 0;
  std::vector<Open> _open;  // one entry per cell, kBeyond after the last, room for a scan block
  int32_t _openCount = 0;
  int32_t _expanded = 0;
};

}  // namespace t2
