#pragma once
// One delayed hit of a weapon or skill, kept in the game's queue until its due time.
#include <cstdint>

class Damage {
 public:
  int _id = 0;
  uint8_t _attackType = 0;
  uint8_t _side = 0;
  int _damage = 0;
  int _penetrate = 0;
  int _radius = 0;
  int _elapsed = 0;
  int _targetId = 0;
  int _targetX = 0;
  int _targetY = 0;
  bool _critical = false;
  int64_t _timestamp = 0;

  // Orders by due time: negative when lhs is due first. Both due times lie within one
  // game, far less than 2^31 ms apart.
  static int Compare(const Damage& lhs, const Damage& rhs) {
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(lhs._timestamp) -
                                                  static_cast<uint64_t>(rhs._timestamp)));
  }
};
