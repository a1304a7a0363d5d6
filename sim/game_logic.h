#pragma once
// One game instance: owns the map grid and its queries, the units and their id pool,
// the delayed hits, the object pools and the rules object; runs the fixed order of one
// tick and sends the world snapshot to every peer of the game.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/id_pool.h"
#include "core/pool.h"
#include "core/vector.h"
#include "net/messages/unit.h"

class BaseUnit;
class ByteReader;
class Damage;
class GameMode;
class GameOutput;
class IPacket;
class MapInfo;
class PathFindCallback;
class PathFinder;
namespace t2 {
class AStar;
class Physics;
class TileMap;
class Unit;
}  // namespace t2
namespace ioengine {
class StartRequest;
}

class GameLogic {
 public:
  // Id pool range: 1..MAX_UNIT_ID for units, obstacles from OBSTACLE_ID_BASE.
  static constexpr int MAX_UNIT_ID = 511;
  static constexpr int OBSTACLE_ID_BASE = 512;
  // x of CreateUnit that means "no position".
  static constexpr int NO_POSITION = 2147483647;
  // The unit id of a peer whose unit's id went to another unit.
  static constexpr int NO_UNIT = -1;

  explicit GameLogic(GameOutput& output);
  ~GameLogic();
  GameLogic(const GameLogic&) = delete;
  GameLogic& operator=(const GameLogic&) = delete;

  // False when the game cannot be set up (unknown map, bad mission, map without spawn
  // points for a side); such a game is not kept.
  bool Init(const std::string& gameId, int gameMode, int mapId, int maxUserCount,
            const std::optional<std::vector<std::string>>& userIds, const std::string& gameData);
  void Update(int64_t timestamp);
  // reader is positioned on the message's kind byte.
  void ProcessRequest(int peerKey, ByteReader& reader);
  void Destroy();
  bool IsDestroy() const;
  std::string GetInfoData();

  // --- services for the rules, the spawner and the units ---
  int64_t Timestamp() const { return _timestamp; }
  const std::string& Id() const { return _id; }
  int Mode() const { return _mode; }
  int MapId() const { return _mapId; }
  int MaxUserCount() const { return _maxUserCount; }
  int UserCount() const { return static_cast<int>(_peerKeyIdMap.size()); }
  int MapMinX() const { return _mapMinX; }
  int MapMinY() const { return _mapMinY; }
  int MapMaxX() const { return _mapMaxX; }
  int MapMaxY() const { return _mapMaxY; }
  const MapInfo& GetMapInfo() const { return *_mapInfo; }
  GameOutput& Output() const { return _output; }

  // Returns the new unit id, or -1 (newUnit is then back in the pool). userId and
  // userData are null for computer units. The game owns the unit until it is destroyed.
  int CreateUnit(uint16_t uid, uint8_t side, const std::string& name, uint8_t level, const std::string* userId,
                 const std::vector<int32_t>* userData, std::unique_ptr<BaseUnit> newUnit, int x, int y,
                 int rotation);
  void DestroyUnit(int id);
  void DestroyUser(int peerKey);

  // Queues one hit of a unit's weapon or skill (and records the action for the snapshot).
  void EnqueueDamage(BaseUnit& unit, uint8_t attackType, int damage, int penetrate, int radius, int elapsed,
                     int targetId, int targetX, int targetY, bool ballistic, bool critical);
  void EnqueueFindPath(int unitId, PathFindCallback* cb, int unitSize, const t2::Vector& targetPos);

  BaseUnit* GetUnitById(int id) const;
  const std::vector<BaseUnit*>& GetUnitList() const { return _units; }
  const std::vector<std::unique_ptr<BaseUnit>>& GetObstacles() const { return _obstacles; }
  t2::TileMap& GetTileMap() { return *_tileMap; }
  t2::Physics& GetPhysics() { return *_physics; }
  t2::AStar& GetAStar() { return *_astar; }
  GameMode& GetGameMode() { return *_gameMode; }
  // The unit id of a peer's unit, or -1.
  int GetUnitIdByPeer(int peerKey) const;
  // The peer's unit, or null: only a unit that still carries the peer's key.
  BaseUnit* GetUnitByPeer(int peerKey) const;
  const std::unordered_map<int, int>& PeerUnits() const { return _peerKeyIdMap; }

