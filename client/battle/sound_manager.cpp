/*
 * Loads the battle's clips, wraps them in sound objects and chooses which one answers an id and a
 * position. OnCreated prepares everything, so later calls only select and play. Play handles the
 * one-shot sounds, where distance to the listener decides between the near sound, a far substitute
 * and silence. The looping tank motor has its own start and stop calls and is advanced every
 * frame.
 */
#include "client/battle/sound_manager.h"

#include "backend/persistent_data.h"
#include "client/battle/screen_place.h"
#include "core/util.h"
#include "platform/engine/camera.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

using t2::engine::AudioClip;
using t2::engine::Vec3;

AudioClip SoundManager::LoadAudioClip(const std::string& name) {
  return t2::engine::Resources::LoadClip(SOUNDS_FOLDER + name);
}

std::unique_ptr<SoundObject> SoundManager::Make(const AudioClip& clip, float volume, bool loop) {
  return std::make_unique<SoundObject>(clip, volume, loop);
}

SoundManager::List SoundManager::MakeList(const AudioClip& a, const AudioClip& b, float volume) {
  List list;
  // Added one by one because the list owns its objects through unique pointers, which an
  // initializer list could not hand over.
  list.push_back(Make(a, volume));
  list.push_back(Make(b, volume));
  return list;
}

void SoundManager::OnCreated() {
  Instance();
  _explosionFar01 = LoadAudioClip("explosion_far_distant_01");
  _explosionFar03 = LoadAudioClip("explosion_far_distant_03");
  _explosionLarge02 = LoadAudioClip("explosion_large_02");
  _explosionLarge03 = LoadAudioClip("explosion_large_03");
  _explosionSmall01 = LoadAudioClip("explosion_small_01");
  _explosionSmall02 = LoadAudioClip("explosion_small_02");
  _tankShoot01 = LoadAudioClip("gun_tank_cannon_turret_shot_01");
  _tankShoot03 = LoadAudioClip("gun_tank_cannon_turret_shot_03");
  _mg = LoadAudioClip("gun_semi_auto_rifle_shot_00_automatic_preview_01");
  _smg = LoadAudioClip("gun_submachine_auto_shot_00_automatic_preview_01");
  _rifle = LoadAudioClip("gun_rifle_shot_01");
  _ricochet = LoadAudioClip("metal");
  _tankMove = LoadAudioClip("TankMove");
  _rocket = LoadAudioClip("TankShoot01");
  _bgm = LoadAudioClip("WarAmbience02");
  _fighterMove = LoadAudioClip("FighterMove");
  _stukaMove = LoadAudioClip("Stuka");

  // Everything from here on is built from the clips above, so a new sound must have its clip
  // loaded before this point.
  _explosionFar = MakeList(_explosionFar01, _explosionFar03, 1);
  _explosionLarge = MakeList(_explosionLarge02, _explosionLarge03, 1);
  _explosionSmall = MakeList(_explosionSmall01, _explosionSmall02, 1);
  _tankShoot = MakeList(_tankShoot01, _tankShoot03, 0.3f);
  _mgObj = Make(_mg, 0.2f);
  _smgObj = Make(_smg, 0.2f);
  _rifleObj = Make(_rifle, 0.2f);
  _ricochetObj = Make(_ricochet, 1);
  _myTankMoveObj = std::make_unique<EngineSoundObject>(_tankMove, 0.2f, true);
  _rocketObj = Make(_rocket, 0.8f);
  _bgmObj = Make(_bgm, 0.3f, true);
  _fighterMoveObj = Make(_fighterMove, 0.6f);
  _stukaMoveObj = Make(_stukaMove, 0.6f);

  // The switches the settings window stores; read once, nothing changes them during a battle.
  BGM_ENABLED = PersistentData::BGM();
  SFX_ENABLED = PersistentData::FxEffect();
  // With effects off the motor is an effect too and stays silent.
  if (SFX_ENABLED) _myTankMoveObj->StartIdle();
  if (BGM_ENABLED) _bgmObj->Play();
}

