/*
 * Puts each battle sound on a scene object with its own audio source and ramps volume and pitch
 * over time. The sources are held through handles and looked up at each use, so a call after the
 * scene is gone does nothing. In the fading and motor variants Play and Stop only set a flag, and
 * the change is heard once Update runs.
 */
#include "client/battle/sound_object.h"

#include <algorithm>

#include "platform/engine/world.h"

using t2::engine::AudioClip;
using t2::engine::AudioSource;
using t2::engine::Object;
using t2::engine::World;

Object& SoundObject::SharedParent() {
  // The handle is static and outlives a scene, so a parent that has gone is replaced by a new one
  // here.
  if (Object* p = parentTransform.Get()) return *p;
  Object& made = World::Get().CreateObject("SoundObjects");
  parentTransform = made.Ref();
  return made;
}

SoundObject::SoundObject(const AudioClip& clip, float volume, bool loop) {
  Object& o = World::Get().CreateObject("SoundObject", &SharedParent());
  AudioSource& a = o.Add<AudioSource>();
  a.playOnAwake = false;
  a.clip = clip;
  a.volume = volume;
  a.loop = loop;
  _obj = o.Ref();
  _audio = a.RefAs<AudioSource>();
}

void SoundObject::Play() {
  AudioSource* a = _audio.Get();
  if (!a || !a->clip.IsValid()) return;
  a->Play();  // playing again starts from the beginning
}

void SoundObject::Stop() {
  if (AudioSource* a = _audio.Get()) a->Stop();
}

bool SoundObject::IsPlaying() const {
  const AudioSource* a = _audio.Get();
  return a && a->IsPlaying();
}

FadeSoundObject::FadeSoundObject(const AudioClip& clip, float volume, bool loop)
    : SoundObject(clip, volume, loop), _volStep(volume / 10), _volMax(volume) {
  // The base constructor has set the full volume, but a fade must start silent.
  if (AudioSource* a = _audio.Get()) a->volume = VOL_MIN;
}

void FadeSoundObject::Update() {
  AudioSource* a = _audio.Get();
  if (!a) return;
  if (_playing) {
    // The qualified call reaches the source; the overridden Play would only set the flag again.
    if (!a->IsPlaying()) SoundObject::Play();
    _volCur = std::min(_volMax, _volCur + _volStep);
  } else {
    if (_volCur <= VOL_MIN) return;
    _volCur = std::max(VOL_MIN, _volCur - _volStep);
    if (_volCur <= VOL_MIN) a->Stop();
  }
  a->volume = _volCur;
}

// _volCur takes volume * 0.5f and not VOL_MIN, because members are initialised in declaration
// order and VOL_MIN comes after it.
EngineSoundObject::EngineSoundObject(const AudioClip& clip, float volume, bool loop)
    : SoundObject(clip, volume, loop), _volCur(volume * 0.5f), VOL_MIN(volume * 0.5f), VOL_MAX(volume) {}

void EngineSoundObject::StartIdle() {
  _pitCur = PIT_MIN;
  _volCur = VOL_MIN;
  Apply();
  SoundObject::Play();
}

void EngineSoundObject::Update(float deltaTime) {
  // Pitch decides for both ramps, as they take the same second: 0.6 to 1.0 at 0.4 per second, and
  // for volume 0.8 from 0.4 to 0.8.
  if (_playing && _pitCur < PIT_MAX) {
    _pitCur = std::min(PIT_MAX, _pitCur + PIT_PER_SECOND * deltaTime);
    _volCur = std::min(VOL_MAX, _volCur + (VOL_MAX - VOL_MIN) * deltaTime);
  } else if (!_playing && _pitCur > PIT_MIN) {
    _pitCur = std::max(PIT_MIN, _pitCur - PIT_PER_SECOND * deltaTime);
    _volCur = std::max(VOL_MIN, _volCur - (VOL_MAX - VOL_MIN) * deltaTime);
  } else {
    return;
  }
  Apply();
}

void EngineSoundObject::Apply() {
  if (AudioSource* a = _audio.Get()) {
    a->pitch = _pitCur;
    a->volume = _volCur;
  }
}
