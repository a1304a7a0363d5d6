/*
 * Runs path searches on a 50 x 50 grid and compares the routes as text, tile by tile from start to
 * target. The fixture initialises the search on an empty map, and the tests then place walls and
 * units, so blockers added after Init must still count. Most tests go through the Search helper,
 * which uses the FindPath form that returns a path; others call the form that fills a caller's
 * path and returns a bool. LastExpanded shows how much work the latest search did.
 */
#include "core/a_star.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;
using testing::kAllObstacleMask;

// Checked against a separate swap-by-swap model of the same search.
constexpr const char* kPinnedClutteredPath =
    "(0,0)(1,1)(1,2)(1,3)(2,4)(2,5)(3,6)(4,7)(5,7)(6,7)(7,8)(8,8)(8,9)(8,10)(8,11)(8,12)"
    "(8,13)(8,14)(9,15)(10,15)(11,15)(11,16)(12,16)(12,17)(13,18)(13,19)(14,20)(15,21)"
    "(15,22)(16,22)(16,23)(17,24)(17,25)(17,26)(18,26)(19,27)(19,28)(19,29)(19,30)(19,31)"
    "(20,32)(21,33)(21,34)(21,35)(22,36)(23,36)(24,36)(25,37)(26,38)(27,38)(28,38)(29,39)"
    "(30,39)(31,39)(32,39)(33,39)(34,40)(35,40)(36,40)(36,41)(37,41)(38,41)(38,42)(39,42)"
    "(40,42)(41,42)(42,42)(43,43)(44,43)(45,43)(45,44)(45,45)(46,46)(47,47)(48,48)(49,49)";

class AStarTest : public ::testing::Test {
 protected:
  // The body runs after both members are built, so the map already exists when the search is
  // initialised from it.
  AStarTest() { astar.Init(w.map); }

  // Both ends are part of the text; "none" stands for a search without a path.
  std::string Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t size = 1) {
    auto path = astar.FindPath(*w.map.GetTile(sx, sy), *w.map.GetTile(tx, ty), size,
                               kAllObstacleMask, w.map);
    if (!path) return "none";
    std::string out;
    for (int32_t i = 0; i < path->Count(); ++i) out += (*path)[i]->ToString();
    return out;
  }

  // The id grows with the number of units placed, so walls get different ids from 512 up, clear of
  // the id 1 the tests give their single unit.
  void Wall(int32_t x, int32_t y, int32_t layer = 0) {
    w.Obstacle(512 + static_cast<int32_t>(w.units.size()), GridWorld::Centre(x, y), 100, layer);
  }

  // Declared before the search so that it is destroyed after it.
  GridWorld w;
  AStar astar;
};

// From (0,0) to (5,3) the three diagonal steps come first and the two straight ones last. A search
// from a tile to itself has no path.
TEST_F(AStarTest, PathsOnAnEmptyMap) {
  struct Case { int32_t sx, sy, tx, ty; const char* path; };
  for (Case c : std::vector<Case>{
           {0, 0, 3, 0, "(0,0)(1,0)(2,0)(3,0)"},
           {0, 0, 1, 1, "(0,0)(1,1)"},
           {0, 0, 5, 3, "(0,0)(1,1)(2,2)(3,3)(4,3)(5,3)"},
           {7, 7, 7, 7, "none"},
       }) {
    EXPECT_EQ(Search(c.sx, c.sy, c.tx, c.ty), c.path) << c.sx << "," << c.sy << "->" << c.tx << "," << c.ty;
  }
}

// The step from (0,0) to (1,1) passes (1,0) and (0,1), and one blocked side is enough to forbid
// it. The unit on (1,0) forces the way through (0,1); once its physics is removed and (0,1) is
// walled, the route flips to the other side.
TEST_F(AStarTest, NoCornerCuttingPastAUnitOrAMaskedObstacle) {
  Unit& soldier = w.Body(1, GridWorld::Centre(1, 0));
  EXPECT_EQ(Search(0, 0, 1, 1), "(0,0)(0,1)(1,1)");
  soldier.RemovePhysics();
  Wall(0, 1);
  EXPECT_EQ(Search(0, 0, 1, 1), "(0,0)(1,0)(1,1)");
}

// The mask -65537 has every bit set except bit 16, the conceal layer. The column spans all 50
// rows, so the straight path proves it was crossed and not walked around.
TEST_F(AStarTest, ConcealingObstaclesOutsideTheMaskDoNotBlock) {
  for (int32_t y = 0; y < 50; ++y) Wall(5, y, testing::kConcealLayer);
  EXPECT_EQ(Search(4, 0, 6, 0), "(4,0)(5,0)(6,0)");
}

// The target is checked before the search starts, hence no expanded tiles.
TEST_F(AStarTest, AnOccupiedTargetYieldsNoneAtOnce) {
  w.Body(1, GridWorld::Centre(10, 10));
  EXPECT_EQ(Search(0, 0, 10, 10), "none");
  EXPECT_EQ(astar.LastExpanded(), 0);
}

TEST_F(AStarTest, AnEnclosedTargetYieldsNoneAfterExhaustingTheReachableArea) {
  for (int32_t x = 19; x <= 21; ++x) {
    for (int32_t y = 19; y <= 21; ++y) {
      if (x != 20 || y != 20) Wall(x, y);
    }
  }
  EXPECT_EQ(Search(0, 0, 20, 20), "none");
  // All tiles except the eight walls and the enclosed target: 2500 - 9 = 2491.
  EXPECT_EQ(astar.LastExpanded(), 50 * 50 - 9);
  // The search state is reusable straight after.
  EXPECT_EQ(Search(0, 0, 2, 0), "(0,0)(1,0)(2,0)");
}

