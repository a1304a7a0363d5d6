#pragma once
// The path-request queue of one game: requests are served strictly in arrival order, at most
// one per tick, with the A* search; a blocked target moves first to the nearest free tile on
// the requesting unit's side of it. A request of a unit that no longer exists is dropped.

#include <array>
#include <cstdint>
#include <vector>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/direction.h"
#include "core/pool.h"
#include "core/vector.h"
#include "sim/units/path_find_callback.h"

class GameLogic;
namespace t2 {
class AStar;
class Physics;
class Tile;
class TileMap;
class Unit;
}  // namespace t2

class PathFindReq {
 public:
  int32_t _unitId = 0;
  PathFindCallback* _cb = nullptr;
  int32_t _unitSize = 0;
  t2::Vector _targetPos;

  void Set(int32_t unitId, PathFindCallback* cb, int32_t unitSize, const t2::Vector& targetPos) {
    _unitId = unitId;
    _cb = cb;
    _unitSize = unitSize;
    _targetPos = targetPos;
  }
};

class PathFinder {
 public:
  static constexpr int32_t MAX_FIND_COUNT = 1;

  using Offsets = std::array<std::pair<int32_t, int32_t>, 9>;
  using OffsetList = std::array<const Offsets*, 8>;
  static const Offsets UP, DOWN, LEFT, RIGHT, UP_LEFT, UP_RIGHT, DOWN_LEFT, DOWN_RIGHT;
  static const OffsetList UP_ARRS, DOWN_ARRS, LEFT_ARRS, RIGHT_ARRS, UP_LEFT_ARRS,
      UP_RIGHT_ARRS, DOWN_LEFT_ARRS, DOWN_RIGHT_ARRS;

  // Finds a live unit of the game by id (null when it is gone).
  using UnitLookup = std::function<const t2::Unit*(int32_t unitId)>;

  PathFinder() = default;
  PathFinder(const PathFinder&) = delete;
  PathFinder& operator=(const PathFinder&) = delete;

  void Init(GameLogic& gameLogic, t2::Physics& physics, t2::TileMap& tileMap, t2::AStar& astar);
  void Init(UnitLookup units, t2::Physics& physics, t2::TileMap& tileMap, t2::AStar& astar);

  void EnqueueFindPath(int32_t unitId, PathFindCallback* cb, int32_t unitSize,
                       const t2::Vector& targetPos);
  // Serves at most MAX_FIND_COUNT requests; called at the start of every game tick.
  void Update();
  void FindPath(int32_t unitId, PathFindCallback* cb, int32_t unitSize,
                const t2::Vector& targetPos);
  // The free tile to aim for instead of dest, or null (size is not used).
  t2::Tile* GetEmptyTile(const t2::Tile& src, const t2::Tile& dest, int32_t size = 1);
  static const OffsetList& OffsetsToward(t2::DIRECTION direction);

  // Empties the queue without giving the requests back to the pool.
  void Clear();
  // Gives every queued request back, empties the queue and the pool (game teardown).
  void Destroy();

  size_t QueuedCount() const { return _reqs.size() - _head; }
  int PooledPathCount() const { return _pool.Count<t2::Path>(); }
  int PooledCount() const { return _pool.Count<PathFindReq>(); }

 private:
  // Takes back a path object that a receiver no longer needs.
  void Reuse(std::unique_ptr<t2::Path> path);

  // First in, first out from _head on; the served front is dropped once it is half the
  // list, so the queue reuses its room instead of allocating as it moves.
  std::vector<std::unique_ptr<PathFindReq>> _reqs;
  size_t _head = 0;
  t2::Pool _pool;
  UnitLookup _units;
  t2::Physics* _physics = nullptr;
  t2::TileMap* _tileMap = nullptr;
  t2::AStar* _astar = nullptr;
};
