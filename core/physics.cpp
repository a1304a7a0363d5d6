/*
 * Finds bodies on the battle grid by taking the tiles around a shape, filtering their bodies by
 * layer and then testing the geometry. Segment queries look at units and obstacles, area queries
 * at units only, and rays become segments whose end is kept in _v1. The tile lists, _units, _v1
 * and _v2 are scratch that later queries overwrite. Init has to run before any query, because each
 * one reads _tileMap.
 */
#include "core/physics.h"

#include <algorithm>

#include "core/math.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/unit.h"
#include "core/wrap32.h"

namespace t2 {
namespace {

// One shared bit is enough: a unit on mask 4 passes layerMask 6, and a layerMask of 0 matches
// nothing.
bool OnLayer(const Unit& unit, int32_t layerMask) { return (unit._layerMask & layerMask) != 0; }

}  // namespace

// Only the address is kept, so the map must outlive its use here.
void Physics::Init(TileMap& tileMap) { _tileMap = &tileMap; }

void Physics::Clear() {
  _lineTiles.clear();
  _ovrTiles.clear();
  // Zeroed rather than cleared: the registry indexes this vector directly by id, so its size has
  // to stay at kDirectIds.
  std::fill(_liveIds.begin(), _liveIds.end(), 0);
  _otherLiveIds.clear();
}

int32_t Physics::LookRotation(const Vector& source, const Vector& target) {
  return Math::Atan(wrap32::Sub(target._y, source._y), wrap32::Sub(target._x, source._x));
}

void Physics::CollectCandidates(const Tile& tile) {
  // GetAllUnits appends, so the previous tile's candidates must go first.
  _units.clear();
  tile.GetAllUnits(_units, true);
}

Unit* Physics::Linecast(const Vector& start, const Vector& end, int32_t layerMask,
                        Vector& collision) {
  // Walks the tiles and their candidates in place: the same order as the tile list and
  // GetAllUnits would give, without lists that a long segment could make grow.
  int32_t x1, y1, x2, y2;
  _tileMap->GetTileIdx(start, x1, y1);
  _tileMap->GetTileIdx(end, x2, y2);
  Unit* found = nullptr;
  auto hits = [&](Unit* unit) {
    if (!OnLayer(*unit, layerMask) || !unit->CheckLineIntersect(start, end, collision)) return false;
    found = unit;
    return true;
  };
  // The walk covers the whole index rectangle between the two end tiles, not just the tiles the
  // segment crosses: (0, 0) to (2, 1) visits up to six. Returning true stops it at the first hit.
  _tileMap->VisitTileList(x1, y1, x2, y2, [&](const Tile& tile) {
    for (Unit* unit : tile.Units()) {
      if (hits(unit)) return true;
    }
    return tile.Obstacle() != nullptr && hits(tile.Obstacle());
  });
  return found;
}

Unit* Physics::Raycast(const Vector& pos, int32_t rotation, int32_t range, int32_t layerMask,
                       Vector& collision) {
  // The end point lives in _v1 while Linecast reads it by reference, so Linecast must not use _v1
  // as scratch.
  _v1.SetByRotation(rotation, range, pos);
  return Linecast(pos, _v1, layerMask, collision);
}

void Physics::OverlapCircle(const Vector& pos, int32_t radius, int32_t layerMask,
                            std::vector<Unit*>& ret) {
  ret.clear();
  // The square around the circle picks the tiles; the distance test below then drops units in its
  // corners.
  _v1.Set(wrap32::Sub(pos._x, radius), wrap32::Sub(pos._y, radius));
  _v2.Set(wrap32::Add(pos._x, radius), wrap32::Add(pos._y, radius));
  _tileMap->GetTileRectList(_v1, _v2, _ovrTiles);
  int32_t radiusPow2 = Math::Pow2(radius);
  for (Tile* tile : _ovrTiles) {
    for (Unit* unit : tile->Units()) {
      // Squares are compared, so no root is needed, and the edge counts: with radius 500, an
      // offset of (300, 400) gives 250000 <= 250000 and is kept.
      if (OnLayer(*unit, layerMask) && pos.DistancePow2(unit->_pos) <= radiusPow2) {
        ret.push_back(unit);
      }
    }
  }
}

Unit* Physics::LinecastInRect(const Vector& start, const Vector& end, int32_t layerMask,
                              Vector& collision) {
  _tileMap->GetTileList(start, end, _lineTiles);
  for (Tile* tile : _lineTiles) {
    CollectCandidates(*tile);
    for (Unit* unit : _units) {
      if (!OnLayer(*unit, layerMask)) continue;
      if (unit->InRect(start) || unit->InRect(end)) return unit;
      if (unit->CheckLineIntersect(start, end, collision)) return unit;
    }
  }
  return nullptr;
}

void Physics::LinecastAll(const Vector& start, const Vector& end, int32_t layerMask,
                          std::vector<Vector>& collisions, std::vector<Unit*>& colUnits) {
  collisions.clear();
  colUnits.clear();
  _tileMap->GetTileList(start, end, _lineTiles);
  Vector hit;
  for (Tile* tile : _lineTiles) {
    CollectCandidates(*tile);
    for (Unit* unit : _units) {
      if (!OnLayer(*unit, layerMask)) continue;
      // Nothing in Tile stops a body from being listed in several tiles, so bodies already
      // recorded are skipped before the intersection test.
      if (std::find(colUnits.begin(), colUnits.end(), unit) != colUnits.end()) continue;
      if (!unit->CheckLineIntersect(start, end, hit)) continue;
      unit->_distancePow2 = start.Distance(unit->_pos);
      // Both lists grow together, so collisions[i] is the hit point of colUnits[i].
      collisions.push_back(hit);
      colUnits.push_back(unit);
    }
  }
}

void Physics::LinecastAllUnitObs(const Vector& start, const Vector& end, int32_t layerMask,
                                 std::vector<Vector>& collisions, std::vector<Unit*>& colUnits) {
  // Obstacles are already covered, because CollectCandidates asks each tile for its obstacle;
  // layerMask decides whether they count.
  LinecastAll(start, end, layerMask, collisions, colUnits);
}

void Physics::RaycastAll(const Vector& pos, int32_t rotation, int32_t range, int32_t layerMask,
                         std::vector<Vector>& collisions, std::vector<Unit*>& colUnits) {
  _v1.SetByRotation(rotation, range, pos);
  LinecastAll(pos, _v1, layerMask, collisions, colUnits);
}

void Physics::OverlapDonut(const Vector& pos, int32_t minRange, int32_t maxRange,
                           int32_t layerMask, std::vector<Unit*>& ret) {
  ret.clear();
  _v1.Set(wrap32::Sub(pos._x, maxRange), wrap32::Sub(pos._y, maxRange));
  _v2.Set(wrap32::Add(pos._x, maxRange), wrap32::Add(pos._y, maxRange));
  _tileMap->GetTileRectList(_v1, _v2, _ovrTiles);
  int32_t minPow2 = Math::Pow2(minRange);
  int32_t maxPow2 = Math::Pow2(maxRange);
  for (Tile* tile : _ovrTiles) {
    for (Unit* unit : tile->Units()) {
      if (!OnLayer(*unit, layerMask)) continue;
      int32_t d2 = pos.DistancePow2(unit->_pos);
      // Both edges are inside the ring: with minRange 300, a unit 300 away (90000) stays and one
      // 299 away (89401) is dropped.
      if (d2 < minPow2 || d2 > maxPow2) continue;
      // Stored for the sort below, and left on the unit after the query returns.
      unit->_distancePow2 = d2;
      ret.push_back(unit);
    }
  }
  std::sort(ret.begin(), ret.end(),
            [](const Unit* a, const Unit* b) { return Unit::CompareDistancePow2(*a, *b) < 0; });
}

void Physics::OverlapCirclePrecise(const Vector& pos, int32_t radius, int32_t layerMask,
                                   std::vector<Unit*>& ret) {
  ret.clear();
  _v1.Set(wrap32::Sub(pos._x, radius), wrap32::Sub(pos._y, radius));
  _v2.Set(wrap32::Add(pos._x, radius), wrap32::Add(pos._y, radius));
  _tileMap->GetTileRectList(_v1, _v2, _ovrTiles);
  int32_t radiusPow2 = Math::Pow2(radius);
  for (Tile* tile : _ovrTiles) {
    for (Unit* unit : tile->Units()) {
      if (!OnLayer(*unit, layerMask)) continue;
      // The cheap centre test runs first; the segment from pos to the centre is tried only when it
      // fails. With radius 500, a unit centred 600 away whose box is entered at 450 is kept, as
      // 202500 <= 250000. _v1 can take the entry point because the tile list has already been
      // built from it.
      if (pos.DistancePow2(unit->_pos) <= radiusPow2 ||
          (unit->CheckLineIntersect(pos, unit->_pos, _v1) &&
           pos.DistancePow2(_v1) <= radiusPow2)) {
        ret.push_back(unit);
      }
    }
  }
}

}  // namespace t2
