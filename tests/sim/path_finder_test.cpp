/*
 * Drives the path request queue on a real grid with real collision and A* objects, and records
 * what each requester is told. A request is queued with a unit id, a callback and a target, and an
 * Update takes one request off the queue. The outcomes to tell apart are a path, an answer with a
 * null path, and no answer at all when the unit is gone. Path objects travel in a circle: the
 * finder gives one to the callback, and whatever the callback returns goes back to the finder's
 * pool.
 */
#include "sim/path_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/a_star.h"
#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/unit.h"

namespace {

struct Answer {
  bool answered = false;
  std::unique_ptr<t2::Path> path;
};

// Keeps each answer in order. An empty list means the callback was never reached, while an entry
// with a null path means the finder answered that there is no way.
class RecordingCallback : public PathFindCallback {
 public:
  std::unique_ptr<t2::Path> SetFindPathResult(std::unique_ptr<t2::Path> path) override {
    answers.push_back({true, std::move(path)});
    // Nothing is handed back, so the finder gains no path object for its pool from this receiver.
    return nullptr;
  }
  std::vector<Answer> answers;
};

// Keeps only the latest answer and hands the one before back, as a unit does.
class HandingBackCallback : public PathFindCallback {
 public:
  std::unique_ptr<t2::Path> SetFindPathResult(std::unique_ptr<t2::Path> path) override {
    // Stored only to compare identities later; the object may be reused or gone by then, so these
    // pointers must not be followed.
    seen.push_back(path.get());
    // After the swap the parameter holds the previous path, which is null on the first call, and
    // returning it passes ownership back to the finder.
    std::swap(held, path);
    return path;
  }
  std::unique_ptr<t2::Path> held;
  std::vector<const t2::Path*> seen;
};

// A game-sized grid (50 x 50 tiles of 100) with live units and obstacles on it.
class PathFinderTest : public testing::Test {
 protected:
  void SetUp() override { Build(5000); }

  void Build(int32_t size) {
    // Units and obstacles were initialised with the old map and physics, so they are dropped
    // before those objects are replaced. A test that calls Build itself must therefore add its
    // units afterwards.
    units_.clear();
    obstacles_.clear();
    map_ = std::make_unique<t2::TileMap>();
    physics_ = std::make_unique<t2::Physics>();
    astar_ = std::make_unique<t2::AStar>();
    // The grid is centred on the origin: size 5000 spans -2500 to 2500, which makes 50 tiles of
    // 100 each way.
    map_->Create(-size / 2, -size / 2, size / 2, size / 2, 100);
    physics_->Init(*map_);
    astar_->Init(*map_);
    finder_ = std::make_unique<PathFinder>();
    finder_->Init(
        [this](int32_t id) -> const t2::Unit* {
          auto it = units_.find(id);
          return it == units_.end() ? nullptr : it->second.get();
        },
        *physics_, *map_, *astar_);
  }

  t2::Vector Centre(int32_t col, int32_t row) const {
    return map_->GetTile(col, row)->Pos();
  }

  void AddUnit(int32_t id, int32_t col, int32_t row) {
    auto unit = std::make_unique<t2::Unit>();
    unit->Initialize(id, 1, Centre(col, row), 0, 100, 100, true, false, *physics_, *map_);
    units_[id] = std::move(unit);
  }

  void AddObstacle(int32_t col, int32_t row) {
    auto obstacle = std::make_unique<t2::Unit>();
    // Obstacle ids count up from 512, clear of the small ids the tests give to units, and they are
    // not in units_, so the finder's lookup does not know them.
    obstacle->Initialize(512 + static_cast<int32_t>(obstacles_.size()), 0, Centre(col, row), 0,
                         100, 100, true, true, *physics_, *map_);
    obstacles_.push_back(std::move(obstacle));
  }

  // Needs a path with at least one tile; callers check for null first.
  static std::pair<int32_t, int32_t> Last(const t2::Path& path) {
    const t2::Tile* tile = path[path.Count() - 1];
    return {tile->X(), tile->Y()};
  }

