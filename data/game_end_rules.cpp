/*
 * Judges a recorded game from its mission, side counts and player rows. StageRating finds the
 * player's row, takes the side from it and asks MissionSuccess before it counts deaths.
 */
#include "data/game_end_rules.h"

#include <algorithm>

using zorvo::GAME_MISSION;
using zorvo::SIDE;

bool GameEndRules::MissionSuccess(SIDE mySide, GAME_MISSION mission, int32_t down, int32_t up, int32_t total) {
  // Any side other than DOWN, NONE included, is judged by the up count.
  const int32_t count = mySide == SIDE::DOWN ? down : up;
  const bool killMission =
      mission == GAME_MISSION::KILL_TANK || mission == GAME_MISSION::KILL_BUNKER || mission == GAME_MISSION::KILL_ENEMY;
  if (killMission && total > 0) return count >= total;
  // A kill mission with a total of 0 also ends here and fails.
  return mission == GAME_MISSION::DEFENSE_BUNKER && count > 0;
}

bool GameEndRules::MissionSuccess(SIDE mySide, const GameEnd& g) {
  return MissionSuccess(mySide, g.Mission, g.DownCount, g.UpCount, g.TotalCount);
}

const UserStat* GameEndRules::PlayerRow(const std::string& userId, const GameEnd& gameEnd) {
  for (const UserStat& row : gameEnd.UserStats)
    if (row.UserId == userId) return &row;
  return nullptr;
}

int32_t GameEndRules::StageRating(const std::string& userId, const GameEnd& gameEnd) {
  const UserStat* row = PlayerRow(userId, gameEnd);
  if (!row || !MissionSuccess(row->Side, gameEnd)) return 0;
  // Two deaths give 3; five or more give 0, the same as a failed mission.
  return std::clamp(5 - row->Death, 0, 5);
}
