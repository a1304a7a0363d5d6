/*
 * Checks how the map divides its area into tiles, turns positions and indices into tiles, lists
 * tiles for a segment, a neighbourhood or a rectangle, and tests whether a footprint is free.
 * Positions outside the map are clamped to edge tiles, while indices outside it give null. List
 * order is compared as well as content, because other queries walk the lists in that order.
 */
#include "core/tile_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;

// Joins the tiles' texts in list order, so one string comparison covers membership, order and
// duplicates.
std::string Cells(const std::vector<Tile*>& tiles) {
  std::string out;
  for (const Tile* t : tiles) out += t->ToString();
  return out;
}

TEST(TileMapLayout, EditorSizedMapHasFiftyByFiftyCentredTiles) {
  TileMap map;
  map.Create(-2500, -2500, 2500, 2500, 100);
  EXPECT_EQ(map.TileX(), 50);
  EXPECT_EQ(map.TileY(), 50);
  EXPECT_EQ(Tile::WIDTH, 100);
  // A tile's position is its centre: -2500 plus half of the width 100.
  EXPECT_TRUE(map.GetTile(0, 0)->Pos().Equal(Vector(-2450, -2450)));
  EXPECT_TRUE(map.GetTile(49, 49)->Pos().Equal(Vector(2450, 2450)));
  EXPECT_EQ(map.GetTile(3, 7)->ToString(), "(3,7)");
}

TEST(TileMapLayout, RejectsANonPositiveTileWidth) {
  TileMap map;
  EXPECT_THROW(map.Create(0, 0, 100, 100, 0), std::invalid_argument);
}

TEST(TileMapLookup, PositionsClampToTheEdgeTilesAndIndicesOutsideGiveNone) {
  GridWorld w;
  struct Case { Vector pos; int32_t x, y; };
  // The upper edge 2500 would compute to index 50 and is clamped to 49; -2351 is 149 above the
  // lower edge, so row 1. With the extreme values, the offset from the map's edge no longer fits
  // in 32 bits.
  for (Case c : std::vector<Case>{{{2500, 2500}, 49, 49},
                                  {{-2501, 0}, 0, 25},
                                  {{-2450, -2351}, 0, 1},
                                  {{-2147483647 - 1, 2147483647}, 0, 49},
                                  {{0, 0}, 25, 25}}) {
    Tile* tile = w.map.GetTile(c.pos);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->X(), c.x) << c.pos.ToString();
    EXPECT_EQ(tile->Y(), c.y) << c.pos.ToString();
  }
  EXPECT_EQ(w.map.GetTile(50, 0), nullptr);
  EXPECT_EQ(w.map.GetTile(0, -1), nullptr);
  EXPECT_FALSE(w.map.IsValidIdx(-1, 3));
  EXPECT_TRUE(w.map.IsValidIdx(49, 0));
}

TEST(TileMapLists, RectangleRunsFromStartToEndWithTheLongerSpanOutside) {
  GridWorld w;
  std::vector<Tile*> ret{w.map.GetTile(9, 9)};
  w.map.GetTileList(3, 3, 1, 4, ret);
  // Columns span 2 and rows 1, so columns are the outer loop and run downwards from 3 to 1. The
  // next call spans three rows and one column, so rows move outside. The earlier (9,9) is
  // discarded.
  EXPECT_EQ(Cells(ret), "(3,3)(3,4)(2,3)(2,4)(1,3)(1,4)");
  w.map.GetTileList(1, 1, 2, 4, ret);
  EXPECT_EQ(Cells(ret), "(1,1)(2,1)(1,2)(2,2)(1,3)(2,3)(1,4)(2,4)");
  w.map.GetTileList(GridWorld::Centre(4, 4), GridWorld::Centre(4, 4), ret);
  EXPECT_EQ(Cells(ret), "(4,4)");
}

TEST(TileMapLists, RectangleNeverReachesOutsideTheGrid) {
  GridWorld w;
  std::vector<Tile*> ret;
  w.map.GetTileList(-1, 0, 1, 0, ret);
  EXPECT_EQ(Cells(ret), "(0,0)(1,0)");
  w.map.GetTileList(49, 49, 51, 50, ret);
  EXPECT_EQ(Cells(ret), "(49,49)");
}

TEST(TileMapLists, NeighboursOfACornerAndOfAnInnerTile) {
  GridWorld w;
  std::vector<Tile*> ret;
  w.map.GetTileList(GridWorld::Centre(0, 0), ret);
  EXPECT_EQ(Cells(ret), "(0,0)(0,1)(1,0)(1,1)");
  w.map.GetTileList(*w.map.GetTile(5, 5), ret);
  EXPECT_EQ(Cells(ret), "(5,5)(4,4)(4,5)(4,6)(5,4)(5,6)(6,4)(6,5)(6,6)");
  w.map.GetTileList(49, 49, ret);  // appends
  // The position and tile overloads replace the list and put the tile itself first. This index
  // overload adds three entries to the nine, one fewer than the four a corner gets above.
  EXPECT_EQ(ret.size(), 12u);
}

TEST(TileMapLists, RectListClampsCornersAndIsEmptyWhenReversed) {
  GridWorld w;
  std::vector<Tile*> ret;
  w.map.GetTileRectList(Vector(-3000, -3000), Vector(-2350, -2401), ret);
  // -3000 clamps to index 0, -2350 falls in column 1, and -2401 is 99 above the edge and stays in
  // row 0. Unlike GetTileList, this one does not run backwards when the corners are swapped.
  EXPECT_EQ(Cells(ret), "(0,0)(1,0)");
  w.map.GetTileRectList(Vector(500, 0), Vector(0, 0), ret);
  EXPECT_TRUE(ret.empty());
}

TEST(TileMapEmptiness, FootprintsOfOneTwoAndThreeTiles) {
  GridWorld w;
  w.Body(1, GridWorld::Centre(5, 5));
  struct Case { int32_t x, y, size; bool empty; };
  // Size 2 covers the given tile and the next one each way, so (4,4) reaches the body at (5,5) and
  // (3,3) does not. Size 3 is centred, so (6,6) touches it and (7,7) does not. Sizes 0 and 4 count
  // as not empty even on free ground.
  for (Case c : std::vector<Case>{{5, 5, 1, false}, {4, 4, 1, true},  {4, 4, 2, false},
                                  {3, 3, 2, true},  {6, 6, 3, false}, {7, 7, 3, true},
                                  {0, 0, 3, false} /* reaches outside */, {49, 49, 2, false},
                                  {10, 10, 4, false}, {10, 10, 0, false}}) {
    EXPECT_EQ(w.map.IsEmpty(c.x, c.y, c.size, testing::kAllObstacleMask), c.empty)
        << c.x << "," << c.y << " size " << c.size;
  }
  EXPECT_FALSE(w.map.IsEmpty(50, 0, testing::kAllObstacleMask));
}

TEST(TileMapClear, EmptiesBodiesButKeepsClosedSidesAndConceal) {
  GridWorld w;
  w.Body(1, GridWorld::Centre(2, 2));
  w.Obstacle(600, GridWorld::Centre(3, 3));
  Tile* t = w.map.GetTile(3, 3);
  t->_closed = Tile::UP;
  t->AddConceal();
  // Clear removes occupants only; closed sides and conceal belong to the terrain and must outlive
  // it.
  w.map.Clear();
  EXPECT_TRUE(w.map.GetTile(2, 2)->Units().empty());
  EXPECT_EQ(t->Obstacle(), nullptr);
  EXPECT_TRUE(t->ClosedUp());
  EXPECT_TRUE(t->Conceal());
}

}  // namespace
}  // namespace t2
