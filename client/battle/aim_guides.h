#pragma once
// Ground guides of what a held stick will do: the aim line with the weapon's range, the firing-arc
// wedge and the landing circle of thrown or lobbed skills.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class LineRenderer;
class Object;
}  // namespace t2::engine
class Joystick;

class JoystickGuide : public t2::engine::Component {
 public:
  static constexpr float HEIGHT = 0.01f;

  // reverse: the own side is UP, so the view is turned round.
  void Set(t2::engine::Object& unit, bool reverse);
  void Add(Joystick& stick, float range);
  t2::engine::LineRenderer* Line() const { return _line.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnLateFrame() override;

 private:
  t2::engine::ObjectRef _objTr;
  t2::engine::Handle<t2::engine::LineRenderer> _line;
  std::vector<t2::engine::Handle<Joystick>> _joysticks;
  std::vector<float> _ranges;
  bool _reverse = false;
};

class FireAngle : public t2::engine::Component {
 public:
  void Set(t2::engine::Object& unit, float range, float angle);
  void Show(bool show);
  void SetEnable(bool enable);
  void Unset();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;

 private:
  std::vector<t2::engine::ObjectRef> _left, _right, _enable, _disable;
  float _range = 0;
  float _angle = 0;
};

class ThrowCircle : public t2::engine::Component {
 public:
  void Set(float radius);
  void ShowByTransform(bool show, float maxRange, t2::engine::Object& circle, const Joystick& stick,
                       const t2::engine::Object& unit);
  void ShowByJoystick(bool show, float maxRange, bool reverse, t2::engine::Object& circle, const Joystick& stick,
                      const t2::engine::Object& unit);
  void SetEnable(bool enable);
  // How far from the unit the circle lands for the stick's drag length.
  static float Distance(const Joystick& stick, float maxRange);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 private:
  static bool Shown(bool show, const Joystick& stick, t2::engine::Object& circle);
};

// A vehicle presenter's guide for one weapon: a firing arc (mode 1) or a landing circle along the
// unit's facing (mode 2) or along the stick (mode 3).
class FireGuide {
 public:
  void InitFireAngle(bool skill, t2::engine::Object& unit, float range, float angle);
  void InitThrowCircleByTransform(bool skill, t2::engine::Object& unit, Joystick& stick, float radius, float maxRange);
  void InitThrowCircleByJoystick(bool skill, t2::engine::Object& unit, Joystick& stick, float radius, float maxRange,
                                 bool reverse);
  void Show(bool show);
  void SetEnable(bool enable);

  int Mode() const { return _mode; }
  t2::engine::Object* GuideObject() const;

 private:
  void InitThrowCircle(bool skill, t2::engine::Object& unit, Joystick& stick, float radius, float maxRange);

  t2::engine::Handle<FireAngle> _fireAngle;
  t2::engine::Handle<ThrowCircle> _throwCircle;
  int _mode = 0;
  t2::engine::ObjectRef _objTr;
  t2::engine::Handle<Joystick> _joystick;
  float _maxRange = 0;
  bool _reverse = false;
};
