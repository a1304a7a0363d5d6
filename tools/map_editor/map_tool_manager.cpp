/*
 * Keeps the map being edited as a list of items plus a lookup of occupied tiles, and turns
 * gestures and commands into changes to both. A screen point is cast onto the ground, converted to
 * a tile, and then an item is placed or erased there. Placement runs in two stages: CreateUnitInfo
 * checks the tile and makes the scene object, then AddUnitInfo records the item and marks its
 * tile. Erasures pass through DestroyUnit into timestamped groups that Restore takes back, newest
 * first. List and lookup must change together, since the occupancy checks ask only the lookup.
 */
#include "tools/map_editor/map_tool_manager.h"

#include <algorithm>

#include "client/battle/res.h"
#include "client/battle/view_common.h"
#include "client/battle/view_util.h"
#include "core/rand.h"
#include "core/util.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "sim/data/map_loader.h"
#include "sim/data/uid_extensions.h"
#include "tools/map_editor/map_writer.h"
#include "tools/map_editor/my_perlin.h"

using t2::engine::Vec2;
using zorvo::UID;

namespace {

constexpr int32_t GRID = MapWriter::GRID;

bool Placeable(uint16_t uid) { return UIDExtensions::CheckObstacles(uid) || UIDExtensions::CheckMapToolTemplate(uid); }

std::string TileText(int32_t col, int32_t row) {
  return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
}

// Includes both ends and walks the numeric values, so the ids of a family must be consecutive in
// the enum.
std::vector<UID> Range(UID first, UID last) {
  std::vector<UID> out;
  for (int v = static_cast<int>(first); v <= static_cast<int>(last); ++v) out.push_back(static_cast<UID>(v));
  return out;
}

}  // namespace

// The map is centred on the origin and 5000 units a side; GetD2Pos tests against the same bounds.
void MapToolManager::OnCreated() { _tileMap.Create(-2500, -2500, 2500, 2500, MapWriter::TILE); }

void MapToolManager::OnFirstFrame() {
  // The gesture port has to be wired before the first frame. If it is not, no callbacks are
  // registered but the grid is still drawn.
  if (IGestureSource* g = _gestures.Get()) {
    g->RegisterCallback([this](Vec2 p) { OnClick(p); }, [this](Vec2 p) { OnClick(p); },
                        [this](Vec2 a, Vec2 b) { OnGroupSelect(a, b); }, [this](Vec2 p) { OnPointerDown(p); },
                        [this](Vec2 p) { OnPointerUp(p); }, [this](Vec2 p) { OnPointerDrag(p); });
  }
  ViewUtil::DrawGrid(_tileMap, 1, 1);
}

std::string MapToolManager::Key(int32_t col, int32_t row) { return std::to_string(col) + "_" + std::to_string(row); }

UID MapToolManager::Selected() {
  IPaletteSelection* p = _palette.Get();
  return p ? p->Selected() : UID::NONE;
}

// Casts a ray from the main camera against the ground layer only. Gives nothing when there is no
// camera, the ray misses, or the point lies outside the map; the bounds themselves count as
// inside.
std::optional<t2::Vector> MapToolManager::GetD2Pos(Vec2 mousePos) const {
  const t2::engine::Camera* cam = t2::engine::Camera::Main();
  if (!cam) return std::nullopt;
  const auto hit = t2::engine::Raycast(cam->ScreenPointToRay(mousePos), 1e30f, GROUND_LAYER_MASK);
  if (!hit) return std::nullopt;
  t2::engine::Vec3 p = hit->point;
  p.y = 0;
  const t2::Vector v = ViewCommon::ToT2Vector(p);
  if (v._x < -2500 || v._x > 2500 || v._y < -2500 || v._y > 2500) return std::nullopt;
  return v;
}

void MapToolManager::OnPointerDown(Vec2 mousePos) {
  const auto pos = GetD2Pos(mousePos);
  if (!pos) {
    _mode = MODE::NONE;
    return;
  }
  // The tile under the first touch fixes the mode until release: starting on an item erases,
  // starting on a free tile adds. A drag therefore does not flip between the two as it crosses
  // items. A press that misses the ground sets NONE, and the drags that follow it do nothing.
  _mode = CheckTileOccupied(*pos) ? MODE::DESTROY : MODE::ADD;
  AddOrDestroyUnit(*pos);
}

void MapToolManager::OnPointerDrag(Vec2 mousePos) {
  if (const auto pos = GetD2Pos(mousePos)) AddOrDestroyUnit(*pos);
}

