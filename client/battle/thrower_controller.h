/*
 * Splits a throw into a shared arc and the endings that its subclasses add. Init must run before
 * the mine or smoke moves, since their OnFrame waits for _inited. Copies start without a flight of
 * their own, so a template can be cloned and then thrown.
 */
#pragma once
// Thrown skill views: an object carried along a quadratic Bezier arc 3 units high to its target,
// and the mine and smoke grenade built on it.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class ParticleSystem;
}

class ThrowerController : public t2::engine::Component {
 public:
  static constexpr float MID_HEIGHT = 3;

  ThrowerController() = default;
  // Only the throw time is copied. Path, clock and end flag keep their defaults, and OnCreated
  // sets _tr to the clone's own object.
  ThrowerController(const ThrowerController& o) : Component(o), _throwTime(o._throwTime) {}

  // Not virtual: the subclasses hide it with an Init of their own that calls this one.
  void Init(t2::engine::Vec3 startPos, t2::engine::Vec3 targetPos, float throwTime);
  bool IsEnd() const { return _isEnd; }
  t2::engine::Vec3 TargetPos() const { return _targetPos; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override { _tr = OwnerRef(); }
  // One frame of the arc; the subclasses run it (a plain thrower is moved by its owner).
  void Step();
  double StartTime() const { return _startTime; }

  t2::engine::ObjectRef _tr;
  t2::engine::Vec3 _targetPos;
  // Kept as double, since a float would lose the small frame steps as the clock grows.
  double _startTime = 0;
  float _throwTime = 1;
  t2::engine::Vec3 _start, _mid, _end;
  bool _isEnd = false;

 private:
  // Lets AirBomb use the protected members, such as Step, on throwers it moves itself.
  friend class AirBomb;
};

class MineController : public ThrowerController {
 public:
  static constexpr float MINE_THROW_TIME = 1.0f;
  static constexpr double EXPLOSION_TIME = 2.0;
  static constexpr float GROUND_HEIGHT = 0.1f;

  MineController() = default;
  MineController(const MineController& o) : ThrowerController(o) {}

  void Init(t2::engine::Vec3 targetPos);
  bool Inited() const { return _inited; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFrame() override;
  // Being switched off ends the throw, so an object used again stays still until its next Init.
  void OnDisabled() override { _inited = false; }

 private:
  bool _inited = false;
};

class SmokeController : public ThrowerController {
 public:
  static constexpr float SMOKE_THROW_TIME = 1.0f;
  static constexpr float GROUND_HEIGHT = 0.1f;
  static inline const std::string DIRTY_SMOKE = "DirtySmoke";

  SmokeController() = default;
  // The particle handles are left out because they point at the original's children; OnCreated
  // gathers the clone's own.
  SmokeController(const SmokeController& o) : ThrowerController(o) {}

  // duration: seconds the smoke stands once thrown.
  void Init(t2::engine::Vec3 targetPos, float duration);
  float SmokeEndTime() const { return SMOKE_END_TIME; }
  bool ParticleStarted() const { return _particleStarted; }
  const std::vector<t2::engine::Handle<t2::engine::ParticleSystem>>& Particles() const { return _particles; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override { _inited = false; }

 private:
  // Seconds from the throw, not from the landing; Init replaces this default.
  float SMOKE_END_TIME = 11;
  std::vector<t2::engine::Handle<t2::engine::ParticleSystem>> _particles;
  bool _inited = false;
  bool _particleStarted = false;
};
