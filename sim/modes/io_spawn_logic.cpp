/*
 * Decides which computer unit kinds a game can use, how many of them it starts with and where
 * units appear. Init sorts the kinds into buckets by side and tier, writes the ratio-sized counts
 * into the mission and spawns from the result. Later requests from the game modes use the same
 * path: choose a uid, find a free tile, acquire a unit object and pass it to
 * GameLogic::CreateUnit. Player units skip the buckets but share the tile search. A spawn without
 * a place is skipped, and the uid-based calls report it as -1.
 */
#include "sim/modes/io_spawn_logic.h"

#include <algorithm>

#include "core/rand.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/util.h"
#include "net/io_common.h"
#include "net/log.h"
#include "net/zorvo/game_enums.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"
#include "sim/units/npc_ballistic_vehicle_unit.h"
#include "sim/units/npc_bunker_unit.h"
#include "sim/units/npc_bunker_unit2.h"
#include "sim/units/npc_no_turret_vehicle_unit.h"
#include "sim/units/npc_repair_tent_unit.h"
#include "sim/units/npc_soldier_unit.h"
#include "sim/units/npc_turret_vehicle_unit.h"
#include "sim/units/vuk_user_unit.h"

namespace {

using zorvo::UID;

constexpr uint8_t kDown = static_cast<uint8_t>(zorvo::SIDE::DOWN);
constexpr uint8_t kUp = static_cast<uint8_t>(zorvo::SIDE::UP);

enum class NpcClass { None, Soldier, TurretVehicle, NoTurretVehicle, BallisticVehicle, Bunker, Bunker2, RepairTent };

// This one table serves both HasNpcClass and GetUnitByUID, so a kind that gets into a bucket can
// also be built. A new kind has to be added here, or SetUids leaves it out of the buckets.
NpcClass ClassOf(uint16_t uid) {
  switch (static_cast<UID>(uid)) {
    case UID::U_M1: case UID::U_THOMPSON: case UID::U_BAR: case UID::U_BAZOOKA:
    case UID::G_RIFLE: case UID::G_MP40: case UID::G_STG44: case UID::G_PANZERSHRECK:
      return NpcClass::Soldier;
    case UID::U_Greyhound: case UID::U_Stuart: case UID::U_Chaffee: case UID::U_Sherman: case UID::U_Wolverine:
    case UID::U_Firefly: case UID::U_Pershing: case UID::G_Puma: case UID::G_Panzer3: case UID::G_Panzer4:
    case UID::G_Panther: case UID::G_Tiger:
      return NpcClass::TurretVehicle;
    case UID::U_Lee: case UID::G_Marder: case UID::G_StugIII: case UID::G_Jagdpanzer: case UID::G_Ferdinand:
      return NpcClass::NoTurretVehicle;
    case UID::U_Priest: case UID::U_GMC: case UID::G_Wespe: case UID::G_Hummel:
      return NpcClass::BallisticVehicle;
    case UID::MGBunker: return NpcClass::Bunker;
    case UID::MGBunker2: case UID::CannonBunker: return NpcClass::Bunker2;
    case UID::RepairTent: return NpcClass::RepairTent;
    default: return NpcClass::None;
  }
}

// A missing tile counts as occupied, which lets callers pass the result of GetTile without a check
// of their own.
bool IsFree(const t2::Tile* tile) { return tile != nullptr && tile->IsEmptyAll(IoCommon::ALL_OBSTACLE_MASK); }

}  // namespace

// Steps in columns and rows around an occupied bunker point, 24 entries each at distance 1, 2 and
// 3, so nearer tiles are tried first. The repeated pairs only test a tile again and do not change
// which one wins. The centre itself is not listed, because it is known to be taken when the table
// is used.
const std::array<std::pair<int, int>, 72> IoSpawnLogic::OFFSET = {{
    {0, 1},   {0, -1},  {-1, 0}, {1, 0},   {-1, 1},  {1, 1},   {-1, -1}, {1, -1},  //
    {1, 1},   {1, -1},  {-1, 1}, {1, 1},   {-1, 0},  {1, 0},   {-1, 0},  {1, 0},   //
    {-1, 1},  {-1, -1}, {-1, -1}, {1, -1}, {0, 1},   {0, 1},   {0, -1},  {0, -1},  //
    {0, 2},   {0, -2},  {-2, 0}, {2, 0},   {-2, 2},  {2, 2},   {-2, -2}, {2, -2},  //
    {1, 2},   {1, -2},  {-2, 1}, {2, 1},   {-2, 1},  {2, 1},   {-2, -1}, {2, -1},  //
    {-1, 2},  {-1, -2}, {-2, -1}, {2, -1}, {-1, 2},  {1, 2},   {-1, -2}, {1, -2},  //
    {0, 3},   {0, -3},  {-3, 0}, {3, 0},   {-3, 3},  {3, 3},   {-3, -3}, {3, -3},  //
    {1, 3},   {1, -3},  {-3, 1}, {3, 1},   {-3, 2},  {3, 2},   {-3, -2}, {3, -2},  //
    {-1, 3},  {-1, -3}, {-3, -1}, {3, -1}, {-2, 3},  {2, 3},   {-2, -3}, {2, -3},
}};