void MapToolManager::OnGroupSelect(Vec2 pos1, Vec2 pos2) {
  const auto a = GetD2Pos(pos1), b = GetD2Pos(pos2);
  if (!a || !b) return;
  // One timestamp for the whole rectangle puts all its erasures in one group, so a single Restore
  // brings them back together. Free tiles in the rectangle are simply passed over.
  const int64_t ts = Util::GetTimestamp();
  std::vector<t2::Tile*> tiles;
  _tileMap.GetTileList(*a, *b, tiles);
  for (t2::Tile* tile : tiles) DestroyUnit(ts, tile->X(), tile->Y());
}

bool MapToolManager::CheckTileOccupied(const t2::Vector& pos) const {
  // The occupancy holds exactly the tiles of the item list, so it answers the list scan's
  // question without walking 2500 items per placement.
  int32_t col, row;
  _tileMap.GetTileIdx(pos, col, row);
  return IsTileOccupied(col, row);
}

bool MapToolManager::IsTileOccupied(int32_t col, int32_t row) const { return _occupied.count(Key(col, row)) > 0; }

void MapToolManager::AddOrDestroyUnit(const t2::Vector& pos) {
  int32_t col, row;
  _tileMap.GetTileIdx(pos, col, row);
  if (_mode == MODE::DESTROY) {
    if (CheckTileOccupied(pos)) DestroyUnit(Util::GetTimestamp(), col, row);
  } else if (_mode == MODE::ADD) {
    const UID selected = Selected();
    // A drag reports the same tile many times; the occupancy check makes only the first report
    // place an item. The position is snapped to the tile's centre.
    if (selected != UID::NONE && !CheckTileOccupied(pos))
      AddUnitInfo(CreateUnitInfo(static_cast<uint16_t>(selected),
                                 t2::Vector(MapWriter::Centre(col), MapWriter::Centre(row))));
  }
}

// Makes the item and its scene object but does not mark the tile, so the result must go on to
// AddUnitInfo. Gives nothing for an occupied tile, which is logged, or for an id that is not
// placeable, which is not.
std::optional<MapToolUnitInfo> MapToolManager::CreateUnitInfo(uint16_t uid, const t2::Vector& pos) {
  int32_t col, row;
  _tileMap.GetTileIdx(pos, col, row);
  if (IsTileOccupied(col, row)) {
    Log::Error("tile already occipied: pos:" + pos.ToString() + "/tile:" + TileText(col, row));
    return std::nullopt;
  }
  if (!Placeable(uid)) return std::nullopt;
  MapToolUnitInfo item;
  item.Init(uid, pos);
  // An id without a template stays a map item without a scene object.
  if (const t2::engine::Object* t = Res::GetTemplate(static_cast<UID>(uid)))
    item.obj = t2::engine::World::Get().Instantiate(*t, ViewCommon::ToVector3(pos, 0), t2::engine::Quat(), &Items()).Ref();
  return item;
}

// Accepts an empty item and ignores it, so callers can pass on CreateUnitInfo's result unchecked.
// The tile is marked before the item is moved into the list, while its uid can still be read.
void MapToolManager::AddUnitInfo(std::optional<MapToolUnitInfo> item) {
  if (!item) return;
  int32_t col, row;
  _tileMap.GetTileIdx(item->pos, col, row);
  OccupyTile(col, row, item->uid);
  _unitInfos.push_back(std::move(*item));
}

// The list and the caller each get a copy of the record; both refer to the same scene object.
std::optional<MapToolUnitInfo> MapToolManager::CreateUnit(uint16_t uid, const t2::Vector& pos) {
  auto item = CreateUnitInfo(uid, pos);
  AddUnitInfo(item);
  return item;
}

// Finds the item by working out each item's tile from its position. False means the tile held
// nothing, and no undo record is made.
bool MapToolManager::DestroyUnit(int64_t ts, int32_t col, int32_t row) {
  auto it = std::find_if(_unitInfos.begin(), _unitInfos.end(), [&](const MapToolUnitInfo& item) {
    int32_t c, r;
    _tileMap.GetTileIdx(item.pos, c, r);
    return c == col && r == row;
  });
  if (it == _unitInfos.end()) return false;
  UnoccupyTile(col, row);
  // Moved out before the erase, which invalidates the iterator. Destroy then drops the scene
  // object, while uid and position stay in the record for Restore to rebuild from.
  MapToolUnitInfo item = std::move(*it);
  _unitInfos.erase(it);
  item.Destroy();
  AddDestroyInfo(ts, std::move(item));
  return true;
}

