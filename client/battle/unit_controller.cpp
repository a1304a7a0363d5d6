#include "client/battle/unit_controller.h"

#include "client/battle/game_manager.h"
#include "client/battle/view_common.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

int32_t UnitController::X() const { return ViewCommon::ToInt100(Owner().Position().x); }
int32_t UnitController::Y() const { return ViewCommon::ToInt100(Owner().Position().z); }
int32_t UnitController::Direction() const { return ViewCommon::ToAngle(Owner().Rotation()); }

void UnitController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  _id = static_cast<int32_t>(unit.id);
  _uid = unit.uid;
  _side = static_cast<uint8_t>(unit.side);
  _hp = static_cast<uint16_t>(unit.hp);
  if (user) _name = user->name;
  Owner().SetPosition(ViewCommon::ToVector3(unit.x, unit.y, 0));
  Owner().SetRotation(ViewCommon::ToQuaternion(static_cast<int32_t>(unit.direction) * 100));
  GameManager* session = GameManager::Instance();
  _me = session && _id == session->MyId();
  _clientPrediction = _me;
  _unitUpdates.clear();
  _localUpdates.clear();
  _show = false;
  Show(true);
}

void UnitController::ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp) {
  UnitUpdate u;
  u._seq = seq;
  u._pos = ViewCommon::ToVector3(unit.x, unit.y, 0);
  u._rot = ViewCommon::ToQuaternion(static_cast<int32_t>(unit.direction) * 100);
  u._turRot = ViewCommon::ToQuaternion(static_cast<int32_t>(unit.turretDirection) * 100);
  u._hp = static_cast<uint8_t>(unit.hp);
  u._state = unit.state;
  u._skillPer1 = unit.skillPer1;
  u._skillPer2 = unit.skillPer2;
  u._ts = timestamp;
  _unitUpdates.push_back(u);
  // Until interpolation trims the buffer, keep it bounded.
  while (_unitUpdates.size() > MAX_BUFFERED) _unitUpdates.pop_front();
  for (const ioengine::Action& action : unit.actions) ProcessAction(action);
}

void UnitController::DestroySelf() { t2::engine::World::Get().Destroy(&Owner()); }

int UnitController::CheckHp(const UnitUpdate& update) {
  if (update._hp > 0) {
    _hp = update._hp;
    return HP_ALIVE;
  }
  if (_hp != 0) Die();
  _hp = 0;
  return HP_DIE;
}
