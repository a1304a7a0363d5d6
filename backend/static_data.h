#pragma once
// All static game tables of the lobby, built once from the data bundle's table texts, and the
// built-in balance constants beside them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backend/data_bundle.h"
#include "backend/static_tables.h"
#include "data/stat_records.h"

class StaticData {
 public:
  static constexpr ItemElement NameChangeCost{ItemType::Gem, 300};
  static constexpr int32_t DailyTokenMax = 200;
  static constexpr int32_t MinorStageMax = 30;
  static constexpr int8_t InvalidStage = -1;
  static constexpr float RotationSpeed = 6.0f;
  static constexpr int32_t AchievementLvMax = 10;
  static constexpr int32_t EvergyChargeDuration = 5;  // minutes per energy point
  static constexpr int32_t UnitLevelMax = 30;
  static constexpr int32_t RandomBoxToken = 60;
  static constexpr int32_t RandomBoxItemCount = 3;
  static constexpr int32_t DailyAdsMax = 30;
  static constexpr int32_t HqLvMax = 20;
  static constexpr int32_t NameLengthMin = 4;
  static constexpr int32_t NameLengthMax = 12;
  static constexpr int32_t PromotionLvMax = 5;
  static constexpr int32_t AdsDisplay = 2;
  static constexpr int32_t GachaGemCost = 300;
  static constexpr int32_t MileageUnitCost = 100;
  static constexpr int32_t StageUnitTryMax = 3;
  static constexpr float StageExpMultiple = 1.011f;

  // The table files in the order they are loaded.
  static const std::vector<std::string_view>& FileNames();

  std::vector<PromotionElement> PromotionTable;
  std::map<std::string, ProductElement> ProductTable;
  std::map<zorvo::SID, zorvo::SkillStat> SkillStatTable;
  std::map<zorvo::UID, zorvo::TankSkill> TankSkillTable;
  std::map<zorvo::UID, zorvo::Stat> UnitStatTable;
  std::map<int32_t, StageBalanceElement> StageBalanceTable;
  std::map<AchievementType, AchievementRewardList> AchievementTable;
  std::vector<BalanceElement> BalanceTable;          // index = unit level, 0 empty
  std::vector<UserBalanceElement> UserBalanceTable;  // index = account level, 0 empty
  std::vector<RandomBoxElement> RandomBoxTable;      // index = level, 0 empty
  std::map<ItemType, RandomElement> AdsTable;
  std::vector<HeadquarterBalanceElement> HqTable;  // index = headquarters level, 0 empty
  std::map<::FactoryType, std::vector<FactoryBalanceElement>> FactoryTable;
  std::map<zorvo::UID, UnitGachaGroup> GachaTable;
  std::map<zorvo::UID, ::Tier> UnitTier;
  std::map<int32_t, StageUnitElement> StageUnit;

  StaticData() = default;

  // Replaces every table with those of the texts. On any failure (a missing file, a cell that
  // is not a member name or number, a short row, a repeated key) it throws InvalidDataError
  // and leaves the tables as they were.
  void Init(const DataFiles& data);

  static ItemElement MakeItem(std::string_view type, std::string_view count);
  static ItemType ConvertItemType(std::string_view item);
};
