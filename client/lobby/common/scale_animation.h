#pragma once
// Scale runs of interface objects: the press animation of buttons (ButtonScale) and the pop of
// panels (PopupScale). A run blends the object's scale from its start towards the target scale
// (forward) or back (backward) along a curve over the run's length, once per rendered frame.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/maths.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

class ScaleAnimation : public t2::engine::Component {
 public:
  t2::engine::Vec3 TargetScale() const { return _targetScale; }
  void SetTargetScale(t2::engine::Vec3 s) { _targetScale = s; }
  const t2::engine::AnimationCurve& Curve() const { return _curve; }
  void SetCurve(t2::engine::AnimationCurve c) { _curve = std::move(c); }
  float TotalTime() const { return _animationTime; }
  void SetTotalTime(float seconds) { _animationTime = seconds; }

  // Forgets the running run without stopping it.
  void StopInvoke() { _running = 0; }
  bool Running() const { return _running != 0; }
  bool Forward() const { return _forward; }
  void SetForward(bool forward) { _forward = forward; }

 protected:
  ScaleAnimation() = default;
  ScaleAnimation(const ScaleAnimation& o);

  void OnFirstFrame() override;
  void OnEnabled() override;
  // Restarts the run, mirrored from the point the one in progress had reached.
  void Restart();

 private:
  t2::engine::Routine Run();
  void ResetScale();

  t2::engine::Vec3 _targetScale{1.2f, 1.2f, 1.2f};
  t2::engine::AnimationCurve _curve = t2::engine::AnimationCurve::Linear01();
  float _animationTime = 0.15f;
  float _playTime = 0;
  bool _forward = false;
  t2::engine::Vec3 _originalScale = t2::engine::Vec3::One();
  t2::engine::Vec3 _diffScale;
  bool _started = false;
  bool _runEnded = false;
  t2::engine::TaskId _running = 0;
};

// Pointer down runs forward, pointer up backward, only while the object's button or toggle is
// interactable.
class ButtonScale : public ScaleAnimation, public t2::engine::PointerHandler {
 public:
  ButtonScale() = default;
  void InvokeToggle(bool forward);
  void OnPointerDown(const t2::engine::PointerEventData&) override;
  void OnPointerUp(const t2::engine::PointerEventData&) override;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ButtonScale"; }

 private:
  bool Interactable() const;
};

// Each pop restarts the run without touching the direction (backward unless the scene sets it).
class PopupScale : public ScaleAnimation {
 public:
  PopupScale() = default;
  void InvokeToggle() { Restart(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "PopupScale"; }
};
