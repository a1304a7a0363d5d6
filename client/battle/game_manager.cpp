/*
 * Runs a battle session from joining to its end. Each session step rewinds the message slots, lets
 * the network client update, and only then dispatches the decoded messages in the order they were
 * queued. The client pulls outgoing packets through OnRequest and hands received ones to
 * OnResponse, which merely decodes and queues them. _state decides what goes out: a join, then a
 * start, then game requests once the first snapshot has set the server clock. Stick samples are
 * taken every rendered frame in GAME and merged into one input per request. Nothing here leads out
 * of DESTROY.
 */
#include "client/battle/game_manager.h"

#include <cmath>
#include <exception>

#include "backend/global.h"
#include "client/battle/fps_display.h"
#include "client/battle/joystick.h"
#include "client/battle/match_info.h"
#include "client/battle/unit_controller.h"
#include "client/battle/view_common.h"
#include "client/battle/view_impl.h"
#include "core/math.h"
#include "core/rounding.h"
#include "core/util.h"
#include "net/io_error.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "platform/engine/world.h"

using ioengine::MESSAGE_TYPE;

namespace {

// Puts key and value into the map through a spare entry when there is one.
template <class Map>
void PutReused(Map& map, std::vector<typename Map::node_type>& spare, const typename Map::key_type& key,
               typename Map::mapped_type value) {
  if (spare.empty()) {
    map.insert_or_assign(key, std::move(value));
    return;
  }
  // Refilling an extracted map node avoids a fresh allocation when units come and go.
  auto entry = std::move(spare.back());
  spare.pop_back();
  entry.key() = key;
  entry.mapped() = std::move(value);
  auto result = map.insert(std::move(entry));
  if (result.inserted) return;
  // The key was already present, so the map handed the node back: its value moves into the
  // existing entry and the node returns to the spares.
  result.position->second = std::move(result.node.mapped());
  spare.push_back(std::move(result.node));
}

void Count(int key) {
  // A scene without the display simply loses the count.
  if (FPSDisplay* fps = FPSDisplay::Instance()) fps->UpdateFPS(key);
}

void Show(const char* key, int64_t value) {
  if (FPSDisplay* fps = FPSDisplay::Instance()) fps->Set(key, std::to_string(value));
}

// Decoding appends to lists, so a reused message is emptied first.
void Empty(ioengine::JoinResponse& m) { m.gameData.clear(); }
void Empty(ioengine::StartResponse&) {}
void Empty(ioengine::GameResponse& m) { m.Clear(); }
void Empty(ioengine::UpdateResponse& m) { m.userData.clear(); }
void Empty(ioengine::UserEvent& m) { m.users.clear(); }
void Empty(ioengine::GameEndEvent& m) {
  m.gameId.clear();
  m.endData.clear();
}
void Empty(ioengine::GameDestroyEvent& m) { m.gameId.clear(); }
void Empty(ioengine::MissionEvent& m) { m.missionData.clear(); }
void Empty(ioengine::UserStatEvent& m) { m.userStatData.clear(); }
void Empty(ioengine::ErrorEvent& m) { m.errorMessage.clear(); }

}  // namespace

template <class T>
T& GameManager::Slots<T>::Next() {
  // Items sit behind unique_ptr, so growing the vector does not move messages that _resList
  // already points to.
  if (used == items.size()) items.push_back(std::make_unique<T>());
  T& item = *items[used++];
  Empty(item);
  return item;
}

template <class T>
void GameManager::Decode(Slots<T>& slots, ByteReader& reader) {
  T& message = slots.Next();
  message.Unpack(reader);
  // Queued only after unpacking succeeds; a message whose Unpack throws is never dispatched.
  _resList.push_back(&message);
}

// --- directions ---

