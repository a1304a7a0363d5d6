/*
 * Runs one match: it builds the map, answers the peers' requests and advances the world tick by
 * tick. A tick goes from path finding and the mode's rules to due hits, unit updates and one
 * snapshot for the linked peers. _unitSlots owns the units and is indexed by id, while _units
 * lists the same units for iteration, so creation and removal must change both. _peerKeyIdMap
 * links a peer to a unit id, and such a link may outlive the unit. Init has to succeed before
 * requests and ticks are handled.
 */
#include "sim/game_logic.h"

#include <algorithm>

#include "core/a_star.h"
#include "core/physics.h"
#include "core/rand.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/util.h"
#include "net/io_common.h"
#include "net/io_error.h"
#include "net/log.h"
#include "net/messages.h"
#include "net/zorvo/game_enums.h"
#include "sim/damage.h"
#include "sim/data/game_impl.h"
#include "sim/data/map_info.h"
#include "sim/game_output.h"
#include "sim/modes/game_mode.h"
#include "sim/modes/game_mode_factory.h"
#include "sim/path_finder.h"
#include "sim/units/base_unit.h"
#include "sim/units/obstacle_unit.h"
#include "sim/units/user_unit.h"

namespace {
// Tile size in map units, and also the least width and height InitMap accepts.
constexpr int kTileWidth = 100;
// First rotation that CreateUnit replaces by 0: 36000 is kept, 36001 is not.
constexpr int kMaxRotation = 36001;
}  // namespace

// One reusable object per message kind, so strings and lists can keep their room between uses. The
// contents hold until the next use of the same kind.
struct GameLogic::Messages {
  ioengine::JoinResponse joinRes;
  ioengine::StartRequest startReq;
  ioengine::StartResponse startRes;
  ioengine::GameRequest gameReq;
  ioengine::GameResponse gameRes;
  ioengine::EndRequest endReq;
  ioengine::UpdateRequest updateReq;
  ioengine::UserEvent userEv;
  ioengine::GameEndEvent gameEndEvent;
  ioengine::GameDestroyEvent gameDestroyEvent;
};

GameLogic::GameLogic(GameOutput& output)
    : _output(output),
      _mapInfo(std::make_unique<MapInfo>()),
      _tileMap(std::make_unique<t2::TileMap>()),
      _physics(std::make_unique<t2::Physics>()),
      _astar(std::make_unique<t2::AStar>()),
      _pathFinder(std::make_unique<PathFinder>()),
      _gameMode(std::make_unique<GameMode>()),
      _msg(std::make_unique<Messages>()) {
  // The extra slot lets an id up to MAX_UNIT_ID serve directly as the index; GetUnitById rejects
  // 0.
  _unitSlots.resize(MAX_UNIT_ID + 1);
}

GameLogic::~GameLogic() { Destroy(); }

// The steps depend on each other: the mode is initialised against a game whose map is loaded, and
// the obstacles come last because the mode supplies them. A false return leaves the game partly
// set up, so it must not be ticked.
bool GameLogic::Init(const std::string& gameId, int gameMode, int mapId, int maxUserCount,
                     const std::optional<std::vector<std::string>>& userIds, const std::string& gameData) {
  _id = gameId;
  _mode = gameMode;
  _mapId = mapId;
  // Without a positive limit the list of expected users sets it: 0 with four ids gives 4, and 0
  // without a list stays 0.
  _maxUserCount = maxUserCount > 0 ? maxUserCount : static_cast<int>(userIds ? userIds->size() : 0);
  _timestamp = Util::GetTimestamp();
  t2::Rand::Init(Util::RandomNext(0, 2147483647));
  _idPool.Init(MAX_UNIT_ID);
  // The JOIN reply carries the map number in one byte.
  if (mapId < 0 || mapId > 255) {
    Log::Error("game " + _id + ": map number " + std::to_string(mapId) + " out of range");
    return false;
  }
  if (!InitMap()) return false;
  _gameMode = GameModeFactory::Create(gameMode);
  if (!_gameMode->Init(*this, userIds, gameData)) return false;
  CreateObstacles();
  return true;
}

