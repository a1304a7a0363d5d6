#pragma once
// The rules that turn a game's result into mission success for one side, its title and result
// line, a stage's star rating and a multiplayer token reward.
#include <cstdint>
#include <string>

#include "data/api_records.h"
#include "net/zorvo/game_end_data.h"
#include "net/zorvo/game_enums.h"

class GameEndManager {
 public:
  static constexpr int32_t SOLDIER_SCORE = 1;
  static constexpr int32_t TANK_SCORE = 30;
  static constexpr int32_t BUNKER_SCORE = 50;
  static constexpr int32_t MAX_SCORE = 600;

  // Kill missions with a target succeed when the side's count reaches it; a bunker defence
  // succeeds while any bunker stands; everything else fails.
  static bool GetMissionSuccess(zorvo::SIDE mySide, const zorvo::GameEndData& gameEndData);
  static bool GetMissionSuccess(zorvo::SIDE mySide, const GameEnd& gameEnd);
  static std::string GetTitle(zorvo::SIDE mySide, const zorvo::GameEndData& gameEndData);
  static std::string GetResultString(zorvo::SIDE mySide, const zorvo::GameEndData& gameEndData);
  // 0 to 5 stars: 5 less the deaths on a success.
  static int32_t GetStageRatings(const std::string& userId, const GameEnd& gameEnd);
  static int32_t GetIoMultiToken(const std::string& userId, const GameEnd& gameEnd, int32_t minToken,
                                 int32_t maxToken);
};
