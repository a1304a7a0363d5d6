#pragma once
// The recoil and hit rock of a vehicle model: keyframed swings of the model about an axis through
// its own position, back to its resting rotation at the end.
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"
#include "platform/engine/object.h"

// A swing of `target` about an axis through its own position along N keyframes (angles in
// degrees at times after the start), back to its resting rotation at the end.
template <int N>
struct KeyframedSwing {
  t2::engine::ObjectRef target;
  t2::engine::Quat rest;
  std::array<float, N> angles{};
  std::array<float, N> diffs{};
  std::array<double, N> times{};
  int pace = 0;  // the active segment, 0 when at rest
  t2::engine::Vec3 axis{1, 0, 0};
  float oldAngle = 0;

  // A new swing starts from rest, whatever the previous one had reached.
  void Start(double now, t2::engine::Vec3 about);
  void Step(double now);
};

class Rebounder : public t2::engine::Component {
 public:
  static constexpr int KEYS = 5;
  static constexpr std::array<float, KEYS> FIRE_ANGLES = {0, 0, -10, 4, 0};  // degrees
  static constexpr std::array<float, KEYS> HIT_ANGLES = {0, 0, -20, 8, 0};
  static constexpr std::array<float, KEYS> DIFFS = {0, 0.15f, 0.25f, 0.6f, 0.7f};  // seconds

  // Set on the component: child paths below its object, "" for the object itself. The invoker's
  // right vector is the recoil axis; the target is what swings.
  std::string invokerPath;
  std::string targetPath;

  // A shot: about the invoker's right vector.
  void StartRebound();
  // A hit: about the given world axis.
  void StartHitRebound(t2::engine::Vec3 axis);
  bool Active() const { return _swing.pace > 0; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void Start(t2::engine::Vec3 axis, const std::array<float, KEYS>& angles);
  t2::engine::Object* Resolve(const std::string& path) const;

  t2::engine::ObjectRef _invoker;
  KeyframedSwing<KEYS> _swing;
};

// A softer rock with its keyframes jittered per copy; nothing in the battle starts it.
class Rebounder2 : public t2::engine::Component {
 public:
  static constexpr int KEYS = 6;
  static constexpr std::array<float, KEYS> ANGLES = {0, 0, -5, 0, -0.5f, 0};
  static constexpr std::array<float, KEYS> DIFFS = {0, 0.15f, 0.25f, 0.5f, 0.6f, 0.7f};
  static constexpr float ANGLE_JITTER = 0.5f;
  static constexpr float TIME_JITTER_MIN = -0.009f;
  static constexpr float TIME_JITTER_MAX = 0.01f;

  std::string invokerPath;
  std::string targetPath;

  void StartRebound();
  bool Active() const { return _swing.pace > 0; }
  const std::array<float, KEYS>& Angles() const { return _swing.angles; }
  const std::array<float, KEYS>& Diffs() const { return _swing.diffs; }

  Rebounder2() = default;
  Rebounder2(const Rebounder2& o) : Component(o), invokerPath(o.invokerPath), targetPath(o.targetPath) {}
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  t2::engine::Object* Resolve(const std::string& path) const;

  t2::engine::ObjectRef _invoker;
  KeyframedSwing<KEYS> _swing;
};