// The header is read first because its size fixes the tile grid that physics, A* and the path
// finder are bound to. The full map, with placements and spawn points, follows.
bool GameLogic::InitMap() {
  std::optional<MapHeader> header = GameImpl::LoadHeader(_mapId);
  if (!header || header->mapWidth < kTileWidth || header->mapHeight < kTileWidth) {
    Log::Error("game " + _id + ": map " + std::to_string(_mapId) + " has no usable header");
    return false;
  }
  // The map is centred on the origin: a width of 3000 runs from -1500 to 1500.
  _mapMinX = -header->mapWidth / 2;
  _mapMinY = -header->mapHeight / 2;
  _mapMaxX = header->mapWidth / 2;
  _mapMaxY = header->mapHeight / 2;
  _tileMap->Create(_mapMinX, _mapMinY, _mapMaxX, _mapMaxY, kTileWidth);
  _physics->Init(*_tileMap);
  _astar->Init(*_tileMap);
  _pathFinder->Init(*this, *_physics, *_tileMap, *_astar);
  std::unique_ptr<MapInfo> info = GameImpl::LoadMap(_mapId);
  if (!info) {
    Log::Error("game " + _id + ": map " + std::to_string(_mapId) + " cannot be read");
    return false;
  }
  // The empty MapInfo from the constructor is replaced once the load has succeeded, so _mapInfo is
  // not null after a failure either.
  _mapInfo = std::move(info);
  if (_mapInfo->downSpawnInfos.empty() || _mapInfo->upSpawnInfos.empty()) {
    Log::Error("game " + _id + ": map " + std::to_string(_mapId) + " lacks spawn points for a side");
    return false;
  }
  return true;
}

void GameLogic::CreateObstacles() {
  const auto& placements = _mapInfo->unitInfos;
  for (size_t i = 0; i < placements.size(); ++i) {
    std::unique_ptr<ObstacleUnit> obstacle = _gameMode->AcquireObstacle(*this, placements[i].uid);
    if (!obstacle) continue;
    // The id follows the placement's index, not the number created: if placement 1 of 0 to 2 is
    // skipped, the others still get base and base + 2.
    int id = OBSTACLE_ID_BASE + static_cast<int>(i);
    if (!obstacle->Init(id, placements[i].pos._x, placements[i].pos._y, 0, "Obstacle" + std::to_string(id), 0,
                        placements[i].uid, 1, nullptr, nullptr, *this, *_physics, *_tileMap)) {
      continue;
    }
    _obstacles.push_back(std::move(obstacle));
  }
  for (const MapTileInfo& record : _mapInfo->tileInfos) {
    // Applied after the obstacles, so the map's own record has the last word on whether a tile is
    // closed. Records without a tile are passed over.
    if (t2::Tile* tile = _tileMap->GetTile(record.x, record.y)) tile->_closed = record.closed;
  }
}

// --- the tick ---

void GameLogic::Update(int64_t timestamp) {
  // Set first, since due times, the damage check and the snapshot all read it. Hits are applied
  // before the units move, so one queued during UpdateUnits waits for the next tick even with no
  // delay; the snapshot comes last to show the result of both.
  _timestamp = timestamp;
  _pathFinder->Update();
  _gameMode->Update();
  ProcessDamages();
  UpdateUnits();
  SendGameResponseAll();
}

bool GameLogic::IsDestroy() const { return _gameMode->IsDestroy(); }
std::string GameLogic::GetInfoData() { return _gameMode->GetInfoData(); }

void GameLogic::UpdateUnits() {
  // Units are neither created nor destroyed during the unit updates.
  for (size_t i = 0; i < _units.size(); ++i) _units[i]->Update();
}

