#include "client/lobby/common/scale_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using namespace t2::engine;

ScaleAnimation::ScaleAnimation(const ScaleAnimation& o)
    : Component(o), _targetScale(o._targetScale), _curve(o._curve), _animationTime(o._animationTime),
      _forward(o._forward) {}

void ScaleAnimation::OnFirstFrame() {
  _originalScale = Owner().LocalScale();
  _diffScale = _targetScale - _originalScale;
  _started = true;
  ResetScale();
}

void ScaleAnimation::OnEnabled() {
  _running = 0;  // the engine ended every task of this component when it was switched off
  if (_started) ResetScale();
}

void ScaleAnimation::ResetScale() { Owner().SetLocalScale(Vec3::One()); }

void ScaleAnimation::Restart() {
  if (_running != 0) {
    CancelTask(_running);
    _running = 0;
    // Mirrored so the reverse run goes on from the scale reached; clamped so a run held at its
    // end does not delay the next answer.
    _playTime = std::clamp(_animationTime - _playTime, 0.0f, _animationTime);
  } else {
    _playTime = 0;
  }
  if (!IsActiveAndEnabled()) return;
  _runEnded = false;
  const TaskId id = StartRoutine(Run());
  _running = _runEnded ? 0 : id;  // a run may end in its first step
}

Routine ScaleAnimation::Run() {
  for (;;) {
    _playTime += static_cast<float>(World::Get().Time().smoothDeltaTime);
    const float length = _animationTime > 0 ? _animationTime : 1e-6f;
    float t = _forward ? _playTime / length : (length - _playTime) / length;
    // A forward run ends at the target, a backward one at the starting scale.
    const bool ended = _forward ? t >= 1 : t <= 0;
    if (ended) {
      t = _forward ? 1.0f : 0.0f;
      _running = 0;
      _runEnded = true;
    }
    const float blend = _curve.Evaluate(t);
    Owner().SetLocalScale(_originalScale + Vec3::Scale(_diffScale, Vec3{blend, blend, blend}));
    if (ended) co_return;
    co_await NextFrame{};
  }
}

bool ButtonScale::Interactable() const {
  const Selectable* s = Owner().Get<Selectable>();
  return s && s->IsInteractable();
}

void ButtonScale::InvokeToggle(bool forward) {
  SetForward(forward);
  Restart();
}

void ButtonScale::OnPointerDown(const PointerEventData&) {
  if (Interactable()) InvokeToggle(true);
}

void ButtonScale::OnPointerUp(const PointerEventData&) {
  if (Interactable()) InvokeToggle(false);
}