// Erasures with the same timestamp join one group; a new timestamp opens a group at the back.
// Beyond MAX_DESTROY_INFO groups the oldest is dropped from the front and can no longer be
// restored.
void MapToolManager::AddDestroyInfo(int64_t ts, MapToolUnitInfo item) {
  auto it = std::find_if(_destroyInfos.begin(), _destroyInfos.end(), [ts](const DestroyInfo& d) { return d._ts == ts; });
  if (it != _destroyInfos.end()) it->Add(std::move(item));
  else _destroyInfos.emplace_back(ts, std::move(item));
  while (_destroyInfos.size() > MAX_DESTROY_INFO) _destroyInfos.pop_front();
}

// Works as a toggle: an occupied tile is erased, not replaced, and a free one gets the item. A uid
// of 0 stands for the current palette selection, and if that is empty too nothing happens.
void MapToolManager::AddUnit(const t2::Vector& pos, uint16_t uid) {
  if (uid == 0) uid = static_cast<uint16_t>(Selected());
  if (uid == 0) return;
  int32_t col, row;
  _tileMap.GetTileIdx(pos, col, row);
  if (CheckTileOccupied(pos)) {
    DestroyUnit(Util::GetTimestamp(), col, row);
    return;
  }
  CreateUnit(uid, t2::Vector(MapWriter::Centre(col), MapWriter::Centre(row)));
}

// Created on first use. After Clear the handle is empty, so the next item gets a new parent.
t2::engine::Object& MapToolManager::Items() {
  if (t2::engine::Object* items = _items.Get()) return *items;
  t2::engine::Object& items = t2::engine::World::Get().CreateObject("MapItems");
  _items = items.Ref();
  return items;
}

// Cleared items are not recorded for undo. Groups from earlier erasures stay, so Restore can still
// bring those back onto the emptied map.
void MapToolManager::Clear() {
  // One destroy for the whole set: the scene objects go with their common parent.
  if (t2::engine::Object* items = _items.Get()) t2::engine::World::Get().Destroy(items);
  _items = {};
  for (MapToolUnitInfo& item : _unitInfos) item.Destroy();
  _unitInfos.clear();
  _occupied.clear();
}

void MapToolManager::Restore() {
  if (_destroyInfos.empty()) return;
  DestroyInfo group = std::move(_destroyInfos.back());
  _destroyInfos.pop_back();
  // The group is already off the stack, so it is used up even if some items cannot return. A tile
  // filled in the meantime keeps its new item, because CreateUnitInfo refuses it.
  for (const MapToolUnitInfo& item : group._unitInfos) AddUnitInfo(CreateUnitInfo(item.uid, item.pos));
}

// Copies each item to the point opposite through the map's centre, so (150,-250) gives (-150,250).
// An opposite tile that is already occupied keeps its item.
void MapToolManager::Mirror() {
  std::vector<std::optional<MapToolUnitInfo>> copies;
  copies.reserve(_unitInfos.size());
  for (const MapToolUnitInfo& item : _unitInfos)
    copies.push_back(CreateUnitInfo(item.uid, t2::Vector(-item.pos._x, -item.pos._y)));
  // Added in a second pass because AddUnitInfo grows the list the first loop walks; adding there
  // would invalidate its iterators and mirror the copies as well.
  for (auto& copy : copies) AddUnitInfo(std::move(copy));
}

// The lists are built once and live until the program ends, so the returned reference stays valid.
// PickIndex takes a remainder by the list's size, so a family's list must not be empty.
const std::vector<UID>& MapToolManager::Palette(ObstacleInfo::GenType type) {
  static const std::vector<UID> trees = Range(UID::Tree01, UID::Tree05);
  static const std::vector<UID> buildings = Range(UID::Building01, UID::Building04);
  static const std::vector<UID> rocks = Range(UID::Rock01, UID::Rock04);
  static const std::vector<UID> barricades = Range(UID::Barricade01, UID::Barricade02);
  static const std::vector<UID> wires{UID::Wire};
  static const std::vector<UID> urban = Range(UID::UrbanBuilding01, UID::UrbanBuilding08);
  static const std::vector<UID> grasses{UID::Grass};
  switch (type) {
    case ObstacleInfo::GenType::Trees: return trees;
    case ObstacleInfo::GenType::Buildings: return buildings;
    case ObstacleInfo::GenType::Rocks: return rocks;
    case ObstacleInfo::GenType::Barricades: return barricades;
    case ObstacleInfo::GenType::Wire: return wires;
    case ObstacleInfo::GenType::UrbanBuildings: return urban;
    case ObstacleInfo::GenType::Grass: return grasses;
  }
  return trees;
}

