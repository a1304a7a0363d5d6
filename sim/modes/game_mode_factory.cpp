/*
 * Turns a mode number into a new rules object that the caller owns; an unlisted number, such as 1
 * or 9, gets IoGameMode.
 */
#include "sim/modes/game_mode_factory.h"

#include "sim/modes/defense_game_mode.h"
#include "sim/modes/io_game_mode.h"
#include "sim/modes/io_multi_game_mode.h"
#include "sim/modes/siege_game_mode.h"

std::unique_ptr<GameMode> GameModeFactory::Create(int gameMode) {
  switch (gameMode) {
    case 2: return std::make_unique<SiegeGameMode>();
    case 3: return std::make_unique<DefenseGameMode>();
    case 4: return std::make_unique<IoMultiGameMode>();
    default: return std::make_unique<IoGameMode>();
  }
}
