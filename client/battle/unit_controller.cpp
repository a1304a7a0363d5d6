/*
 * Shows a unit either by interpolating queued server states or, for the player's own unit, by
 * predicting from input. ProcessGame queues states and each frame UpdateUnit blends the two that
 * bracket a delayed render time, coasting on the last motion when no pair exists. SetInput moves
 * the own unit at once and records the pose under its sequence number. UpdateMyUnit later matches
 * that number with a server state and works the difference into the shown position. Init must run
 * first, since it picks the mode and empties both queues.
 */
#include "client/battle/unit_controller.h"

#include <algorithm>
#include <cmath>

#include "client/battle/game_manager.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/view_common.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"

using t2::engine::Object;
using t2::engine::Renderer;
using t2::engine::World;

namespace {

float FrameSeconds() { return static_cast<float>(World::Get().Time().deltaTime); }

}  // namespace

// --- pose ---

int32_t UnitController::X() const { return ViewCommon::ToInt100(Owner().Position().x); }
// The map's Y axis is the engine's z axis.
int32_t UnitController::Y() const { return ViewCommon::ToInt100(Owner().Position().z); }
int32_t UnitController::Direction() const { return ViewCommon::ToAngle(Owner().Rotation()); }

// --- lifecycle ---

void UnitController::OnCreated() { CollectRenderers(); }

// Clearing first lets this run again without listing a renderer twice.
void UnitController::CollectRenderers() {
  _renderers.clear();
  Owner().ForEachInChildren<Renderer>([this](Renderer& r) { _renderers.push_back(r.RefAs<Renderer>()); }, true);
}

// Both updates are called for every unit; in the versions here _clientPrediction lets only one of
// them do any work.
void UnitController::OnFrame() {
  if (SessionDestroyed()) return;
  UpdateUnit();
  UpdateMyUnit();
}

void UnitController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  _id = static_cast<int32_t>(unit.id);
  _uid = unit.uid;
  _side = static_cast<uint8_t>(unit.side);
  _hp = static_cast<uint16_t>(unit.hp);
  if (user) _name = user->name;
  Tr().SetPosition(ViewCommon::ToVector3(unit.x, unit.y, 0));
  Tr().SetRotation(ViewCommon::ToQuaternion(static_cast<int32_t>(unit.direction) * 100));
  GameManager* session = GameManager::Instance();
  _me = session && _id == session->MyId();
  if (_me) ReadOwnStat(unit, user);
  // Must follow the _me test: from here on it decides whether server poses or local input drive
  // the transform.
  _clientPrediction = _me;
  _unitUpdates.clear();
  _localUpdates.clear();
  _velocity = {};
  _angularVelocity = 0;
  _correction = {};
  // Show ignores a request that matches _show, so the flag is reset to make the next call switch
  // the renderers on.
  _show = false;
  Show(true);
}

void UnitController::ReadOwnStat(const ioengine::Unit& unit, const ioengine::User* user) {
  const auto stat = GameImpl::GetStat(unit.uid, unit.level, user ? &user->userData : nullptr);
  // Without a stat the speeds and _reversable keep the values they had.
  if (!stat) return;
  // Floating point: stat speed 12 (map units per 100 ms tick) is 1.2 engine units a second.
  _speed = static_cast<float>(stat->speed()) * 10.0f / 100.0f;
  // Degrees per second after the same scaling: a stat value of 50 gives 5.
  _rotateSpeed = static_cast<float>(stat->rotateSpeed()) * 10.0f / 100.0f;
  _reversable = stat->reverse();
}

void UnitController::DestroySelf() { World::Get().Destroy(&Owner()); }

// --- server states ---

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
  // Actions run on arrival, while the pose queued above waits until render time reaches it.
  for (const ioengine::Action& action : unit.actions) ProcessAction(action);
}

// Returns the last update at or before renderTs, provided another follows it to blend toward. With
// timestamps 100, 200 and 300, time 250 gives index 1, while 50 and 300 both give -1.
int UnitController::GetBaseUpdate(int64_t renderTs) const {
  const int n = static_cast<int>(_unitUpdates.size());
  if (n == 0 || _unitUpdates[0]._ts > renderTs) return -1;
  int base = -1;
  for (int i = 0; i < n && _unitUpdates[static_cast<size_t>(i)]._ts <= renderTs; ++i) base = i;
  return base + 1 < n ? base : -1;
}