size_t MapToolManager::PickIndex(int32_t col, int32_t row, size_t paletteSize) {
  // Tile number over the whole grid; the shift by i / 1000 keeps each block of 1000 tiles from
  // repeating the picks of the block before it (the random table has 1000 entries).
  const int32_t i = GRID * col + row;
  const size_t r = static_cast<size_t>(t2::Rand::Get(i)) % paletteSize;
  // On tile (0,3) i is 3 and the shift is 0; on tile (20,3) i is 1003 and the shift is 1. If both
  // drew remainder 2 from a palette of 5, the picks would be 2 and 3.
  return (r + static_cast<size_t>(i / 1000)) % paletteSize;
}

void MapToolManager::RandomGenerate(const std::string& randomTarget) {
  if (_obstacleInfoList.empty()) return;
  // Rules run in list order and fill only free tiles, so an earlier rule wins a tile that a later
  // one would also match. Items already on the map are kept.
  for (const ObstacleInfo& rule : _obstacleInfoList) {
    if (randomTarget != "All" && randomTarget != ObstacleInfo::Name(rule._genType)) continue;
    const std::vector<UID>& palette = Palette(rule._genType);
    for (int32_t j = 0; j < GRID; ++j)
      for (int32_t k = 0; k < GRID; ++k) {
        // Tested first to spare the noise calculation and the error CreateUnitInfo would log for
        // each occupied tile.
        if (IsTileOccupied(j, k)) continue;
        const int32_t x = MapWriter::Centre(j), y = MapWriter::Centre(k);
        const float v = MyPerlin::Get(5000, 5000, static_cast<float>(x), static_cast<float>(y), rule._genPerlinScale,
                                      rule._genPerlinXOffset, rule._genPerlinYOffset, rule._genPerlinAmplify);
        // The band includes both ends: with limits 0.4 and 0.6, a noise value of 0.5 places an
        // item and 0.7 leaves the tile free.
        if (v < rule._genMinNoise || v > rule._genMaxNoise) continue;
        CreateUnit(static_cast<uint16_t>(palette[PickIndex(j, k, palette.size())]), t2::Vector(x, y));
      }
  }
}

void MapToolManager::Paint() {
  if (ITerrainPainter* p = _painter.Get()) p->Paint();
}

bool MapToolManager::Save(const std::string& name) {
  // The writer takes plain map records, so the editor's items are converted to a separate list and
  // stay unchanged.
  std::vector<MapUnitInfo> items(_unitInfos.begin(), _unitInfos.end());
  std::string why;
  if (!MapWriter::Save(name, MapWriter::Write(items), why)) {
    Log::Error("map not saved: " + why);
    return false;
  }
  Log::Info(">>>>> Save complete:" + name);
  return true;
}

bool MapToolManager::Load(const std::string& name) {
  // Read first: a name that reads nothing keeps the editor as it was.
  std::unique_ptr<MapInfo> info = MapLoader::LoadMap(name);
  if (!info) {
    Log::Error("map not loaded: " + name);
    return false;
  }
  Clear();
  auto add = [this](const t2::Vector& pos, uint16_t uid) {
    int32_t c, r;
    // An entry outside the grid is logged and skipped, and the rest of the map still loads.
    if (!MapWriter::TileOf(pos._x, pos._y, c, r)) {
      Log::Error("map entry outside the grid skipped: " + std::to_string(uid) + " at " + pos.ToString());
      return;
    }
    AddUnit(pos, uid);
  };
  for (const MapUnitInfo& u : info->unitInfos) add(u.pos, u.uid);
  // These lists hold positions only, so the matching marker id is supplied here and the points
  // become ordinary items that can be erased or mirrored.
  const std::pair<const std::vector<t2::Vector>*, UID> markers[] = {
      {&info->downSpawnInfos, UID::DownSpawnPoint}, {&info->upSpawnInfos, UID::UpSpawnPoint},
      {&info->bunkerInfos, UID::BunkerPoint},       {&info->downBunkerInfos, UID::DownBunkerPoint},
      {&info->upBunkerInfos, UID::UpBunkerPoint},
  };
  for (const auto& [list, uid] : markers)
    for (const t2::Vector& p : *list) add(p, static_cast<uint16_t>(uid));
  if (!info->spawnInfos.empty())
    Log::Info("any-side spawn points not loaded: " + std::to_string(info->spawnInfos.size()));
  // A missing terrain switch does not fail the load; the items are already in place.
  if (ITerrainSwitch* t = _terrainSwitch.Get()) t->Load(name);
  Log::Info(">>>>> Load complete:" + name);
  return true;
}
