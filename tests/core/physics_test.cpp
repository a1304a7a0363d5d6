/*
 * Fires segments and rays through the tile grid and searches circles and rings for bodies,
 * checking which unit is returned, where it was hit and in what order lists come back. A cast
 * visits tiles in the map's list order and stops at the first body that passes the layer mask and
 * whose box is crossed, so the answer depends on tile order and not on distance. Bodies join the
 * grid when the fixture adds them and leave it through RemovePhysics, which several tests use to
 * uncover the next candidate.
 */
#include "core/physics.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;
// All 32 bits are set, so every layer passes the mask.
constexpr int32_t kAll = -1;

TEST(Linecast, SameTileTestsOnlyThatTilesBodies) {
  GridWorld w;
  Unit& inTile = w.Body(1, Vector(-2420, -2450), 20);
  w.Body(2, GridWorld::Centre(1, 0), 100);  // next tile, across the segment's extension
  Vector hit;
  EXPECT_EQ(w.physics.Linecast(Vector(-2490, -2450), Vector(-2405, -2450), kAll, hit), &inTile);
  // The box is 20 wide around x = -2420, so the segment enters it at -2430. The second body's box
  // starts at -2400, five units past the segment's end at -2405.
  EXPECT_TRUE(hit.Equal(Vector(-2430, -2450))) << hit.ToString();
  inTile.RemovePhysics();
  EXPECT_EQ(w.physics.Linecast(Vector(-2490, -2450), Vector(-2405, -2450), kAll, hit), nullptr);
}

// Gives a body a box larger than its tile while it stays listed in that tile alone, which lets a
// test separate visit order from geometry. The unit must already have a box, and SetAABB has to
// follow Init to place the new size around the unit's position.
Unit& Resized(Unit& unit, int32_t width, int32_t height) {
  unit._aabb->Init(width, height);
  unit.SetAABB();
  return unit;
}

TEST(Linecast, ReturnsTheFirstBodyInVisitOrderNotTheNearest) {
  GridWorld w;
  // From tile (0,0) to tile (4,1): the column span is longer, so columns are the outer loop
  // and tile (0,1) comes before tile (1,0).
  Vector start(-2490, -2490);
  Vector end(-2050, -2355);
  Unit& near = w.Body(1, GridWorld::Centre(1, 0), 40);         // crossed at x = -2370
  Unit& far = Resized(w.Body(2, GridWorld::Centre(0, 1)), 600, 100);  // crossed near x = -2197
  Vector hit;
  EXPECT_EQ(w.physics.Linecast(start, end, kAll, hit), &far);
  // The segment climbs 135 over 440, so it meets the wide box's lower edge y = -2400 after about
  // 293 units in x, well beyond the near body's edge at -2370. The wide body still wins because
  // its tile is visited first.
  EXPECT_EQ(hit._y, -2400);
  EXPECT_GT(hit._x, -2370);
  far.RemovePhysics();
  EXPECT_EQ(w.physics.Linecast(start, end, kAll, hit), &near);
  EXPECT_EQ(hit._x, -2370);
}

TEST(Linecast, RowsAreOuterWhenTheRowSpanIsAtLeastTheColumnSpan) {
  GridWorld w;
  // From (0,0) to (1,1): rows outer, so (1,0) is visited before (0,1); both boxes are
  // crossed at the same point.
  Unit& inRowZero = Resized(w.Body(1, GridWorld::Centre(1, 0)), 120, 120);
  Resized(w.Body(2, GridWorld::Centre(0, 1)), 120, 120);
  Vector hit;
  // Both tile spans are 1, and this tie goes to rows outside. The boxes start at x = -2410 and y =
  // -2410, and the diagonal reaches both there, so only the returned unit can tell the two orders
  // apart.
  EXPECT_EQ(w.physics.Linecast(Vector(-2490, -2490), Vector(-2360, -2360), kAll, hit), &inRowZero);
  EXPECT_TRUE(hit.Equal(Vector(-2410, -2410))) << hit.ToString();
}

