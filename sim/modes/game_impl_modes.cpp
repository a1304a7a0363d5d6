// The game-mode factory of the unit rules forwards to the rules' own factory.
#include "sim/data/game_impl.h"
#include "sim/modes/game_mode.h"
#include "sim/modes/game_mode_factory.h"

std::unique_ptr<GameMode> GameImpl::CreateGameMode(int32_t gameMode) {
  return GameModeFactory::Create(gameMode);
}
