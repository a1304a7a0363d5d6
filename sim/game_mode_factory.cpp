/*
 * Turns a mode number into a new rules object owned by the caller. Numbers without a case get
 * IoGameMode, so the result is never null.
 */
#include "sim/game_mode_factory.h"

#include "sim/defense_game_mode.h"
#include "sim/io_game_mode.h"
#include "sim/io_multi_game_mode.h"
#include "sim/siege_game_mode.h"

std::unique_ptr<GameMode> GameModeFactory::Create(int gameMode) {
  switch (gameMode) {
    case 2: return std::make_unique<SiegeGameMode>();
    case 3: return std::make_unique<DefenseGameMode>();
    case 4: return std::make_unique<IoMultiGameMode>();
    default: return std::make_unique<IoGameMode>();
  }
}
