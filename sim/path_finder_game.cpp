// Binds the path queue to its game instance's units.
#include "sim/game_logic.h"
#include "sim/path_finder.h"
#include "sim/units/base_unit.h"

void PathFinder::Init(GameLogic& gameLogic, t2::Physics& physics, t2::TileMap& tileMap,
                      t2::AStar& astar) {
  GameLogic* game = &gameLogic;
  Init([game](int32_t unitId) -> const t2::Unit* { return game->GetUnitById(unitId); }, physics,
       tileMap, astar);
}
