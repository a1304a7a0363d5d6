/*
 * Turns requests into timestamps on the engine clock and answers questions by comparing those with
 * the current time, so per-frame work is needed only to report the end of an animation clip.
 * Requests are also recorded in the world's journal, which History and Requests read back; what is
 * playing is decided from each component's own fields, not from the journal.
 */
#include "platform/engine/playback.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/playback_journal.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

double EngineNow() { return World::Get().Time().time; }

// The caller fills in volume, fade or offset through the returned reference, before anything else
// is recorded.
PlaybackEntry& Note(PlaybackKind kind, const Component& source, std::string_view clip = {}) {
  return World::Get().Journal().Record(kind, source, clip);
}

}  // namespace

double ParticleSystem::Now() const { return EngineNow(); }

template <class F>
void ParticleSystem::ForFamily(bool withChildren, F&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  Owner().ForEachInChildren<ParticleSystem>(fn, true);
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& ps) {
    ParticleSystem* p = &ps;
    Note(PlaybackKind::ParticlePlay, ps);
    if (p->paused_) {
      // Resume: the time spent paused does not count.
      p->paused_ = false;
      // Played at 10, paused at 10.4 and resumed at 15, the start moves to 14.6, so 0.4 seconds
      // still count as elapsed. A resume does not raise PlayCount.
      p->playAt_ += p->Now() - p->pausedAt_;
      p->stopAt_ += p->Now() - p->pausedAt_;
      return;
    }
    p->played_ = true;
    p->stopped_ = false;
    p->playAt_ = p->Now();
    ++p->plays_;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForFamily(withChildren, [clear](ParticleSystem& ps) {
    ParticleSystem* p = &ps;
    if (!p->played_) return;
    Note(PlaybackKind::ParticleStop, ps);
    // A second Stop without clear keeps the first end time. Played at 10 for a duration of 1 and
    // stopped at 15, a non-looping system gets 11, not 15.
    if (!p->stopped_) {
      p->stopped_ = true;
      // A system that already ran out stopped back then.
      const double naturalEnd = p->loop ? p->Now() : std::min(p->Now(), p->playAt_ + p->duration);
      p->stopAt_ = naturalEnd;
    }
    // Backdates the stop by one particle lifetime, so the end that IsStopped works out falls on
    // now.
    if (clear) p->stopAt_ = p->Now() - p->startLifetime;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& ps) {
    ParticleSystem* p = &ps;
    if (p->paused_ || !p->played_) return;
    Note(PlaybackKind::ParticlePause, ps);
    p->paused_ = true;
    p->pausedAt_ = p->Now();
  });
}

// An emitting system is left alone; otherwise the play is forgotten and IsStopped turns true.
void ParticleSystem::Clear(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& p) {
    if (p.stopped_ || !p.IsPlaying()) p.played_ = false;
  });
}

bool ParticleSystem::IsPlaying() const {
  if (!played_ || stopped_ || paused_ || !IsActiveAndEnabled()) return false;
  return loop || Now() < playAt_ + duration;
}

// With a duration and lifetime of 1, a system played at 10 stops emitting at 11 but counts as
// stopped only from 12. An inactive one counts as stopped even when paused.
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
  PlaybackEntry& e = Note(PlaybackKind::AudioPlay, *this, clip.name);
  e.volume = volume;
  e.pitch = pitch;
}

void AudioSource::Stop() {
  if (IsActiveAndEnabled()) Note(PlaybackKind::AudioStop, *this, clip.name);
  playing_ = false;
}

// Leaves playing_ and playAt_ alone, so a one-shot does not make IsPlaying true.
void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!IsActiveAndEnabled()) return;
  PlaybackEntry& e = Note(PlaybackKind::AudioOneShot, *this, oneShot.name);
  e.volume = volume * volumeScale;
  e.pitch = pitch;
}