void GameLogic::EnqueueDamage(BaseUnit& unit, uint8_t attackType, int damage, int penetrate, int radius,
                              int elapsed, int targetId, int targetX, int targetY, bool ballistic, bool critical) {
  // The action is recorded for display even when no hit follows; its last argument is true just
  // for a damaging shot with a target.
  unit.EnqueueAction(attackType, targetId, targetX, targetY, damage > 0 && targetId != 0);
  // A ballistic shot needs no target because it can land on a point; any other shot without one
  // ends here.
  if (targetId == 0 && !ballistic) return;
  std::unique_ptr<Damage> dmg = Acquire<Damage>();
  dmg->_id = unit.Id();
  dmg->_attackType = attackType;
  dmg->_side = unit.Side();
  dmg->_damage = damage;
  dmg->_penetrate = penetrate;
  dmg->_radius = radius;
  dmg->_elapsed = elapsed;
  dmg->_targetId = targetId;
  dmg->_targetX = targetX;
  dmg->_targetY = targetY;
  dmg->_critical = critical;
  // Fired at 1000 with a delay of 250, the hit is due at 1250 and lands in the first tick at or
  // after that time.
  dmg->_timestamp = _timestamp + elapsed;
  // Kept sorted by due time: insert after every hit due no later.
  auto pos = std::upper_bound(_damageQueue.begin(), _damageQueue.end(), dmg,
                              [](const std::unique_ptr<Damage>& a, const std::unique_ptr<Damage>& b) {
                                return Damage::Compare(*a, *b) < 0;
                              });
  _damageQueue.insert(pos, std::move(dmg));
}

void GameLogic::ProcessDamages() {
  size_t due = 0;
  // The queue is sorted by due time, so the first hit that is not yet due ends the scan.
  while (due < _damageQueue.size() && _damageQueue[due]->_timestamp <= _timestamp) {
    const Damage& dmg = *_damageQueue[due];
    // The attacker may be gone by the time its hit lands. The hit still counts, and OnDieUnit then
    // receives a null attacker.
    BaseUnit* attacker = GetUnitById(dmg._id);
    // Tested per hit, since a death reported by an earlier one may end the match. Hits due after
    // the end are removed without effect.
    if (!_gameMode->IsEnded()) {
      if (dmg._radius <= 0) {
        DoDirectDamage(attacker, dmg);
      } else {
        DoSplashDamage(attacker, dmg);
      }
    }
    ++due;
  }
  // Due hits are handed back together after the loop, and the emptied front of the queue is then
  // erased in one step.
  for (size_t i = 0; i < due; ++i) Release<Damage>(std::move(_damageQueue[i]));
  _damageQueue.erase(_damageQueue.begin(), _damageQueue.begin() + static_cast<std::ptrdiff_t>(due));
}

// Uses the damage and critical flag fixed when the shot was queued. A target that has gone by now
// is simply missed.
void GameLogic::DoDirectDamage(BaseUnit* attacker, const Damage& dmg) {
  BaseUnit* unit = GetUnitById(dmg._targetId);
  if (unit == nullptr) return;
  int before = unit->Hp();
  unit->AddDamage(dmg._damage, dmg._critical);
  // Reports the change from alive to dead, so a kill counts once: 40 hp hit for 60 is reported,
  // while a second hit starts at no hp and is not.
  if (before > 0 && unit->Hp() <= 0) _gameMode->OnDieUnit(attacker, *unit);
}

// Finds the bodies on the enemy layers around the impact point and works out the damage for each
// from that centre. OnDieUnit runs while _scratchUnits is being walked, so nothing it reaches may
// refill that list.
void GameLogic::DoSplashDamage(BaseUnit* attacker, const Damage& dmg) {
  t2::Vector centre(dmg._targetX, dmg._targetY);
  _physics->OverlapCircle(centre, dmg._radius, IoCommon::GetEnemyLayerMask(dmg._side), _scratchUnits);
  for (t2::Unit* body : _scratchUnits) {
    BaseUnit* unit = GetUnitById(body->_id);
    if (unit == nullptr) continue;
    // Starts afresh for each body, so a critical on one target does not carry over to the next. A
    // shot already marked critical stays so for all of them.
    bool critical = false;
    int damage = GameImpl::GetDamage(centre, *unit, dmg._attackType, dmg._damage, dmg._penetrate, critical);
    int before = unit->Hp();
    unit->AddDamage(damage, dmg._critical || critical);
    if (before > 0 && unit->Hp() <= 0) _gameMode->OnDieUnit(attacker, *unit);
  }
}

