#pragma once
// Row records of the static game tables that the data bundle carries: promotions, shop
// products, stages, achievements, level balance, random rewards, factories and gacha groups.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "data/date_time.h"
#include "net/zorvo/stat_enums.h"

struct PromotionElement {
  int32_t Lv = 0;     // promotion level reached
  int32_t Point = 0;  // promotion points needed
  ItemElement Cost;
};

struct ProductElement {
  std::string Id;
  ::Category Category = ::Category::None;
  std::string Icon;
  ItemElement Price;
  ItemElement Reward;
};

// One stage: its entry cost and the seven rewards (two growing ones, then one per star rating).
struct StageBalanceElement {
  int32_t Id = 0;
  ItemElement Cost;
  std::vector<RewardElement> Rewards;
};

struct AchievementRewardList {
  AchievementType Id = AchievementType::None;
  std::vector<AchievementRewardElement> Rewards;  // one per achievement level
};

struct UnitBalanceElement {
  int32_t RequiredExp = 0;
  ItemElement Cost;           // upgrade cost
  int32_t RewardUserExp = 0;  // experience granted to the account
};

// One unit level.
struct BalanceElement {
  int32_t Lv = 0;
  UnitBalanceElement Unit;
  int32_t RewardUserExp = 0;
};

// One account level.
struct UserBalanceElement {
  int32_t Lv = 0;
  int32_t RequiredExp = 0;
  int32_t EnergyMax = 0;
  std::vector<ItemElement> Rewards;
};

// The chance and the count range of one random reward.
struct RandomElement {
  ItemType Type = ItemType::None;
  float Rate = 0;
  float MultipleRate = 0;
  int32_t Multiple = 0;
  int32_t Min = 0;
  int32_t Max = 0;
};

struct RandomBoxElement {
  int32_t Lv = 0;
  std::map<ItemType, RandomElement> RandomItems;
};

struct TimeItem {
  ItemElement Item;
  std::chrono::minutes Duration{0};
};

// One headquarters level: the factory it grants and the conditions of the upgrade.
struct HeadquarterBalanceElement {
  int32_t Lv = 0;
  FID Reward = FID::None;
  TimeItem Cost;
  int32_t UnitCount = 0;
  int32_t RequiredLv = 0;
  int32_t RequiredLvCount = 0;
  int32_t StageId = 0;
};

// One factory level: what one job makes, its cost and length, and the level-up.
struct FactoryBalanceElement {
  int32_t Lv = 0;
  ItemElement Product;
  TimeItem Cost;
  TimeItem Upgrade;
};

struct UnitGachaElement {
  zorvo::UID Uid = zorvo::UID::NONE;
  float UnitRate = 0;   // percent
  float PointRate = 0;  // percent
};

struct UnitGachaGroup {
  zorvo::UID Uid = zorvo::UID::NONE;
  DateTime EndDate;
  std::vector<UnitGachaElement> Items;
};

struct StageUnitElement {
  int32_t Id = 0;  // the stage that is played
  zorvo::UID Uid = zorvo::UID::NONE;
  int32_t Count = 0;
  int32_t FirstReward = 0;
  int32_t Try = 0;
  float Rate = 0;
  ItemElement Cost;
};
