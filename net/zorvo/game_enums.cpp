/*
 * Gives the game enumerations their text form and reads it back, with one table per enum serving
 * both directions, so that a name produced by Name is accepted by the matching ParseEnum.
 */
#include "net/zorvo/game_enums.h"

#include "net/zorvo/enum_table.h"

namespace zorvo {
namespace {

// A member added to an enum needs an entry in its table too; without one Name returns an empty
// view and ParseEnum rejects both its name and its number.
constexpr std::array kModes{T2_ENUM_ENTRY(GAME_MODE, NONE), T2_ENUM_ENTRY(GAME_MODE, IO),
                            T2_ENUM_ENTRY(GAME_MODE, SIEGE), T2_ENUM_ENTRY(GAME_MODE, DEFENSE),
                            T2_ENUM_ENTRY(GAME_MODE, IO_MULTI)};
constexpr std::array kMissions{
    T2_ENUM_ENTRY(GAME_MISSION, NONE), T2_ENUM_ENTRY(GAME_MISSION, KILL_TANK),
    T2_ENUM_ENTRY(GAME_MISSION, KILL_BUNKER), T2_ENUM_ENTRY(GAME_MISSION, KILL_ENEMY),
    T2_ENUM_ENTRY(GAME_MISSION, DEFENSE_BUNKER)};
constexpr std::array kSides{T2_ENUM_ENTRY(SIDE, NONE), T2_ENUM_ENTRY(SIDE, DOWN),
                            T2_ENUM_ENTRY(SIDE, UP)};

}  // namespace

std::string_view Name(GAME_MODE value) { return enum_table::NameOf(kModes, value); }
std::string_view Name(GAME_MISSION value) { return enum_table::NameOf(kMissions, value); }
std::string_view Name(SIDE value) { return enum_table::NameOf(kSides, value); }

// "SIEGE" and "2" both give GAME_MODE::SIEGE; "siege", "9" and an empty text give nullopt.
template <>
std::optional<GAME_MODE> ParseEnum<GAME_MODE>(std::string_view text) {
  return enum_table::Parse(kModes, text);
}
template <>
std::optional<GAME_MISSION> ParseEnum<GAME_MISSION>(std::string_view text) {
  return enum_table::Parse(kMissions, text);
}
template <>
std::optional<SIDE> ParseEnum<SIDE>(std::string_view text) {
  return enum_table::Parse(kSides, text);
}

}  // namespace zorvo
