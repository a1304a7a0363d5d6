/*
 * Picks one of two ways back to the pool: a timer started on each enable, or a check of the
 * particles on each frame.
 */
#include "client/battle/auto_release.h"

#include "client/battle/my_pool.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"

void AutoRelease::OnCreated() {
  auto* ps = Get<t2::engine::ParticleSystem>();
  _particles = ps ? ps->RefAs<t2::engine::ParticleSystem>() : t2::engine::Ref<t2::engine::ParticleSystem>();
  // A delay of 0 with particles also waits for them: otherwise nothing would ever give it back.
  _checkParticles = _releaseDelay <= 0 && ps != nullptr;
}

void AutoRelease::OnEnabled() {
  // The default delay of -1 acts like 0: with particles no timer starts and OnFrame watches them,
  // without them one second applies.
  if (_releaseDelay > 0) CallLater(_releaseDelay, [this] { Release(); });
  else if (!_particles) CallLater(1.0, [this] { Release(); });
}

void AutoRelease::OnFrame() {
  if (_checkParticles) UpdateCheck();
}

void AutoRelease::UpdateCheck() {
  t2::engine::ParticleSystem* ps = _particles.Get();
  if (ps && ps->IsStopped()) Release();
}

void AutoRelease::Release() {
  t2::engine::Object& o = Owner();
  o.SetParent(nullptr, true);
  MyPool::Destroy(&o);
}
