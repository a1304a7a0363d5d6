#include "client/battle/rebounder.h"

#include <algorithm>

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
