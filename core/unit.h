#pragma once
// The base of every simulated body on server and client (vehicles, soldiers, bunkers,
// obstacles, predicted copies): id, layer, position, footprint, box and containing tile.
#include <cstdint>
#include <optional>
#include <string>

#include "core/aabb.h"
#include "core/vector.h"

namespace t2 {

class Physics;
class Tile;
class TileMap;

class Unit {
 public:
  // Open to subclasses and the game code, which read and write them directly.
  int32_t _id = 0;
  int32_t _layerMask = 0;
  Vector _pos;
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _rotation = 0;
  // Scratch distance written by the ring and all-hits queries.
  int32_t _distancePow2 = 0;
  bool _isPhysics = false;
  std::optional<AABB> _aabb;  // collision bodies only
  Tile* _tile = nullptr;
  Physics* _physics = nullptr;
  TileMap* _tileMap = nullptr;

  Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  virtual ~Unit() = default;

  virtual bool Equals(const Unit* other) const { return other != nullptr && other->_id == _id; }
  virtual int32_t GetHashCode() const { return _id; }
  // "id:7/pos:150,-2450"
  virtual std::string ToString() const;
  virtual bool InRect(const Vector& pos) const;
  virtual bool CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision);
  // Per-step hook of the simulation's unit classes.
  virtual void Update() {}

  // An obstacle takes the obstacle slot of its tile and joins no registry; otherwise a
  // collision body gets a box, joins its tile's list and the query object's registry.
  void Initialize(int32_t id, int32_t layer, const Vector& pos, int32_t rotation, int32_t width,
                  int32_t height, bool isPhysics, bool isObstacle, Physics& physics,
                  TileMap& tileMap);
  // Makes a plain body a collision body (without a box).
  void SetPhysics();
  // Leaves the tile's list and the registry; keeps the tile reference and the box.
  void RemovePhysics();
  void SetAABB();
  void Move(const Vector& rhs);
  // After every position change: clamp to the map, move the box, change tile if needed.
  void PostMove();
  void Rotate(int32_t deg100) { Rotate(_rotation, deg100); }
  static void Rotate(int32_t& rotation, int32_t deg100);

  // Orders by _distancePow2, then by id.
  static int32_t CompareDistancePow2(const Unit& x, const Unit& y);
};

}  // namespace t2
