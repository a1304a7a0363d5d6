/*
 * Defined here because destroying a unique_ptr needs the complete ObstacleUnit type.
 */
#include "sim/modes/game_mode.h"

#include "sim/units/obstacle_unit.h"

std::unique_ptr<ObstacleUnit> GameMode::AcquireObstacle(GameLogic& /*gameLogic*/, uint16_t /*uid*/) { return nullptr; }