void GameLogic::SendGameResponseAll() {
  // With no units there is no snapshot at all, not even for peers still linked.
  if (_units.empty()) return;
  ioengine::GameResponse& res = _msg->gameRes;
  res.type = ioengine::MESSAGE_TYPE::GAME;
  res.timestamp = _timestamp;
  // The records are reused from tick to tick; a snapshot never outgrows one frame.
  size_t budget = MAX_BODY_SIZE - 15;
  // Unit records get their room before any actions. With a budget of 1000 and records of 30 bytes,
  // 40 units would be cut to 33, leaving 10 bytes for actions.
  size_t count = std::min(_units.size(), budget / ioengine::Unit::PACKED_SIZE);
  if (count < _units.size()) Log::Error("snapshot of game " + _id + " cut to " + std::to_string(count) + " units");
  // Records beyond this tick's count wait in a spare list with their action lists, so a
  // unit count that goes down and up again allocates nothing.
  while (res.units.size() > count) {
    _spareRecords.push_back(std::move(res.units.back()));
    res.units.pop_back();
  }
  while (res.units.size() < count) {
    if (_spareRecords.empty()) {
      res.units.emplace_back();
    } else {
      res.units.push_back(std::move(_spareRecords.back()));
      _spareRecords.pop_back();
    }
  }
  // What remains is shared by all the action lists in unit order, so units early in _units are
  // served first when room is short.
  budget -= count * ioengine::Unit::PACKED_SIZE;
  for (size_t i = 0; i < count; ++i) {
    BaseUnit& unit = *_units[i];
    ioengine::Unit& rec = res.units[i];
    rec.uid = unit.Uid();
    rec.state = unit.State();
    rec.side = unit.Side();
    rec.skillPer1 = static_cast<uint8_t>(unit.SkillPer1());
    rec.skillPer2 = static_cast<uint8_t>(unit.SkillPer2());
    rec.hp = static_cast<uint32_t>(unit.HpPer());
    rec.direction = IoCommon::ToDirection(unit.Rotation());
    rec.turretDirection = IoCommon::ToDirection(unit.TurretRotation());
    rec.id = static_cast<uint32_t>(unit.Id());
    rec.level = unit.Level();
    rec.x = static_cast<int16_t>(unit.X());
    rec.y = static_cast<int16_t>(unit.Y());
    // The record still holds the actions of an earlier tick, possibly of another unit.
    rec.actions.clear();
    unit.PassActions(rec.actions);
    // Actions are shown only; past the frame's room (or the 255 a record can carry) they drop.
    size_t room = std::min<size_t>(budget / ioengine::Action::PACKED_SIZE, 255);
    if (rec.actions.size() > room) rec.actions.resize(room);
    budget -= rec.actions.size() * ioengine::Action::PACKED_SIZE;
  }
  // Actions of units that did not fit are dropped, so they are not sent a tick late.
  for (size_t i = count; i < _units.size(); ++i) {
    _scratchActions.clear();
    _units[i]->PassActions(_scratchActions);
  }
  for (const auto& [peerKey, unitId] : _peerKeyIdMap) {
    // GetUnitByPeer without finding the peer again.
    const BaseUnit* own = GetUnitById(unitId);
    // The one field that differs between peers, so the rest of the snapshot is built once. A peer
    // without a unit of its own gets 0. The output must be done with res when the call returns,
    // because the next pass overwrites this field.
    res.seq = own != nullptr && own->PeerKey() == peerKey ? own->Seq() : 0;
    _output.SendResponse(peerKey, res);
  }
}

// --- messages ---

