#include "client/battle/joystick.h"

#include <algorithm>

#include "platform/engine/world.h"

void Joystick::Hold(t2::engine::Vec2 input, float magnitude2) {
  _input = input;
  _magnitude2 = std::clamp(magnitude2, 0.0f, MaxMagnitude());
  _pointerDown = true;
}

void Joystick::Release() {
  _input = {};
  _pointerDown = false;
}

void SkillJoystick::Init(const t2::engine::Sprite& sprite, float cooldown, bool buttonOnly) {
  if (sprite.IsValid() && sprite.name != _icon.name) _icon = sprite;
  SetPer(0, false);
  _cooldown = cooldown;
  if (buttonOnly) _handleRange = 0;
}

void SkillJoystick::SetPer(float per, bool enabled) {
  const double now = t2::engine::World::Get().Time().time;
  if (per < 0) {
    _per = 0;
    _startTime = now;
  } else {
    _per = std::min(per, 1.0f);
    if (_per == 0) _startTime = now;
  }
  _enabled = enabled;
  if (!enabled) Release();
}

void SkillJoystick::Hold(t2::engine::Vec2 input, float magnitude2) {
  if (_enabled) Joystick::Hold(input, magnitude2);
}