uint16_t GameManager::ToDirection(float x, float y) {
  // A centred stick has no angle, so it gets the marker and not 0, which would mean straight along
  // x.
  if (std::sqrt(x * x + y * y) == 0) return NO_DIRECTION;
  const double degrees = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / M_PI;
  // Angles are hundredths of a degree, counter-clockwise from x: (0, 1) gives 9000, and (0, -1)
  // gives -9000, which wraps to 27000.
  return static_cast<uint16_t>(t2::Math::WrapTo360(t2::RoundToInt32(degrees * 100.0)));
}

uint16_t GameManager::ReverseDirection(uint16_t direction) {
  // Values beyond a full turn are not angles and pass unchanged, so a marker in that range
  // survives the reversal. A real angle such as 27000 becomes 45000 and wraps to 9000.
  if (direction > t2::Math::D360) return direction;
  return static_cast<uint16_t>(t2::Math::WrapTo360(direction + t2::Math::D180));
}

// --- wiring and queries ---

void GameManager::SetSticks(Joystick* left, Joystick* right, SkillJoystick* skill1, SkillJoystick* skill2) {
  // A null stick clears its handle; SetInputs treats a missing stick as one that is not pressed.
  _leftJoystick = left ? left->RefAs<Joystick>() : t2::engine::Handle<Joystick>();
  _rightJoystick = right ? right->RefAs<Joystick>() : t2::engine::Handle<Joystick>();
  _skillJoystick1 = skill1 ? skill1->RefAs<SkillJoystick>() : t2::engine::Handle<SkillJoystick>();
  _skillJoystick2 = skill2 ? skill2->RefAs<SkillJoystick>() : t2::engine::Handle<SkillJoystick>();
}

Joystick* GameManager::LeftJoystick() const { return _leftJoystick.Get(); }
Joystick* GameManager::RightJoystick() const { return _rightJoystick.Get(); }
SkillJoystick* GameManager::SkillJoystick1() const { return _skillJoystick1.Get(); }
SkillJoystick* GameManager::SkillJoystick2() const { return _skillJoystick2.Get(); }

UnitController* GameManager::GetUnitCtrl(int32_t unitId) const {
  auto it = _unitMap.find(unitId);
  // Null covers both an unknown id and a unit whose object is already gone, so callers need a
  // single check.
  return it == _unitMap.end() ? nullptr : it->second.Get();
}

UnitController* GameManager::MyUnit() const { return _myUnit.Get(); }

std::vector<int32_t> GameManager::PresenterIds() const {
  std::vector<int32_t> ids;
  for (const auto& [id, ctrl] : _unitMap) ids.push_back(id);
  return ids;
}

int64_t GameManager::CurrentServerTimestamp() const {
  // Local time elapsed since the first snapshot is added to that snapshot's stamp: stamp 5000
  // taken at local 100 reads 5250 at local 350. It has meaning only after that snapshot has
  // arrived.
  return _firstServerTimestamp + (Util::GetTimestamp() - _gameStart);
}

void GameManager::SetRespawn() {
  // In END a start request would go into an ended game.
  if (_state != STATE::GAME) return;
  // Forgetting the own unit stops prediction and game requests for it until ProcessUnits creates
  // the unit of the new start.
  _myUnit = {};
  _state = STATE::START;
  _seq = 0;
}

// --- frame and step ---

void GameManager::OnFirstFrame() {
  _ioClient = std::make_unique<IoClient>();
  _ioClient->Init(
      IoServerInfo::host, IoServerInfo::port, [this] { return OnRequest(); }, [this] { OnRequestEnd(); },
      [this](std::span<const uint8_t> buf, ByteReader& reader) { OnResponse(buf, reader); });
  // Makes the first OnRequest send the join.
  _state = STATE::JOIN;
  _seq = 0;
  _sendPing = true;
}

void GameManager::OnFrame() {
  // Outside GAME no request would drain the samples, so none are taken.
  if (_state == STATE::GAME) SetInputs();
}

void GameManager::OnFixedStep() {
  _fixedUpdater.FixedUpdate(static_cast<float>(t2::engine::World::Get().Time().fixedDeltaTime),
                            [this] { MyFixedUpdate(); });
}