  // Members are destroyed in reverse order, so obstacles and units go first, then the finder, and
  // the physics and map they were set up with go last. Keep this order when adding members.
  std::unique_ptr<t2::TileMap> map_;
  std::unique_ptr<t2::Physics> physics_;
  std::unique_ptr<t2::AStar> astar_;
  std::unique_ptr<PathFinder> finder_;
  std::map<int32_t, std::unique_ptr<t2::Unit>> units_;
  std::vector<std::unique_ptr<t2::Unit>> obstacles_;
};

TEST_F(PathFinderTest, ServesOneRequestPerTickInArrivalOrder) {
  AddUnit(1, 0, 0);
  AddUnit(2, 10, 0);
  AddUnit(3, 20, 0);
  RecordingCallback a, b, c;
  finder_->EnqueueFindPath(1, &a, 1, Centre(3, 0));
  finder_->EnqueueFindPath(2, &b, 1, Centre(13, 0));
  finder_->EnqueueFindPath(3, &c, 1, Centre(23, 0));
  finder_->Update();
  EXPECT_EQ(a.answers.size(), 1u);
  EXPECT_TRUE(b.answers.empty());
  finder_->Update();
  EXPECT_EQ(b.answers.size(), 1u);
  EXPECT_TRUE(c.answers.empty());
  finder_->Update();
  ASSERT_EQ(c.answers.size(), 1u);
  ASSERT_NE(c.answers[0].path, nullptr);
  // Going from column 20 to 23 takes three steps but gives four tiles, so the path includes the
  // tile the unit stands on.
  EXPECT_EQ(c.answers[0].path->Count(), 4);
  EXPECT_EQ(Last(*c.answers[0].path), std::make_pair(23, 0));
  EXPECT_EQ(finder_->QueuedCount(), 0u);
  EXPECT_EQ(finder_->PooledCount(), 3);  // all three back in the pool for reuse
}

TEST_F(PathFinderTest, RequestOfARemovedUnitIsDroppedAndTheNextWaitsItsTick) {
  AddUnit(1, 0, 0);
  AddUnit(2, 10, 0);
  RecordingCallback a, b;
  finder_->EnqueueFindPath(1, &a, 1, Centre(3, 0));
  finder_->EnqueueFindPath(2, &b, 1, Centre(13, 0));
  // The unit stays in units_, so the lookup still finds it; leaving the physics is enough for
  // Update to drop its request. The dropped request still uses up the tick, and the second unit
  // waits for the next one.
  units_[1]->RemovePhysics();
  finder_->Update();
  EXPECT_TRUE(a.answers.empty());
  EXPECT_TRUE(b.answers.empty());
  finder_->Update();
  EXPECT_EQ(b.answers.size(), 1u);
  EXPECT_TRUE(a.answers.empty());
}

TEST_F(PathFinderTest, TargetInTheUnitsOwnTileAnswersNoPath) {
  AddUnit(1, 5, 5);
  RecordingCallback cb;
  // Tiles reach 50 from their centre, so an offset of 40 each way stays inside the unit's own
  // tile.
  finder_->EnqueueFindPath(1, &cb, 1, Centre(5, 5) + t2::Vector(40, -40));
  finder_->Update();
  ASSERT_EQ(cb.answers.size(), 1u);
  EXPECT_EQ(cb.answers[0].path, nullptr);
}

TEST_F(PathFinderTest, BlockedTargetMovesTowardTheRequestingUnit) {
  struct Case {
    const char* name;
    int32_t unitCol, unitRow;
    std::pair<int32_t, int32_t> expected;
  };
  // Target tile (20, 20) is blocked; the replacement is the first free offset of the
  // table list for the direction from the target toward the unit.
  const std::vector<Case> cases = {
      {"unit straight below", 20, 10, {20, 19}}, {"unit straight above", 20, 30, {20, 21}},
      {"unit to the left", 10, 20, {19, 20}},    {"unit to the right", 30, 20, {21, 20}},
      {"unit down-left", 10, 10, {19, 19}},      {"unit up-right", 30, 30, {21, 21}},
  };
  for (bool byUnit : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byUnit ? " (unit on target)" : " (obstacle)"));
      // Each case needs a fresh grid, or blockers and units of earlier cases would still be on it.
      Build(5000);
      if (byUnit) {
        AddUnit(9, 20, 20);
      } else {
        AddObstacle(20, 20);
      }
      AddUnit(1, c.unitCol, c.unitRow);
      RecordingCallback cb;
      finder_->EnqueueFindPath(1, &cb, 1, Centre(20, 20));
      finder_->Update();
      ASSERT_EQ(cb.answers.size(), 1u);
      ASSERT_NE(cb.answers[0].path, nullptr);
      // Rows count upward, so a unit at (10, 10) is down-left of the target and the path ends one
      // tile diagonally towards it, at (19, 19).
      EXPECT_EQ(Last(*cb.answers[0].path), c.expected);
    }
  }
}

TEST_F(PathFinderTest, ReplacementSkipsBlockedAndOffGridOffsets) {
  AddObstacle(49, 20);
  AddObstacle(48, 20);
  AddUnit(1, 30, 20);  // to the left of the target: LEFT table first, (-1,0) blocked
  RecordingCallback cb;
  finder_->EnqueueFindPath(1, &cb, 1, Centre(49, 20));
  finder_->Update();
  ASSERT_NE(cb.answers.at(0).path, nullptr);
  // The tile (48, 21) is free and nearer to the target than (47, 20), yet the latter wins: the
  // order of the offset list decides, not the distance.
  EXPECT_EQ(Last(*cb.answers[0].path), std::make_pair(47, 20));
}

TEST_F(PathFinderTest, NoFreeTileNearTheTargetAnswersNoPath) {
  // Replaces the grid from SetUp. With 24 of the 25 tiles blocked, no offset can yield a free
  // tile.
  Build(500);  // 5 x 5 tiles: everything but the unit's tile is an obstacle
  AddUnit(1, 0, 0);
  for (int32_t col = 0; col < 5; ++col)
    for (int32_t row = 0; row < 5; ++row)
      if (col != 0 || row != 0) AddObstacle(col, row);
  RecordingCallback cb;
  finder_->EnqueueFindPath(1, &cb, 1, Centre(4, 4));
  finder_->Update();
  ASSERT_EQ(cb.answers.size(), 1u);
  EXPECT_EQ(cb.answers[0].path, nullptr);
}

