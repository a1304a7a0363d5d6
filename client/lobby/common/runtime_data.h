#pragma once
// What the client keeps across scene loads for the life of the process: the window to reopen,
// the stage in play, the reward still to claim, the advert count and the last battle's result.
#include <cstdint>
#include <string>

#include "data/date_time.h"
#include "backend/player_records.h"
#include "net/zorvo/user_stat.h"

class RuntimeData {
 public:
  static std::string LastWindow;        // popup the lobby reopens when it next starts
  static StageElement Current;          // the stage being played
  static std::string GameEndRewardId;   // match id of a finished game's unclaimed reward
  static int32_t AdsCount;              // battles counted for the advert cadence
  static DateTime ModeStart;            // start of the current play mode (UTC)
  static zorvo::UserStat UserStat;      // the player's own result of the last battle
  static bool FirstGoogleLoginFlag;     // the platform sign-in was tried in this process

  // A fresh process's values; a platform reset calls it too.
  static void Reset();
};
