/*
 * Turns a finished game's counts into the texts and rewards shown to one player. Success and star
 * rating are passed on to GameEndRules, so this code holds only the wording and the token formula.
 * Nothing is stored between calls.
 */
#include "client/battle/game_end_manager.h"

#include <algorithm>

#include "core/math.h"
#include "data/game_end_rules.h"

using zorvo::GAME_MISSION;
using zorvo::SIDE;

namespace {

const UserStat* Row(const std::string& userId, const GameEnd& gameEnd) { return GameEndRules::PlayerRow(userId, gameEnd); }

std::string Fill(const char* before, int32_t count, int32_t total, const char* after) {
  return before + std::to_string(count) + "/" + std::to_string(total) + after;
}

}  // namespace

bool GameEndManager::GetMissionSuccess(SIDE mySide, const zorvo::GameEndData& d) {
  return GameEndRules::MissionSuccess(mySide, d.mission, d.downCount, d.upCount, d.totalCount);
}

bool GameEndManager::GetMissionSuccess(SIDE mySide, const GameEnd& g) {
  return GameEndRules::MissionSuccess(mySide, g);
}

std::string GameEndManager::GetTitle(SIDE mySide, const zorvo::GameEndData& d) {
  return GetMissionSuccess(mySide, d) ? "Mission Success" : "Mission Failed";
}

std::string GameEndManager::GetResultString(SIDE mySide, const zorvo::GameEndData& d) {
  // Any side other than DOWN reads the up count.
  const int32_t count = mySide == SIDE::DOWN ? d.downCount : d.upCount;
  const bool any = d.totalCount > 0;
  switch (d.mission) {
    // A kill mission without a target gives an empty line, whereas the bunker defence prints its
    // counts even when the total is 0.
    case GAME_MISSION::KILL_TANK: return any ? Fill("Killed ", count, d.totalCount, " Enemy Tanks") : "";
    case GAME_MISSION::KILL_BUNKER: return any ? Fill("Killed ", count, d.totalCount, " Enemy Bunkers") : "";
    case GAME_MISSION::KILL_ENEMY: return any ? Fill("Killed ", count, d.totalCount, " Enemies") : "";
    case GAME_MISSION::DEFENSE_BUNKER: return Fill("Defended ", count, d.totalCount, " Bunkers");
    default: return "";
  }
}

int32_t GameEndManager::GetStageRatings(const std::string& userId, const GameEnd& gameEnd) {
  return GameEndRules::StageRating(userId, gameEnd);
}

int32_t GameEndManager::GetIoMultiToken(const std::string& userId, const GameEnd& gameEnd, int32_t minToken,
                                        int32_t maxToken) {
  const UserStat* row = Row(userId, gameEnd);
  // A user without a row in the result earns 0, not minToken.
  if (!row) return 0;
  // Ten soldiers, two tanks and one bunker score 10 + 60 + 50 = 120, a fifth of the MAX_SCORE
  // range handed to the interpolation.
  const int32_t score = row->KillSoldier * SOLDIER_SCORE + row->KillTank * TANK_SCORE + row->KillBunker * BUNKER_SCORE;
  // Only IO_MULTI refuses a reward for a zero score; other modes go on to the interpolation with
  // score 0.
  if (gameEnd.Mode == zorvo::GAME_MODE::IO_MULTI && score == 0) return 0;
  return t2::Math::Lerp2(minToken, maxToken, 0, MAX_SCORE, score);
}
