#pragma once
// Game-wide enumerations that travel in API records and protocol JSON: the game's mode, its
// mission and the two sides of a battle.

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/zorvo/stat_enums.h"

namespace zorvo {

enum class GAME_MODE : uint8_t { NONE = 0, IO = 1, SIEGE = 2, DEFENSE = 3, IO_MULTI = 4 };

enum class GAME_MISSION : uint8_t {
  NONE = 0,
  KILL_TANK = 1,
  KILL_BUNKER = 2,
  KILL_ENEMY = 3,
  DEFENSE_BUNKER = 4,
};

enum class SIDE : uint8_t { NONE = 0, DOWN = 1, UP = 2 };

std::string_view Name(GAME_MODE value);
std::string_view Name(GAME_MISSION value);
std::string_view Name(SIDE value);

template <>
std::optional<GAME_MODE> ParseEnum<GAME_MODE>(std::string_view text);
template <>
std::optional<GAME_MISSION> ParseEnum<GAME_MISSION>(std::string_view text);
template <>
std::optional<SIDE> ParseEnum<SIDE>(std::string_view text);

}  // namespace zorvo
