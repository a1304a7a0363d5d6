/*
 * Sets up a repair tent by calling UnitController's Init directly, then adds its label, hides the
 * range circle for the other side and enters the tent in the tile map.
 */
#include "client/battle/repair_tent_controller.h"

#include "client/battle/asset_catalogue.h"
#include "client/battle/game_manager.h"
#include "client/battle/local_tile_map.h"
#include "platform/engine/object.h"

void RepairTentController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  UnitController::Init(unit, user);
  MakeLabel(unit);
  const GameManager* session = GameManager::Instance();
  // Without a session the player's side counts as 0.
  if (_side != (session ? session->MySide() : 0)) {
    if (t2::engine::Object* circle = Owner().Find(AssetCatalogue::REPAIR_CIRCLE)) circle->SetActive(false);
  }
  if (LocalTileMap* map = LocalTileMap::Instance()) map->CreateUnit(unit, RefAs<UnitController>());
}
