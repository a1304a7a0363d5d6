#pragma once
// The signed-in player's record exactly as the game API server sends it; lobby replies
// replace its parts.

#include <cstdint>
#include <string>

#include "backend/player_records.h"

class StaticData;

using StorageMap = Dictionary<ItemType, int32_t>;
using AchievementMap = Dictionary<AchievementType, AchievementElement>;

struct User {
  std::string Id;  // the player's user key
  int32_t Ott = 0;
  zorvo::UID CurrentUid = zorvo::UID::NONE;
  ::Account Account;
  DailyEvent Daily;
  StorageMap Storage;
  UnitMap Units;
  Dictionary<int32_t, int8_t> Stages;
  Dictionary<int32_t, DailyStage> DailyStages;
  AchievementMap Achievements;
  Dictionary<FID, FactoryElement> Factories;

  // The unit in use; a missing entry is a std::out_of_range (the server's record lacks it).
  const Unit& CurrentUnit() const { return Units.at(CurrentUid); }
  Unit& CurrentUnit() { return Units.at(CurrentUid); }
  // The energy cap of the account's level, from the user balance table.
  int32_t EnergyMax(const StaticData& tables) const;

  bool operator==(const User&) const = default;
};
T2_JSON_RECORD(User, Id, Ott, CurrentUid, Account, Daily, Storage, Units, Stages, DailyStages,
               Achievements, Factories)
