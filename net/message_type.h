// The one-byte message kind that opens every body, and the protocol's byte constant holders
// for weapon kinds and sides.
#pragma once

#include <cstdint>

#include "net/byte_stream.h"

namespace ioengine {

// The values travel as one byte, so renumbering an enumerator breaks peers that still use the old
// number. The fixed underlying type lets any byte be cast to it: a received 200 stays 200 and
// equals no enumerator.
enum class MESSAGE_TYPE : uint8_t {
  NONE = 0,
  CREATE_GAME = 1,
  GAME_INFO_LIST = 2,
  JOIN = 3,
  START = 4,
  GAME = 5,
  END = 6,
  UPDATE = 7,
  USER_EVENT = 8,
  RANKING_EVENT = 9,
  GAME_END_EVENT = 10,
  GAME_DESTROY_EVENT = 11,
  MISSION_EVENT = 12,
  USER_STAT_EVENT = 13,
  ERROR_EVENT = 14,
  PING = 15,
};

// Action packs its attack kind into 6 bits, so a new constant must stay at or below 63.
struct ATTACK_TYPE {
  static constexpr uint8_t NONE = 0;
  static constexpr uint8_t TURRET_AUTO = 1;
  static constexpr uint8_t TURRET_SEMI = 2;
  static constexpr uint8_t TURRET_SHOTGUN = 3;
  static constexpr uint8_t TURRET_CANNON = 4;
  static constexpr uint8_t TURRET_ROCKET = 5;
  static constexpr uint8_t TURRET_BALLISTIC = 6;
  static constexpr uint8_t HULL_AUTO = 7;
  static constexpr uint8_t HULL_SEMI = 8;
  static constexpr uint8_t HULL_SHOTGUN = 9;
  static constexpr uint8_t HULL_CANNON = 10;
  static constexpr uint8_t HULL_ROCKET = 11;
  static constexpr uint8_t HULL_BALLISTIC = 12;

  // The type has no state, so packing adds no bytes and unpacking leaves the reader where it was.
  void Pack(ByteWriter&) const {}
  void Unpack(ByteReader&) {}
};

// Unit packs its side into 4 bits, so a constant above 15 would not fit there.
struct SIDE {
  static constexpr uint8_t NONE = 0;
  static constexpr uint8_t DOWN = 1;
  static constexpr uint8_t UP = 2;

  void Pack(ByteWriter&) const {}
  void Unpack(ByteReader&) {}
};

}  // namespace ioengine
