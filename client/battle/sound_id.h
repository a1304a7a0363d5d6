#pragma once
// The battle's sounds, as presenters and projectile views ask the sound player for them.
#include <cstdint>

enum class SOUND_ID : int32_t {
  TANK_MOVE = 0,
  TANK_DIE = 1,
  BUNKER_DIE = 2,
  TANK_HIT = 3,
  TANK_RICOCHET = 4,
  BUNKER_HIT = 5,
  CANNON_FIRE = 6,
  MG_FIRE = 7,
  SMG_FIRE = 8,
  RIFLE_FIRE = 9,
  ROCKET_FIRE = 10,
  HOWITZER_EXPLODE = 11,
  FIGHTER_MOVE = 12,
  STUKA_MOVE = 13,
};
