/*
 * Keeps unit bodies on a local tile grid and moves them either straight to a given position or by
 * a speed tested against closed tile sides and blocking units. LocalTileMap converts engine
 * positions to integer map units, with engine z as map y, and passes them to the LocalUnit found
 * by id. Init has to succeed before bodies can be made. Removed bodies wait in _spareBodies and
 * are used again before new ones are allocated.
 */
#include "client/battle/local_tile_map.h"

#include <algorithm>

#include "client/battle/unit_controller.h"
#include "client/battle/view_common.h"
#include "core/direction.h"
#include "core/rounding.h"
#include "net/log.h"
#include "sim/data/game_impl.h"

void LocalUnit::Init(uint16_t uid, uint8_t side, int32_t id, const t2::Vector& pos, int32_t rotation, int32_t width,
                     int32_t height, t2::Physics& physics, t2::TileMap& tileMap,
                     t2::engine::Handle<UnitController> unitCtrl) {
  _uid = uid;
  _side = side;
  _unitCtrl = unitCtrl;
  const zorvo::Stat* stat = GameImpl::GetStat(uid);
  _tier = stat ? stat->tier : 0;
  Initialize(id, side, pos, rotation, width, height, stat && stat->isPhysics, stat && stat->isObstacle, physics,
             tileMap);
  // This comes after Initialize so that the stat's own mask has the last word; 0 means that there
  // is no override.
  if (stat && stat->overrideLayerMask != 0) _layerMask = stat->overrideLayerMask;
}

void LocalUnit::MoveTo(const t2::Vector& pos) {
  t2::Tile* target = _tileMap->GetTile(pos);
  // A position off the grid leaves the body where it was.
  if (target == nullptr) return;
  _pos = pos;
  PostMove();
}

bool LocalUnit::CanEnter(const t2::Tile* tile, const Filter& notEmptyUnitFilter) const {
  if (tile == nullptr) return false;
  // A body may go on moving inside a tile that already lists it, even if something else blocks
  // that tile; otherwise it could get stuck there.
  if (tile->Contains(this)) return true;
  return tile->IsEmptyBy(LocalTileMap::ALL_OBSTACLE_MASK,
                         [&](const t2::Unit* unit) { return unit->_id != _id && notEmptyUnitFilter(unit); });
}

void LocalUnit::MoveBySpeed(const t2::Vector&, const t2::Vector& speedIn, const Filter& notEmptyUnitFilter) {
  t2::Vector speed = speedIn;
  if (_tile != nullptr && _tile->_closed != 0) {
    const t2::Vector& centre = _tile->Pos();
    // A closed side stops only a body on that side's half of the tile, or exactly at the centre.
    // With the centre at x 50 and the left side closed, a body at 40 loses a speed of -5, while
    // one at 60 still moves to 55.
    if (centre._x >= _pos._x) {
      if (_tile->ClosedLeft() && speed._x < 0) speed._x = 0;
    } else if (_tile->ClosedRight() && speed._x > 0) {
      speed._x = 0;
    }
    if (centre._y >= _pos._y) {
      if (_tile->ClosedDown() && speed._y < 0) speed._y = 0;
    } else if (_tile->ClosedUp() && speed._y > 0) {
      speed._y = 0;
    }
  }
  _newPos = t2::Vector(_pos._x + speed._x, _pos._y + speed._y);
  _newTile = _tileMap->GetTile(_newPos);
  if (_newTile == nullptr) return;
  if (!CanEnter(_newTile, notEmptyUnitFilter)) {
    // A blocked UP or DOWN neighbour leaves only the x part of the move, and LEFT or RIGHT only
    // the y part. From (40, 90), a speed of (5, 20) into a blocked UP tile becomes a try at (45,
    // 90). For other directions _newPos stays as it was, so the second test fails too and the body
    // does not move.
    const t2::DIRECTION d = _tile ? t2::Direction::Get(*_tile, *_newTile) : t2::DIRECTION::NONE;
    if (d == t2::DIRECTION::UP || d == t2::DIRECTION::DOWN) _newPos = t2::Vector(_pos._x + speed._x, _pos._y);
    else if (d == t2::DIRECTION::LEFT || d == t2::DIRECTION::RIGHT) _newPos = t2::Vector(_pos._x, _pos._y + speed._y);
    _newTile = _tileMap->GetTile(_newPos);
    if (!CanEnter(_newTile, notEmptyUnitFilter)) return;
  }
  _pos = _newPos;
  PostMove();
}

void LocalUnit::Reset() {
  _uid = 0;
  _side = 0;
  _unitCtrl = {};
  _tier = 0;
  _carryX = _carryY = 0;
  _distancePow2 = 0;
  _newPos = {};
  _newTile = nullptr;
}

void LocalUnit::Die() {
  RemovePhysics();
  // The slot is given up only if this body holds it, so another obstacle on the tile keeps its
  // place.
  if (_tile != nullptr && _tile->Obstacle() == this) _tile->RemoveObstacle(this);
}

