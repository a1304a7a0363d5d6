#pragma once
// Small components on unit models and effect templates: the ground shadow, the spinning
// propeller, a replayable fire, the explosion's crater request and two empty hooks.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class ParticleSystem;
}

// Lies flat under its parent, turning with the parent's yaw only.
class ShadowController : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnEnabled() override { Follow(); }
  void OnFrame() override { Follow(); }

 private:
  void Follow();
  t2::engine::ObjectRef _tr;
  t2::engine::ObjectRef _parent;
};

class Propeller : public t2::engine::Component {
 public:
  static constexpr float DEGREES_PER_FRAME = 10;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override { _tr = OwnerRef(); }
  void OnFrame() override;

 private:
  t2::engine::ObjectRef _tr;
};

// Stopped when made; each Play starts it over.
class FireEffect : public t2::engine::Component {
 public:
  void Play();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::Handle<t2::engine::ParticleSystem> _ps;
};

// On explosion templates: asks for a crater where it first shows, when the template says so.
class ExplosionController : public t2::engine::Component {
 public:
  ExplosionController() = default;
  explicit ExplosionController(bool createCrater) : _createCrater(createCrater) {}
  ExplosionController(const ExplosionController& o) : Component(o), _createCrater(o._createCrater) {}

  bool CreatesCrater() const { return _createCrater; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnEnabled() override { _update = true; }
  void OnFrame() override;

 private:
  bool _createCrater = false;
  bool _update = false;
};

class RagDollController : public t2::engine::Component {
 public:
  static void Spawn(t2::engine::Object&, int32_t, const std::string&) {}
  void Init(int32_t) {}

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
};

class RapidFire : public t2::engine::Component {
 public:
  // Set on the component.
  t2::engine::ObjectRef debris;
  void OnParticleCollision(t2::engine::Object&) {}

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
};
