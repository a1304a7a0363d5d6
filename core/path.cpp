/*
 * Holds a route as borrowed tile pointers, walks it with a cursor, and thins it to fewer
 * waypoints. Smooth looks only at the route's own turns, while Smooth2 asks CheckIntersect whether
 * a straight corridor between two tiles meets an obstacle. Both collect their result in the shared
 * _kept list and copy it back at the end. They leave cur alone, so thin a path before walking it,
 * and they need entries that are not null.
 */
#include "core/path.h"

#include <iostream>

#include "core/direction.h"
#include "core/liang_barsky.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/unit.h"

namespace t2 {
namespace {

// Offsets of the two corridor edges across the direction of travel, for a half extent e.
void EdgeOffsets(DIRECTION direction, int32_t e, Vector& left, Vector& right) {
  switch (direction) {
    case DIRECTION::LEFT:
    case DIRECTION::RIGHT:
      left.Set(0, -e);
      right.Set(0, e);
      break;
    case DIRECTION::UP:
    case DIRECTION::DOWN:
      left.Set(-e, 0);
      right.Set(e, 0);
      break;
    case DIRECTION::UP_LEFT:
    case DIRECTION::DOWN_RIGHT:
      // For diagonal travel the edges start from two opposite corners of the tile's square, the
      // ones farthest to either side of the line.
      left.Set(-e, -e);
      right.Set(e, e);
      break;
    case DIRECTION::UP_RIGHT:
    case DIRECTION::DOWN_LEFT:
      left.Set(-e, e);
      right.Set(e, -e);
      break;
    case DIRECTION::NONE:
      left.Set(0, 0);
      right.Set(0, 0);
      break;
  }
}

bool OnlyHolds(const Tile& tile, const Unit* unit) {
  // Compares by _id; a tile that holds a second unit as well does not qualify and can still block.
  return unit != nullptr && tile.Units().size() == 1 && tile.Units()[0]->_id == unit->_id;
}

}  // namespace

void Path::Init(int32_t pathLength) {
  pathBank.assign(static_cast<size_t>(pathLength < 0 ? 0 : pathLength), nullptr);
  cur = 0;
}

Tile* Path::Get() const { return cur >= 0 && cur < Count() ? pathBank[static_cast<size_t>(cur)] : nullptr; }

Tile* Path::Next() {
  if (cur >= Count()) return nullptr;
  // The step past the last tile still moves the cursor: with three tiles, cur goes from 2 to 3 and
  // the result is nullptr.
  ++cur;
  return Get();
}

bool Path::IsLast(const Tile& tile) const {
  return !pathBank.empty() && pathBank.back() != nullptr && pathBank.back()->Equal(tile);
}

void Path::Smooth() {
  if (Count() < 3) return;
  _kept.clear();
  _kept.push_back(pathBank.front());
  for (size_t i = 1; i + 1 < pathBank.size(); ++i) {
    // For (0,0), (1,0), (2,0), (2,1) the steps are RIGHT, RIGHT, UP, so (1,0) is dropped and (2,0)
    // stays as the turn.
    if (Direction::Get(*pathBank[i - 1], *pathBank[i]) != Direction::Get(*pathBank[i], *pathBank[i + 1])) {
      _kept.push_back(pathBank[i]);
    }
  }
  _kept.push_back(pathBank.back());
  pathBank.assign(_kept.begin(), _kept.end());
}

void Path::Smooth2(TileMap& tileMap, const Unit* excludeUnit, int32_t size, int32_t obstacleMask) {
  if (Count() < 3) return;
  _kept.clear();
  _kept.push_back(pathBank.front());
  for (size_t i = 1; i < pathBank.size(); ++i) {
    // Starts at the third tile, since the step between the first two is taken as walkable without
    // a test.
    if (i >= 2 &&
        CheckIntersect(tileMap, *_kept.back(), *pathBank[i], excludeUnit, size, obstacleMask)) {
      // The tile before the blocked one was the last within reach, so it becomes the new corridor
      // start. With tiles A, B, C, D, where A to C is clear and A to D is blocked, the result is
      // A, C, D.
      _kept.push_back(pathBank[i - 1]);
    }
  }
  _kept.push_back(pathBank.back());
  pathBank.assign(_kept.begin(), _kept.end());
}

bool Path::CheckIntersect(TileMap& tileMap, const Tile& start, const Tile& end,
                          const Unit* excludeUnit, int32_t size, int32_t obstacleMask) {
  int32_t w = Tile::WIDTH;
  int32_t h = w / 2;
  DIRECTION direction = Direction::Get(start, end);
  Vector a, b;
  EdgeOffsets(direction, h, a, b);
  _start = start.Pos() + a;
  _end = end.Pos() + a;
  _start2 = start.Pos() + b;
  _end2 = end.Pos() + b;
  bool wide = size == 3;
  if (wide) {
    // Size 3 adds an outer pair of edges, offset by a full tile width where the inner pair uses
    // half of one.
    EdgeOffsets(direction, w, a, b);
    _start3 = start.Pos() + a;
    _end3 = end.Pos() + a;
    _start4 = start.Pos() + b;
    _end4 = end.Pos() + b;
  }
  tileMap.GetTileList(start, end, _candidates);
  _aabb.Init(w, w);
  for (Tile* tile : _candidates) {
    // The mask decides which contents count as obstacles; a tile occupied by excludeUnit alone is
    // passed over, so a unit does not block its own path.
    if (tile->IsEmptyAll(obstacleMask) || OnlyHolds(*tile, excludeUnit)) continue;
    // The two end tiles never block the corridor, whatever they hold.
    if (tile->Equal(start) || tile->Equal(end)) continue;
    _aabb.Set(tile->Pos());
    if (_aabb.CheckLineIntersect(_start, _end, _collision) ||
        _aabb.CheckLineIntersect(_start2, _end2, _collision)) {
      return true;
    }
    if (wide && (_aabb.CheckLineIntersect(_start3, _end3, _collision) ||
                 _aabb.CheckLineIntersect(_start4, _end4, _collision))) {
      return true;
    }
  }
  return false;
}

void Path::PrintAsTiles() const { PrintAsTiles(std::cout); }

void Path::PrintAsTiles(std::ostream& out) const {
  for (const Tile* tile : pathBank) out << (tile ? tile->ToString() : "none") << "; ";
  out << '\n';
}

void Path::PrintAsDirections() const { PrintAsDirections(std::cout); }

void Path::PrintAsDirections(std::ostream& out) const {
  // Prints one direction per step, hence one fewer than there are tiles; an empty or single-tile
  // path gives just the line end.
  for (size_t i = 1; i < pathBank.size(); ++i) {
    out << Direction::Name(Direction::Get(*pathBank[i - 1], *pathBank[i])) << ", ";
  }
  out << '\n';
}

}  // namespace t2
