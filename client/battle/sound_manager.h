#pragma once
// The battle scene's sound player: one-shot sounds within earshot of the listener, the own
// vehicle's motor loop and the background loop, as the settings window's switches allow.
#include <memory>
#include <string>
#include <vector>

#include "client/battle/sound_id.h"
#include "client/battle/sound_object.h"
#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Camera;
}

class SoundManager : public SceneSingleton<SoundManager> {
 public:
  static constexpr float NEAR_DISTANCE = 10;
  static constexpr const char* SOUNDS_FOLDER = "Sounds/";

  SoundManager() = default;
  // A template copy keeps only the listener.
  SoundManager(const SoundManager& o) : SceneSingleton<SoundManager>(o), _camera(o._camera) {}

  void Play(SOUND_ID id, t2::engine::Vec3 position);
  // Only TANK_MOVE, the own vehicle's motor, does anything.
  void PlaySingleton(SOUND_ID id, t2::engine::Vec3 position);
  void StopSingleton(SOUND_ID id, t2::engine::Vec3 position);
  // The clip at "Sounds/" + name; an empty clip when the resources lack it.
  static t2::engine::AudioClip LoadAudioClip(const std::string& name);

  // Distances are measured from this object; without one, from the main camera, else the origin.
  void SetCamera(t2::engine::ObjectRef camera) { _camera = camera; }
  bool BgmEnabled() const { return BGM_ENABLED; }
  bool SfxEnabled() const { return SFX_ENABLED; }
  const EngineSoundObject* MotorLoop() const { return _myTankMoveObj.get(); }
  const SoundObject* BackgroundLoop() const { return _bgmObj.get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  using List = std::vector<std::unique_ptr<SoundObject>>;
  static List MakeList(const t2::engine::AudioClip& a, const t2::engine::AudioClip& b, float volume);
  static std::unique_ptr<SoundObject> Make(const t2::engine::AudioClip& clip, float volume, bool loop = false);
  bool IsNear(t2::engine::Vec3 position) const;
  static void PlayRandom(const List& list);
  static void PlayRandomUnlessPlaying(const List& list);
  static void PlayIf(const std::unique_ptr<SoundObject>& o);

  t2::engine::ObjectRef _camera;
  // The main camera of the fallback, kept between sounds (a search walks every component).
  mutable t2::engine::Handle<t2::engine::Camera> _mainCamera;

  t2::engine::AudioClip _explosionFar01, _explosionFar03, _explosionLarge02, _explosionLarge03;
  t2::engine::AudioClip _explosionSmall01, _explosionSmall02, _tankShoot01, _tankShoot03;
  t2::engine::AudioClip _mg, _smg, _rifle, _ricochet, _tankMove, _rocket, _bgm, _fighterMove, _stukaMove;

  std::unique_ptr<SoundObject> _mgObj, _smgObj, _rifleObj, _ricochetObj, _rocketObj, _bgmObj;
  std::unique_ptr<SoundObject> _fighterMoveObj, _stukaMoveObj;
  std::unique_ptr<EngineSoundObject> _myTankMoveObj;
  List _explosionFar, _explosionLarge, _explosionSmall, _tankShoot;

  bool BGM_ENABLED = true;
  bool SFX_ENABLED = true;
};
