/*
 * Shows or hides unit presenters in a throttled pass over the local tile map's units. A pass that
 * finds no map, no session or no own unit changes nothing, so the last visibility stays until a
 * later one.
 */
#include "client/battle/sight_manager.h"

#include "client/battle/game_manager.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/unit_controller.h"
#include "sim/data/game_impl.h"
#include "platform/engine/world.h"

void SightManager::OnLateFrame() {
  const double now = t2::engine::World::Get().Time().time;
  if (now - _lastUpdated < UPDATE_INTERVAL) return;
  _lastUpdated = now;
  UpdateSight();
}

void SightManager::UpdateSight() {
  const LocalTileMap* map = LocalTileMap::Instance();
  const GameManager* session = GameManager::Instance();
  if (!map || !session) return;
  const auto& units = map->GetUnitList();
  if (session->MySide() == 0 || _showAll) {
    for (LocalUnit* u : units)
      if (UnitController* c = u->_unitCtrl.Get()) c->Show(true);
    return;
  }
  const LocalUnit* me = nullptr;
  for (LocalUnit* u : units)
    if (u->Id() == session->MyId()) me = u;
  if (!me) return;
  for (LocalUnit* u : units) {
    UnitController* c = u->_unitCtrl.Get();
    if (!c) continue;
    if (u->_side == session->MySide()) {
      c->Show(true);
      continue;
    }
    // Compared as squares, in 64 bits to leave room for large distances. Offsets 180 and 240 give
    // 32400 + 57600 = 90000, exactly the limit, so that concealed enemy still shows.
    const int64_t dx = u->_pos._x - me->_pos._x;
    const int64_t dy = u->_pos._y - me->_pos._y;
    const bool concealed = (c->State() & GameImpl::STATE_BIT_CONCEAL) != 0;
    c->Show(!(concealed && dx * dx + dy * dy > CONCEALED_RANGE_POW2));
  }
}
