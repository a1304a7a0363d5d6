/*
 * Checks a search node's total cost, its text and its two comparisons, by tile and by cost.
 */
#include "core/node.h"

#include <gtest/gtest.h>

#include "core/tile_map.h"

namespace t2 {
namespace {

TEST(Node, CostsTextAndTileComparison) {
  TileMap map;
  map.Create(-2500, -2500, 2500, 2500, 100);
  Node n(map.GetTile(3, 7), nullptr, 24, 50);
  EXPECT_EQ(n.FCost(), 74);
  EXPECT_EQ(n.ToString(), "((3,7) G: 24 H: 50 F: 74)");
  Node same(map.GetTile(3, 7), &n, 1, 1);
  Node other(map.GetTile(3, 8), nullptr, 24, 50);
  // Equal although the costs differ: only the tile counts.
  EXPECT_EQ(Node::PosComparer(n, same), 0);
  EXPECT_EQ(Node::PosComparer(n, other), -2);
  // Different tiles with the same total of 74 tie.
  EXPECT_EQ(n.CompareTo(other), 0);
  EXPECT_LT(same.CompareTo(n), 0);
  // 65535 + 2 wraps to 1 in 16 bits.
  Node wrapped(map.GetTile(0, 0), nullptr, 65535, 2);
  EXPECT_EQ(wrapped.FCost(), 1);
}

}  // namespace
}  // namespace t2
