#pragma once
// The spawner of one game: buckets the unit kinds by side and tier, sizes the computer
// units of the mission, places them at their side's spawn or bunker points, and places
// single units on demand (a player's unit, respawned and refilled computer units).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/zorvo/game_mission.h"
#include "net/zorvo/stat_enums.h"

class BaseUnit;
class GameLogic;
namespace t2 {
class Tile;
class TileMap;
}  // namespace t2

class IoSpawnLogic {
 public:
  // Computer slots of a game shared by both sides; fixed-count entries come on top.
  static constexpr int NPC_SLOTS = 50;
  // Spawn-point draws before the points are scanned in order for a free tile.
  static constexpr int MAX_RANDOM_DRAWS = 32;
  static const std::array<std::pair<int, int>, 72> OFFSET;

  using UidBuckets = std::map<int, std::vector<uint16_t>>;

  // Keeps the game and its mission (whose ratio-sized counts are written here), then
  // buckets the kinds, sizes and creates the first computer units.
  void Init(GameLogic& gameLogic, t2::TileMap& tileMap, zorvo::GameMission& gameMission);

  // A player's unit on the side of its nation (the requested side is not used): the new
  // unit id, or -1 when it could not be placed.
  int SpawnUserUnit(uint16_t uid, uint8_t side, const std::string& name, uint8_t level, const std::string& userId,
                    const std::vector<int32_t>& userData);
  void SpawnNpcUnitByTier(uint8_t side, int tier, int level);
  // The new unit id, or -1 (no class, no place or no id).
  int SpawnNpcUnit(uint8_t side, uint16_t uid, int level);

  void SetUids();
  void CalcNpcUnitCount();
  static void CalcNpcUnitCountBySide(uint8_t side, std::vector<zorvo::GameMissionUnit>& sideUnits,
                                     int sideUnitTotalCount);
  void SpawnNpcUnits();
  void SpawnNpcUnitsBySide(uint8_t side, const std::vector<zorvo::GameMissionUnit>& sideUnits);
  // False (nothing placed) when the side has no free spawn tile.
  bool GetRandomPos(uint8_t side, int& x, int& y);
  bool GetRandomPosByUID(uint16_t uid, uint8_t side, int& x, int& y);
  // A free tile at or near one of the side's bunker points, or null.
  t2::Tile* GetEmptyBunkerTile(uint8_t side);
  // The computer unit object of a kind from the game's pool, or null for a kind without class.
  std::unique_ptr<BaseUnit> GetUnitByUID(uint16_t uid);
  static bool HasNpcClass(uint16_t uid);
  uint16_t GetRandomUID(const std::vector<uint16_t>& uids) const;
  static int GetRotationBySide(uint8_t side);
  uint8_t GetSideByUid(uint16_t uid) const;
  static zorvo::NATION FindNationByUid(uint16_t uid);
  void SetNations(const std::vector<zorvo::NATION>& downNations, const std::vector<zorvo::NATION>& upNations);

  const UidBuckets& DownUids() const { return _downUids; }
  const UidBuckets& UpUids() const { return _upUids; }
  const UidBuckets& MidUids() const { return _midUids; }

 private:
  static bool Contains(const std::vector<zorvo::NATION>& nations, zorvo::NATION nation);
  static int ClampLevel(int level);

  GameLogic* _gameLogic = nullptr;
  t2::TileMap* _tileMap = nullptr;
  zorvo::GameMission* _gameMission = nullptr;
  std::vector<zorvo::NATION> _downNations;
  std::vector<zorvo::NATION> _upNations;
  UidBuckets _downUids;
  UidBuckets _upUids;
  UidBuckets _midUids;
  std::vector<t2::Tile*> _scratchTiles;
  std::vector<t2::Tile*> _scratchFreeTiles;
};