float UnitController::RatioAt(int i, int64_t renderTs) const {
  const UnitUpdate& a = _unitUpdates[static_cast<size_t>(i)];
  const UnitUpdate& b = _unitUpdates[static_cast<size_t>(i) + 1];
  // Equal timestamps would divide by zero, so the later update is taken whole. Otherwise, times
  // 1000 and 1100 with renderTs 1025 give 0.25.
  if (b._ts == a._ts) return 1.0f;
  return static_cast<float>(static_cast<double>(renderTs - a._ts) / static_cast<double>(b._ts - a._ts));
}

void UnitController::DropUpdates(int i) {
  if (i > 0) _unitUpdates.pop_front(static_cast<size_t>(i));
}

bool UnitController::RenderTimestamp(int64_t& renderTs) {
  GameManager* session = GameManager::Instance();
  if (!session || session->FirstServerTimestamp() == -1) return false;
  // Rendering behind the server clock leaves time for the next update to arrive, so there is
  // usually a pair to blend.
  renderTs = session->CurrentServerTimestamp() - session->RenderDelay();
  return true;
}

bool UnitController::SessionDestroyed() {
  GameManager* session = GameManager::Instance();
  return session && session->IsDestroyed();
}

// --- interpolation ---

void UnitController::UpdateUnit() {
  if (_clientPrediction) return;
  int64_t renderTs = 0;
  if (!RenderTimestamp(renderTs)) return;
  const int i = GetBaseUpdate(renderTs);
  if (i == -1) {
    Extrapolate(renderTs);
    return;
  }
  const Vec3 oldPos = Tr().Position();
  const float oldYaw = Tr().Rotation().YawDegrees();
  Lerp(_unitUpdates[static_cast<size_t>(i)], _unitUpdates[static_cast<size_t>(i) + 1], RatioAt(i, renderTs));
  // This is the movement of one frame, not a speed per second; Extrapolate adds it unscaled once
  // per frame.
  _velocity = Tr().Position() - oldPos;
  _angularVelocity = Tr().Rotation().YawDegrees() - oldYaw;
  // The base update itself stays at the front, because the next frame may still blend from it.
  DropUpdates(i);
}

bool UnitController::CanExtrapolate(int64_t renderTs) const {
  // Past this limit the unit stops where it is instead of drifting on stale motion.
  return !_unitUpdates.empty() && renderTs - _unitUpdates.back()._ts <= MAX_EXTRAPOLATION_MS;
}

void UnitController::Extrapolate(int64_t renderTs) {
  if (!CanExtrapolate(renderTs)) return;
  Tr().SetPosition(Tr().Position() + _velocity);
  Vec3 euler = Tr().Rotation().EulerAngles();
  euler.y += _angularVelocity;
  Tr().SetRotation(Quat::Euler(euler));
}

void UnitController::Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) {
  // Health comes from the base update, so a death shows when render time reaches it, and the pose
  // then stays put.
  if (CheckHp(base) == HP_DIE) return;
  Tr().SetPosition(Vec3::Lerp(base._pos, next._pos, ratio));
  Tr().SetRotation(Quat::Lerp(base._rot, next._rot, ratio));
}

void UnitController::Set(const UnitUpdate& update) {
  if (_hp == 0) return;
  Tr().SetPosition(update._pos);
  Tr().SetRotation(update._rot);
}

int UnitController::CheckHp(const UnitUpdate& update) {
  if (update._hp > 0) {
    _hp = update._hp;
    return HP_ALIVE;
  }
  // _hp is still nonzero on the first zero update only, so repeated zero updates do not call Die
  // again.
  if (_hp != 0) Die();
  _hp = 0;
  return HP_DIE;
}

// --- prediction ---

UnitController::Quat UnitController::Rotate(Quat current, Quat target, float maxStep) {
  // Works in map angles, which run opposite to engine yaw, and turns the shorter way. From yaw 80
  // to 100 the angles are 10 and 350; the gap of 340 becomes 20 with direction -1, so a step of 5
  // gives angle 5, which is yaw 85.
  const float a = ViewCommon::WrapTo360(450.0f - current.YawDegrees());
  const float b = ViewCommon::WrapTo360(450.0f - target.YawDegrees());
  float d = std::fabs(a - b);
  float direction;
  if (d > 180) {
    d = 360 - d;
    direction = a > b ? 1.0f : -1.0f;
  } else {
    direction = a > b ? -1.0f : 1.0f;
  }
  const float angle = a + direction * std::min(d, maxStep);
  return Quat::Yaw(450.0f - angle);
}

