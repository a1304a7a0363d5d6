#pragma once
// Effects that vehicle presenters keep on their units: the dust trail under a moving vehicle,
// the motor fire of the engine-fire state, and the fire that follows a wreck.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"

// A copy of "BrownSmoke" (from the scene pool) under each vehicle, playing while it moves.
class BrownSmoke : public t2::engine::Component {
 public:
  static constexpr float HIDDEN_HEIGHT = -1000;
  static constexpr float TILT_DEGREES = 200;

  // Null (after the registry's log line) when the template is missing.
  static BrownSmoke* Create(t2::engine::Object& unit);
  void Play();
  void Stop();
  void Show();
  void Hide();
  void Release() {}
  // Off the vehicle and back to the scene pool when the vehicle itself goes (a trail not taken
  // from the pool just goes with it).
  void GiveBack();
  t2::engine::ParticleSystem* Particles() const { return _brownSmokeParticle.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  // Calls scheduled on it end with it.
  void OnDisabled() override { CancelTasks(); }

 private:
  void SetHeight(float y);
  t2::engine::Handle<t2::engine::ParticleSystem> _brownSmokeParticle;
  bool _pooled = false;
};

// A plain copy of "EngineFire" on the vehicle's engine deck.
class EngineFire : public t2::engine::Component {
 public:
  static constexpr t2::engine::Vec3 LOCAL_POSITION{0, 0.2f, -0.4f};

  static EngineFire* Create(t2::engine::Object& unit);
  void Init(t2::engine::Object& unit);
  void Play();
  void Stop();
  t2::engine::ParticleSystem* Effect() const { return _effect.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::ObjectRef _tr;
  t2::engine::Handle<t2::engine::ParticleSystem> _effect;
};

// On the pooled "VehicleFire": keeps to the wreck it was given while the wreck exists.
class FollowController : public t2::engine::Component {
 public:
  void Init(t2::engine::Object& followObj);
  bool Following() const { return _followObj.Get() != nullptr; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override { _tr = OwnerRef(); }
  void OnLateFrame() override { Copy(); }
  void OnDisabled() override { _followObj = {}; }

 private:
  void Copy();
  t2::engine::ObjectRef _tr;
  t2::engine::ObjectRef _followObj;
};
