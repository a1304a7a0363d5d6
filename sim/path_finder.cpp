/*
 * Queues path requests and answers them through callbacks. Update takes a request from the head,
 * FindPath turns both positions into tiles, GetEmptyTile swaps a blocked destination for a free
 * one, and the A* search fills a path taken from the pool. Requests and paths share that pool, and
 * paths a receiver hands back return to it. Init must run before Update serves anything, because
 * the physics, map and search pointers are null until then.
 */
#include "sim/path_finder.h"

#include "core/a_star.h"
#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/unit.h"
#include "net/io_common.h"

using t2::DIRECTION;

// Tile steps from a blocked destination, with up as positive y. The three tiles straight out come
// before those beside them, so (0, 3) is tried before (1, 1).
const PathFinder::Offsets PathFinder::UP{
    {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {-1, 1}, {1, 2}, {-1, 2}, {1, 3}, {-1, 3}}};
const PathFinder::Offsets PathFinder::DOWN{
    {{0, -1}, {0, -2}, {0, -3}, {1, -1}, {-1, -1}, {1, -2}, {-1, -2}, {1, -3}, {-1, -3}}};
const PathFinder::Offsets PathFinder::LEFT{
    {{-1, 0}, {-2, 0}, {-3, 0}, {-1, 1}, {-1, -1}, {-2, 1}, {-2, -1}, {-3, 1}, {-3, -1}}};
const PathFinder::Offsets PathFinder::RIGHT{
    {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, -1}, {2, 1}, {2, -1}, {3, 1}, {3, -1}}};
const PathFinder::Offsets PathFinder::UP_LEFT{
    {{-1, 1}, {-2, 2}, {-3, 3}, {-1, 0}, {0, 1}, {-2, 1}, {-1, 2}, {-3, 2}, {-2, 3}}};
const PathFinder::Offsets PathFinder::UP_RIGHT{
    {{1, 1}, {2, 2}, {3, 3}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {3, 2}, {2, 3}}};
const PathFinder::Offsets PathFinder::DOWN_LEFT{
    {{-1, -1}, {-2, -2}, {-3, -3}, {-1, 0}, {0, -1}, {-2, -1}, {-1, -2}, {-3, -2}, {-2, -3}}};
const PathFinder::Offsets PathFinder::DOWN_RIGHT{
    {{1, -1}, {2, -2}, {3, -3}, {1, 0}, {0, -1}, {2, -1}, {1, -2}, {3, -2}, {2, -3}}};

// Search orders start with the wanted side, fan out to both flanks and end with the opposite side.
const PathFinder::OffsetList PathFinder::UP_ARRS{
    &UP, &UP_LEFT, &UP_RIGHT, &LEFT, &RIGHT, &DOWN_LEFT, &DOWN_RIGHT, &DOWN};
const PathFinder::OffsetList PathFinder::DOWN_ARRS{
    &DOWN, &DOWN_RIGHT, &DOWN_LEFT, &RIGHT, &LEFT, &UP_RIGHT, &UP_LEFT, &UP};
const PathFinder::OffsetList PathFinder::LEFT_ARRS{
    &LEFT, &UP_LEFT, &DOWN_LEFT, &UP, &DOWN, &UP_RIGHT, &DOWN_RIGHT, &RIGHT};
const PathFinder::OffsetList PathFinder::RIGHT_ARRS{
    &RIGHT, &UP_RIGHT, &DOWN_RIGHT, &UP, &DOWN, &UP_LEFT, &DOWN_LEFT, &LEFT};
const PathFinder::OffsetList PathFinder::UP_LEFT_ARRS{
    &UP_LEFT, &UP, &LEFT, &UP_RIGHT, &DOWN_LEFT, &RIGHT, &DOWN, &DOWN_RIGHT};
const PathFinder::OffsetList PathFinder::UP_RIGHT_ARRS{
    &UP_RIGHT, &UP, &RIGHT, &UP_LEFT, &DOWN_RIGHT, &LEFT, &DOWN, &DOWN_LEFT};
const PathFinder::OffsetList PathFinder::DOWN_LEFT_ARRS{
    &DOWN_LEFT, &LEFT, &DOWN, &UP_LEFT, &DOWN_RIGHT, &UP, &RIGHT, &UP_RIGHT};
const PathFinder::OffsetList PathFinder::DOWN_RIGHT_ARRS{
    &DOWN_RIGHT, &RIGHT, &DOWN, &UP_RIGHT, &DOWN_LEFT, &UP, &LEFT, &UP_LEFT};

// Only the addresses of the last three are kept, so those objects must outlive their use here.
void PathFinder::Init(UnitLookup units, t2::Physics& physics, t2::TileMap& tileMap,
                      t2::AStar& astar) {
  _units = std::move(units);
  _physics = &physics;
  _tileMap = &tileMap;
  _astar = &astar;
}

