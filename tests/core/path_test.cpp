/*
 * Walks, thins and prints tile paths on the fixture's grid, and asks when the corridor between two
 * tiles counts as blocked. Paths are built from cell coordinates against the fixture's own map, so
 * tiles can be compared by address. The thinning tests mostly compare the printed tile list, which
 * shows which tiles survive and in what order.
 */
#include "core/path.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/grid_fixture.h"
#include "core/tile_map.h"

namespace t2 {
namespace {

using testing::GridWorld;
using testing::kAllObstacleMask;

class PathTest : public ::testing::Test {
 protected:
  Path Of(std::vector<std::pair<int32_t, int32_t>> cells) {
    Path path;
    // Init sets the length before the indexed writes below; a cell outside the grid would store
    // null.
    path.Init(static_cast<int32_t>(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
      path[static_cast<int32_t>(i)] = w.map.GetTile(cells[i].first, cells[i].second);
    }
    return path;
  }
  static std::string Text(const Path& path) {
    std::ostringstream out;
    path.PrintAsTiles(out);
    return out.str();
  }

  GridWorld w;
};

TEST_F(PathTest, NextWalksToTheEndAndStaysThere) {
  Path path = Of({{0, 0}, {1, 0}});
  EXPECT_EQ(path.Get(), w.map.GetTile(0, 0));
  EXPECT_EQ(path.Next(), w.map.GetTile(1, 0));
  EXPECT_EQ(path.Next(), nullptr);
  EXPECT_EQ(path.Next(), nullptr);
  // Next advances before it reads: from index 0 it reaches 1, then 2, the tile count, and a
  // further call leaves it there.
  EXPECT_EQ(path.Cur(), 2);
  EXPECT_TRUE(path.IsLast(*w.map.GetTile(1, 0)));
  EXPECT_FALSE(path.IsLast(*w.map.GetTile(0, 0)));
}

TEST_F(PathTest, Smooth2KeepsTheEndsOfAFreeStraightPath) {
  Path path = Of({{0, 0}, {1, 0}, {2, 0}});
  path.Smooth2(w.map, nullptr, 1, kAllObstacleMask);
  EXPECT_EQ(Text(path), "(0,0); (2,0); \n");
}

TEST_F(PathTest, Smooth2KeepsTheTileBeforeABlockedCorridor) {
  // (0,0) -> (1,1) -> (2,1): the corridor from (0,0) to (2,1) crosses tile (1,0), held by a wall.
  w.Obstacle(512, GridWorld::Centre(1, 0));
  Path path = Of({{0, 0}, {1, 1}, {2, 1}});
  path.Smooth2(w.map, nullptr, 1, kAllObstacleMask);
  EXPECT_EQ(Text(path), "(0,0); (1,1); (2,1); \n");
  EXPECT_EQ(path.Cur(), 0);
}

TEST_F(PathTest, CorridorIgnoresTheExcludedUnitAndTheEndTiles) {
  Unit& self = w.Body(1, GridWorld::Centre(2, 0));
  Tile& a = *w.map.GetTile(0, 0);
  Tile& b = *w.map.GetTile(4, 0);
  // The body stands midway in row 0 and blocks until it is passed as the excluded unit. The bodies
  // added below on (4,0) and (0,0) stand on the corridor's end tiles, so they do not count.
  EXPECT_TRUE(Path::CheckIntersect(w.map, a, b, nullptr, 1, kAllObstacleMask));
  EXPECT_FALSE(Path::CheckIntersect(w.map, a, b, &self, 1, kAllObstacleMask));
  w.Body(2, GridWorld::Centre(4, 0));
  w.Body(3, GridWorld::Centre(0, 0));
  EXPECT_FALSE(Path::CheckIntersect(w.map, a, b, &self, 1, kAllObstacleMask));
  EXPECT_FALSE(Path::CheckIntersect(w.map, a, a, nullptr, 1, kAllObstacleMask));
}

TEST_F(PathTest, WideCorridorsReachTheNeighbouringRows) {
  // A wall in a corner of the candidate rectangle: the half-tile lines of sizes 1 and 2 pass
  // below it, the full-tile lines of size 3 cross it.
  w.Obstacle(512, GridWorld::Centre(0, 2));
  Tile& a = *w.map.GetTile(0, 0);
  Tile& b = *w.map.GetTile(4, 3);
  EXPECT_FALSE(Path::CheckIntersect(w.map, a, b, nullptr, 1, kAllObstacleMask));
  EXPECT_FALSE(Path::CheckIntersect(w.map, a, b, nullptr, 2, kAllObstacleMask));
  EXPECT_TRUE(Path::CheckIntersect(w.map, a, b, nullptr, 3, kAllObstacleMask));
}

TEST_F(PathTest, SmoothKeepsTurnsAndPrintsDirections) {
  Path path = Of({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}});
  std::ostringstream dirs;
  path.PrintAsDirections(dirs);
  EXPECT_EQ(dirs.str(), "RIGHT, RIGHT, UP_RIGHT, UP_RIGHT, UP, \n");
  path.Smooth();
  // A tile goes when the steps into and out of it have the same direction: (1,0) lies between two
  // RIGHT steps and (3,1) between two UP_RIGHT steps, while (2,0) and (4,2) are turns.
  EXPECT_EQ(Text(path), "(0,0); (2,0); (4,2); (4,3); \n");
  Path two = Of({{0, 0}, {1, 1}});
  two.Smooth();
  EXPECT_EQ(two.Count(), 2);
}

}  // namespace
}  // namespace t2
