/*
 * Follows a unit through setup, movement and leaving collision, checking that its position, box,
 * tile list and registry entry agree. Setup takes one of three routes: a collision body gets a
 * box, a tile and a registry entry; an obstacle gets a tile slot but no registry entry; a plain
 * body gets none of them. Later moves update the grid only for a unit that already has a tile.
 */
#include "core/unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;

TEST(UnitInitialize, CollisionBodiesObstaclesAndPlainBodies) {
  GridWorld w;
  Unit& body = w.Body(7, Vector(150, -2450), 41, 2);
  EXPECT_EQ(body._layerMask, 4);
  ASSERT_TRUE(body._aabb.has_value());
  // Half of the width 41 is cut to 20, so the left edge is 150 - 20. The tile column is (150 +
  // 2500) / 100 = 26.
  EXPECT_EQ(body._aabb->_minX, 130);
  EXPECT_EQ(body._tile, w.map.GetTile(26, 0));
  EXPECT_TRUE(body._tile->Contains(&body));
  EXPECT_TRUE(w.physics.Exist(7));
  EXPECT_EQ(body.ToString(), "id:7/pos:150,-2450");

  Unit& obstacle = w.Obstacle(512, GridWorld::Centre(3, 3), 100, 16);
  // The mask is one bit shifted by the layer, 1 << 16 here.
  EXPECT_EQ(obstacle._layerMask, 65536);
  EXPECT_EQ(obstacle._tile->Obstacle(), &obstacle);
  EXPECT_TRUE(obstacle._tile->Units().empty());
  EXPECT_FALSE(w.physics.Exist(512));

  Unit& plain = w.Add(20, 33, GridWorld::Centre(5, 5), 50, false, false);
  EXPECT_EQ(plain._layerMask, 2);  // layer 33 wraps to bit 1
  EXPECT_FALSE(plain._aabb.has_value());
  EXPECT_EQ(plain._tile, nullptr);
  EXPECT_FALSE(w.physics.Exist(20));
}

TEST(UnitCollision, SetAndRemovePhysicsMoveTheBodyInAndOutOfTheGrid) {
  GridWorld w;
  Unit& plain = w.Add(20, 1, GridWorld::Centre(5, 5), 50, false, false);
  plain.SetPhysics();
  EXPECT_TRUE(plain._isPhysics);
  EXPECT_TRUE(w.physics.Exist(20));
  EXPECT_TRUE(w.map.GetTile(5, 5)->Contains(&plain));
  // SetPhysics adds the unit to the grid and the registry but builds no box.
  EXPECT_FALSE(plain._aabb.has_value());
  plain.RemovePhysics();
  EXPECT_FALSE(w.physics.Exist(20));
  EXPECT_FALSE(w.map.GetTile(5, 5)->Contains(&plain));
  // The tile pointer outlives RemovePhysics, and this is what lets the move below put the unit
  // back into a list.
  EXPECT_EQ(plain._tile, w.map.GetTile(5, 5));
  // Moved to another tile after leaving collision: rejoins a list, not the registry.
  plain.Move(Vector(100, 0));
  EXPECT_TRUE(w.map.GetTile(6, 5)->Contains(&plain));
  EXPECT_FALSE(w.physics.Exist(20));
}

TEST(UnitMovement, PostMoveClampsToTheMapAndChangesTile) {
  GridWorld w;
  Unit& body = w.Body(1, Vector(2450, 0));
  Tile* before = body._tile;
  // Writing the position directly leaves the tile and the box stale until PostMove brings them up
  // to date.
  body._pos.Set(3000, 0);
  body.PostMove();
  EXPECT_TRUE(body._pos.Equal(Vector(2500, 0)));
  EXPECT_EQ(body._tile, w.map.GetTile(49, 25));
  // Only the centre is clamped: at x = 2500 the box, 50 wide, reaches 25 past the map's edge.
  EXPECT_EQ(body._aabb->_maxX, 2525);
  EXPECT_TRUE(body._tile->Contains(&body));
  EXPECT_EQ(before, w.map.GetTile(49, 25));  // (2450, 0) was already in column 49
  body.Move(Vector(-5100, -3000));
  // Move adds an offset: (2500,0) becomes (-2600,-3000) and is then clamped to the corner.
  EXPECT_TRUE(body._pos.Equal(Vector(-2500, -2500)));
  EXPECT_EQ(body._tile, w.map.GetTile(0, 0));
  EXPECT_FALSE(w.map.GetTile(49, 25)->Contains(&body));
}

TEST(UnitMovement, ABodyWithoutATileStaysOffTheGrid) {
  GridWorld w;
  Unit& plain = w.Add(20, 1, GridWorld::Centre(5, 5), 50, false, false);
  plain.Move(Vector(10000, 0));
  EXPECT_EQ(plain._pos._x, 2500);
  EXPECT_EQ(plain._tile, nullptr);
  EXPECT_TRUE(w.map.GetTile(49, 30)->Units().empty());
}

TEST(UnitRotation, OneCorrectionIntoTheCircle) {
  struct Case { int32_t from, step, to; };
  // Angles stay in 0 to 35999 by adding or taking away one full turn: 200 + 35900 = 36100 becomes
  // 100, and 100 - 300 = -200 becomes 35800.
  for (Case c : std::vector<Case>{{200, 35900, 100}, {100, -300, 35800}, {0, 0, 0},
                                  {35999, 1, 0}, {0, -1, 35999}}) {
    int32_t r = c.from;
    Unit::Rotate(r, c.step);
    EXPECT_EQ(r, c.to) << c.from << "+" << c.step;
  }
}

TEST(UnitOrdering, ByDistanceThenById) {
  GridWorld w;
  Unit& a = w.Body(5, Vector(0, 0));
  Unit& b = w.Body(3, Vector(0, 0));
  a._distancePow2 = 100;
  b._distancePow2 = 100;
  // Distances are equal, so the ids decide, 5 against 3. One unit more of distance then outweighs
  // the lower id.
  EXPECT_GT(Unit::CompareDistancePow2(a, b), 0);
  b._distancePow2 = 101;
  EXPECT_LT(Unit::CompareDistancePow2(a, b), 0);
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_EQ(a.GetHashCode(), 5);
}

TEST(UnitBox, InRectAndSegmentNeedABox) {
  GridWorld w;
  Unit& body = w.Body(1, Vector(0, 0), 100);
  Unit& plain = w.Add(2, 1, Vector(0, 0), 100, false, false);
  Vector hit;
  // The point is the exact corner of the box, so the border counts as inside. The plain unit has
  // the same size and place but no box, and answers false.
  EXPECT_TRUE(body.InRect(Vector(50, -50)));
  EXPECT_FALSE(plain.InRect(Vector(0, 0)));
  EXPECT_TRUE(body.CheckLineIntersect(Vector(-200, 0), Vector(200, 0), hit));
  EXPECT_FALSE(plain.CheckLineIntersect(Vector(-200, 0), Vector(200, 0), hit));
}

}  // namespace
}  // namespace t2