void GameManager::MyFixedUpdate() {
  if (_state != STATE::DESTROY) {
    // Slots can be reused at this point because the previous step ended by clearing _resList, the
    // list that points into them.
    ResetSlots();
    try {
      if (_ioClient) _ioClient->Update();
    } catch (const std::exception& e) {
      // Fail moves to DESTROY, so the ProcessResponse below discards whatever was decoded before
      // the exception.
      Fail(IoError::DISCONNECTED, e.what());
    }
    ProcessResponse();
  }
  ++_frame;
  Count(FPSDisplay::CLIENT_STEP_KEY);
}

void GameManager::Fail(int32_t code, const std::string& text) {
  // Set before the view is told, so that a SetRespawn made from its error handling is refused.
  _state = STATE::DESTROY;
  _localError = ioengine::ErrorEvent(MESSAGE_TYPE::ERROR_EVENT, code, text);
  ViewImpl::ProcessErrorEvent(_localError);
  DestroySelf();
}

void GameManager::DestroySelf() {
  if (_ioClient) _ioClient->Destroy();
}

void GameManager::ResetSlots() {
  // Only the counters are rewound. The message objects stay allocated, and Next empties each one
  // before it is filled again.
  _joinRes.used = 0;
  _startRes.used = 0;
  _gameRes.used = 0;
  _updateRes.used = 0;
  _userEvents.used = 0;
  _gameEndEvents.used = 0;
  _gameDestroyEvents.used = 0;
  _missionEvents.used = 0;
  _userStatEvents.used = 0;
  _errorEvents.used = 0;
}

// --- input ---

void GameManager::SetInputs() {
  Joystick* left = LeftJoystick();
  const t2::engine::Vec2 move = left ? left->Direction() : t2::engine::Vec2{};
  const uint16_t moveDirection = ToDirection(move.x, move.y);
  const bool moveDown = left && left->PointerDown();
  Joystick* attack = nullptr;
  uint8_t attackId = 0;
  // One sample carries one attack: the right stick wins over the first skill, and that over the
  // second, when several are held.
  if (Joystick* right = RightJoystick(); right && right->PointerDown()) {
    attack = right;
    attackId = 1;
  } else if (SkillJoystick* s1 = SkillJoystick1(); s1 && s1->PointerDown()) {
    attack = s1;
    attackId = 2;
  } else if (SkillJoystick* s2 = SkillJoystick2(); s2 && s2->PointerDown()) {
    attack = s2;
    attackId = 3;
  }
  // Side 2 has both its move and aim turned by 180 degrees before they reach the prediction or the
  // server.
  const bool reverse = _mySide == 2;
  if (!attack) {
    SetInput(moveDirection, moveDown, 0, false, NO_DIRECTION, 0, reverse);
    return;
  }
  const t2::engine::Vec2 aim = attack->Direction();
  SetInput(moveDirection, moveDown, attackId, true, ToDirection(aim.x, aim.y),
           static_cast<uint8_t>(ViewCommon::ToInt100(attack->magnitude2())), reverse);
}

void GameManager::SetInput(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown,
                           uint16_t attackDirection, uint8_t attackMagnitude, bool reverse) {
  if (reverse) {
    moveDirection = ReverseDirection(moveDirection);
    attackDirection = ReverseDirection(attackDirection);
  }
  if (UnitController* me = MyUnit()) {
    // The own unit gets the sample at once, already reversed and tagged with the number of the
    // next game request, so prediction and server work from the same directions.
    me->SetInput(_seq, moveDown, moveDirection, attackId, attackDown, attackDirection, attackMagnitude);
  }
  _inputManager.Add(moveDirection, moveDown, attackId, attackDown, attackDirection, attackMagnitude);
}

// --- sending ---

