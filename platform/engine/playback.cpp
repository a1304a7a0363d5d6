#include "platform/engine/playback.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

double EngineNow() { return World::Get().Time().time; }

}  // namespace

double ParticleSystem::Now() const { return EngineNow(); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return Owner().GetAllInChildren<ParticleSystem>(true);
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    if (p->paused_) {
      // Resume: the time spent paused does not count.
      p->paused_ = false;
      p->playAt_ += p->Now() - p->pausedAt_;
      p->stopAt_ += p->Now() - p->pausedAt_;
      continue;
    }
    p->played_ = true;
    p->stopped_ = false;
    p->playAt_ = p->Now();
    ++p->plays_;
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* p : Family(withChildren)) {
    if (!p->played_) continue;
    if (!p->stopped_) {
      p->stopped_ = true;
      // A system that already ran out stopped back then.
      const double naturalEnd = p->loop ? p->Now() : std::min(p->Now(), p->playAt_ + p->duration);
      p->stopAt_ = naturalEnd;
    }
    if (clear) p->stopAt_ = p->Now() - p->startLifetime;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    if (p->paused_ || !p->played_) continue;
    p->paused_ = true;
    p->pausedAt_ = p->Now();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren))
    if (p->stopped_ || !p->IsPlaying()) p->played_ = false;
}

bool ParticleSystem::IsPlaying() const {
  if (!played_ || stopped_ || paused_ || !IsActiveAndEnabled()) return false;
  return loop || Now() < playAt_ + duration;
}

bool ParticleSystem::IsStopped() const {
  if (!played_ || !IsActiveAndEnabled()) return true;
  if (paused_) return false;
  const double emissionEnd = stopped_ ? stopAt_ : (loop ? 1e300 : playAt_ + duration);
  return Now() >= emissionEnd + startLifetime;
}

double AudioSource::Now() const { return EngineNow(); }

void AudioSource::OnEnabled() {
  if (playOnAwake && clip.IsValid()) Play();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  playing_ = clip.IsValid();
  playAt_ = Now();
  history_.push_back({clip.name, volume, false, playAt_});
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!IsActiveAndEnabled()) return;
  history_.push_back({oneShot.name, volume * volumeScale, true, Now()});
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !IsActiveAndEnabled()) return false;
  if (loop) return true;
  const double speed = std::fabs(pitch) < 1e-6 ? 1e-6 : std::fabs(pitch);
  return Now() < playAt_ + clip.length / speed;
}

double AnimationPlayer::Now() const { return EngineNow(); }

const AnimationPlayer::Clip* AnimationPlayer::Find(const std::string& name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool AnimationPlayer::Play(const std::string& name) {
  requests_.push_back("Play:" + name);
  if (!Find(name)) return false;
  current_ = name;
  startAt_ = Now();
  fade_ = 0;
  endReported_ = false;
  return true;
}

bool AnimationPlayer::CrossFade(const std::string& name, double fadeSeconds) {
  requests_.push_back("CrossFade:" + name);
  if (!Find(name)) return false;
  if (current_ != name || !IsPlaying(name)) {
    current_ = name;
    startAt_ = Now();
    endReported_ = false;
  }
  fade_ = fadeSeconds;
  return true;
}

bool AnimationPlayer::Play(const std::string& name, double fromSeconds) {
  if (!Play(name)) return false;
  startAt_ = Now() - StartOffset(*Find(name), fromSeconds);
  return true;
}

bool AnimationPlayer::CrossFade(const std::string& name, double fadeSeconds, double fromSeconds) {
  requests_.push_back("CrossFade:" + name);
  const Clip* c = Find(name);
  if (!c) return false;
  current_ = name;
  startAt_ = Now() - StartOffset(*c, fromSeconds);
  endReported_ = false;
  fade_ = fadeSeconds;
  return true;
}

double AnimationPlayer::StartOffset(const Clip& c, double fromSeconds) {
  if (fromSeconds <= 0) return 0;
  if (c.loop && c.length > 0) return std::fmod(fromSeconds, c.length);
  return std::min(fromSeconds, c.length);
}

double AnimationPlayer::ClipTime() const { return current_.empty() ? 0 : Now() - startAt_; }

void AnimationPlayer::Stop() { current_.clear(); }

bool AnimationPlayer::IsPlaying(const std::string& name) const {
  if (current_.empty() || (!name.empty() && name != current_)) return false;
  const Clip* c = Find(current_);
  return c && (c->loop || Now() < startAt_ + c->length);
}

void AnimationPlayer::OnFrame() {
  if (current_.empty() || endReported_) return;
  const Clip* c = Find(current_);
  if (!c || c->loop || Now() < startAt_ + c->length) return;
  endReported_ = true;
  if (onClipEnd) onClipEnd(current_);
}

}  // namespace t2::engine
