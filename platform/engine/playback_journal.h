#pragma once
// The world's record of everything that played: particle play, pause and stop, audio play,
// one-shot and stop, animation play and cross-fade, each with the step, engine time, the object's
// path and world position. Bounded (the oldest entries give way) and filled without allocating,
// so tests can assert on it and a drawing backend can replay it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class Component;

enum class PlaybackKind : uint8_t {
  ParticlePlay,
  ParticlePause,
  ParticleStop,
  AudioPlay,
  AudioOneShot,
  AudioStop,
  AnimationPlay,
  AnimationCrossFade,
};
std::string_view Name(PlaybackKind kind);

struct PlaybackEntry {
  static constexpr size_t PATH_SIZE = 128;
  static constexpr size_t CLIP_SIZE = 64;

  PlaybackKind kind = PlaybackKind::ParticlePlay;
  int64_t step = 0;   // the world's frame count
  double time = 0;    // engine seconds
  Vec3 position;      // of the object, in the world
  float volume = 1;   // audio: the source's volume times the one-shot's scale
  float pitch = 1;    // audio
  double fade = 0;    // cross-fade seconds
  double from = 0;    // animation: seconds into the clip
  Handle<Component> source;
  // Truncated to fit, always terminated.
  std::array<char, PATH_SIZE> path{};
  std::array<char, CLIP_SIZE> clip{};

  std::string_view Path() const { return path.data(); }
  std::string_view Clip() const { return clip.data(); }
};

class PlaybackJournal {
 public:
  static constexpr size_t CAPACITY = 4096;

  PlaybackJournal() : entries_(CAPACITY) {}

  // The entry to fill, stamped with the step, time, source, path and position; the oldest gives
  // way when full.
  PlaybackEntry& Record(PlaybackKind kind, const Component& source, std::string_view clip);

  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Oldest first.
  const PlaybackEntry& operator[](size_t i) const { return entries_[(head_ + i) % CAPACITY]; }
  // Entries that gave way to newer ones since the last Clear.
  uint64_t Dropped() const { return dropped_; }
  void Clear();

  // How many entries of that kind (and clip, when given) there are, and from which step on.
  size_t Count(PlaybackKind kind, std::string_view clip = {}, int64_t fromStep = 0) const;
  // The entries of that kind and clip, oldest first (for tests; allocates).
  std::vector<const PlaybackEntry*> Find(PlaybackKind kind, std::string_view clip = {}) const;

 private:
  std::vector<PlaybackEntry> entries_;
  size_t head_ = 0;
  size_t count_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace t2::engine