void PathFinder::EnqueueFindPath(int32_t unitId, PathFindCallback* cb, int32_t unitSize,
                                 const t2::Vector& targetPos) {
  auto req = _pool.Acquire<PathFindReq>();
  req->Set(unitId, cb, unitSize, targetPos);
  _reqs.push_back(std::move(req));
}

void PathFinder::Update() {
  for (int32_t served = 0; served < MAX_FIND_COUNT && _head < _reqs.size(); ++served) {
    // The request leaves the list before the search, so a callback that enqueues another may grow
    // the vector without disturbing this one.
    std::unique_ptr<PathFindReq> req = std::move(_reqs[_head++]);
    if (_physics->Exist(req->_unitId))
      FindPath(req->_unitId, req->_cb, req->_unitSize, req->_targetPos);
    _pool.Release(std::move(req));
  }
  if (_head == _reqs.size()) {
    _reqs.clear();
    _head = 0;
  } else if (_head * 2 >= _reqs.size()) {
    // With ten requests queued, the fifth one served makes _head 5, so the five emptied slots go
    // and counting restarts at 0.
    _reqs.erase(_reqs.begin(), _reqs.begin() + static_cast<std::ptrdiff_t>(_head));
    _head = 0;
  }
}

void PathFinder::FindPath(int32_t unitId, PathFindCallback* cb, int32_t /*unitSize*/,
                          const t2::Vector& targetPos) {
  const t2::Unit* unit = _units ? _units(unitId) : nullptr;
  // These cases end without a callback; the later exits all report a result, null when there is no
  // path to walk.
  if (unit == nullptr || cb == nullptr) return;
  t2::Tile* start = _tileMap->GetTile(unit->_pos);
  t2::Tile* dest = _tileMap->GetTile(targetPos);
  if (start->Equal(*dest)) {
    Reuse(cb->SetFindPathResult(nullptr));
    return;
  }
  t2::Tile* target = GetEmptyTile(*start, *dest);
  if (target == nullptr || target->Equal(*start)) {
    Reuse(cb->SetFindPathResult(nullptr));
    return;
  }
  // Always planned for a body one tile wide, into a pooled path whose storage has grown.
  std::unique_ptr<t2::Path> path = _pool.Acquire<t2::Path>();
  // Room for any straight or diagonal route across the map, so a pooled path rarely grows.
  path->pathBank.reserve(static_cast<size_t>(_tileMap->TileX()) + static_cast<size_t>(_tileMap->TileY()) + 2);
  // A failed search returns the path object to the pool, yet the receiver is still called below.
  if (!_astar->FindPath(*start, *target, 1, IoCommon::ALL_OBSTACLE_MASK, *_tileMap, *path)) {
    _pool.Release(std::move(path));
  }
  Reuse(cb->SetFindPathResult(std::move(path)));
}

void PathFinder::Reuse(std::unique_ptr<t2::Path> path) {
  if (path) _pool.Release(std::move(path));
}

const PathFinder::OffsetList& PathFinder::OffsetsToward(DIRECTION direction) {
  switch (direction) {
    case DIRECTION::DOWN: return DOWN_ARRS;
    case DIRECTION::LEFT: return LEFT_ARRS;
    case DIRECTION::RIGHT: return RIGHT_ARRS;
    case DIRECTION::UP_LEFT: return UP_LEFT_ARRS;
    case DIRECTION::UP_RIGHT: return UP_RIGHT_ARRS;
    case DIRECTION::DOWN_LEFT: return DOWN_LEFT_ARRS;
    case DIRECTION::DOWN_RIGHT: return DOWN_RIGHT_ARRS;
    // UP itself lands here, as does a value outside the other seven.
    default: return UP_ARRS;
  }
}

// Takes the first free tile in table order. For a blocked (5, 5) with the requester above, the
// order begins (5, 6), (5, 7), (5, 8), (6, 6).
t2::Tile* PathFinder::GetEmptyTile(const t2::Tile& src, const t2::Tile& dest, int32_t /*size*/) {
  const int32_t mask = IoCommon::ALL_OBSTACLE_MASK;
  if (_tileMap->IsEmpty(dest.X(), dest.Y(), mask)) return _tileMap->GetTile(dest.X(), dest.Y());
  for (const Offsets* table : OffsetsToward(t2::Direction::Get(dest, src))) {
    for (auto [dx, dy] : *table) {
      int32_t x = dest.X() + dx, y = dest.Y() + dy;
      if (_tileMap->IsEmpty(x, y, mask)) return _tileMap->GetTile(x, y);
    }
  }
  // All eight tables were blocked: 72 probes within three tiles on each axis.
  return nullptr;
}

void PathFinder::Clear() {
  _reqs.clear();
  _head = 0;
}

void PathFinder::Destroy() {
  // Slots before _head were already moved from, so only the waiting requests are given back.
  for (size_t i = _head; i < _reqs.size(); ++i) _pool.Release(std::move(_reqs[i]));
  Clear();
  _pool.Clear();
}
