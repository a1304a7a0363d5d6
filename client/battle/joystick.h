#pragma once
// The on-screen sticks as the session reads them: direction, whether held, and the drag length
// (magnitude2, 0..2 in background radii). The HUD and camera work fills in the pointer handling;
// until then tests and scenes set the state through Hold and Release.
#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

class Joystick : public t2::engine::Component {
 public:
  t2::engine::Vec2 Direction() const { return _input; }
  bool PointerDown() const { return _pointerDown; }
  float magnitude2() const { return _magnitude2; }
  float Magnitude() const { return _magnitude2; }
  static constexpr float MaxMagnitude() { return 2; }

  // Held with this input (unit length or less) and drag length.
  virtual void Hold(t2::engine::Vec2 input, float magnitude2);
  // magnitude2 keeps its last value, as readers use it only while held.
  virtual void Release();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  t2::engine::Vec2 _input;
  bool _pointerDown = false;
  float _magnitude2 = 0;
};

// A skill button: a stick that is switched on or off by its charge and shows the skill's icon.
class SkillJoystick : public Joystick {
 public:
  void Init(const t2::engine::Sprite& sprite, float cooldown, bool buttonOnly);
  // per < 0 restarts the charge; disabling releases a held stick.
  void SetPer(float per, bool enabled);
  bool IsEnabled() const { return _enabled; }
  void Hold(t2::engine::Vec2 input, float magnitude2) override;

  const t2::engine::Sprite& Icon() const { return _icon; }
  float Cooldown() const { return _cooldown; }
  float HandleRange() const { return _handleRange; }
  float Per() const { return _per; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 private:
  t2::engine::Sprite _icon;
  float _cooldown = 0;
  float _handleRange = 1;
  float _per = 0;
  double _startTime = 0;
  bool _enabled = false;
};
