#pragma once
// The parameters of the next battle, filled by the lobby before the battle scene loads: mode,
// game id, the player's unit and skills (kept in the settings store), and where the game
// server is (IoServerInfo).
#include <cstdint>
#include <string>

#include "net/zorvo/game_enums.h"
#include "backend/http_request.h"
#include "backend/player_records.h"
#include "net/zorvo/stat_enums.h"

class MatchInfo {
 public:
  static constexpr const char* GAME_ID_LOCAL = "local8c8-b0a7-4075-8bdf-880dabd522bb";
  static constexpr const char* MY_UID_KEY = "mu";
  static constexpr const char* LAST_USED_UNIT_KEY = "luu";

  static inline zorvo::GAME_MODE gameMode = zorvo::GAME_MODE::NONE;
  static inline std::string gameId;
  static inline int32_t mapIdLocal = 1;
  // The game API server that the in-process server checks players with.
  static inline std::string ApiServer = T2_API_SERVER;

  static zorvo::UID myUid();
  static void myUid(zorvo::UID uid);
  static zorvo::UID lastUsedUnit();
  static void lastUsedUnit(zorvo::UID uid);
  // Keyed by the enumeration name of the myUid stored at the moment of the call.
  static zorvo::SID skillId1();
  static void skillId1(zorvo::SID sid);
  static zorvo::SID skillId2();
  static void skillId2(zorvo::SID sid);
  // The signed-in player's record of myUid, or null when the record lacks it.
  static const ::Unit* MyUnit();
  // Its Lv and Plv; 0 when the record lacks the unit.
  static uint8_t myLv();
  static int32_t myPlv();

  static void InitLocal(zorvo::GAME_MODE mode, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);
  // False, with nothing changed, when the stage generator has no configuration for the unit.
  static bool InitLocalStage(int32_t stage, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);
  static void InitMulti(zorvo::GAME_MODE mode, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);

  // Back to a fresh process: these fields, IoServerInfo and the single-player switch.
  static void Reset();

 private:
  static void StoreChoices(zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);
  static void UseLocalServer();
};

class IoServerInfo {
 public:
  // Empty: the in-process server.
  static inline std::string host;
  static inline int32_t port = -1;
};
