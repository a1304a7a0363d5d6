/*
 * Keeps recent playbacks in a ring of fixed size: Record claims a slot and stamps it, while Count
 * and Find walk the live entries through operator[]. Slots are made once and reused, so names go
 * into fixed char arrays instead of strings. head_ marks the oldest entry and count_ the number of
 * live ones; slots outside that span hold defaults or leftovers and must not be read.
 */
#include "platform/engine/playback_journal.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

// Leaves room for the terminator: a 70-character text keeps its first 63 in a 64-byte array.
template <size_t N>
void CopyInto(std::array<char, N>& out, std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  if (n > 0) std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
}

// "Root/Child/Object", from the root down, cut to fit.
template <size_t N>
void WritePath(std::array<char, N>& out, const Object& object) {
  constexpr int MAX_DEPTH = 32;
  const Object* chain[MAX_DEPTH];
  int depth = 0;
  // Parents are reached from the object upwards, so the chain is gathered first and written
  // backwards. Past 32 levels the topmost ancestors are left out.
  for (const Object* o = &object; o && depth < MAX_DEPTH; o = o->Parent()) chain[depth++] = o;
  size_t at = 0;
  for (int i = depth - 1; i >= 0 && at < N - 1; --i) {
    if (i != depth - 1) out[at++] = '/';
    const std::string& name = chain[i]->Name();
    const size_t n = std::min(name.size(), N - 1 - at);
    if (n > 0) std::memcpy(out.data() + at, name.data(), n);
    at += n;
  }
  out[std::min(at, N - 1)] = '\0';
}

}  // namespace

std::string_view Name(PlaybackKind kind) {
  switch (kind) {
    case PlaybackKind::ParticlePlay: return "ParticlePlay";
    case PlaybackKind::ParticlePause: return "ParticlePause";
    case PlaybackKind::ParticleStop: return "ParticleStop";
    case PlaybackKind::AudioPlay: return "AudioPlay";
    case PlaybackKind::AudioOneShot: return "AudioOneShot";
    case PlaybackKind::AudioStop: return "AudioStop";
    case PlaybackKind::AnimationPlay: return "AnimationPlay";
    case PlaybackKind::AnimationCrossFade: return "AnimationCrossFade";
  }
  return "?";
}

PlaybackEntry& PlaybackJournal::Record(PlaybackKind kind, const Component& source, std::string_view clip) {
  size_t slot;
  // When full, the oldest slot is reused and head_ moves on, wrapping from 4095 to 0; count_ stays
  // at CAPACITY.
  if (count_ == CAPACITY) {
    slot = head_;
    head_ = (head_ + 1) % CAPACITY;
    ++dropped_;
  } else {
    slot = (head_ + count_) % CAPACITY;
    ++count_;
  }
  PlaybackEntry& e = entries_[slot];
  const FrameTime& t = World::Get().Time();
  e.kind = kind;
  e.step = t.frameCount;
  e.time = t.time;
  e.position = source.Owner().Position();
  // A reused slot still holds its last values, so these go back to defaults before the caller
  // fills them through the returned reference.
  e.volume = 1;
  e.pitch = 1;
  e.fade = 0;
  e.from = 0;
  e.source = source.Ref();
  WritePath(e.path, source.Owner());
  CopyInto(e.clip, clip);
  return e;
}

void PlaybackJournal::Clear() {
  head_ = 0;
  count_ = 0;
  dropped_ = 0;
}

size_t PlaybackJournal::Count(PlaybackKind kind, std::string_view clip, int64_t fromStep) const {
  size_t n = 0;
  for (size_t i = 0; i < count_; ++i) {
    const PlaybackEntry& e = (*this)[i];
    if (e.kind == kind && e.step >= fromStep && (clip.empty() || e.Clip() == clip)) ++n;
  }
  return n;
}

// The pointers lead into the ring itself, so a later Record that reuses a slot changes what they
// show.
std::vector<const PlaybackEntry*> PlaybackJournal::Find(PlaybackKind kind, std::string_view clip) const {
  std::vector<const PlaybackEntry*> out;
  for (size_t i = 0; i < count_; ++i) {
    const PlaybackEntry& e = (*this)[i];
    if (e.kind == kind && (clip.empty() || e.Clip() == clip)) out.push_back(&e);
  }
  return out;
}

}  // namespace t2::engine
