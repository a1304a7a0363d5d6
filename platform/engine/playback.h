#pragma once
// Things that play over time and only record what was asked of them: particle systems, audio
// sources and animation players. Their "is playing" answers follow engine time and the lengths
// they were given, so game code that waits for an effect or a clip to end behaves as on a device.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class ParticleSystem : public Component {
 public:
  double duration = 1;       // seconds of emission
  double startLifetime = 1;  // seconds each particle lives
  bool loop = false;
  bool playOnAwake = true;
  Color startColor = Color::White();

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Freezes the particles where they are; Play resumes.
  void Pause(bool withChildren = true);
  bool IsPaused() const { return paused_; }
  // Emitting: played, not stopped, and (looping or within its duration).
  bool IsPlaying() const;
  // Nothing emitting and every particle's lifetime over.
  bool IsStopped() const;
  bool IsAlive() const { return !IsStopped(); }
  int PlayCount() const { return plays_; }

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnEnabled() override;

 private:
  template <class F>
  void ForFamily(bool withChildren, F&& fn);
  double Now() const;
  bool played_ = false;
  bool stopped_ = false;
  bool paused_ = false;
  double pausedAt_ = 0;
  double playAt_ = 0;
  double stopAt_ = 0;
  int plays_ = 0;
};

struct PlayedSound {
  std::string clip;
  float volume = 1;
  bool oneShot = false;
  double at = 0;  // engine seconds
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  // A looping clip plays until stopped; others for their length divided by the pitch.
  bool IsPlaying() const;
  // This source's plays and one-shots in the world's playback journal, oldest first.
  std::vector<PlayedSound> History() const;

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { playing_ = false; }

 private:
  double Now() const;
  bool playing_ = false;
  double playAt_ = 0;
};

class AnimationPlayer : public Component {
 public:
  struct Clip {
    std::string name;
    double length = 1;
    bool loop = false;
  };
  std::vector<Clip> clips;
  // Called in the frame in which a non-looping clip passes its end.
  std::function<void(const std::string&)> onClipEnd;

  void AddClip(std::string name, double length, bool loop = false) { clips.push_back({std::move(name), length, loop}); }
  bool Play(const std::string& name);  // false for an unknown clip
  bool CrossFade(const std::string& name, double fadeSeconds);
  // Starts the clip `fromSeconds` into it (wrapped for a looping clip), cut or faded in.
  bool Play(const std::string& name, double fromSeconds);
  bool CrossFade(const std::string& name, double fadeSeconds, double fromSeconds);
  // Seconds into the current clip.
  double ClipTime() const;
  void Stop();
  // Any clip, or the named one.
  bool IsPlaying(const std::string& name = {}) const;
  const std::string& Current() const { return current_; }
  double LastFade() const { return fade_; }
  // This player's requests in the world's playback journal, in order: "Play:name" or
  // "CrossFade:name".
  std::vector<std::string> Requests() const;

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnFrame() override;

 private:
  const Clip* Find(const std::string& name) const;
  static double StartOffset(const Clip& c, double fromSeconds);
  void Start(const std::string& name, double offset);
  double Now() const;
  std::string current_;
  double startAt_ = 0;
  double fade_ = 0;
  bool endReported_ = false;
};

}  // namespace t2::engine
