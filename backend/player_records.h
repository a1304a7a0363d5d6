#pragma once
// The small records of the player model that replies, the player record and the static
// tables share: items, stage ratings, rewards, the account and timed events (units: data/unit_record.h).

#include <cstdint>
#include <string>
#include <vector>

#include "backend/api_enums.h"
#include "backend/lobby_enums.h"
#include "data/date_time.h"
#include "data/json_record.h"
#include "data/unit_record.h"
#include "net/zorvo/stat_enums.h"

// An amount of one currency or consumable; costs, prices and rewards are all items.
struct ItemElement {
  ItemType Type = ItemType::None;
  int32_t Count = 0;
  bool operator==(const ItemElement&) const = default;
};
T2_JSON_RECORD(ItemElement, Type, Count)

// A stage id with its rating: -1 locked, 0 open, 1 and more stars earned.
struct StageElement {
  int32_t Id = 0;
  int8_t Rating = 0;
  bool operator==(const StageElement&) const = default;
};
T2_JSON_RECORD(StageElement, Id, Rating)

// One granted reward; the amount granted is Item.Count x Multiple.
struct RewardElement {
  bool IsFirst = false;
  ItemElement Item;
  int32_t Rating = -1;
  int32_t Multiple = 1;
  bool operator==(const RewardElement&) const = default;
};
T2_JSON_RECORD(RewardElement, IsFirst, Item, Rating, Multiple)

struct AchievementRewardElement {
  int32_t Target = 0;
  ItemElement Reward;
  bool operator==(const AchievementRewardElement&) const = default;
};
T2_JSON_RECORD(AchievementRewardElement, Target, Reward)

// One gacha outcome: the unit, or its promotion points, or mileage paid out instead.
struct GachaRewardItem {
  zorvo::UID Uid = zorvo::UID::NONE;
  bool IsPoint = false;
  int32_t Mileage = 0;
  int32_t Count = 0;
  bool operator==(const GachaRewardItem&) const = default;
};
T2_JSON_RECORD(GachaRewardItem, Uid, IsPoint, Mileage, Count)

struct Account {
  int32_t Lv = 0;
  int32_t Exp = 0;
  int32_t UtcOffset = 0;  // whole hours, as sent at sign-up
  bool Paid = false;
  std::string Name;
  int32_t Count = 0;  // name changes made so far
  DateTime Created;
  bool operator==(const Account&) const = default;
};
T2_JSON_RECORD(Account, Lv, Exp, UtcOffset, Paid, Name, Count, Created)

// A server-timed event: when it last happened and the instance id of a started job.
struct TimeEvent {
  DateTime LastUpdated;
  int32_t Iid = 0;
  bool operator==(const TimeEvent&) const = default;
};
T2_JSON_RECORD(TimeEvent, LastUpdated, Iid)

struct DailyEvent {
  TimeEvent Free;
  TimeEvent Ads;
  TimeEvent Energy;  // LastUpdated: start of the energy recharge
  TimeEvent Token;   // LastUpdated: day of the last token quota refresh
  bool operator==(const DailyEvent&) const = default;
};
T2_JSON_RECORD(DailyEvent, Free, Ads, Energy, Token)

// Today's record of one unit stage.
struct DailyStage {
  int32_t Id = 0;
  int32_t Idx = 0;  // tries used today
  bool IsFirst = false;
  DateTime LastUpdated;
  std::vector<bool> History;
  bool operator==(const DailyStage&) const = default;
};
T2_JSON_RECORD(DailyStage, Id, Idx, IsFirst, LastUpdated, History)

struct AchievementElement {
  int32_t Lv = 0;  // index of the next reward level
  int32_t Count = 0;
  AchievementType Type = AchievementType::None;
  bool operator==(const AchievementElement&) const = default;
};
T2_JSON_RECORD(AchievementElement, Lv, Count, Type)

struct FactoryElement {
  FID Fid = FID::None;
  int32_t Lv = 0;
  DateTime LastUpdated;  // start of the running job or level-up
  FactoryStatus Status = FactoryStatus::Ready;
  bool operator==(const FactoryElement&) const = default;
};
T2_JSON_RECORD(FactoryElement, Fid, Lv, LastUpdated, Status)