void IoSpawnLogic::Init(GameLogic& gameLogic, t2::TileMap& tileMap, zorvo::GameMission& gameMission) {
  _gameLogic = &gameLogic;
  _tileMap = &tileMap;
  _gameMission = &gameMission;
  _downNations = gameMission.downNations;
  _upNations = gameMission.upNations;
  // The order matters: SpawnNpcUnits loops over the counts written by CalcNpcUnitCount and draws
  // kinds from the buckets filled by SetUids. The pointers and nation lists above must be set
  // before either runs.
  SetUids();
  CalcNpcUnitCount();
  SpawnNpcUnits();
}

bool IoSpawnLogic::Contains(const std::vector<zorvo::NATION>& nations, zorvo::NATION nation) {
  return std::find(nations.begin(), nations.end(), nation) != nations.end();
}

void IoSpawnLogic::SetUids() {
  _downUids.clear();
  _upUids.clear();
  _midUids.clear();
  for (UID uid : zorvo::AllUids()) {
    const zorvo::Stat* row = GameImpl::GetStat(uid);
    if (row == nullptr || !GameImpl::IsUnit(row->tier)) continue;
    // A kind without a computer unit class could be drawn and then not be made.
    if (!HasNpcClass(static_cast<uint16_t>(uid))) continue;
    auto value = static_cast<uint16_t>(uid);
    // The down list is asked first, so a nation named in both lists belongs to the down side.
    // Kinds of a nation in neither list go to the middle buckets, from which SpawnNpcUnitByTier
    // draws bunkers for both sides.
    if (Contains(_downNations, row->nation)) {
      _downUids[row->tier].push_back(value);
    } else if (Contains(_upNations, row->nation)) {
      _upUids[row->tier].push_back(value);
    } else {
      _midUids[row->tier].push_back(value);
    }
  }
}

void IoSpawnLogic::CalcNpcUnitCount() {
  float down = _gameMission->downRatio;
  float up = _gameMission->upRatio;
  // The cast cuts off the fraction and the up side gets the remainder, so the two totals always
  // add up to NPC_SLOTS. Ratios of 1 and 3 give 12.5, so 12 slots down and 38 up.
  int downTotal = static_cast<int>(down * static_cast<float>(NPC_SLOTS) / (down + up));
  int upTotal = NPC_SLOTS - downTotal;
  CalcNpcUnitCountBySide(kDown, _gameMission->downUnits, downTotal);
  CalcNpcUnitCountBySide(kUp, _gameMission->upUnits, upTotal);
}

void IoSpawnLogic::CalcNpcUnitCountBySide(uint8_t /*side*/, std::vector<zorvo::GameMissionUnit>& sideUnits,
                                          int sideUnitTotalCount) {
  float sum = 0;
  for (const auto& unit : sideUnits) {
    // An entry without a positive ratio has a fixed count; it neither adds to the sum nor is
    // changed below. The division is only reached for a positive ratio, so the sum is above zero
    // there.
    if (unit.ratio > 0) sum += unit.ratio;
  }
  for (auto& unit : sideUnits) {
    // Ratios are weights and need not add up to 1. Each count is rounded down on its own, so slots
    // can stay unused: 0.5, 0.25 and 0.25 of 25 slots give 12, 6 and 6, which is 24.
    if (unit.ratio > 0) unit.count = static_cast<int>(unit.ratio * static_cast<float>(sideUnitTotalCount) / sum);
  }
}

void IoSpawnLogic::SpawnNpcUnits() {
  SpawnNpcUnitsBySide(kDown, _gameMission->downUnits);
  SpawnNpcUnitsBySide(kUp, _gameMission->upUnits);
}

void IoSpawnLogic::SpawnNpcUnitsBySide(uint8_t side, const std::vector<zorvo::GameMissionUnit>& sideUnits) {
  for (const auto& unit : sideUnits) {
    for (int i = 0; i < unit.count; ++i) {
      // A named uid takes precedence over the tier. With a tier alone, a new kind is drawn on each
      // pass, so one entry can yield a mix. A count of -1 skips the loop.
      if (unit.uid != zorvo::UID::NONE) {
        SpawnNpcUnit(side, static_cast<uint16_t>(unit.uid), unit.level);
      } else if (unit.tier >= 0) {
        SpawnNpcUnitByTier(side, unit.tier, unit.level);
      }
    }
  }
}