void GameLogic::ProcessRequest(int peerKey, ByteReader& reader) {
  ByteStream& stream = reader.Stream();
  if (stream.Remaining() == 0) return;
  // The type byte is looked at without moving the position, so the handler's Unpack starts at the
  // same byte. Unknown types are ignored.
  auto type = static_cast<ioengine::MESSAGE_TYPE>(stream.Buffer()[stream.Position()]);
  switch (type) {
    case ioengine::MESSAGE_TYPE::JOIN: AnswerJoin(peerKey); break;
    case ioengine::MESSAGE_TYPE::START: HandleStart(peerKey, reader); break;
    case ioengine::MESSAGE_TYPE::GAME: HandleGame(peerKey, reader); break;
    case ioengine::MESSAGE_TYPE::END: HandleEnd(peerKey, reader); break;
    case ioengine::MESSAGE_TYPE::UPDATE: HandleUpdate(peerKey, reader); break;
    default: break;
  }
}

void GameLogic::AnswerJoin(int peerKey) {
  ioengine::JoinResponse& res = _msg->joinRes;
  res.type = ioengine::MESSAGE_TYPE::JOIN;
  res.result = true;
  // Fits one byte because Init refuses map numbers outside 0 to 255.
  res.mapId = static_cast<uint8_t>(_mapId);
  res.gameData = _gameMode->GetGameData();
  _output.SendResponse(peerKey, res);
}

void GameLogic::HandleStart(int peerKey, ByteReader& reader) {
  ioengine::StartRequest& req = _msg->startReq;
  // The request object is reused, so user data from the last start must not linger into this one.
  req.userData.clear();
  req.Unpack(reader);
  // One unit per peer at a time, and one check at a time.
  BaseUnit* current = GetUnitByPeer(peerKey);
  // A dead unit does not block a new start, which is how a player comes back.
  if (StartCheckPending(peerKey) || (current != nullptr && !current->Dead())) {
    SendErrorEventByPeer(peerKey, IoError::CREATE_USER_ERROR, "create user unit error: already started");
    return;
  }
  // A false result creates nothing here. A check that finishes later can hold a ticket from
  // BeginStartCheck and call ProcessStartRequest itself.
  if (_gameMode->CheckUser(peerKey, req)) ProcessStartRequest(peerKey, req);
}

void GameLogic::HandleGame(int peerKey, ByteReader& reader) {
  auto it = _peerKeyIdMap.find(peerKey);
  if (it == _peerKeyIdMap.end()) return;
  ioengine::GameRequest& req = _msg->gameReq;
  req.Unpack(reader);
  // GetUnitByPeer without finding the peer again.
  BaseUnit* unit = GetUnitById(it->second);
  // The id alone is not proof: the unit must also name this peer, or the input would steer
  // somebody else's unit.
  if (unit != nullptr && unit->PeerKey() != peerKey) unit = nullptr;
  UserUnit* user = unit != nullptr ? unit->AsUser() : nullptr;
  if (user == nullptr) return;
  user->SetInput(req.seq, req.moveDirection, req.moveDown, req.attackId, req.attackDown, req.attackDirection,
                 req.attackMagnitude, req.x, req.y, req.direction, req.turretDirection, req.clientPrediction);
}

void GameLogic::HandleEnd(int peerKey, ByteReader& reader) {
  auto it = _peerKeyIdMap.find(peerKey);
  if (it == _peerKeyIdMap.end()) return;
  _msg->endReq.Unpack(reader);
  BaseUnit* unit = GetUnitByPeer(peerKey);
  // The link exists but the unit does not, as happens between a removed body and the next start.
  if (unit == nullptr) {
    Log::Error("cannot find unit:" + std::to_string(it->second));
    return;
  }
  _gameMode->EndUserUnit(*unit);
}

void GameLogic::HandleUpdate(int peerKey, ByteReader& reader) {
  auto it = _peerKeyIdMap.find(peerKey);
  if (it == _peerKeyIdMap.end()) return;
  ioengine::UpdateRequest& req = _msg->updateReq;
  req.userData.clear();
  req.Unpack(reader);
  BaseUnit* unit = GetUnitByPeer(peerKey);
  UserUnit* user = unit != nullptr ? unit->AsUser() : nullptr;
  if (user != nullptr) {
    user->DoUpdate(req.userData);
  } else {
    Log::Error("cannot find unit:" + std::to_string(it->second));
  }
  req.userData.clear();
}

