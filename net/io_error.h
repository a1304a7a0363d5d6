// The negative codes that error events carry.
#pragma once

#include <cstdint>

// Names the failures by fixed numbers in separate ranges: -1 to -11 for general errors, -100 to
// -104 for refused units and -500 for an internal error. No value is used twice, so a code
// identifies its failure by itself.
struct IoError {
  static constexpr int32_t CREATE_USER_ERROR = -1;
  static constexpr int32_t INVALID_VERSION_ERROR = -2;
  static constexpr int32_t INVALID_GAME_ID_ERROR = -3;
  static constexpr int32_t INVALID_USER_ID_ERROR = -4;
  static constexpr int32_t INVALID_UID_ERROR = -5;
  static constexpr int32_t INVALID_UNIT_LEVEL_ERROR = -6;
  static constexpr int32_t INVALID_UNIT_PLV_ERROR = -7;
  static constexpr int32_t INVALID_GAME_END_ERROR = -8;
  static constexpr int32_t DISCONNECTED = -9;
  static constexpr int32_t END_INVALID_MODE_ERROR = -10;
  static constexpr int32_t END_NOT_USER_ERROR = -11;

  // Refusal codes of a player unit's admission, carried inside CREATE_USER_ERROR's text.
  static constexpr int32_t CREATE_USER_ERROR_BY_LIFE = -100;
  static constexpr int32_t CREATE_USER_ERROR_BY_UNIT_COUNT = -101;
  static constexpr int32_t CREATE_USER_ERROR_BY_USER_ID = -102;
  static constexpr int32_t CREATE_USER_ERROR_BY_SIDE = -103;
  // The next unused refusal number is -105, as the next general one is -12.
  static constexpr int32_t CREATE_USER_ERROR_BY_NATION = -104;

  static constexpr int32_t INTERNAL_SERVER_ERROR = -500;
};
