/*
 * Plays keyframed rotations on a target object. A component resolves its invoker and target paths
 * once at creation and records the target's rotation as the rest pose. Starting a swing stamps
 * absolute key times from the current clock, and OnFrame then calls Step until the last key has
 * passed. The field pace carries the state: 0 means idle, otherwise it is the key being
 * approached.
 */
#include "client/battle/rebounder.h"

#include <algorithm>

#include "platform/engine/random.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

}  // namespace

template <int N>
void KeyframedSwing<N>::Start(double now, Vec3 about) {
  Object* t = target.Get();
  if (!t) return;
  for (int i = 0; i < N; ++i) times[i] = now + diffs[i];
  axis = about;
  t->SetLocalRotation(rest);
  oldAngle = 0;
  pace = 1;
}

template <int N>
void KeyframedSwing<N>::Step(double now) {
  // At rest nothing is written, so other code may turn the target between swings.
  if (pace == 0) return;
  Object* t = target.Get();
  if (!t) {
    pace = 0;
    return;
  }
  while (pace < N && now > times[pace]) ++pace;
  // The rest pose is set outright, which removes rounding error gathered from the many small
  // turns.
  if (pace >= N) {
    t->SetLocalRotation(rest);
    pace = 0;
    return;
  }
  const int k = pace;
  const double span = diffs[k] - diffs[k - 1];
  // With FIRE_ANGLES, 0.20 seconds in lies halfway between the keys at 0.15 and 0.25, so f is 0.5
  // and the angle is -5 degrees.
  const float f = span > 0 ? static_cast<float>(std::clamp(1 - (times[k] - now) / span, 0.0, 1.0)) : 1.0f;
  const float angle = angles[k - 1] + (angles[k] - angles[k - 1]) * f;
  // RotateAround adds to the current rotation, so only the change since the last step is passed.
  t->RotateAround(t->Position(), axis, angle - oldAngle);
  oldAngle = angle;
}

// The header only declares the template's methods, so both sizes are instantiated here.
template struct KeyframedSwing<Rebounder::KEYS>;
template struct KeyframedSwing<Rebounder2::KEYS>;

Object* Rebounder::Resolve(const std::string& path) const {
  return path.empty() ? &Owner() : Owner().Find(path);
}

void Rebounder::OnCreated() {
  if (Object* o = Resolve(invokerPath)) _invoker = o->Ref();
  if (Object* o = Resolve(targetPath)) _swing.target = o->Ref();
  if (Object* t = _swing.target.Get()) _swing.rest = t->LocalRotation();
  _swing.diffs = DIFFS;
}

void Rebounder::StartRebound() {
  const Object* invoker = _invoker.Get();
  Start(invoker ? invoker->Right() : Vec3::Right(), FIRE_ANGLES);
}

void Rebounder::StartHitRebound(Vec3 axis) { Start(axis, HIT_ANGLES); }

void Rebounder::Start(Vec3 axis, const std::array<float, KEYS>& angles) {
  if (!_swing.target) return;
  _swing.angles = angles;
  _swing.Start(Now(), axis);
}

void Rebounder::OnFrame() { _swing.Step(Now()); }

Object* Rebounder2::Resolve(const std::string& path) const {
  return path.empty() ? &Owner() : Owner().Find(path);
}

void Rebounder2::OnCreated() {
  if (Object* o = Resolve(invokerPath)) _invoker = o->Ref();
  if (Object* o = Resolve(targetPath)) _swing.target = o->Ref();
  if (Object* t = _swing.target.Get()) _swing.rest = t->LocalRotation();
  // Each copy rocks a little differently; the ends stay at rest.
  _swing.angles = ANGLES;
  // The keys are at least 0.1 seconds apart and the jitter is at most 0.01, so the times stay in
  // rising order, as Step needs.
  _swing.diffs = DIFFS;
  for (int i = 1; i < KEYS - 1; ++i) {
    _swing.angles[i] += t2::engine::EngineRandom::Range(-ANGLE_JITTER, ANGLE_JITTER);
    _swing.diffs[i] += t2::engine::EngineRandom::Range(TIME_JITTER_MIN, TIME_JITTER_MAX);
  }
}

void Rebounder2::StartRebound() {
  const Object* invoker = _invoker.Get();
  _swing.Start(Now(), invoker ? invoker->Right() : Vec3::Right());
}

void Rebounder2::OnFrame() { _swing.Step(Now()); }