std::vector<PlayedSound> AudioSource::History() const {
  std::vector<PlayedSound> out;
  const PlaybackJournal& j = World::Get().Journal();
  for (size_t i = 0; i < j.Size(); ++i) {
    const PlaybackEntry& e = j[i];
    if (e.source != Ref() || (e.kind != PlaybackKind::AudioPlay && e.kind != PlaybackKind::AudioOneShot)) continue;
    out.push_back({std::string(e.Clip()), e.volume, e.kind == PlaybackKind::AudioOneShot, e.time});
  }
  return out;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !IsActiveAndEnabled()) return false;
  if (loop) return true;
  // The lower bound avoids dividing by zero. A 3 second clip at pitch 1.5 or -1.5 ends after 2
  // seconds.
  const double speed = std::fabs(pitch) < 1e-6 ? 1e-6 : std::fabs(pitch);
  return Now() < playAt_ + clip.length / speed;
}

double AnimationPlayer::Now() const { return EngineNow(); }

const AnimationPlayer::Clip* AnimationPlayer::Find(const std::string& name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// Backdates the start so that ClipTime begins at the offset, and rearms the end report.
void AnimationPlayer::Start(const std::string& name, double offset) {
  if (current_ != name) current_ = name;
  startAt_ = Now() - offset;
  endReported_ = false;
}

bool AnimationPlayer::Play(const std::string& name) { return Play(name, 0); }

// An unknown clip is recorded too, with offset 0, while the current clip goes on.
bool AnimationPlayer::Play(const std::string& name, double fromSeconds) {
  const Clip* c = Find(name);
  const double offset = c ? StartOffset(*c, fromSeconds) : 0;
  Note(PlaybackKind::AnimationPlay, *this, name).from = offset;
  if (!c) return false;
  Start(name, offset);
  fade_ = 0;
  return true;
}

// Asking for the clip that is already playing only changes the fade; the overload with fromSeconds
// restarts it.
bool AnimationPlayer::CrossFade(const std::string& name, double fadeSeconds) {
  PlaybackEntry& e = Note(PlaybackKind::AnimationCrossFade, *this, name);
  e.fade = fadeSeconds;
  if (!Find(name)) return false;
  // The clip already playing goes on where it is.
  if (current_ != name || !IsPlaying(name)) Start(name, 0);
  else e.from = ClipTime();
  fade_ = fadeSeconds;
  return true;
}

bool AnimationPlayer::CrossFade(const std::string& name, double fadeSeconds, double fromSeconds) {
  const Clip* c = Find(name);
  const double offset = c ? StartOffset(*c, fromSeconds) : 0;
  PlaybackEntry& e = Note(PlaybackKind::AnimationCrossFade, *this, name);
  e.fade = fadeSeconds;
  e.from = offset;
  if (!c) return false;
  Start(name, offset);
  fade_ = fadeSeconds;
  return true;
}

std::vector<std::string> AnimationPlayer::Requests() const {
  std::vector<std::string> out;
  const PlaybackJournal& j = World::Get().Journal();
  for (size_t i = 0; i < j.Size(); ++i) {
    const PlaybackEntry& e = j[i];
    if (e.source != Ref()) continue;
    if (e.kind == PlaybackKind::AnimationPlay) out.push_back("Play:" + std::string(e.Clip()));
    else if (e.kind == PlaybackKind::AnimationCrossFade) out.push_back("CrossFade:" + std::string(e.Clip()));
  }
  return out;
}

// For a length of 1, 2.5 becomes 0.5 when looping and 1, the very end, when not. A looping clip of
// zero length bypasses fmod, which would give NaN.
double AnimationPlayer::StartOffset(const Clip& c, double fromSeconds) {
  if (fromSeconds <= 0) return 0;
  if (c.loop && c.length > 0) return std::fmod(fromSeconds, c.length);
  return std::min(fromSeconds, c.length);
}

double AnimationPlayer::ClipTime() const { return current_.empty() ? 0 : Now() - startAt_; }

// Without a current clip OnFrame returns early, so a stopped clip does not report its end.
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
  // Set before the callback, so that a Play made inside it can clear the flag and have its own end
  // reported.
  endReported_ = true;
  if (onClipEnd) onClipEnd(current_);
}

}  // namespace t2::engine
