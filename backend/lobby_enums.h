#pragma once
// Enumerations of the lobby meta-game shared by the player record, the replies and the static
// tables: currencies and consumables, achievements, factories, unit rarity and reward sources.

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/zorvo/stat_enums.h"

enum class ItemType : uint8_t {
  None = 0,
  Cash = 1,
  Gem = 2,
  Gold = 3,
  Mileage = 4,
  Exp = 5,
  Energy = 6,
  Token = 7,
  TokenQuota = 8,
  DailyAds = 9,
  SkipAds = 10,
  Bomb1 = 11,
  Bomb2 = 12,
  Bomb3 = 13,
  Repair = 14,
  Supply = 15,
  Box1 = 16,
};

enum class AchievementType : uint8_t {
  None = 0,
  UpgradeUnit = 1,
  UpgradeUnitLv10 = 2,
  UpgradeUnitLv20 = 3,
  UpgradeUnitLv30 = 4,
  ObtainUnit = 5,
  WatchAds = 6,
  UseEnergy = 7,
  ObtainStar = 8,
  ObtainToken = 9,
  HarvestExp = 10,
  HarvestGold = 11,
  PromotionLv1 = 12,
  PromotionLv3 = 13,
  PromotionLv5 = 14,
  DrawGacha = 15,
};

enum class FID : uint8_t {
  None = 0,
  Headquarter = 1,
  GoldMine_1 = 2,
  GoldMine_2,
  GoldMine_3,
  GoldMine_4,
  GoldMine_5,
  GoldMine_6,
  GoldMine_7,
  GoldMine_8,
  GoldMine_9,
  GoldMine_10,
  TrainingCamp_1 = 12,
  TrainingCamp_2,
  TrainingCamp_3,
  TrainingCamp_4,
  TrainingCamp_5,
  TrainingCamp_6,
  TrainingCamp_7,
  TrainingCamp_8,
  TrainingCamp_9,
  TrainingCamp_10,
};

enum class FactoryType : uint8_t { None = 0, Headquarter = 1, GoldMine = 2, TrainingCamp = 3 };

enum class Tier : uint8_t { None = 0, Common = 1, Rare = 2, Epic = 3 };

enum class RewardSource : int32_t {
  None = 0,
  Purchase = 1,
  Achievement = 2,
  Stage = 3,
  Factory = 4,
  Multiplay = 5,
  Box = 6,
  Ads = 7,
  UserLevelUp = 8,
  TrainingCamp = 9,
  GoldMine = 10,
  UnitStage = 11,
  Gacha = 12,
};

enum class TimeFormatType : int32_t { Simple = 0, Full1 = 1, Full2 = 2 };

// Shop product kinds: Item is paid with in-game currency, Ads granted for a rewarded advert.
enum class Category : uint8_t { None = 0, Item = 2, Ads = 3 };

std::string_view Name(ItemType value);
std::string_view Name(AchievementType value);
std::string_view Name(FID value);
std::string_view Name(FactoryType value);
std::string_view Name(Tier value);
std::string_view Name(RewardSource value);
std::string_view Name(TimeFormatType value);
std::string_view Name(Category value);

namespace zorvo {
template <>
std::optional<::ItemType> ParseEnum<::ItemType>(std::string_view text);
template <>
std::optional<::AchievementType> ParseEnum<::AchievementType>(std::string_view text);
template <>
std::optional<::FID> ParseEnum<::FID>(std::string_view text);
template <>
std::optional<::FactoryType> ParseEnum<::FactoryType>(std::string_view text);
template <>
std::optional<::Tier> ParseEnum<::Tier>(std::string_view text);
template <>
std::optional<::RewardSource> ParseEnum<::RewardSource>(std::string_view text);
template <>
std::optional<::TimeFormatType> ParseEnum<::TimeFormatType>(std::string_view text);
template <>
std::optional<::Category> ParseEnum<::Category>(std::string_view text);
}  // namespace zorvo

// A colour as red, green, blue and alpha in 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Rgba&) const = default;
};

struct TierExtensions {
  // The label colour of a rarity: yellow for Rare, orange for Epic, white otherwise.
  static Rgba GetColor(Tier tier);
};

struct FIDExtensions {
  // The building kind: the member's name up to its first underscore (GoldMine_3 -> GoldMine).
  static ::FactoryType FactoryType(FID fid);
};
