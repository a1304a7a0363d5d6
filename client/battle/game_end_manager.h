#pragma once
// The rules that turn a game's result into mission success for one side.
#include "net/zorvo/game_enums.h"
#include "net/zorvo/game_end_data.h"

class GameEndManager {
 public:
  // Kill missions with a target succeed when the side's count reaches it; a bunker defence
  // succeeds while any bunker stands; everything else fails.
  static bool GetMissionSuccess(zorvo::SIDE mySide, const zorvo::GameEndData& gameEndData);
};
