#pragma once
// A battle sound as a scene object "SoundObject" with its own audio source, all under one shared
// parent "SoundObjects"; the fading and the motor-loop variants ramp their source each frame.
#include "platform/engine/assets.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"

class SoundObject {
 public:
  SoundObject(const t2::engine::AudioClip& clip, float volume, bool loop);
  virtual ~SoundObject() = default;
  SoundObject(const SoundObject&) = delete;
  SoundObject& operator=(const SoundObject&) = delete;

  // Rewinds and plays; a missing clip plays nothing.
  virtual void Play();
  virtual void Stop();

  bool IsPlaying() const;
  // Null once the scene that held it is gone.
  t2::engine::AudioSource* Audio() const { return _audio.Get(); }

  static t2::engine::Object* Parent() { return parentTransform.Get(); }

 protected:
  t2::engine::ObjectRef _obj;
  t2::engine::Handle<t2::engine::AudioSource> _audio;

 private:
  static t2::engine::Object& SharedParent();
  static inline t2::engine::ObjectRef parentTransform;
};

// Fades in and out over ten updates.
class FadeSoundObject : public SoundObject {
 public:
  static constexpr float VOL_MIN = 0;

  FadeSoundObject(const t2::engine::AudioClip& clip, float volume, bool loop);
  void Play() override { _playing = true; }
  void Stop() override { _playing = false; }
  void Update();

 private:
  bool _playing = false;
  float _volCur = 0;
  float _volStep;
  float _volMax;
};

// The own vehicle's motor: idles at low pitch and half volume, ramps to full over a second while
// the vehicle moves and back when it stops.
class EngineSoundObject : public SoundObject {
 public:
  static constexpr float PIT_MIN = 0.6f;
  static constexpr float PIT_MAX = 1.0f;
  static constexpr float PIT_PER_SECOND = 0.4f;

  EngineSoundObject(const t2::engine::AudioClip& clip, float volume, bool loop);
  // Starts the loop at its idle pitch and volume.
  void StartIdle();
  void Play() override { _playing = true; }
  void Stop() override { _playing = false; }
  void Update(float deltaTime);

  bool Ramping() const { return _playing; }
  float Pitch() const { return _pitCur; }
  float Volume() const { return _volCur; }

 private:
  void Apply();
  bool _playing = false;
  float _pitCur = PIT_MIN;
  float _volCur;
  const float VOL_MIN;
  const float VOL_MAX;
};
