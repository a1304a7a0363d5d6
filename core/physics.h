#pragma once
// Segment, ray and circle queries over one tile map, and the registry of ids of live
// collision bodies. Scratch lists are members and results go to caller-owned lists, so
// queries allocate nothing once warm; one query at a time, on the owner's thread.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/vector.h"

namespace t2 {

class Tile;
class TileMap;
class Unit;

class Physics {
 public:
  Physics() = default;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void Init(TileMap& tileMap);
  // Empties the scratch lists and the registry.
  void Clear();

  void AddChecker(int32_t unitId) {
    if (Direct(unitId)) _liveIds[static_cast<size_t>(unitId)] = 1;
    else _otherLiveIds.insert(unitId);
  }
  void RemoveChecker(int32_t unitId) {
    if (Direct(unitId)) _liveIds[static_cast<size_t>(unitId)] = 0;
    else _otherLiveIds.erase(unitId);
  }
  bool Exist(int32_t unitId) const {
    return Direct(unitId) ? _liveIds[static_cast<size_t>(unitId)] != 0 : _otherLiveIds.count(unitId) != 0;
  }

  // Direction from source to target, 0..35999; 0 when the points coincide.
  static int32_t LookRotation(const Vector& source, const Vector& target);

  // The first body hit in tile visit order (not the nearest), never one whose box holds
  // start; the entry point goes to collision. nullptr when nothing is hit.
  Unit* Linecast(const Vector& start, const Vector& end, int32_t layerMask, Vector& collision);
  Unit* Raycast(const Vector& pos, int32_t rotation, int32_t range, int32_t layerMask,
                Vector& collision);
  // Units (never obstacles) whose centre lies within radius of pos, in visit order.
  void OverlapCircle(const Vector& pos, int32_t radius, int32_t layerMask, std::vector<Unit*>& ret);

  // As Linecast, but a body whose box holds start or end counts as hit (collision untouched).
  Unit* LinecastInRect(const Vector& start, const Vector& end, int32_t layerMask,
                       Vector& collision);
  // Every body hit, once each, in visit order; each body's _distancePow2 gets its plain
  // distance from start.
  void LinecastAll(const Vector& start, const Vector& end, int32_t layerMask,
                   std::vector<Vector>& collisions, std::vector<Unit*>& colUnits);
  void LinecastAllUnitObs(const Vector& start, const Vector& end, int32_t layerMask,
                          std::vector<Vector>& collisions, std::vector<Unit*>& colUnits);
  void RaycastAll(const Vector& pos, int32_t rotation, int32_t range, int32_t layerMask,
                  std::vector<Vector>& collisions, std::vector<Unit*>& colUnits);
  // Units with minRange^2 <= d^2 <= maxRange^2, nearest first (ties by id).
  void OverlapDonut(const Vector& pos, int32_t minRange, int32_t maxRange, int32_t layerMask,
                    std::vector<Unit*>& ret);
  // As OverlapCircle, also keeping a unit whose box is entered within the radius.
  void OverlapCirclePrecise(const Vector& pos, int32_t radius, int32_t layerMask,
                            std::vector<Unit*>& ret);

 private:
  // Candidates of one tile: its units in list order, then its obstacle.
  void CollectCandidates(const Tile& tile);

  // Game unit ids are small: marks by id, so bodies coming and going allocate nothing.
  static constexpr int32_t kDirectIds = 1024;
  static bool Direct(int32_t unitId) { return unitId >= 0 && unitId < kDirectIds; }

  TileMap* _tileMap = nullptr;
  std::vector<uint8_t> _liveIds = std::vector<uint8_t>(kDirectIds, 0);
  std::unordered_set<int32_t> _otherLiveIds;
  std::vector<Tile*> _lineTiles;
  std::vector<Tile*> _ovrTiles;
  std::vector<Unit*> _units;
  Vector _v1;
  Vector _v2;
};

}  // namespace t2
