#pragma once
// The result rules that the battle client and the game API server both apply to a recorded game
// end: mission success for a side, the player's own row, and a stage's star rating.
#include <cstdint>
#include <string>

#include "data/api_records.h"
#include "net/zorvo/game_enums.h"

class GameEndRules {
 public:
  // Kill missions with a target succeed when the side's count reaches it; a bunker defence
  // succeeds while any bunker stands; everything else fails.
  static bool MissionSuccess(zorvo::SIDE mySide, zorvo::GAME_MISSION mission, int32_t downCount, int32_t upCount,
                             int32_t totalCount);
  static bool MissionSuccess(zorvo::SIDE mySide, const GameEnd& gameEnd);
  // The result row of the player with this user key, or null.
  static const UserStat* PlayerRow(const std::string& userId, const GameEnd& gameEnd);
  // 0 to 5 stars: 5 less the player's deaths when the player's side succeeded, otherwise 0.
  static int32_t StageRating(const std::string& userId, const GameEnd& gameEnd);
};