TEST_F(PathFinderTest, ReplacementEqualToTheStartAnswersNoPath) {
  // A unit that has left the collision grid leaves its own tile free, so the first DOWN
  // offset of a blocked target just above it is its own tile.
  AddUnit(1, 10, 9);
  units_[1]->RemovePhysics();
  AddObstacle(10, 10);
  RecordingCallback cb;
  // Called directly because Update would drop the request of a unit without physics before any
  // search.
  finder_->FindPath(1, &cb, 1, Centre(10, 10));
  ASSERT_EQ(cb.answers.size(), 1u);
  EXPECT_EQ(cb.answers[0].path, nullptr);
}

TEST_F(PathFinderTest, UnreachableTargetAnswersNoPath) {
  // The target tile (30, 30) itself stays free, so no replacement is looked for; two closed rings
  // of obstacles around it make the search itself fail.
  AddUnit(1, 0, 0);
  for (int32_t col = 28; col <= 32; ++col) {
    AddObstacle(col, 28);
    AddObstacle(col, 32);
  }
  for (int32_t row = 29; row <= 31; ++row) {
    AddObstacle(28, row);
    AddObstacle(32, row);
  }
  for (int32_t col = 29; col <= 31; ++col)
    for (int32_t row = 29; row <= 31; ++row)
      if (col != 30 || row != 30) AddObstacle(col, row);
  RecordingCallback cb;
  finder_->EnqueueFindPath(1, &cb, 1, Centre(30, 30));
  finder_->Update();
  ASSERT_EQ(cb.answers.size(), 1u);
  EXPECT_EQ(cb.answers[0].path, nullptr);
}

TEST_F(PathFinderTest, PathObjectsHandedBackAreSearchedIntoAgain) {
  AddUnit(1, 0, 0);
  HandingBackCallback cb;
  for (int i = 0; i < 4; ++i) {
    // The target alternates between rows 10 and 11, so a reused object that still held an older
    // search would show the wrong end tile.
    finder_->EnqueueFindPath(1, &cb, 1, Centre(10, 10 + i % 2));
    finder_->Update();
  }
  ASSERT_EQ(cb.seen.size(), 4u);
  ASSERT_NE(cb.seen[0], nullptr);
  ASSERT_NE(cb.seen[1], nullptr);
  // The receiver still holds the first object during the second search, so a second one is needed.
  // From then on the two take turns: the third search gets the first object back, the fourth the
  // second.
  EXPECT_NE(cb.seen[0], cb.seen[1]);
  EXPECT_EQ(cb.seen[2], cb.seen[0]);
  EXPECT_EQ(cb.seen[3], cb.seen[1]);
  EXPECT_EQ(Last(*cb.held), std::make_pair(10, 11)) << "the reused object holds the new search";
  EXPECT_EQ(finder_->PooledPathCount(), 1);
  // A search without a path keeps its object in the pool and hands the receiver's back too.
  finder_->EnqueueFindPath(1, &cb, 1, Centre(30, 30));
  for (int32_t c = 29; c <= 31; ++c) {
    for (int32_t r = 29; r <= 31; ++r) {
      if (c != 30 || r != 30) AddObstacle(c, r);
    }
  }
  finder_->Update();
  EXPECT_EQ(cb.seen.back(), nullptr);
  // One object comes from the failed search and one from the receiver, which swapped its held path
  // for the null answer.
  EXPECT_EQ(finder_->PooledPathCount(), 2);
}

TEST_F(PathFinderTest, UnitGoneFromTheGameGetsNoAnswer) {
  AddUnit(1, 0, 0);
  RecordingCallback cb;
  // Id 7 was never added, so the lookup returns null and the callback is not called, not even with
  // a null path.
  finder_->FindPath(7, &cb, 1, Centre(3, 3));
  EXPECT_TRUE(cb.answers.empty());
}

TEST_F(PathFinderTest, DestroyPoolsQueuedRequestsThenEmptiesThePool) {
  AddUnit(1, 0, 0);
  RecordingCallback cb;
  finder_->EnqueueFindPath(1, &cb, 1, Centre(3, 0));
  finder_->EnqueueFindPath(1, &cb, 1, Centre(4, 0));
  finder_->Clear();
  EXPECT_EQ(finder_->QueuedCount(), 0u);
  EXPECT_EQ(finder_->PooledCount(), 0);  // cleared requests are not pooled
  finder_->EnqueueFindPath(1, &cb, 1, Centre(3, 0));
  finder_->Destroy();
  EXPECT_EQ(finder_->QueuedCount(), 0u);
  EXPECT_EQ(finder_->PooledCount(), 0);
  // An Update after Destroy must find nothing to serve, so the callback stays untouched.
  finder_->Update();
  EXPECT_TRUE(cb.answers.empty());
}

}  // namespace
