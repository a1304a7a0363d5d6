#pragma once
// A* tile path search (8 neighbours, step costs 10 and 14, no corner cutting). Its grids,
// heap and node store are sized once per map and reused, so a warm search allocates nothing
// but the path it returns (and nothing at all when it fills a caller's Path).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/binary_heap.h"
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
  int32_t LastExpanded() const { return static_cast<int32_t>(_closedNodes.size()); }

 private:
  size_t Cell(int32_t x, int32_t y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(_arrY) + static_cast<size_t>(y);
  }
  void NextMarkers();
  const Node* Search(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                     TileMap& tileMap);
  void Expand(const Node& cur, const Tile& target, int32_t size, int32_t obstacleMask,
              TileMap& tileMap);

  int32_t _arrX = 0;
  int32_t _arrY = 0;
  std::vector<uint16_t> _gCost;     // [column * rows + row]
  std::vector<int32_t> _whichList;  // list markers, same layout
  int32_t _onOpenList = 0;
  int32_t _onClosedList = 0;
  BinaryHeap<Node> _openList;
  // Expanded nodes; reserved to one per tile (a tile is expanded at most once per search),
  // so parent pointers into it stay valid for the whole search.
  std::vector<Node> _closedNodes;
};

}  // namespace t2