TEST(Linecast, AgreesWithTheTileListAndCandidateListOnRandomShots) {
  GridWorld w;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> coord(-2600, 2600);  // some ends off the map
  for (int32_t i = 0; i < 400; ++i) {
    bool obstacle = i % 3 == 0;
    w.Add(i + 1, obstacle ? 0 : 1 + i % 2, Vector(coord(rng), coord(rng)), obstacle ? 100 : 40 + i % 50, true,
          obstacle);
  }
  // The expected answer is rebuilt the slow way: list the tiles, gather each tile's units with its
  // obstacle last, and take the first one that passes the mask and is crossed. Linecast has to
  // match that order exactly, not just find some valid hit.
  std::vector<Tile*> tiles;
  std::vector<Unit*> candidates;
  for (int32_t shot = 0; shot < 2000; ++shot) {
    Vector from(coord(rng), coord(rng));
    Vector to(from._x + coord(rng) / 2, from._y + coord(rng) / 2);
    // Every fourth shot uses mask 2, which is layer 1 alone: it leaves out the obstacles on layer
    // 0 and the bodies on layer 2.
    int32_t mask = shot % 4 == 0 ? 2 : kAll;
    Unit* want = nullptr;
    Vector wantHit;
    w.map.GetTileList(from, to, tiles);
    for (Tile* tile : tiles) {
      candidates.clear();
      tile->GetAllUnits(candidates, true);
      for (Unit* unit : candidates) {
        if ((unit->_layerMask & mask) != 0 && unit->CheckLineIntersect(from, to, wantHit)) {
          want = unit;
          break;
        }
      }
      if (want != nullptr) break;
    }
    Vector hit;
    ASSERT_EQ(w.physics.Linecast(from, to, mask, hit), want) << shot;
    if (want != nullptr) {
      ASSERT_TRUE(hit.Equal(wantHit)) << shot;
    }
  }
}

TEST(Linecast, SkipsBodiesOffTheLayerMaskAndBodiesHoldingTheStart) {
  GridWorld w;
  Unit& layered = w.Body(1, GridWorld::Centre(2, 0), 100, 2);  // layer bit 4
  Unit& wall = w.Obstacle(512, GridWorld::Centre(0, 0));
  Unit& target = w.Body(3, GridWorld::Centre(4, 0), 100, 1);
  Vector hit;
  Unit* got = w.physics.Linecast(GridWorld::Centre(0, 0), GridWorld::Centre(5, 0), 2, hit);
  EXPECT_EQ(got, &target);
  // Mask 2 passes over the layer 2 body, and the target's box, 100 wide around x = -2050, is
  // entered at -2100.
  EXPECT_TRUE(hit.Equal(Vector(-2100, -2450))) << hit.ToString();
  // Every layer: the cast starts inside the wall's box, so the wall is passed over.
  EXPECT_EQ(w.physics.Linecast(GridWorld::Centre(0, 0), GridWorld::Centre(5, 0), kAll, hit),
            &layered);
  EXPECT_NE(got, &wall);
  EXPECT_EQ(w.physics.Linecast(GridWorld::Centre(0, 0), GridWorld::Centre(5, 0), 8, hit), nullptr);
}

TEST(Raycast, RangeZeroHitsNothingAndARayReachesAlongItsAngle) {
  GridWorld w;
  Unit& target = w.Body(1, Vector(0, 300), 100);
  Vector hit;
  EXPECT_EQ(w.physics.Raycast(Vector(0, 0), 9000, 0, kAll, hit), nullptr);
  EXPECT_EQ(w.physics.Raycast(Vector(0, 0), 9000, 1000, kAll, hit), &target);
  // Angles are in hundredths of a degree, so 9000 points along +y and meets the lower edge of the
  // box, 300 - 50 = 250. The opposite angle 27000 finds nothing.
  EXPECT_TRUE(hit.Equal(Vector(0, 250)));
  EXPECT_EQ(w.physics.Raycast(Vector(0, 0), 27000, 1000, kAll, hit), nullptr);
}

TEST(OverlapCircle, CentreDistanceInclusiveAndNoObstacles) {
  GridWorld w;
  Unit& atPos = w.Body(1, Vector(0, 0));
  Unit& atRadius = w.Body(2, Vector(300, 400));
  w.Body(3, Vector(301, 400));
  w.Body(4, Vector(-100, 0), 50, 3);  // off the mask
  w.Obstacle(512, Vector(0, 0));
  // The list starts with a stale entry to show that each query replaces the contents instead of
  // appending.
  std::vector<Unit*> ret{&atRadius};
  w.physics.OverlapCircle(Vector(0, 0), 0, 1 << 1, ret);
  EXPECT_EQ(ret, std::vector<Unit*>{&atPos});
  w.physics.OverlapCircle(Vector(0, 0), 500, 1 << 1, ret);
  // (300,400) is exactly 500 away and counts; (301,400) gives 250601 against 250000 and does not.
  EXPECT_EQ(ret, (std::vector<Unit*>{&atPos, &atRadius}));
}

TEST(OverlapCircle, AtAMapCornerSearchesOnlyTilesInTheGrid) {
  GridWorld w;
  Unit& corner = w.Body(1, Vector(-2500, -2500));
  std::vector<Unit*> ret;
  w.physics.OverlapCircle(Vector(-2500, -2500), 250, kAll, ret);
  EXPECT_EQ(ret, std::vector<Unit*>{&corner});
}

