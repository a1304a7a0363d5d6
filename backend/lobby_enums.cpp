/*
 * Ties the lobby enumerations to their texts. One table per enumeration serves both directions:
 * Name turns a member into text, and the ParseEnum specialisation turns text back into a member,
 * which is what DataManager needs for stored settings. FIDExtensions also builds on the tables,
 * because it finds a factory's type by cutting the member's name and parsing the rest. The
 * spelling of the members is therefore part of the program's behaviour, and not only a matter for
 * logs or display.
 */
#include "backend/lobby_enums.h"

#include "net/zorvo/enum_table.h"

namespace {

// Name and ParseEnum look nowhere else, so a new member needs an entry here as well as in the
// enumeration. The array takes its length from the entries, so no count has to be changed.
constexpr std::array kItemType{
    T2_ENUM_ENTRY(ItemType, None),       T2_ENUM_ENTRY(ItemType, Cash),
    T2_ENUM_ENTRY(ItemType, Gem),        T2_ENUM_ENTRY(ItemType, Gold),
    T2_ENUM_ENTRY(ItemType, Mileage),    T2_ENUM_ENTRY(ItemType, Exp),
    T2_ENUM_ENTRY(ItemType, Energy),     T2_ENUM_ENTRY(ItemType, Token),
    T2_ENUM_ENTRY(ItemType, TokenQuota), T2_ENUM_ENTRY(ItemType, DailyAds),
    T2_ENUM_ENTRY(ItemType, SkipAds),    T2_ENUM_ENTRY(ItemType, Bomb1),
    T2_ENUM_ENTRY(ItemType, Bomb2),      T2_ENUM_ENTRY(ItemType, Bomb3),
    T2_ENUM_ENTRY(ItemType, Repair),     T2_ENUM_ENTRY(ItemType, Supply),
    T2_ENUM_ENTRY(ItemType, Box1)};
constexpr std::array kAchievementType{T2_ENUM_ENTRY(AchievementType, None),
                                      T2_ENUM_ENTRY(AchievementType, UpgradeUnit),
                                      T2_ENUM_ENTRY(AchievementType, UpgradeUnitLv10),
                                      T2_ENUM_ENTRY(AchievementType, UpgradeUnitLv20),
                                      T2_ENUM_ENTRY(AchievementType, UpgradeUnitLv30),
                                      T2_ENUM_ENTRY(AchievementType, ObtainUnit),
                                      T2_ENUM_ENTRY(AchievementType, WatchAds),
                                      T2_ENUM_ENTRY(AchievementType, UseEnergy),
                                      T2_ENUM_ENTRY(AchievementType, ObtainStar),
                                      T2_ENUM_ENTRY(AchievementType, ObtainToken),
                                      T2_ENUM_ENTRY(AchievementType, HarvestExp),
                                      T2_ENUM_ENTRY(AchievementType, HarvestGold),
                                      T2_ENUM_ENTRY(AchievementType, PromotionLv1),
                                      T2_ENUM_ENTRY(AchievementType, PromotionLv3),
                                      T2_ENUM_ENTRY(AchievementType, PromotionLv5),
                                      T2_ENUM_ENTRY(AchievementType, DrawGacha)};
// The part of each name before the underscore must equal a FactoryType member, or
// FIDExtensions::FactoryType will give None for it.
constexpr std::array kFID{T2_ENUM_ENTRY(FID, None),           T2_ENUM_ENTRY(FID, Headquarter),
                          T2_ENUM_ENTRY(FID, GoldMine_1),     T2_ENUM_ENTRY(FID, GoldMine_2),
                          T2_ENUM_ENTRY(FID, GoldMine_3),     T2_ENUM_ENTRY(FID, GoldMine_4),
                          T2_ENUM_ENTRY(FID, GoldMine_5),     T2_ENUM_ENTRY(FID, GoldMine_6),
                          T2_ENUM_ENTRY(FID, GoldMine_7),     T2_ENUM_ENTRY(FID, GoldMine_8),
                          T2_ENUM_ENTRY(FID, GoldMine_9),     T2_ENUM_ENTRY(FID, GoldMine_10),
                          T2_ENUM_ENTRY(FID, TrainingCamp_1), T2_ENUM_ENTRY(FID, TrainingCamp_2),
                          T2_ENUM_ENTRY(FID, TrainingCamp_3), T2_ENUM_ENTRY(FID, TrainingCamp_4),
                          T2_ENUM_ENTRY(FID, TrainingCamp_5), T2_ENUM_ENTRY(FID, TrainingCamp_6),
                          T2_ENUM_ENTRY(FID, TrainingCamp_7), T2_ENUM_ENTRY(FID, TrainingCamp_8),
                          T2_ENUM_ENTRY(FID, TrainingCamp_9), T2_ENUM_ENTRY(FID, TrainingCamp_10)};
// These names are the targets of the cut FID names: renaming GoldMine here without renaming the
// ten GoldMine_ members of FID would break the match.
constexpr std::array kFactoryType{
    T2_ENUM_ENTRY(FactoryType, None), T2_ENUM_ENTRY(FactoryType, Headquarter),
    T2_ENUM_ENTRY(FactoryType, GoldMine), T2_ENUM_ENTRY(FactoryType, TrainingCamp)};
constexpr std::array kTier{T2_ENUM_ENTRY(Tier, None), T2_ENUM_ENTRY(Tier, Common),
                           T2_ENUM_ENTRY(Tier, Rare), T2_ENUM_ENTRY(Tier, Epic)};
// TrainingCamp and GoldMine are also members of FactoryType. The tables are separate, so the same
// text parses to a different type depending on the ParseEnum called.
constexpr std::array kRewardSource{
    T2_ENUM_ENTRY(RewardSource, None),        T2_ENUM_ENTRY(RewardSource, Purchase),
    T2_ENUM_ENTRY(RewardSource, Achievement), T2_ENUM_ENTRY(RewardSource, Stage),
    T2_ENUM_ENTRY(RewardSource, Factory),     T2_ENUM_ENTRY(RewardSource, Multiplay),
    T2_ENUM_ENTRY(RewardSource, Box),         T2_ENUM_ENTRY(RewardSource, Ads),
    T2_ENUM_ENTRY(RewardSource, UserLevelUp), T2_ENUM_ENTRY(RewardSource, TrainingCamp),
    T2_ENUM_ENTRY(RewardSource, GoldMine),    T2_ENUM_ENTRY(RewardSource, UnitStage),
    T2_ENUM_ENTRY(RewardSource, Gacha)};
constexpr std::array kTimeFormatType{T2_ENUM_ENTRY(TimeFormatType, Simple),
                                     T2_ENUM_ENTRY(TimeFormatType, Full1),
                                     T2_ENUM_ENTRY(TimeFormatType, Full2)};
constexpr std::array kCategory{T2_ENUM_ENTRY(Category, None), T2_ENUM_ENTRY(Category, Item),
                               T2_ENUM_ENTRY(Category, Ads)};

}  // namespace

