/*
 * Checks what a single tile records: the units standing on it, one obstacle, a conceal counter and
 * closed sides. The fixture's bodies enter their tile when they are added, so the tests start from
 * an occupied tile and then call its methods directly. Emptiness comes in several strengths, and
 * callers have to pick the one they mean.
 */
#include "core/tile.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/grid_fixture.h"

namespace t2 {
namespace {

using testing::GridWorld;
using testing::kAllObstacleMask;

class TileTest : public ::testing::Test {
 protected:
  // The world must stay declared before the tile reference, since members are initialised in
  // declaration order and the tile lives in this map.
  GridWorld w;
  Tile& tile = *w.map.GetTile(4, 4);
  Vector centre = GridWorld::Centre(4, 4);
};

TEST_F(TileTest, SetListsAUnitOnceAndRemoveOfAnAbsentUnitDoesNothing) {
  Unit& a = w.Body(1, centre);
  Unit& b = w.Body(2, centre);
  // The body joined the tile when it was added, so this second Set must not list it twice.
  tile.Set(&a);
  EXPECT_EQ(tile.Units().size(), 2u);
  Unit& stranger = w.Body(3, GridWorld::Centre(9, 9));
  tile.Remove(&stranger);
  EXPECT_EQ(tile.Units().size(), 2u);
  tile.Remove(&a);
  ASSERT_EQ(tile.Units().size(), 1u);
  EXPECT_EQ(tile.Units()[0], &b);
  EXPECT_TRUE(tile.Contains(&b));
  EXPECT_FALSE(tile.Contains(&a));
}

TEST_F(TileTest, AFullTileStillTakesUnits) {
  // One unit more than the limit is added and the tile lists them all, so the constant does not
  // cap the list.
  for (int32_t id = 1; id <= Tile::MAX_UNIT_COUNT + 1; ++id) w.Body(id, centre);
  EXPECT_EQ(tile.Units().size(), 101u);
  EXPECT_FALSE(tile.IsEmpty(kAllObstacleMask));
}

TEST_F(TileTest, RemovingAReplacedObstacleKeepsTheLiveOne) {
  Unit& oldOne = w.Obstacle(512, centre);
  Unit& newOne = w.Obstacle(513, centre);
  EXPECT_EQ(tile.Obstacle(), &newOne);
  // Removal compares the unit with the one stored, so an old obstacle leaving late cannot clear
  // its successor.
  tile.RemoveObstacle(&oldOne);
  EXPECT_EQ(tile.Obstacle(), &newOne);
  EXPECT_FALSE(tile.IsEmptyAll(kAllObstacleMask));
  tile.RemoveObstacle(&newOne);
  EXPECT_EQ(tile.Obstacle(), nullptr);
  EXPECT_TRUE(tile.IsEmptyAll(kAllObstacleMask));
}

TEST_F(TileTest, EmptinessStrengthsAndMaskedLayers) {
  Tile& grass = *w.map.GetTile(8, 8);
  w.Obstacle(700, GridWorld::Centre(8, 8), 100, testing::kConcealLayer);
  w.Body(1, centre);
  struct Case { const Tile* t; int32_t mask; bool empty, emptyAll; const char* what; };
  // IsEmpty lets a lone soldier pass and IsEmptyAll does not. An obstacle blocks either of them
  // only when its layer is in the mask, which is why the same grass gives two answers.
  for (Case c : std::vector<Case>{
           {&tile, kAllObstacleMask, true, false, "one soldier"},
           {&grass, kAllObstacleMask, true, true, "grass is outside the blocking mask"},
           {&grass, -1, false, false, "grass blocks when its layer is masked"},
           {w.map.GetTile(0, 0), kAllObstacleMask, true, true, "nothing"}}) {
    EXPECT_EQ(c.t->IsEmpty(c.mask), c.empty) << c.what;
    EXPECT_EQ(c.t->IsEmptyAll(c.mask), c.emptyAll) << c.what;
  }
}

TEST_F(TileTest, IsEmptyByIgnoresUnitsTheFilterLetsThrough) {
  w.Body(1, centre);
  w.Body(2, centre);
  // The predicate picks the units that count: no unit has id 9, so the tile passes as empty, while
  // id 2 is present and blocks.
  EXPECT_TRUE(tile.IsEmptyBy(kAllObstacleMask, [](const Unit* u) { return u->_id == 9; }));
  EXPECT_FALSE(tile.IsEmptyBy(kAllObstacleMask, [](const Unit* u) { return u->_id == 2; }));
}

TEST_F(TileTest, GetAllUnitsAppendsUnitsThenTheObstacle) {
  Unit& a = w.Body(1, centre);
  Unit& b = w.Body(2, centre);
  Unit& o = w.Obstacle(512, centre);
  std::vector<Unit*> out{&o};
  tile.GetAllUnits(out, true);
  // The entry already in the list stays in front, so the caller has to clear the list between
  // uses. The obstacle comes last, and only when the flag asks for it.
  EXPECT_EQ(out, (std::vector<Unit*>{&o, &a, &b, &o}));
  out.clear();
  tile.GetAllUnits(out, false);
  EXPECT_EQ(out, (std::vector<Unit*>{&a, &b}));
}

TEST_F(TileTest, ConcealCounterNeverDropsBelowZero) {
  // If this went to -1, the first AddConceal would only bring it back to zero. As it is, two
  // additions need two removals before the tile stops concealing.
  tile.RemoveConceal();
  EXPECT_EQ(tile.ConcealCount(), 0);
  tile.AddConceal();
  tile.AddConceal();
  tile.RemoveConceal();
  EXPECT_TRUE(tile.Conceal());
  tile.RemoveConceal();
  tile.RemoveConceal();
  EXPECT_FALSE(tile.Conceal());
  EXPECT_EQ(tile.ConcealCount(), 0);
}

TEST_F(TileTest, ClosedSideBitsAndEquality) {
  tile._closed = Tile::RIGHT | Tile::DOWN;
  EXPECT_TRUE(tile.ClosedRight());
  EXPECT_FALSE(tile.ClosedUp());
  EXPECT_FALSE(tile.ClosedLeft());
  EXPECT_TRUE(tile.ClosedDown());
  EXPECT_EQ(tile.CompareTo(*w.map.GetTile(4, 4)), 0);
  EXPECT_EQ(tile.CompareTo(*w.map.GetTile(4, 5)), -2);
  EXPECT_FALSE(tile.Equal(*w.map.GetTile(5, 4)));
}

}  // namespace
}  // namespace t2