std::span<IPacket* const> GameManager::OnRequest() {
  switch (_state) {
    case STATE::JOIN:
      _joinReq = ioengine::JoinRequest(MESSAGE_TYPE::JOIN, 1, ViewImpl::GetGameId());
      _reqList.push_back(&_joinReq);
      // Leaving JOIN at once keeps the request from being repeated; JOINING sends nothing until
      // the response arrives.
      _state = STATE::JOINING;
      break;
    case STATE::START:
      if (!MatchInfo::MyUnit()) {
        const std::string text = "no unit record for " + std::string(zorvo::Name(MatchInfo::myUid()));
        Log::Error(text);
        Fail(IoError::INVALID_UID_ERROR, text);
        break;
      }
      _startReq.type = MESSAGE_TYPE::START;
      _startReq.userId = ViewImpl::GetUserId();
      _startReq.uid = ViewImpl::GetUserUid();
      _startReq.side = ViewImpl::GetUserSide();
      _startReq.name = ViewImpl::GetUserName();
      _startReq.level = ViewImpl::GetUserLevel();
      _startReq.userData = ViewImpl::GetUserData();
      _reqList.push_back(&_startReq);
      _state = STATE::STARTING;
      break;
    case STATE::GAME: {
      UnitController* me = MyUnit();
      if (_firstServerTimestamp == -1 || !me) {
        // Drained anyway, so samples do not pile up while there is no own unit to move.
        uint16_t d1, d2;
        bool b1, b2;
        uint8_t a1, a2;
        _inputManager.Get(d1, b1, a1, b2, d2, a2);
        // Before the first snapshot nothing else is sent either. Later, with no own unit, pings
        // and queued view requests still go out.
        if (_firstServerTimestamp == -1) break;
      } else {
        FillGameRequest(*me);
      }
      if (_sendPing) {
        _pingMsg = ioengine::PingMessage(MESSAGE_TYPE::PING, Util::GetTimestamp());
        _reqList.push_back(&_pingMsg);
        // One ping is in flight at a time: the flag is raised again only when the answer is
        // dispatched.
        _sendPing = false;
      }
      while (IPacket* queued = ViewImpl::PopRequestList()) _reqList.push_back(queued);
      break;
    }
    default:
      break;
  }
  // The span refers to _reqList, whose pointers lead mainly to members of this object, so both
  // must stay unchanged until the client has read them.
  return _reqList;
}

void GameManager::FillGameRequest(UnitController& me) {
  uint16_t moveDirection, attackDirection;
  bool moveDown, attackDown;
  uint8_t attackId, attackMagnitude;
  _inputManager.Get(moveDirection, moveDown, attackId, attackDown, attackDirection, attackMagnitude);
  _gameReq.type = MESSAGE_TYPE::GAME;
  _gameReq.seq = _seq;
  _gameReq.moveDirection = moveDirection;
  _gameReq.moveDown = moveDown ? 1 : 0;
  _gameReq.attackId = attackId;
  _gameReq.attackDown = attackDown ? 1 : 0;
  _gameReq.attackDirection = attackDirection;
  _gameReq.attackMagnitude = attackMagnitude;
  // Reports where the local unit stands now, next to the input, for the same sequence number.
  _gameReq.x = static_cast<int16_t>(me.X());
  _gameReq.y = static_cast<int16_t>(me.Y());
  _gameReq.direction = static_cast<uint16_t>(me.Direction());
  _gameReq.turretDirection = static_cast<uint16_t>(me.TurretDirection());
  _gameReq.clientPrediction = me.ClientPrediction() ? 1 : 0;
  _reqList.push_back(&_gameReq);
  // Remembers the send time under this number, so that PrintDebugRTT can match it with the
  // response.
  _debugTimeQueue.push_back({_seq, Util::GetTimestamp()});
  // Raised last, so samples taken from here on are tagged for the following request.
  ++_seq;
}

// --- receiving ---