bool LocalTileMap::Init(int32_t mapId, LocalUnit::Filter notEmptyUnitFilter) {
  Clear();
  // Calling an empty std::function throws, so an absent filter is replaced by the default here.
  _notEmptyUnitFilter = notEmptyUnitFilter ? std::move(notEmptyUnitFilter) : DefaultNotEmptyUnitFilter;
  std::optional<MapHeader> header = GameImpl::LoadHeader(mapId);
  std::unique_ptr<MapInfo> map = header ? GameImpl::LoadMap(mapId) : nullptr;
  // The old map is already cleared at this point, so a failed load leaves an empty grid and
  // Ready() false.
  if (!header || !map) {
    Log::Error("LocalTileMap: no map " + std::to_string(mapId));
    return false;
  }
  _tileMap.Create(-header->mapWidth / 2, -header->mapHeight / 2, header->mapWidth / 2, header->mapHeight / 2, 100);
  _physics.Init(_tileMap);
  for (size_t i = 0; i < map->unitInfos.size(); ++i) {
    const MapUnitInfo& entry = map->unitInfos[i];
    // Ids follow the order in the file: the entry at index 2 gets 514. Side 0 keeps obstacles out
    // of GetUnitList.
    CreateUnit(OBSTACLE_ID_BASE + static_cast<int32_t>(i), entry.uid, 0, entry.pos, {});
  }
  for (const MapTileInfo& record : map->tileInfos) {
    if (t2::Tile* tile = _tileMap.GetTile(record.x, record.y)) tile->_closed = record.closed;
  }
  _ready = true;
  return true;
}

void LocalTileMap::Clear() {
  // Bodies leave their tiles and the physics while both still exist; Die follows _tile, so the
  // grid must be cleared after this.
  for (auto& [id, unit] : _localUnits) unit->Die();
  _localUnits.clear();
  _spareBodies.clear();
  _gameUnits.clear();
  _physics.Clear();
  _tileMap.Clear();
  _ready = false;
}

LocalUnit* LocalTileMap::CreateUnit(const ioengine::Unit& unit, t2::engine::Handle<UnitController> unitCtrl) {
  return CreateUnit(static_cast<int32_t>(unit.id), unit.uid, static_cast<uint8_t>(unit.side),
                    t2::Vector(unit.x, unit.y), unitCtrl);
}

LocalUnit* LocalTileMap::CreateUnit(int32_t id, uint16_t uid, uint8_t side, const t2::Vector& pos,
                                    t2::engine::Handle<UnitController> unitCtrl) {
  if (_tileMap.TileX() == 0) {
    Log::Error("LocalTileMap: body " + std::to_string(id) + " before the map");
    return nullptr;
  }
  // A body replaced here goes to the end of _spareBodies and is taken straight back below. A
  // pointer kept from the earlier CreateUnit then shows the new unit.
  DestroyUnit(id);
  LocalUnit* raw = nullptr;
  if (_spareBodies.empty()) {
    raw = _localUnits.emplace(id, std::make_unique<LocalUnit>()).first->second.get();
  } else {
    auto node = std::move(_spareBodies.back());
    _spareBodies.pop_back();
    // An extracted map node lets its key be changed, so the body and its map entry are reused
    // without allocation. Reset also drops the carry left by the former unit.
    node.key() = id;
    raw = node.mapped().get();
    raw->Reset();
    _localUnits.insert(std::move(node));
  }
  raw->Init(uid, side, id, pos, 0, 100, 100, _physics, _tileMap, unitCtrl);
  if (side != 0) _gameUnits.push_back(raw);
  return raw;
}

LocalUnit* LocalTileMap::Find(int32_t id) const {
  auto it = _localUnits.find(id);
  return it == _localUnits.end() ? nullptr : it->second.get();
}

void LocalTileMap::MoveUnit(int32_t id, t2::engine::Vec3 pos) {
  LocalUnit* unit = Find(id);
  if (!unit) return;
  _pos = t2::Vector(ViewCommon::ToInt100(pos.x), ViewCommon::ToInt100(pos.z));
  unit->MoveTo(_pos);
}

t2::engine::Vec3 LocalTileMap::MoveUnitBySpeed(int32_t id, t2::engine::Vec3 pos, t2::engine::Vec3 speed) {
  LocalUnit* unit = Find(id);
  if (!unit) return {};
  _pos = t2::Vector(ViewCommon::ToInt100(pos.x), ViewCommon::ToInt100(pos.z));
  // The sub-hundredth rest of each frame's move goes into the next, so distance does not
  // depend on the frame rate.
  const double wantX = static_cast<double>(speed.x) * ViewCommon::INT_PER_FLOAT + unit->_carryX;
  const double wantY = static_cast<double>(speed.z) * ViewCommon::INT_PER_FLOAT + unit->_carryY;
  _speed = t2::Vector(t2::RoundToInt32(wantX), t2::RoundToInt32(wantY));
  const t2::Vector before = unit->_pos;
  unit->MoveBySpeed(_pos, _speed, _notEmptyUnitFilter);
  // A wanted move of 3.4 covers 3 and carries 0.4; the same wish next frame makes 3.8, covers 4
  // and carries -0.2. An axis that did not move as asked loses its rest, so nothing builds up
  // against a wall.
  unit->_carryX = unit->_pos._x - before._x == _speed._x ? wantX - _speed._x : 0;
  unit->_carryY = unit->_pos._y - before._y == _speed._y ? wantY - _speed._y : 0;
  _pos3d = ViewCommon::ToVector3(unit->_pos, 0);
  return _pos3d;
}

void LocalTileMap::DestroyUnit(int32_t id) {
  auto it = _localUnits.find(id);
  if (it == _localUnits.end()) return;
  LocalUnit* unit = it->second.get();
  // The list holds bare pointers, so the body must leave it before it becomes a spare that may
  // return under another id.
  std::erase(_gameUnits, unit);
  unit->Die();
  _spareBodies.push_back(_localUnits.extract(it));
}

void LocalTileMap::OverlapCircle(const t2::Vector& pos, int32_t radius, int32_t layerMask,
                                 std::vector<t2::Unit*>& result) {
  _physics.OverlapCircle(pos, radius, layerMask, result);
}
