#include "core/a_star.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;
using testing::kAllObstacleMask;

class AStarTest : public ::testing::Test {
 protected:
  AStarTest() { astar.Init(w.map); }

  std::string Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t size = 1) {
    auto path = astar.FindPath(*w.map.GetTile(sx, sy), *w.map.GetTile(tx, ty), size,
                               kAllObstacleMask, w.map);
    if (!path) return "none";
    std::string out;
    for (int32_t i = 0; i < path->Count(); ++i) out += (*path)[i]->ToString();
    return out;
  }

  void Wall(int32_t x, int32_t y, int32_t layer = 0) {
    w.Obstacle(512 + static_cast<int32_t>(w.units.size()), GridWorld::Centre(x, y), 100, layer);
  }

  GridWorld w;
  AStar astar;
};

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

TEST_F(AStarTest, NoCornerCuttingPastAUnitOrAMaskedObstacle) {
  Unit& soldier = w.Body(1, GridWorld::Centre(1, 0));
  EXPECT_EQ(Search(0, 0, 1, 1), "(0,0)(0,1)(1,1)");
  soldier.RemovePhysics();
  Wall(0, 1);
  EXPECT_EQ(Search(0, 0, 1, 1), "(0,0)(1,0)(1,1)");
}

TEST_F(AStarTest, ConcealingObstaclesOutsideTheMaskDoNotBlock) {
  for (int32_t y = 0; y < 50; ++y) Wall(5, y, testing::kConcealLayer);
  EXPECT_EQ(Search(4, 0, 6, 0), "(4,0)(5,0)(6,0)");
}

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
  EXPECT_EQ(astar.LastExpanded(), 50 * 50 - 9);
  // The search state is reusable straight after.
  EXPECT_EQ(Search(0, 0, 2, 0), "(0,0)(1,0)(2,0)");
}

TEST_F(AStarTest, DetoursThroughAGapOnlyWhenTheFootprintFits) {
  // Column 5 is walled on rows 0..8 and 10: a one-tile gap at row 9, open from row 11.
  for (int32_t y = 0; y <= 10; ++y) {
    if (y != 9) Wall(5, y);
  }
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
  EXPECT_GE(crossingRow(2), 11);
  EXPECT_EQ(crossingRow(3), -1);  // a size-3 footprint on row 0 reaches off the map
  EXPECT_EQ(crossingRow(4), -1);  // no footprint of that size
}

TEST_F(AStarTest, TilesOutsideTheGridAreRefusedWithTheirMessages) {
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
  w.Body(1, GridWorld::Centre(3, 0));
  EXPECT_FALSE(astar.FindPath(*w.map.GetTile(0, 0), *w.map.GetTile(3, 0), 1, kAllObstacleMask,
                              w.map, path));
  EXPECT_EQ(path.Count(), 0);
}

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
