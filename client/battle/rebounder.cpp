#include "client/battle/rebounder.h"

#include <algorithm>

#include "platform/engine/random.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

}  // namespace

Object* Rebounder::Resolve(const std::string& path) const {
  return path.empty() ? &Owner() : Owner().Find(path);
}

void Rebounder::OnCreated() {
  if (Object* o = Resolve(invokerPath)) _invoker = o->Ref();
  if (Object* o = Resolve(targetPath)) _target = o->Ref();
  if (Object* t = _target.Get()) _orgLocalRot = t->LocalRotation();
}

void Rebounder::StartRebound() {
  const Object* invoker = _invoker.Get();
  Start(invoker ? invoker->Right() : Vec3::Right(), FIRE_ANGLES);
}

void Rebounder::StartHitRebound(Vec3 axis) { Start(axis, HIT_ANGLES); }

void Rebounder::Start(Vec3 axis, const std::array<float, KEYS>& angles) {
  Object* target = _target.Get();
  if (!target) return;
  const double now = Now();
  for (int i = 0; i < KEYS; ++i) _times[i] = now + DIFFS[i];
  _axis = axis;
  // A new swing starts from rest, whatever the previous one had reached.
  target->SetLocalRotation(_orgLocalRot);
  _oldAngle = 0;
  _angles = angles;
  _pace = 1;
}

void Rebounder::OnFrame() {
  if (_pace == 0) return;
  Object* target = _target.Get();
  if (!target) {
    _pace = 0;
    return;
  }
  const double now = Now();
  while (_pace < KEYS && now > _times[_pace]) ++_pace;
  if (_pace >= KEYS) {
    target->SetLocalRotation(_orgLocalRot);
    _pace = 0;
    return;
  }
  const int k = _pace;
  const double span = DIFFS[k] - DIFFS[k - 1];
  const float f = static_cast<float>(std::clamp(1 - (_times[k] - now) / span, 0.0, 1.0));
  const float angle = _angles[k - 1] + (_angles[k] - _angles[k - 1]) * f;
  target->RotateAround(target->Position(), _axis, angle - _oldAngle);
  _oldAngle = angle;
}

Object* Rebounder2::Resolve(const std::string& path) const {
  return path.empty() ? &Owner() : Owner().Find(path);
}

void Rebounder2::OnCreated() {
  if (Object* o = Resolve(invokerPath)) _invoker = o->Ref();
  if (Object* o = Resolve(targetPath)) _target = o->Ref();
  if (Object* t = _target.Get()) _orgLocalRot = t->LocalRotation();
  // Each copy rocks a little differently; the ends stay at rest.
  _angles = ANGLES;
  _diffs = DIFFS;
  for (int i = 1; i < KEYS - 1; ++i) {
    _angles[i] += t2::engine::EngineRandom::Range(-ANGLE_JITTER, ANGLE_JITTER);
    _diffs[i] += t2::engine::EngineRandom::Range(TIME_JITTER_MIN, TIME_JITTER_MAX);
  }
}

void Rebounder2::StartRebound() {
  Object* target = _target.Get();
  if (!target) return;
  const Object* invoker = _invoker.Get();
  _axis = invoker ? invoker->Right() : Vec3::Right();
  const double now = Now();
  for (int i = 0; i < KEYS; ++i) _times[i] = now + _diffs[i];
  target->SetLocalRotation(_orgLocalRot);
  _oldAngle = 0;
  _pace = 1;
}

void Rebounder2::OnFrame() {
  if (_pace == 0) return;
  Object* target = _target.Get();
  if (!target) {
    _pace = 0;
    return;
  }
  const double now = Now();
  while (_pace < KEYS && now > _times[_pace]) ++_pace;
  if (_pace >= KEYS) {
    target->SetLocalRotation(_orgLocalRot);
    _pace = 0;
    return;
  }
  const int k = _pace;
  const double span = _diffs[k] - _diffs[k - 1];
  const float f = span > 0 ? static_cast<float>(std::clamp(1 - (_times[k] - now) / span, 0.0, 1.0)) : 1.0f;
  const float angle = _angles[k - 1] + (_angles[k] - _angles[k - 1]) * f;
  target->RotateAround(target->Position(), _axis, angle - _oldAngle);
  _oldAngle = angle;
}
