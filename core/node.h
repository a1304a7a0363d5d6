#pragma once
// One node of the tile path search: its tile, the expanded node it was reached from, and
// its 16-bit costs. Nodes order by total cost alone.
#include <cstdint>
#include <string>

#include "core/tile.h"

namespace t2 {

class Node {
 public:
  Node() = default;
  Node(t2::Tile* tile, const Node* parent, uint16_t gCost, uint16_t hCost)
      : Tile(tile), Parent(parent), GCost(gCost), HCost(hCost) {}

  t2::Tile* Tile = nullptr;
  const Node* Parent = nullptr;
  uint16_t GCost = 0;
  uint16_t HCost = 0;

  uint16_t FCost() const { return static_cast<uint16_t>(GCost + HCost); }
  int32_t CompareTo(const Node& other) const {
    return static_cast<int32_t>(FCost()) - static_cast<int32_t>(other.FCost());
  }
  // "((3,7) G: 24 H: 50 F: 74)"
  std::string ToString() const {
    return "(" + Tile->ToString() + " G: " + std::to_string(GCost) +
           " H: " + std::to_string(HCost) + " F: " + std::to_string(FCost()) + ")";
  }

  // Compares by tile only: 0 for the same column and row, else -2.
  struct TileComparer {
    int32_t operator()(const Node& a, const Node& b) const { return a.Tile->CompareTo(*b.Tile); }
  };
  static constexpr TileComparer PosComparer{};
};

}  // namespace t2