void GameLogic::ProcessStartRequest(int peerKey, ioengine::StartRequest& startReq) {
  // Lets CreateUnit tag the unit with its peer before the mode's creation hook runs. It is reset
  // right after the call, so units created at other times are not tied to this peer.
  _creatingPeerKey = peerKey;
  int id = _gameMode->CreateUserUnit(startReq.userId, startReq.uid, startReq.side, startReq.name, startReq.level,
                                     startReq.userData);
  _creatingPeerKey = -1;
  if (id < 0) {
    SendErrorEventByPeer(peerKey, IoError::CREATE_USER_ERROR, "create user unit error: " + std::to_string(id));
    return;
  }
  BaseUnit* unit = GetUnitById(id);
  // Needed when the mode created the unit without passing a user id, since CreateUnit then sets no
  // peer key.
  unit->SetPeerKey(peerKey);
  // Must come before SendUserEventAll, which sends to linked peers; the newcomer thus gets the
  // user list too, after its START answer.
  _peerKeyIdMap[peerKey] = id;
  startReq.userData.clear();
  ioengine::StartResponse& res = _msg->startRes;
  res.type = ioengine::MESSAGE_TYPE::START;
  res.id = static_cast<uint16_t>(id);
  res.side = unit->Side();
  _output.SendResponse(peerKey, res);
  _output.SetInGame(peerKey);
  SendUserEventAll();
}

uint64_t GameLogic::BeginStartCheck(int peerKey) {
  // Tickets are not reused, so the answer to an old check can be told from the current one. A
  // second check for the same peer replaces the first.
  uint64_t ticket = _nextTicket++;
  _startChecks[peerKey] = ticket;
  return ticket;
}

bool GameLogic::EndStartCheck(int peerKey, uint64_t ticket) {
  auto it = _startChecks.find(peerKey);
  // If ticket 7 was replaced by 8, ending 7 returns false and leaves 8 pending.
  if (it == _startChecks.end() || it->second != ticket) return false;
  _startChecks.erase(it);
  return true;
}

// --- units ---

int GameLogic::CreateUnit(uint16_t uid, uint8_t side, const std::string& name, uint8_t level,
                          const std::string* userId, const std::vector<int32_t>* userData,
                          std::unique_ptr<BaseUnit> newUnit, int x, int y, int rotation) {
  // Each later failure must give this id back, or the pool would shrink.
  int id = _idPool.Acquire();
  if (id == -1) {
    Log::Error("IdPool.Acquire failed");
    // A fresh object never set up: it simply goes away.
    return -1;
  }
  // A peer whose removed unit had this id stays in the game, but must not follow the id to
  // the unit that gets it now.
  for (auto& [peerKey, unitId] : _peerKeyIdMap) {
    if (unitId == id) unitId = NO_UNIT;
  }
  // NO_POSITION in x alone selects the origin; y is then ignored.
  if (x == NO_POSITION) x = y = 0;
  if (rotation >= kMaxRotation) rotation = 0;
  // Keeps the object reachable while its owning pointer is moved into Release.
  BaseUnit& fresh = *newUnit;
  if (!fresh.Init(id, x, y, rotation, name, side, uid, level, userId, userData, *this, *_physics, *_tileMap)) {
    fresh.Release(std::move(newUnit));
    _idPool.Release(id);
    return -1;
  }
  BaseUnit* unit = newUnit.get();
  // Ownership passes to the slot; _units holds a plain pointer that DestroyUnit must remove along
  // with it.
  _unitSlots[static_cast<size_t>(id)] = std::move(newUnit);
  _units.push_back(unit);
  // The rules' hook already sends to the player; the peer map is filled by the START handling.
  if (userId != nullptr && _creatingPeerKey != -1) unit->SetPeerKey(_creatingPeerKey);
  // Called last, when the unit can be found by id and knows its peer, so the hook may already send
  // to it.
  _gameMode->OnCreateUnit(*unit, userId, userData);
  return id;
}