// These overloads are in the global namespace beside their enumerations, so the unqualified
// Name(value) in DataManager::SetEnum finds them by argument-dependent lookup. Helper::SpriteName
// puts this text into its tag, so item names must match the sprite names apart from the two it
// replaces.
std::string_view Name(ItemType value) { return enum_table::NameOf(kItemType, value); }
std::string_view Name(AchievementType value) { return enum_table::NameOf(kAchievementType, value); }
std::string_view Name(FID value) { return enum_table::NameOf(kFID, value); }
std::string_view Name(FactoryType value) { return enum_table::NameOf(kFactoryType, value); }
std::string_view Name(Tier value) { return enum_table::NameOf(kTier, value); }
std::string_view Name(RewardSource value) { return enum_table::NameOf(kRewardSource, value); }
std::string_view Name(TimeFormatType value) { return enum_table::NameOf(kTimeFormatType, value); }
std::string_view Name(Category value) { return enum_table::NameOf(kCategory, value); }

namespace zorvo {
// A specialisation has to be declared in the namespace of its primary template, hence zorvo; the
// leading :: names the global enumeration. The result is optional, so the caller decides what an
// unknown text means.
template <>
std::optional<::ItemType> ParseEnum<::ItemType>(std::string_view text) {
  return enum_table::Parse(kItemType, text);
}
template <>
std::optional<::AchievementType> ParseEnum<::AchievementType>(std::string_view text) {
  return enum_table::Parse(kAchievementType, text);
}
// Takes the full member name: "GoldMine_1" belongs here, while plain "GoldMine" is a FactoryType.
template <>
std::optional<::FID> ParseEnum<::FID>(std::string_view text) {
  return enum_table::Parse(kFID, text);
}
template <>
std::optional<::FactoryType> ParseEnum<::FactoryType>(std::string_view text) {
  return enum_table::Parse(kFactoryType, text);
}
template <>
std::optional<::Tier> ParseEnum<::Tier>(std::string_view text) {
  return enum_table::Parse(kTier, text);
}
template <>
std::optional<::RewardSource> ParseEnum<::RewardSource>(std::string_view text) {
  return enum_table::Parse(kRewardSource, text);
}
// If a member of an enumeration kept through DataManager is renamed, text stored under the old
// name no longer parses and GetEnum falls back to its default.
template <>
std::optional<::TimeFormatType> ParseEnum<::TimeFormatType>(std::string_view text) {
  return enum_table::Parse(kTimeFormatType, text);
}
template <>
std::optional<::Category> ParseEnum<::Category>(std::string_view text) {
  return enum_table::Parse(kCategory, text);
}
}  // namespace zorvo

// Channels run from 0 to 1 and correspond to byte values over 255: 0.92156863 is 235/255 and
// 0.49019608 is 125/255.
Rgba TierExtensions::GetColor(Tier tier) {
  switch (tier) {
    case Tier::Rare:
      return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    case Tier::Epic:
      return {1.0f, 0.49019608f, 0.0f, 1.0f};
    // None and Common both end here and get a default-constructed Rgba, so their colour is decided
    // by that type's initial values.
    default:
      return {};
  }
}

::FactoryType FIDExtensions::FactoryType(FID fid) {
  std::string_view name = Name(fid);
  // For "GoldMine_10" the underscore is at 8, which leaves "GoldMine". "Headquarter" has none, so
  // find gives npos and substr keeps the whole name.
  name = name.substr(0, name.find('_'));
  // A name that matches no factory type gives None instead of an error, so callers have to be
  // ready for None.
  return zorvo::ParseEnum<::FactoryType>(name).value_or(::FactoryType::None);
}
