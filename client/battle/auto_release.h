#pragma once
// Gives a pooled effect back to the scene pool: after its delay, when its particles have stopped,
// or after one second when it has neither.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class ParticleSystem;
}

class AutoRelease : public t2::engine::Component {
 public:
  AutoRelease() = default;
  explicit AutoRelease(float releaseDelay) : _releaseDelay(releaseDelay) {}

  // Detaches the object (keeping its world pose) and hands it to the pool.
  void Release();
  float ReleaseDelay() const { return _releaseDelay; }
  bool WaitsForParticles() const { return _checkParticles; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override { CancelTasks(); }

 private:
  void UpdateCheck();

  float _releaseDelay = -1;
  t2::engine::Ref<t2::engine::ParticleSystem> _particles;
  bool _checkParticles = false;
};