TEST_F(AStarTest, DetoursThroughAGapOnlyWhenTheFootprintFits) {
  // Column 5 is walled on rows 0..8 and 10: a one-tile gap at row 9, open from row 11.
  for (int32_t y = 0; y <= 10; ++y) {
    if (y != 9) Wall(5, y);
  }
  // Gives the row where the path first stands on column 5, or -1 without a path. A step moves at
  // most one column, so a path from column 0 to 9 must touch column 5; -2 would mean a broken
  // path.
  auto crossingRow = [&](int32_t size) {
    auto path = astar.FindPath(*w.map.GetTile(0, 0), *w.map.GetTile(9, 0), size,
                               kAllObstacleMask, w.map);
    if (!path) return -1;
    for (int32_t i = 0; i < path->Count(); ++i) {
      if ((*path)[i]->X() == 5) return (*path)[i]->Y();
    }
    return -2;
  };
  EXPECT_EQ(crossingRow(1), 9);
  // The one-tile gap is too narrow for size 2, so the path has to go round the lower end of the
  // wall, below row 10.
  EXPECT_GE(crossingRow(2), 11);
  EXPECT_EQ(crossingRow(3), -1);  // a size-3 footprint on row 0 reaches off the map
  EXPECT_EQ(crossingRow(4), -1);  // no footprint of that size
}

TEST_F(AStarTest, TieBreakingIsPinnedOnAClutteredMap) {
  // About a quarter of the tiles walled by a fixed integer hash; every equal-cost choice
  // the heap and the neighbour order make shows in the resulting tiles.
  for (uint32_t x = 0; x < 50; ++x) {
    for (uint32_t y = 0; y < 50; ++y) {
      // Unsigned arithmetic wraps by definition, so the same tiles are walled on every platform.
      uint32_t h = (x * 73856093u) ^ (y * 19349663u);
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      // Keeps the 2 x 2 blocks at both ends open, so the start and target are never walled.
      bool corner = (x < 2 && y < 2) || (x > 47 && y > 47);
      if (!corner && h % 4 == 0) Wall(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
  std::string path = Search(0, 0, 49, 49);
  EXPECT_EQ(path, kPinnedClutteredPath);
}

TEST_F(AStarTest, TilesOutsideTheGridAreRefusedWithTheirMessages) {
  // Built directly because these positions lie just off the grid: columns end at 49 and rows begin
  // at 0.
  Tile beyond(50, 0, w.map);
  Tile below(0, -1, w.map);
  Tile& inside = *w.map.GetTile(0, 0);
  try {
    astar.FindPath(inside, beyond, 1, kAllObstacleMask, w.map);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Target position is out of field bounds!");
  }
  try {
    astar.FindPath(below, inside, 1, kAllObstacleMask, w.map);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Start position is out of field bounds!");
  }
}

TEST_F(AStarTest, FillingACallersPathReusesIt) {
  Path path;
  ASSERT_TRUE(astar.FindPath(*w.map.GetTile(0, 0), *w.map.GetTile(3, 0), 1, kAllObstacleMask,
                             w.map, path));
  EXPECT_EQ(path.Count(), 4);
  // Blocking the target makes the second search fail. The path must then come back empty and not
  // keep the four tiles of the first search.
  w.Body(1, GridWorld::Centre(3, 0));
  EXPECT_FALSE(astar.FindPath(*w.map.GetTile(0, 0), *w.map.GetTile(3, 0), 1, kAllObstacleMask,
                              w.map, path));
  EXPECT_EQ(path.Count(), 0);
}

// The markers restart after about 500,000 searches and Clear() zeroes the grid: searches
// along the map's edge must still treat the cells beyond it as blocked.
TEST_F(AStarTest, EdgeSearchesKeepTheirPathAcrossAMarkerRestartAndAClear) {
  Wall(2, 0);
  Wall(2, 1);
  const std::string want = Search(0, 0, 4, 0);
  // The wall on (2,1) forbids the diagonal from (1,1) to (2,2), so the route first drops to (1,2).
  ASSERT_EQ(want, "(0,0)(1,1)(1,2)(2,2)(3,2)(4,1)(4,0)");
  Path path;
  // Just enough searches to pass the restart. The loop checks only the length; the full route is
  // compared after it.
  for (int32_t i = 0; i < 500002; ++i) {
    ASSERT_TRUE(astar.FindPath(*w.map.GetTile(0, 0), *w.map.GetTile(4, 0), 1, kAllObstacleMask,
                               w.map, path));
    ASSERT_EQ(path.Count(), 7) << "search " << i;
  }
  EXPECT_EQ(Search(0, 0, 4, 0), want);
  astar.Clear();
  EXPECT_EQ(Search(0, 0, 4, 0), want);
  EXPECT_EQ(Search(49, 49, 45, 49), "(49,49)(48,49)(47,49)(46,49)(45,49)");
}

// From (3,3), the step to (4,4) passes (4,3) and (3,4), so the wall on (4,3) forbids it. The step
// to (2,4) passes (2,3) and (3,4), both free, and a straight step has no sides to check.
TEST_F(AStarTest, CornerRuleChecksBothSideCells) {
  Node cur(w.map.GetTile(3, 3), nullptr, 0, 0);
  EXPECT_TRUE(astar.CheckCorner(4, 4, cur, 1, kAllObstacleMask, w.map));
  Wall(4, 3);
  EXPECT_TRUE(astar.CheckCorner(3, 4, cur, 1, kAllObstacleMask, w.map));  // straight
  EXPECT_FALSE(astar.CheckCorner(4, 4, cur, 1, kAllObstacleMask, w.map));
  EXPECT_TRUE(astar.CheckCorner(2, 4, cur, 1, kAllObstacleMask, w.map));
}

}  // namespace
}  // namespace t2
