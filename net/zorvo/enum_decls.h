// The game enumerations that protocol records carry, declared by width only: the members and
// their names live with the game tables, which build on the network engine.
#pragma once

#include <cstdint>

namespace zorvo {

enum class UID : uint16_t;
enum class NATION : uint8_t;
enum class SIDE : uint8_t;
enum class GAME_MODE : uint8_t;
enum class GAME_MISSION : uint8_t;

}  // namespace zorvo