void IoSpawnLogic::SpawnNpcUnitByTier(uint8_t side, int tier, int level) {
  const UidBuckets* buckets = nullptr;
  // Bunkers are shared by both sides, so their owner is the side passed in and cannot be told from
  // the uid.
  if (tier == GameImpl::TIER_BUNKER) {
    buckets = &_midUids;
  } else if (side == kUp) {
    buckets = &_upUids;
  } else if (side == kDown) {
    buckets = &_downUids;
  } else {
    return;
  }
  auto it = buckets->find(tier);
  // Without a kind for this tier nothing is spawned, and GetRandomUID is not called with an empty
  // list.
  if (it == buckets->end() || it->second.empty()) return;
  SpawnNpcUnit(side, GetRandomUID(it->second), level);
}

int IoSpawnLogic::SpawnNpcUnit(uint8_t side, uint16_t uid, int level) {
  int x = 0;
  int y = 0;
  // The place is found before the unit object is acquired, so a full map takes nothing from the
  // pool.
  if (!GetRandomPosByUID(uid, side, x, y)) return -1;
  std::unique_ptr<BaseUnit> unit = GetUnitByUID(uid);
  if (!unit) {
    Log::Error("no computer unit class for uid " + std::to_string(uid));
    return -1;
  }
  return _gameLogic->CreateUnit(uid, side, "", static_cast<uint8_t>(ClampLevel(level)), nullptr, nullptr,
                                std::move(unit), x, y, GetRotationBySide(side));
}

int IoSpawnLogic::SpawnUserUnit(uint16_t uid, uint8_t /*side*/, const std::string& name, uint8_t level,
                                const std::string& userId, const std::vector<int32_t>& userData) {
  // A nation missing from the down list goes up, including one in neither list.
  // IoMultiGameMode::CreateUserUnit relies on the same rule for its count per side.
  uint8_t side = Contains(_downNations, FindNationByUid(uid)) ? kDown : kUp;
  int x = 0;
  int y = 0;
  if (!GetRandomPos(side, x, y)) return -1;
  std::unique_ptr<BaseUnit> unit = _gameLogic->Acquire<VukUserUnit>();
  return _gameLogic->CreateUnit(uid, side, name, level, &userId, &userData, std::move(unit), x, y,
                                GetRotationBySide(side));
}

// Random draws spread the units over the spawn points, and the ordered scan then guarantees that a
// free point is found if one exists. With 1 free point among 10, 32 even draws would miss it about
// 3 times in 100. x and y are written only on success.
bool IoSpawnLogic::GetRandomPos(uint8_t side, int& x, int& y) {
  const MapInfo& info = _gameLogic->GetMapInfo();
  const std::vector<t2::Vector>& points = side == kDown ? info.downSpawnInfos : info.upSpawnInfos;
  if (points.empty()) {
    Log::Error("no spawn point for side " + std::to_string(side));
    return false;
  }
  auto count = static_cast<int32_t>(points.size());
  t2::Tile* found = nullptr;
  for (int draw = 0; draw < MAX_RANDOM_DRAWS && found == nullptr; ++draw) {
    t2::Tile* tile = _tileMap->GetTile(points[static_cast<size_t>(t2::Rand::Next(0, count))]);
    if (IsFree(tile)) found = tile;
  }
  // The draws keep missing: take the first free point in order, if any is left.
  for (size_t i = 0; i < points.size() && found == nullptr; ++i) {
    t2::Tile* tile = _tileMap->GetTile(points[i]);
    if (IsFree(tile)) found = tile;
  }
  if (found == nullptr) {
    Log::Error("spawn skipped: no free spawn tile for side " + std::to_string(side));
    return false;
  }
  x = found->Pos()._x;
  y = found->Pos()._y;
  return true;
}

bool IoSpawnLogic::GetRandomPosByUID(uint16_t uid, uint8_t side, int& x, int& y) {
  const zorvo::Stat* row = GameImpl::GetStat(uid);
  // Only bunkers use the bunker points. A uid without a stat row falls through to the normal spawn
  // points.
  if (row != nullptr && GameImpl::IsBunker(row->tier)) {
    t2::Tile* tile = GetEmptyBunkerTile(side);
    if (tile == nullptr) {
      Log::Error("spawn skipped: no free bunker place for side " + std::to_string(side));
      return false;
    }
    x = tile->Pos()._x;
    y = tile->Pos()._y;
    return true;
  }
  return GetRandomPos(side, x, y);
}