TEST(Registry, ObstaclesAndRemovedBodiesDoNotExist) {
  GridWorld w;
  Unit& body = w.Body(1, Vector(0, 0));
  w.Obstacle(512, Vector(500, 0));
  EXPECT_TRUE(w.physics.Exist(1));
  EXPECT_FALSE(w.physics.Exist(512));
  body.RemovePhysics();
  EXPECT_FALSE(w.physics.Exist(1));
  // Registers an id with no body behind it, so the check after Clear concerns the registry alone.
  w.physics.AddChecker(9);
  w.physics.Clear();
  EXPECT_FALSE(w.physics.Exist(9));
}

TEST(LookRotation, DirectionBetweenTwoPoints) {
  EXPECT_EQ(Physics::LookRotation(Vector(0, 0), Vector(0, 500)), 9000);
  EXPECT_EQ(Physics::LookRotation(Vector(0, 0), Vector(-500, 0)), 18000);
  EXPECT_EQ(Physics::LookRotation(Vector(7, 7), Vector(7, 7)), 0);
}

TEST(RarelyUsedQueries, LinecastAllCollectsEveryHitOnceWithItsDistance) {
  GridWorld w;
  Unit& a = w.Body(1, Vector(200, 0), 100);
  Unit& b = w.Body(2, Vector(600, 0), 100);
  Unit& o = w.Obstacle(512, Vector(1000, 0));
  std::vector<Vector> hits{Vector(9, 9)};
  std::vector<Unit*> units;
  w.physics.LinecastAll(Vector(0, 0), Vector(1500, 0), kAll, hits, units);
  // Hits and units run in parallel: hits[2] is where the obstacle units[2] was entered, 1000 - 50
  // = 950. The old entry (9,9) is gone.
  ASSERT_EQ(units, (std::vector<Unit*>{&a, &b, &o}));
  EXPECT_TRUE(hits[0].Equal(Vector(150, 0)));
  EXPECT_TRUE(hits[2].Equal(Vector(950, 0)));
  // The value is the plain distance from the cast's start to the body's centre, while OverlapDonut
  // leaves the square in the same field.
  EXPECT_EQ(b._distancePow2, 600);
  w.physics.RaycastAll(Vector(0, 0), 0, 700, kAll, hits, units);
  EXPECT_EQ(units, (std::vector<Unit*>{&a, &b}));
}

TEST(RarelyUsedQueries, LinecastInRectCountsABoxHoldingAnEnd) {
  GridWorld w;
  Unit& around = w.Body(1, Vector(0, 0), 100);
  Vector hit(5, 5);
  EXPECT_EQ(w.physics.Linecast(Vector(0, 0), Vector(20, 0), kAll, hit), nullptr);
  EXPECT_EQ(w.physics.LinecastInRect(Vector(0, 0), Vector(20, 0), kAll, hit), &around);
  // Both ends lie inside the box, so no edge is crossed and the output point keeps the caller's
  // value. A caller must not read it as a hit position here.
  EXPECT_TRUE(hit.Equal(Vector(5, 5)));
}

TEST(RarelyUsedQueries, OverlapDonutKeepsTheRingNearestFirst) {
  GridWorld w;
  w.Body(1, Vector(50, 0));             // inside the hole
  Unit& far = w.Body(2, Vector(0, 400));
  Unit& nearB = w.Body(4, Vector(-200, 0));
  Unit& nearA = w.Body(3, Vector(0, 200));
  w.Body(5, Vector(0, 600));            // outside
  std::vector<Unit*> ret;
  w.physics.OverlapDonut(Vector(0, 0), 100, 400, kAll, ret);
  // Both limits are given as distances, and a body at exactly 400 is kept. The two at 200 tie and
  // are ordered by id, 3 before 4, although 4 was added first.
  EXPECT_EQ(ret, (std::vector<Unit*>{&nearA, &nearB, &far}));
  EXPECT_EQ(far._distancePow2, 160000);
}

TEST(RarelyUsedQueries, OverlapCirclePreciseCountsABoxEnteredWithinTheRadius) {
  GridWorld w;
  Unit& wide = w.Body(1, Vector(0, 140), 100);  // box starts at y = 90
  std::vector<Unit*> ret;
  w.physics.OverlapCircle(Vector(0, 0), 100, kAll, ret);
  EXPECT_TRUE(ret.empty());
  w.physics.OverlapCirclePrecise(Vector(0, 0), 100, kAll, ret);
  // The centre is 140 away, but the box begins at 90, inside the radius of 100; a radius of 80
  // falls short of it.
  EXPECT_EQ(ret, std::vector<Unit*>{&wide});
  w.physics.OverlapCirclePrecise(Vector(0, 0), 80, kAll, ret);
  EXPECT_TRUE(ret.empty());
}

}  // namespace
}  // namespace t2