  template <class T>
  std::unique_ptr<T> Acquire() {
    return _pool.Acquire<T>();
  }
  template <class T>
  void Release(std::unique_ptr<T> obj) {
    _pool.Release<T>(std::move(obj));
  }
  // The object pool itself, for a unit's PoolGiver.
  t2::Pool& Pool() { return _pool; }
  template <class T>
  void ReleaseAllClear(std::vector<std::unique_ptr<T>>& list) {
    for (auto& obj : list) Release<T>(std::move(obj));
    list.clear();
  }
  static void RemoveUnit(std::vector<BaseUnit*>& units, int id);

  void SendResponse(int id, IPacket& message);
  void SendResponseAll(IPacket& message);
  void SendGameEnd(int id, const std::string& endData);
  void SendGameEndAll(const std::string& endData);
  void SendGameDestroy();
  void SendErrorEventById(int id, int errorCode, const std::string& errorMessage);
  void SendErrorEventByPeer(int peerKey, int errorCode, const std::string& errorMessage);
  bool SendUserEventAll();
  // Completes a START once the rules have accepted the player.
  void ProcessStartRequest(int peerKey, ioengine::StartRequest& startReq);
  // Answers a JOIN that the match root has accepted.
  void AnswerJoin(int peerKey);

  // A player check under way for a peer: Begin returns its ticket; End is true (and
  // forgets the check) only for the peer's current check, so a peer that left or started
  // again meanwhile gets nothing from an older one.
  uint64_t BeginStartCheck(int peerKey);
  bool EndStartCheck(int peerKey, uint64_t ticket);
  bool StartCheckPending(int peerKey) const { return _startChecks.count(peerKey) != 0; }

  // Body bytes a snapshot may use: one frame of the send buffer.
  static constexpr size_t MAX_BODY_SIZE = 2048 - 6;

 private:
  struct Messages;

  bool InitMap();
  void CreateObstacles();
  void ProcessDamages();
  void DoDirectDamage(BaseUnit* attacker, const Damage& dmg);
  void DoSplashDamage(BaseUnit* attacker, const Damage& dmg);
  void UpdateUnits();
  void SendGameResponseAll();
  void HandleStart(int peerKey, ByteReader& reader);
  void HandleGame(int peerKey, ByteReader& reader);
  void HandleEnd(int peerKey, ByteReader& reader);
  void HandleUpdate(int peerKey, ByteReader& reader);

  GameOutput& _output;
  std::string _id;
  int _mode = 0;
  int _maxUserCount = 0;
  int _mapMinX = 0;
  int _mapMinY = 0;
  int _mapMaxX = 0;
  int _mapMaxY = 0;
  int64_t _timestamp = 0;
  int _mapId = 0;
  bool _destroyed = false;
  std::unique_ptr<MapInfo> _mapInfo;
  std::vector<std::unique_ptr<BaseUnit>> _obstacles;
  // Indexed by unit id (1..MAX_UNIT_ID), so creating and removing units allocates nothing.
  std::vector<std::unique_ptr<BaseUnit>> _unitSlots;
  std::vector<BaseUnit*> _units;
  std::vector<std::unique_ptr<Damage>> _damageQueue;
  IdPool _idPool;
  std::unordered_map<int, int> _peerKeyIdMap;
  std::unique_ptr<t2::TileMap> _tileMap;
  std::unique_ptr<t2::Physics> _physics;
  std::unique_ptr<t2::AStar> _astar;
  std::unique_ptr<PathFinder> _pathFinder;
  std::unique_ptr<GameMode> _gameMode;
  t2::Pool _pool;
  std::unique_ptr<Messages> _msg;
  std::vector<t2::Unit*> _scratchUnits;
  std::vector<ioengine::Action> _scratchActions;
  std::vector<ioengine::Unit> _spareRecords;
  std::unordered_map<int, uint64_t> _startChecks;
  // The peer whose player unit is being created, so the rules' creation hook can already reach it.
  int _creatingPeerKey = -1;
  uint64_t _nextTicket = 1;
};
