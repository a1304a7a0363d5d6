/*
 * Offers static calls that take the game's own types, so callers never build event keys
 * themselves. The two enumerations describe a play session's mode and progress for ModeStatus, and
 * their Name overloads supply the texts sent with the numbers.
 */
#pragma once
// Reports the game's custom events to the analytics service, one event per call, nothing retried.
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "data/api_records.h"
#include "net/zorvo/stat_enums.h"

// The numbers are sent along with the names, so renumbering changes the meaning of reported
// events.
enum class GameModeId : int32_t { None = 0, Stage = 1, UnitStage = 2, Multiplay = 3 };
enum class PlayStatus : int32_t { None = 0, Start = 1, Cancel = 2, End = 3, Win = 4, Lose = 5 };

// Returns a view of a string literal, which stays valid for the whole run; an unlisted value gives
// an empty view.
std::string_view Name(GameModeId value);
std::string_view Name(PlayStatus value);

class Analytics {
 public:
  static void UpgradeUnit(zorvo::UID uid, int32_t level, int32_t promotionLv, int32_t goldBalance,
                          int32_t expBalance);
  // Nothing is sent for the source None.
  static void Reward(RewardSource source, const ItemElement& item);
  // Unlike Reward, this sends an event for the source None too.
  static void UnitReward(RewardSource source, zorvo::UID uid, int32_t count);
  static void Promotion(zorvo::UID uid, int32_t level, int32_t promotionLv, int32_t balance);
  // `cost` is what was paid for the draw, not what was won.
  static void Gacha(zorvo::UID uid, const ItemElement& cost);
  static void Achievement(const std::string& id, int32_t level);
  static void StartStage(int32_t stageId, bool retry, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);
  // `stageId` is the combined id; the split into major and minor happens inside.
  static void EndStage(int32_t stageId, const UserStat& stats, int32_t rating, zorvo::UID uid, int32_t playtime);
  // Sent under the event name "StartStage", told apart by its values.
  static void StartMultiplay(const std::string& server, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2);
  static void EndMultiplay(const std::string& server, zorvo::UID uid, const UserStat& stats, int32_t playtime);
  static void LevelUpUser(int32_t level, int32_t goldBalance, int32_t gemBalance, int32_t expBalance);
  static void UpgradeFactory(FactoryType type, int32_t level);
  static void ModeStatus(GameModeId mode, PlayStatus status, zorvo::UID uid);
};