void UnitController::SetInput(uint32_t seq, bool& moveDown, uint16_t moveDirection, uint8_t, bool, uint16_t,
                              uint8_t) {
  if (!_clientPrediction || _hp == 0) return;
  if (moveDown && moveDirection <= 36000) {
    Quat target = ViewCommon::ToQuaternion(moveDirection);
    float sign = 1;
    const float yaw = Tr().Rotation().YawDegrees();
    // With the hull at yaw 0 and the stick at 170, the target becomes 350: the hull turns 10
    // degrees and drives backwards.
    if (_reversable && ViewCommon::AngleDiffAbs(yaw, target.YawDegrees()) > 135) {
      target = Quat::Yaw(ViewCommon::WrapTo360(target.YawDegrees() + 180));
      sign = -1;
    }
    const float dt = FrameSeconds();
    Tr().SetRotation(Rotate(Tr().Rotation(), target, _rotateSpeed * dt));
    Tr().SetPosition(Tr().Position() + Tr().Forward() * (sign * _speed * dt));
  }
  // Recorded even when the stick is idle, so a server state with this sequence number still finds
  // its match.
  RecordLocalUpdate(seq, Tr().Rotation());
}

void UnitController::RecordLocalUpdate(uint32_t seq, Quat turret) {
  LocalUpdate u;
  u._seq = seq;
  u._pos = Tr().Position();
  u._rot = Tr().Rotation();
  u._turRot = turret;
  _localUpdates.push_back(u);
}

// --- reconciliation ---

void UnitController::MoveBy(Vec3 delta) {
  Tr().SetPosition(Tr().Position() + delta);
  // The next prediction starts from the body, so it moves with the transform.
  if (LocalTileMap* map = LocalTileMap::Instance()) map->MoveUnit(_id, Tr().Position());
}

void UnitController::UpdateMyUnit() {
  if (!_clientPrediction || _unitUpdates.empty() || _localUpdates.empty()) return;
  int matched = -1;
  size_t server = 0;
  // Searches from the newest input back, so the correction rests on the latest input the server
  // has answered.
  for (int k = static_cast<int>(_localUpdates.size()) - 1; k >= 0 && matched == -1; --k) {
    const uint32_t seq = _localUpdates[static_cast<size_t>(k)]._seq;
    for (size_t s = 0; s < _unitUpdates.size(); ++s) {
      if (_unitUpdates[s]._seq == seq) {
        matched = k;
        server = s;
        break;
      }
    }
  }
  if (matched == -1) return;
  const Vec3 error = _unitUpdates[server]._pos - _localUpdates[static_cast<size_t>(matched)]._pos;
  if (error.Magnitude() > POS_COMPARE) {
    MoveBy(error);
  } else {
    // Small errors are collected and paid off by at most CORRECTION_PER a frame, which avoids a
    // visible jump.
    _correction = _correction + error;
    if (_correction.Magnitude() > CORRECTION_PER) {
      const Vec3 step = _correction.Normalized() * CORRECTION_PER;
      MoveBy(step);
      _correction = _correction - step;
    } else {
      MoveBy(_correction);
      _correction = {};
    }
  }
  // Shifting the whole history by the error makes the matched entry equal the server position, so
  // the same error is not added again next frame.
  for (size_t k = 0; k < _localUpdates.size(); ++k) _localUpdates[k]._pos = _localUpdates[k]._pos + error;
  int64_t renderTs = 0;
  if (RenderTimestamp(renderTs)) {
    const int i = GetBaseUpdate(renderTs);
    if (i >= 0) {
      // UpdateUnit skips predicted units, so their health and death are handled here.
      CheckHp(_unitUpdates[static_cast<size_t>(i)]);
      DropUpdates(i);
    }
  }
  // The matched entry stays at the front, so later frames can match it again and keep paying off
  // _correction.
  _localUpdates.pop_front(static_cast<size_t>(matched));
}

// --- visibility ---

void UnitController::Show(bool show) {
  // With no renderers _show stays unchanged, so the same request still works once some are
  // collected.
  if (_renderers.empty() || show == _show) return;
  _show = show;
  SetRenderers(show);
}

void UnitController::SetRenderers(bool on) {
  for (const auto& h : _renderers)
    if (Renderer* r = h.Get()) r->SetEnabled(on);
}