void GameManager::OnResponse(std::span<const uint8_t> buf, ByteReader& reader) {
  const MESSAGE_TYPE kind = IoPack::GetMessageType(buf);
  switch (kind) {
    case MESSAGE_TYPE::JOIN: Decode(_joinRes, reader); break;
    case MESSAGE_TYPE::START: Decode(_startRes, reader); break;
    case MESSAGE_TYPE::GAME: Decode(_gameRes, reader); break;
    case MESSAGE_TYPE::UPDATE: Decode(_updateRes, reader); break;
    case MESSAGE_TYPE::USER_EVENT: Decode(_userEvents, reader); break;
    case MESSAGE_TYPE::GAME_END_EVENT: Decode(_gameEndEvents, reader); break;
    case MESSAGE_TYPE::GAME_DESTROY_EVENT: Decode(_gameDestroyEvents, reader); break;
    case MESSAGE_TYPE::MISSION_EVENT: Decode(_missionEvents, reader); break;
    case MESSAGE_TYPE::USER_STAT_EVENT: Decode(_userStatEvents, reader); break;
    case MESSAGE_TYPE::ERROR_EVENT: Decode(_errorEvents, reader); break;
    case MESSAGE_TYPE::PING:
      // One ping object serves both directions, as the next ping is not built until this one has
      // been dispatched.
      _pingMsg.Unpack(reader);
      _resList.push_back(&_pingMsg);
      break;
    default:
      Log::Error("invalid message type:" + std::to_string(static_cast<int>(kind)));
      break;
  }
}

void GameManager::ProcessResponse() {
  for (IPacket* message : _resList) {
    // Final: nothing dispatched after it changes the session.
    if (_state == STATE::DESTROY) break;
    // Guarded one by one, so a message that fails to be handled does not cost the ones queued
    // behind it.
    try {
      Dispatch(*message);
    } catch (const std::exception& e) {
      Log::Error("failed to handle " + std::string(message->CmdString()) + ": " + e.what());
    }
  }
  _resList.clear();
}

void GameManager::Dispatch(IPacket& message) {
  switch (message.Cmd()) {
    case ioengine::JoinResponse::CMD:
      _state = STATE::START;
      ViewImpl::OnJoin(static_cast<ioengine::JoinResponse&>(message));
      break;
    case ioengine::StartResponse::CMD: {
      auto& res = static_cast<ioengine::StartResponse&>(message);
      // Stored before any later snapshot is handled, since ProcessUnits finds the own unit by
      // comparing ids with it.
      _myId = res.id;
      _mySide = res.side;
      _state = STATE::GAME;
      ViewImpl::OnStart(res);
      break;
    }
    case ioengine::GameResponse::CMD: {
      auto& res = static_cast<ioengine::GameResponse&>(message);
      PrintDebugRTT(res.seq);
      // The clock is anchored once per session; a respawn keeps the same anchor.
      if (_firstServerTimestamp == -1) {
        _firstServerTimestamp = res.timestamp;
        _gameStart = Util::GetTimestamp();
      }
      ProcessUnits(res.seq, res.units, res.timestamp);
      ViewImpl::OnGame(res);
      break;
    }
    case ioengine::UpdateResponse::CMD: {
      auto& res = static_cast<ioengine::UpdateResponse&>(message);
      // An update for a unit that has no presenter yet is dropped.
      if (UnitController* ctrl = GetUnitCtrl(res.id)) ctrl->ProcessUpdate(res.userData);
      break;
    }
    case ioengine::UserEvent::CMD:
      for (const ioengine::User& user : static_cast<ioengine::UserEvent&>(message).users) {
        // The record may come before or after its unit: it is kept for CreateUnit, and a presenter
        // that already exists is renamed right away.
        _userMap[user.id] = user;
        if (UnitController* ctrl = GetUnitCtrl(user.id)) ctrl->SetName(user.name);
      }
      break;
    case ioengine::PingMessage::CMD:
      Show("ping", Util::GetTimestamp() - static_cast<ioengine::PingMessage&>(message).timestamp);
      _sendPing = true;
      break;
    case ioengine::GameEndEvent::CMD:
      // In END requests stop and respawning is refused, yet incoming messages are still
      // dispatched, so a later destroy event gets through.
      _state = STATE::END;
      ViewImpl::ProcessGameEndEvent(static_cast<ioengine::GameEndEvent&>(message));
      break;
    case ioengine::GameDestroyEvent::CMD:
      _state = STATE::DESTROY;
      ViewImpl::ProcessGameDestroyEvent(static_cast<ioengine::GameDestroyEvent&>(message));
      DestroySelf();
      break;
    case ioengine::MissionEvent::CMD:
      ViewImpl::ProcessMissionEvent(static_cast<ioengine::MissionEvent&>(message));
      break;
    case ioengine::UserStatEvent::CMD:
      ViewImpl::ProcessUserStatEvent(static_cast<ioengine::UserStatEvent&>(message));
      break;
    case ioengine::ErrorEvent::CMD:
      _state = STATE::DESTROY;
      ViewImpl::ProcessErrorEvent(static_cast<ioengine::ErrorEvent&>(message));
      DestroySelf();
      break;
    default:
      break;
  }
}