void GameLogic::DestroyUnit(int id) {
  if (GetUnitById(id) == nullptr) {
    Log::Error("cannot find unit" + std::to_string(id));
    return;
  }
  // Emptying the slot first means the mode's hook no longer finds the unit by id, while this local
  // pointer keeps it alive for RemoveUnit, which reads its id. The peer link stays, so the player
  // still receives broadcasts.
  std::unique_ptr<BaseUnit> unit = std::move(_unitSlots[static_cast<size_t>(id)]);
  RemoveUnit(_units, id);
  _gameMode->OnDestroyUnit(id);
  // The unit hands itself back to its class's pool.
  BaseUnit& body = *unit;
  body.Release(std::move(unit));
  // Returned last, so the id cannot go to a new unit while the old one is being taken down.
  _idPool.Release(id);
}

void GameLogic::DestroyUser(int peerKey) {
  // Dropping the ticket makes a check that finishes after the peer left fail in EndStartCheck.
  _startChecks.erase(peerKey);
  // Looked up before the link is erased, because the lookup goes through that link.
  BaseUnit* unit = GetUnitByPeer(peerKey);
  _peerKeyIdMap.erase(peerKey);
  if (unit == nullptr) return;
  int unitId = unit->Id();
  _gameMode->OnDestroyUser(unitId);
  DestroyUnit(unitId);
}

BaseUnit* GameLogic::GetUnitById(int id) const {
  // Zero, negative and too large ids give null, as does an id whose slot is empty.
  if (id <= 0 || static_cast<size_t>(id) >= _unitSlots.size()) return nullptr;
  return _unitSlots[static_cast<size_t>(id)].get();
}

int GameLogic::GetUnitIdByPeer(int peerKey) const {
  BaseUnit* unit = GetUnitByPeer(peerKey);
  return unit != nullptr ? unit->Id() : -1;
}

BaseUnit* GameLogic::GetUnitByPeer(int peerKey) const {
  auto it = _peerKeyIdMap.find(peerKey);
  if (it == _peerKeyIdMap.end()) return nullptr;
  BaseUnit* unit = GetUnitById(it->second);
  // Both directions must agree: if peer 5 is linked to id 12 but unit 12 names peer 9, peer 5 has
  // no unit.
  return unit != nullptr && unit->PeerKey() == peerKey ? unit : nullptr;
}

void GameLogic::RemoveUnit(std::vector<BaseUnit*>& units, int id) {
  auto it = std::find_if(units.begin(), units.end(), [id](const BaseUnit* u) { return u->Id() == id; });
  // Erasing keeps the others in order, which decides who gets room first in a crowded snapshot.
  if (it != units.end()) units.erase(it);
}

void GameLogic::EnqueueFindPath(int unitId, PathFindCallback* cb, int unitSize, const t2::Vector& targetPos) {
  _pathFinder->EnqueueFindPath(unitId, cb, unitSize, targetPos);
}

// --- sending ---

void GameLogic::SendResponse(int id, IPacket& message) {
  BaseUnit* unit = GetUnitById(id);
  if (unit == nullptr) {
    // A player between its removed body and its next start keeps its link until the id is
    // handed out again, so the message (a result above all) still reaches it.
    for (const auto& [peerKey, unitId] : _peerKeyIdMap) {
      if (unitId != id) continue;
      _output.SendResponse(peerKey, message);
      return;
    }
    Log::Error("SendResponseError: unit not exists:" + std::to_string(id));
    return;
  }
  if (unit->PeerKey() == -1) {
    Log::Error("SendResponseError: invalid peerKey:" + std::to_string(id) + "/" + std::to_string(unit->PeerKey()));
    return;
  }
  _output.SendResponse(unit->PeerKey(), message);
}

void GameLogic::SendResponseAll(IPacket& message) {
  // Goes by peer links, so players whose unit is gone are reached as well.
  for (const auto& [peerKey, unitId] : _peerKeyIdMap) _output.SendResponse(peerKey, message);
}