t2::Tile* IoSpawnLogic::GetEmptyBunkerTile(uint8_t side) {
  const MapInfo& info = _gameLogic->GetMapInfo();
  const std::vector<t2::Vector>& points = side == kDown ? info.downBunkerInfos : info.upBunkerInfos;
  // Both lists are members so that their memory is reused between calls. Their content is valid
  // only within one call and is cleared before use.
  std::vector<t2::Tile*>& candidates = _scratchTiles;
  candidates.clear();
  for (const t2::Vector& point : points) {
    int32_t col = 0;
    int32_t row = 0;
    _tileMap->GetTileIdx(point, col, row);
    // GetTileIdx limits to the grid; a point outside it gives no tile.
    if (point._x < _tileMap->MinX() || point._x > _tileMap->MaxX() || point._y < _tileMap->MinY() ||
        point._y > _tileMap->MaxY()) {
      continue;
    }
    if (t2::Tile* tile = _tileMap->GetTile(col, row)) candidates.push_back(tile);
  }
  if (candidates.empty()) return nullptr;
  std::vector<t2::Tile*>& free = _scratchFreeTiles;
  free.clear();
  for (t2::Tile* tile : candidates) {
    if (IsFree(tile)) free.push_back(tile);
  }
  // A free bunker point is preferred. Only when each candidate is occupied is one of them picked
  // as the centre for a search nearby.
  if (!free.empty()) return free[static_cast<size_t>(Util::RandomNext(0, static_cast<int32_t>(free.size())))];
  t2::Tile* centre = candidates[static_cast<size_t>(Util::RandomNext(0, static_cast<int32_t>(candidates.size())))];
  for (const auto& [dx, dy] : OFFSET) {
    // For a centre at column 10, row 10 the first tries are (10, 11) and (10, 9). The search stays
    // around this one centre and gives null if none of its offsets is free.
    t2::Tile* tile = _tileMap->GetTile(centre->X() + dx, centre->Y() + dy);
    if (IsFree(tile)) return tile;
  }
  return nullptr;
}

bool IoSpawnLogic::HasNpcClass(uint16_t uid) { return ClassOf(uid) != NpcClass::None; }

std::unique_ptr<BaseUnit> IoSpawnLogic::GetUnitByUID(uint16_t uid) {
  switch (ClassOf(uid)) {
    case NpcClass::Soldier: return _gameLogic->Acquire<NpcSoldierUnit>();
    case NpcClass::TurretVehicle: return _gameLogic->Acquire<NpcTurretVehicleUnit>();
    case NpcClass::NoTurretVehicle: return _gameLogic->Acquire<NpcNoTurretVehicleUnit>();
    case NpcClass::BallisticVehicle: return _gameLogic->Acquire<NpcBallisticVehicleUnit>();
    case NpcClass::Bunker: return _gameLogic->Acquire<NpcBunkerUnit>();
    case NpcClass::Bunker2: return _gameLogic->Acquire<NpcBunkerUnit2>();
    case NpcClass::RepairTent: return _gameLogic->Acquire<NpcRepairTentUnit>();
    case NpcClass::None: break;
  }
  return nullptr;
}

uint16_t IoSpawnLogic::GetRandomUID(const std::vector<uint16_t>& uids) const { return Util::RandomNext(uids); }

int IoSpawnLogic::GetRotationBySide(uint8_t side) { return side == kDown ? 9000 : 27000; }

// Returns 0 when neither list has the nation, so callers must handle that case. The down list is
// asked first, in line with SetUids and SpawnUserUnit.
uint8_t IoSpawnLogic::GetSideByUid(uint16_t uid) const {
  zorvo::NATION nation = FindNationByUid(uid);
  if (Contains(_downNations, nation)) return kDown;
  if (Contains(_upNations, nation)) return kUp;
  return 0;
}

// A uid without a stat row is treated as NATION::N rather than as an error, so its side depends on
// whether a list contains N.
zorvo::NATION IoSpawnLogic::FindNationByUid(uint16_t uid) {
  const zorvo::Stat* row = GameImpl::GetStat(uid);
  return row != nullptr ? row->nation : zorvo::NATION::N;
}

// Changes the side lookup for later player units, but not the buckets: they keep the kinds sorted
// by the former lists until SetUids runs again.
void IoSpawnLogic::SetNations(const std::vector<zorvo::NATION>& downNations,
                              const std::vector<zorvo::NATION>& upNations) {
  _downNations = downNations;
  _upNations = upNations;
}

// Limits the level to what a uint8_t can hold before SpawnNpcUnit casts it: 300 becomes 255, where
// the bare cast would give 44, and -1 becomes 0.
int IoSpawnLogic::ClampLevel(int level) { return std::clamp(level, 0, 255); }
