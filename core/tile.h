#pragma once
// One cell of the battle grid: the collision bodies inside it (in entry order), at most one
// obstacle, its closed sides and a conceal counter.
#include <cstdint>
#include <string>
#include <vector>

#include "core/unit.h"
#include "core/vector.h"

namespace t2 {

class TileMap;

class Tile {
 public:
  enum CLOSED : int32_t { RIGHT = 1, UP = 2, LEFT = 4, DOWN = 8 };

  // Tile width in map units, shared by every map of the process: the last TileMap::Create
  // sets it. Simulation thread only.
  static inline int32_t WIDTH = 200;
  static constexpr int32_t MAX_UNIT_COUNT = 100;

  // Closed sides (CLOSED bits), written by the map readers once the grid is laid out.
  int32_t _closed = 0;

  Tile(int32_t x, int32_t y, const TileMap& tileMap);

  int32_t X() const { return _x; }
  int32_t Y() const { return _y; }
  // The centre in map units.
  const Vector& Pos() const { return _pos; }

  // Appends the unit unless one with its id is listed; never refuses.
  void Set(Unit* unit);
  // Removes every entry with the unit's id.
  void Remove(const Unit* unit);
  // Replaces whatever obstacle the slot held.
  void SetObstacle(Unit* obstacle);
  // Empties the slot only when it holds this obstacle (same id): removing an obstacle that
  // was already replaced must not unblock the one that replaced it.
  void RemoveObstacle(const Unit* obstacle);
  void Clear();

  void AddConceal() { ++_conceal; }
  void RemoveConceal() {
    if (_conceal > 0) --_conceal;
  }
  bool Conceal() const { return _conceal > 0; }
  int32_t ConcealCount() const { return _conceal; }

  // Fewer than maxUnitCount units and no obstacle on a layer of obstacleMask.
  bool IsEmptyUpTo(int32_t obstacleMask, int32_t maxUnitCount) const {
    if (static_cast<int64_t>(_units.size()) >= maxUnitCount) return false;
    return _obstacle == nullptr || (_obstacle->_layerMask & obstacleMask) == 0;
  }
  // Room for movement: up to MAX_UNIT_COUNT - 1 units.
  bool IsEmpty(int32_t obstacleMask) const { return IsEmptyUpTo(obstacleMask, MAX_UNIT_COUNT); }
  // No unit at all: what path search, spawning and footprints require.
  bool IsEmptyAll(int32_t obstacleMask) const { return IsEmptyUpTo(obstacleMask, 1); }
  // False when any listed unit passes notEmptyUnitFilter, otherwise IsEmpty(obstacleMask).
  template <typename Filter>
  bool IsEmptyBy(int32_t obstacleMask, Filter&& notEmptyUnitFilter) const {
    for (Unit* unit : _units) {
      if (notEmptyUnitFilter(unit)) return false;
    }
    return IsEmpty(obstacleMask);
  }

  bool Contains(const Unit* unit) const;
  // Appends the units in list order, then the obstacle when asked and present.
  void GetAllUnits(std::vector<Unit*>& units, bool includeObstacle) const;
  const std::vector<Unit*>& Units() const { return _units; }
  Unit* Obstacle() const { return _obstacle; }

  bool ClosedRight() const { return (_closed & RIGHT) != 0; }
  bool ClosedUp() const { return (_closed & UP) != 0; }
  bool ClosedLeft() const { return (_closed & LEFT) != 0; }
  bool ClosedDown() const { return (_closed & DOWN) != 0; }

  bool Equal(const Tile& other) const { return _x == other._x && _y == other._y; }
  // 0 for the same cell, else -2: it only serves equality.
  int32_t CompareTo(const Tile& other) const { return Equal(other) ? 0 : -2; }
  std::string ToString() const;

 private:
  int32_t _x;
  int32_t _y;
  Vector _pos;
  std::vector<Unit*> _units;
  Unit* _obstacle = nullptr;
  int32_t _conceal = 0;
};

}  // namespace t2
