#pragma once
// The pooled views of straight shots: a tracer flying from the fire point to the destination in
// the shared flight time, then the impact of its kind (debris, ricochet or hit, rocket blast).
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"

class ProjectileController : public t2::engine::Component {
 public:
  static constexpr float MIN_HIT_VECTOR = 1e-5f;

  virtual void Init(t2::engine::Vec3 firePos, t2::engine::Vec3 dest, float elapsed, int32_t targetId, bool hit);

  int32_t TargetId() const { return _targetId; }
  bool IsHit() const { return _hit; }
  t2::engine::Vec3 HitVector() const { return _hitVector; }

 protected:
  ProjectileController() = default;
  ProjectileController(const ProjectileController& o) : Component(o) {}
  // The target's hit reaction with the ground vector across the shot; none when it is gone.
  void HitTarget() const;

  int32_t _targetId = 0;
  bool _hit = false;
  t2::engine::Vec3 _hitVector;
};

class GunProjectileController : public ProjectileController {
 public:
  GunProjectileController() = default;
  GunProjectileController(const GunProjectileController& o) : ProjectileController(o) {}

  void Init(t2::engine::Vec3 firePos, t2::engine::Vec3 dest, float elapsed, int32_t targetId, bool hit) override;
  virtual void Explode();

  bool Exploded() const { return _exploded; }
  t2::engine::Vec3 Destination() const { return _dest; }
  t2::engine::TrailRenderer* Trail() const { return _trailRenderer.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

  t2::engine::ObjectRef _tr;
  t2::engine::Handle<t2::engine::TrailRenderer> _trailRenderer;
  t2::engine::Vec3 _firePos;
  t2::engine::Vec3 _dest;
  double _startTime = 0;
  double _endTime = 0;
  bool _exploded = true;
};

class CannonProjectileController : public GunProjectileController {
 public:
  static constexpr float RICOCHET_HEIGHT = 0.4f;

  CannonProjectileController() = default;
  CannonProjectileController(const CannonProjectileController& o) : GunProjectileController(o) {}

  void Explode() override;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
};

class RocketProjectileController : public GunProjectileController {
 public:
  static constexpr double RELEASE_DELAY = 1.0;  // seconds for the trail and smoke to fade

  RocketProjectileController() = default;
  RocketProjectileController(const RocketProjectileController& o) : GunProjectileController(o) {}

  void Init(t2::engine::Vec3 firePos, t2::engine::Vec3 dest, float elapsed, int32_t targetId, bool hit) override;
  void Explode() override;
  t2::engine::ParticleSystem* WhiteSmoke() const { return _whiteSmoke.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnDisabled() override { CancelTasks(); }

 private:
  t2::engine::Handle<t2::engine::ParticleSystem> _whiteSmoke;
};