void GameLogic::SendGameEnd(int id, const std::string& endData) {
  ioengine::GameEndEvent& ev = _msg->gameEndEvent;
  ev.type = ioengine::MESSAGE_TYPE::GAME_END_EVENT;
  ev.gameId = _id;
  ev.endData = endData;
  // SendResponse falls back to the peer link, so the result reaches a player whose body has
  // already been removed.
  SendResponse(id, ev);
}

void GameLogic::SendGameEndAll(const std::string& endData) {
  ioengine::GameEndEvent& ev = _msg->gameEndEvent;
  ev.type = ioengine::MESSAGE_TYPE::GAME_END_EVENT;
  ev.gameId = _id;
  ev.endData = endData;
  SendResponseAll(ev);
}

void GameLogic::SendGameDestroy() {
  ioengine::GameDestroyEvent& ev = _msg->gameDestroyEvent;
  ev.type = ioengine::MESSAGE_TYPE::GAME_DESTROY_EVENT;
  ev.gameId = _id;
  SendResponseAll(ev);
}

void GameLogic::SendErrorEventById(int id, int errorCode, const std::string& errorMessage) {
  BaseUnit* unit = GetUnitById(id);
  // Unlike SendResponse, there is no search of the peer links here: once the unit is gone, the
  // error is logged and not sent.
  if (unit == nullptr) {
    Log::Error("SendResponseError: unit not exists:" + std::to_string(id));
    return;
  }
  if (unit->PeerKey() == -1) {
    Log::Error("SendResponseError: invalid peerKey:" + std::to_string(id) + "/" + std::to_string(unit->PeerKey()));
    return;
  }
  _output.SendErrorEvent(unit->PeerKey(), errorCode, errorMessage);
}

void GameLogic::SendErrorEventByPeer(int peerKey, int errorCode, const std::string& errorMessage) {
  _output.SendErrorEvent(peerKey, errorCode, errorMessage);
}

// Sends the full list of user units to all linked peers, not just the newcomer. Units that are not
// users are left out.
bool GameLogic::SendUserEventAll() {
  ioengine::UserEvent& ev = _msg->userEv;
  ev.type = ioengine::MESSAGE_TYPE::USER_EVENT;
  // Records are assigned in place and the list only shrinks by size, so names and user data
  // keep their room from one start to the next.
  size_t count = 0;
  for (BaseUnit* unit : _units) {
    if (!unit->IsUser()) continue;
    if (count == ev.users.size()) ev.users.emplace_back();
    ioengine::User& rec = ev.users[count++];
    rec.id = static_cast<uint16_t>(unit->Id());
    rec.name = unit->Name();
    rec.userData = unit->UserData();
  }
  // Cuts records left from a longer list: with five before and three users now, the last two go.
  ev.users.resize(count);
  SendResponseAll(ev);
  return true;
}

// --- teardown ---

void GameLogic::Destroy() {
  // The destructor calls this too, so a second call must do nothing.
  if (_destroyed) return;
  _destroyed = true;
  for (auto& obstacle : _obstacles) {
    BaseUnit& body = *obstacle;
    body.Release(std::move(obstacle));
  }
  _obstacles.clear();
  // The list is moved out first, so _units is already empty while the units are released. Teardown
  // does not call the mode's destroy hooks or return ids.
  std::vector<BaseUnit*> units = std::move(_units);
  _units.clear();
  for (BaseUnit* unit : units) {
    std::unique_ptr<BaseUnit>& slot = _unitSlots[static_cast<size_t>(unit->Id())];
    if (!slot) continue;
    BaseUnit& body = *slot;
    body.Release(std::move(slot));
  }
  for (auto& dmg : _damageQueue) Release<Damage>(std::move(dmg));
  _damageQueue.clear();
  _msg->gameRes.units.clear();
  _spareRecords.clear();
  _msg->userEv.users.clear();
  _gameMode->Destroy();
  _pathFinder->Destroy();
  _peerKeyIdMap.clear();
  _startChecks.clear();
  // Comes last because the releases above may still put objects into the pool.
  _pool.Clear();
}
