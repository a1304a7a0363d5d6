#include "client/battle/game_end_manager.h"

bool GameEndManager::GetMissionSuccess(zorvo::SIDE mySide, const zorvo::GameEndData& data) {
  const int32_t count = mySide == zorvo::SIDE::DOWN ? data.downCount : data.upCount;
  switch (data.mission) {
    case zorvo::GAME_MISSION::KILL_TANK:
    case zorvo::GAME_MISSION::KILL_BUNKER:
    case zorvo::GAME_MISSION::KILL_ENEMY:
      if (data.totalCount > 0) return count >= data.totalCount;
      return false;
    case zorvo::GAME_MISSION::DEFENSE_BUNKER:
      return count > 0;
    default:
      return false;
  }
}
