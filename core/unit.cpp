/*
 * Places a body on the map and keeps its position, box and tile in step. Initialize must run
 * first, since later moves and collision changes follow the physics and map pointers it stores
 * without owning them. Moves then pass through PostMove, which clamps the position, shifts the box
 * and hands the unit from its old tile to the new one.
 */
#include "core/unit.h"

#include "core/math.h"
#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/wrap32.h"

namespace t2 {

std::string Unit::ToString() const { return "id:" + std::to_string(_id) + "/pos:" + _pos.ToString(); }

bool Unit::InRect(const Vector& pos) const { return _aabb && _aabb->InRect(pos); }

bool Unit::CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision) {
  return _aabb && _aabb->CheckLineIntersect(start, end, collision);
}

void Unit::Initialize(int32_t id, int32_t layer, const Vector& pos, int32_t rotation,
                      int32_t width, int32_t height, bool isPhysics, bool isObstacle,
                      Physics& physics, TileMap& tileMap) {
  _id = id;
  // Only the low five bits of the layer count, so 3 gives mask 8 and 33 gives 2; the unsigned
  // shift keeps layer 31 defined.
  _layerMask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
  _pos = pos;
  _rotation = rotation;
  _width = width;
  _height = height;
  _isPhysics = isPhysics;
  _physics = &physics;
  _tileMap = &tileMap;
  _tile = nullptr;
  _aabb.reset();
  if (isPhysics) {
    _aabb.emplace();
    _aabb->Init(width, height);
    _aabb->Set(_pos);
  }
  if (isObstacle) {
    _tile = tileMap.GetTile(_pos);
    if (_tile != nullptr) _tile->SetObstacle(this);
  } else if (isPhysics) {
    _tile = tileMap.GetTile(_pos);
    if (_tile != nullptr) _tile->Set(this);
    physics.AddChecker(_id);
  }
}

void Unit::SetPhysics() {
  if (_isPhysics) return;
  // Looked up afresh, because moves made without a tile do not update this pointer.
  _tile = _tileMap->GetTile(_pos);
  if (_tile != nullptr) _tile->Set(this);
  _isPhysics = true;
  _physics->AddChecker(_id);
}

void Unit::RemovePhysics() {
  if (!_isPhysics) return;
  if (_tile != nullptr) _tile->Remove(this);
  _isPhysics = false;
  _physics->RemoveChecker(_id);
}

void Unit::SetAABB() {
  if (_aabb) _aabb->Set(_pos);
}

void Unit::Move(const Vector& rhs) {
  _pos.Add(rhs);
  PostMove();
}

void Unit::PostMove() {
  // Clamping comes first so that the box and the tile lookup both use the final position.
  _pos._x = Math::Clamp(_pos._x, _tileMap->MinX(), _tileMap->MaxX());
  _pos._y = Math::Clamp(_pos._y, _tileMap->MinY(), _tileMap->MaxY());
  SetAABB();
  // A body that never had a tile (neither obstacle nor collision body) stays off the grid.
  if (_tile == nullptr) return;
  Tile* tile = _tileMap->GetTile(_pos);
  if (tile == nullptr || tile == _tile) return;
  _tile->Remove(this);
  _tile = tile;
  _tile->Set(this);
}

void Unit::Rotate(int32_t& rotation, int32_t deg100) {
  // A single correction suffices only while the sum is less than one turn outside the range: 0
  // turned by -100 becomes D360 - 100.
  int32_t r = wrap32::Add(rotation, deg100);
  if (r < 0) {
    r += Math::D360;
  } else if (r >= Math::D360) {
    r -= Math::D360;
  }
  rotation = r;
}

int32_t Unit::CompareDistancePow2(const Unit& x, const Unit& y) {
  if (x._distancePow2 != y._distancePow2) {
    return wrap32::Sub(x._distancePow2, y._distancePow2);
  }
  // Equal distances fall back to the id, so units 7 and 3 give 4 and unit 3 sorts first.
  return wrap32::Sub(x._id, y._id);
}

}  // namespace t2