void SoundManager::OnFrame() {
  if (_myTankMoveObj) _myTankMoveObj->Update(static_cast<float>(t2::engine::World::Get().Time().deltaTime));
}

// The listener is the camera held in _camera if it still exists, else the main camera, else the
// world origin. Squares are compared to spare the root, and a point exactly at NEAR_DISTANCE
// counts as near.
bool SoundManager::IsNear(Vec3 position) const {
  Vec3 listener{0, 0, 0};
  if (const t2::engine::Object* c = _camera.Get()) {
    listener = c->Position();
  } else if (const t2::engine::Camera* main = ScreenPlace::MainCamera(_mainCamera)) {
    listener = main->Owner().Position();
  }
  const Vec3 d{position.x - listener.x, position.y - listener.y, position.z - listener.z};
  return d.x * d.x + d.y * d.y + d.z * d.z <= NEAR_DISTANCE * NEAR_DISTANCE;
}

void SoundManager::PlayRandom(const List& list) { Util::RandomElement(list)->Play(); }

// Only the chosen sound is checked: while one of the two far explosions plays, a pick of the other
// still starts. At most both overlap, however many distant blasts arrive.
void SoundManager::PlayRandomUnlessPlaying(const List& list) {
  const std::unique_ptr<SoundObject>& o = Util::RandomElement(list);
  if (!o->IsPlaying()) o->Play();
}

void SoundManager::PlayIf(const std::unique_ptr<SoundObject>& o) {
  if (o) o->Play();
}

void SoundManager::Play(SOUND_ID id, Vec3 position) {
  // The motor object stands for the whole set: it is null until OnCreated has run, and before that
  // the lists are empty and there is nothing to pick from.
  if (!SFX_ENABLED || !_myTankMoveObj) return;
  const bool near = IsNear(position);
  switch (id) {
    case SOUND_ID::TANK_DIE:
    case SOUND_ID::BUNKER_DIE:
    case SOUND_ID::HOWITZER_EXPLODE:
      // Loud events carry: beyond the near range they are replaced by a distant explosion, which
      // cannon fire shares with real blasts.
      near ? PlayRandom(_explosionLarge) : PlayRandomUnlessPlaying(_explosionFar);
      return;
    case SOUND_ID::CANNON_FIRE:
      near ? PlayRandom(_tankShoot) : PlayRandomUnlessPlaying(_explosionFar);
      return;
    default:
      break;
  }
  // The remaining sounds have no far version and are dropped at a distance.
  if (!near) return;
  switch (id) {
    case SOUND_ID::TANK_HIT:
    case SOUND_ID::BUNKER_HIT: PlayRandom(_explosionSmall); return;
    case SOUND_ID::TANK_RICOCHET: PlayIf(_ricochetObj); return;
    case SOUND_ID::MG_FIRE: PlayIf(_mgObj); return;
    case SOUND_ID::SMG_FIRE: PlayIf(_smgObj); return;
    case SOUND_ID::RIFLE_FIRE: PlayIf(_rifleObj); return;
    case SOUND_ID::ROCKET_FIRE: PlayIf(_rocketObj); return;
    case SOUND_ID::FIGHTER_MOVE: PlayIf(_fighterMoveObj); return;
    case SOUND_ID::STUKA_MOVE: PlayIf(_stukaMoveObj); return;
    // TANK_MOVE ends here in silence, as the motor is started through PlaySingleton.
    default: return;
  }
}

void SoundManager::PlaySingleton(SOUND_ID id, Vec3 position) {
  if (id != SOUND_ID::TANK_MOVE || !SFX_ENABLED || !_myTankMoveObj) return;
  // A position out of range starts nothing, but it does not stop a motor already running either;
  // that takes StopSingleton.
  if (IsNear(position)) _myTankMoveObj->Play();
}

// The position is ignored, so the motor can be stopped from however far away.
void SoundManager::StopSingleton(SOUND_ID id, Vec3) {
  if (id != SOUND_ID::TANK_MOVE || !SFX_ENABLED || !_myTankMoveObj) return;
  _myTankMoveObj->Stop();
}