// Creates, updates and removes presenters by stamping each listed id with the snapshot's count. If
// snapshot 7 lists units 1 and 3 while 1, 2 and 3 are known, unit 2 still carries 6 and is
// removed. A unit left out of a single snapshot is therefore destroyed, and an empty list destroys
// them all.
void GameManager::ProcessUnits(uint32_t seq, const std::vector<ioengine::Unit>& units, int64_t timestamp) {
  if (_state == STATE::DESTROY) return;
  ++_snapshotCount;
  for (const ioengine::Unit& unit : units) {
    const auto id = static_cast<int32_t>(unit.id);
    auto seen = _frameMap.find(id);
    if (seen != _frameMap.end()) {
      seen->second = _snapshotCount;
    } else {
      // The id is recorded even when CreateUnit returns null, so creation is not tried again while
      // the unit stays in the snapshots.
      PutReused(_frameMap, _spareFrameEntries, id, _snapshotCount);
      auto user = _userMap.find(id);
      UnitController* ctrl = ViewImpl::CreateUnit(unit, user == _userMap.end() ? nullptr : &user->second);
      if (ctrl) {
        PutReused(_unitMap, _spareUnitEntries, id, ctrl->RefAs<UnitController>());
        if (id == _myId) _myUnit = ctrl->RefAs<UnitController>();
      }
    }
    // Looked up again so that a unit created just above also takes its first state from this
    // snapshot.
    if (UnitController* ctrl = GetUnitCtrl(id)) ctrl->ProcessGame(seq, unit, timestamp);
  }
  _missing.clear();
  for (const auto& [id, last] : _frameMap) {
    // Ids are collected first because removing entries inside the loop would invalidate its
    // iterator.
    if (last != _snapshotCount) _missing.push_back(id);
  }
  for (int32_t id : _missing) {
    if (auto entry = _frameMap.extract(id)) _spareFrameEntries.push_back(std::move(entry));
    // A unit that comes back under this id is created without a user record until another
    // UserEvent brings one.
    _userMap.erase(id);
    DestroyUnit(id);
  }
}

void GameManager::DestroyUnit(int32_t id) {
  auto it = _unitMap.find(id);
  if (it == _unitMap.end()) return;
  // Read before the extraction, which ends the iterator's use in this map.
  UnitController* ctrl = it->second.Get();
  _spareUnitEntries.push_back(_unitMap.extract(it));
  // Cleared ahead of DestroySelf, so MyUnit no longer returns a unit that is being taken down.
  if (_myUnit.Get() == ctrl) _myUnit = {};
  if (ctrl) ctrl->DestroySelf();
}

// Drops send times older than the answered request and measures the first one that is not. With 4,
// 5 and 6 queued, an answer to 5 discards 4, shows the time since 5 was sent and leaves 6 waiting.
void GameManager::PrintDebugRTT(uint32_t seq) {
  while (!_debugTimeQueue.empty()) {
    const auto [sent, at] = _debugTimeQueue.front();
    _debugTimeQueue.pop_front();
    if (sent >= seq) {
      Show("rtt", Util::GetTimestamp() - at);
      return;
    }
  }
}
