/*
 * Checks how tab-separated table files become the typed tables of StaticData, and how bad files
 * are refused. The fixture holds the shipped files in memory; a test loads them unchanged or first
 * replaces an entry by file name, and Load then builds a new StaticData from the whole set.
 * Unchanged files serve to check that the tables agree with each other, replaced ones to check
 * single parsing rules with known numbers.
 */
#include "backend/static_data.h"

#include <gtest/gtest.h>

#include <set>

#include "backend/tsv_reader.h"
#include "net/byte_stream.h"
#include "table_files.h"

namespace {

// Two header lines stand before the rows of a table, so replaced texts start with two fillers.
// Without them the first two rows would be lost as headers.
constexpr const char* kHeaders = "h\nh\n";

class StaticDataTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so an entry replaced in one test is back to the
  // shipped text in the next.
  DataFiles files = ShippedTableFiles();

  // An error in Init leaves through Load as an exception and fails the test, so callers need no
  // check of their own.
  StaticData Load() {
    StaticData data;
    data.Init(files);
    return data;
  }
};

TEST_F(StaticDataTest, ShippedTablesLoadWithEveryTableFilled) {
  StaticData t = Load();
  EXPECT_EQ(t.PromotionTable.size(), 6u);
  EXPECT_EQ(t.PromotionTable[0].Lv, 0);
  EXPECT_FALSE(t.ProductTable.empty());
  EXPECT_FALSE(t.SkillStatTable.empty());
  EXPECT_FALSE(t.TankSkillTable.empty());
  EXPECT_FALSE(t.UnitStatTable.empty());
  // One row of the stage file expands into a block of MinorStageMax stages, so a remainder would
  // mean an incomplete block.
  EXPECT_EQ(t.StageBalanceTable.size() % StaticData::MinorStageMax, 0u);
  EXPECT_EQ(t.AchievementTable.size(), 15u);
  // Tables indexed by level hold an extra entry at index 0, hence the "+ 1" here. For the same
  // reason the checks for "greater than 1" below ask for at least one real level.
  EXPECT_EQ(t.BalanceTable.size(), StaticData::UnitLevelMax + 1u);
  EXPECT_EQ(t.HqTable.size(), StaticData::HqLvMax + 1u);
  EXPECT_GT(t.UserBalanceTable.size(), 1u);
  EXPECT_GT(t.RandomBoxTable.size(), 1u);
  EXPECT_FALSE(t.AdsTable.empty());
  EXPECT_GT(t.FactoryTable.at(FactoryType::GoldMine).size(), 1u);
  EXPECT_GT(t.FactoryTable.at(FactoryType::TrainingCamp).size(), 1u);
  EXPECT_FALSE(t.GachaTable.empty());
  EXPECT_FALSE(t.UnitTier.empty());
  EXPECT_FALSE(t.StageUnit.empty());
}

// The lobby's tables name only unit kinds, skills and stages that exist.
TEST_F(StaticDataTest, ShippedTablesReferOnlyToExistingUnitsSkillsAndStages) {
  StaticData t = Load();
  auto known = [&](zorvo::UID uid) { return t.UnitStatTable.count(uid) == 1; };
  // Each row is checked in both directions it points: the unit must have stats, and so must the
  // skills it lists.
  for (const auto& [uid, skills] : t.TankSkillTable) {
    EXPECT_TRUE(known(uid)) << Name(uid);
    for (auto sid : skills.sids) EXPECT_EQ(t.SkillStatTable.count(sid), 1u) << Name(sid);
  }
  for (const auto& [uid, tier] : t.UnitTier) {
    EXPECT_TRUE(known(uid)) << Name(uid);
    EXPECT_EQ(t.TankSkillTable.count(uid), 1u) << "tier of a unit no player can use";
  }
  for (const auto& [uid, group] : t.GachaTable) {
    // NONE is no unit and has no stats, yet it is a valid key here.
    EXPECT_TRUE(uid == zorvo::UID::NONE || known(uid)) << "NONE is the general group";
    // The rates are percentages shared by the whole group: unit and point rates of all its items
    // must add up to 100. The tolerance below absorbs the rounding of float sums.
    float total = 0;
    for (const auto& item : group.Items) {
      EXPECT_EQ(t.UnitTier.count(item.Uid), 1u) << Name(item.Uid);
      total += item.UnitRate + item.PointRate;
    }
    EXPECT_NEAR(total, 100.0f, 0.01f) << Name(uid);
  }
  for (const auto& [id, stage] : t.StageUnit) {
    EXPECT_EQ(t.StageBalanceTable.count(id), 1u) << id;
    EXPECT_EQ(t.UnitTier.count(stage.Uid), 1u);
  }
  // Starts at 1 because index 0 is the empty entry. A StageId of 0 is accepted as naming no stage;
  // other values must be a key of StageBalanceTable.
  for (size_t lv = 1; lv < t.HqTable.size(); ++lv) {
    const int32_t stage = t.HqTable[lv].StageId;
    EXPECT_TRUE(stage == 0 || t.StageBalanceTable.count(stage) == 1) << stage;
  }
  // Every upgrade below the top level grants a factory not granted before (the first gold mine
  // comes with the account); the top level grants none.
  std::set<FID> granted{FID::GoldMine_1};
  for (size_t lv = 1; lv < t.HqTable.size(); ++lv) {
    const FID reward = t.HqTable[lv].Reward;
    if (lv == static_cast<size_t>(StaticData::HqLvMax)) {
      EXPECT_EQ(reward, FID::None);
      continue;
    }
    EXPECT_NE(reward, FID::None) << lv;
    // insert() reports false in "second" when the factory is already in the set, so a reward
    // granted at two levels fails at the higher one.
    EXPECT_TRUE(granted.insert(reward).second) << Name(reward);
  }
  EXPECT_EQ(t.GachaTable.count(zorvo::UID::NONE), 1u) << "the general group";
  for (const auto& [id, product] : t.ProductTable) {
    // Products outside the Ads category pass at once; for an Ads product, its reward type must be
    // a key of AdsTable.
    EXPECT_TRUE(product.Category != Category::Ads || t.AdsTable.count(product.Reward.Type) == 1)
        << id;
  }
}

// The lobby's stat, skill and tank-skill rows are the built-in resources, row for row (the
// resources are comma-separated with comment lines and one header line).
TEST_F(StaticDataTest, ShippedStatTablesMatchTheBuiltInResources) {
  struct Case {
    const char* resource;
    const char* table;
  } cases[] = {{"stat.txt", "unit_stat.txt"},
               {"skill_stat.txt", "skill_stat.txt"},
               {"tank_skill.txt", "tank_skill.txt"}};
  for (const auto& c : cases) {
    std::vector<std::string> expected, actual;
    bool header = false;
    const std::string text = ReadText(ResourceRoot() / "Data" / c.resource);
    // Nothing is skipped by the reader, because comment lines may stand before the header. The
    // loop drops them itself and then takes the first remaining line as the header.
    const TsvReader reader(text, 0);
    for (auto line : reader.Lines()) {
      if (line.empty() || line[0] == '#') continue;
      if (!header) {
        header = true;
        continue;
      }
      expected.emplace_back(line);
    }
    TsvReader(files.Files.at(c.table), 2).Parse([&](const std::vector<std::string_view>& cells) {
      std::string row;
      // The cells are joined again with commas to match the resource's form: the cells "a", "b"
      // and "c" become "a,b,c". The comparison is by text, so 1 and 1.0 would count as different,
      // and the order of rows matters too.
      for (size_t i = 0; i < cells.size(); ++i) row += (i ? "," : "") + std::string(cells[i]);
      actual.push_back(row);
    });
    EXPECT_EQ(actual, expected) << c.table << " differs from Data/" << c.resource;
  }
  StaticData t = Load();
  // Compares the number of units with the enum itself, so a new UID without a stat row fails here.
  EXPECT_EQ(t.UnitStatTable.size(), zorvo::AllUids().size() - 1);  // every kind but NONE
}

// Twenty rows give 21 entries, so a level is its own index. Row 20 asks for 20 * 10 = 200
// experience and rewards 20.
TEST_F(StaticDataTest, LevelListsKeepAnEmptyEntryAtIndexZero) {
  std::string text = kHeaders;
  for (int lv = 1; lv <= 20; ++lv)
    text += std::to_string(lv) + "\t" + std::to_string(lv * 10) + "\tGold\t5\t1\t" +
            std::to_string(lv) + "\n";
  files.Files["balance_table.txt"] = text;
  StaticData t = Load();
  ASSERT_EQ(t.BalanceTable.size(), 21u);
  EXPECT_EQ(t.BalanceTable[0].Lv, 0);
  EXPECT_EQ(t.BalanceTable[0].Unit.RequiredExp, 0);
  EXPECT_EQ(t.BalanceTable[20].Lv, 20);
  EXPECT_EQ(t.BalanceTable[20].Unit.RequiredExp, 200);
  EXPECT_EQ(t.BalanceTable[20].Unit.Cost, (ItemElement{ItemType::Gold, 5}));
  EXPECT_EQ(t.BalanceTable[20].RewardUserExp, 20);
}

// The first text ends without a line break and the second uses two-character breaks; neither may
// produce a row.
TEST_F(StaticDataTest, HeadersOnlyGiveAnEmptyTable) {
  files.Files["shop_product.txt"] = "h\nh";
  files.Files["unit_tier.txt"] = "h\r\nh\r\n";
  StaticData t = Load();
  EXPECT_TRUE(t.ProductTable.empty());
  EXPECT_TRUE(t.UnitTier.empty());
}

// The row has ten groups of target, item and count. Groups 1 to 6 are filled and 7 to 10 are
// blank, so six rewards remain, the last with target 6 * 10 = 60 and 6 gems.
TEST_F(StaticDataTest, AchievementGroupsWithEmptyTargetsAreSkipped) {
  std::string row = "WatchAds";
  for (int i = 1; i <= 6; ++i) row += "\t" + std::to_string(i * 10) + "\tGem\t" + std::to_string(i);
  for (int i = 7; i <= 10; ++i) row += "\t\t\t";
  files.Files["achievement_reward.txt"] = kHeaders + row;
  StaticData t = Load();
  const auto& rewards = t.AchievementTable.at(AchievementType::WatchAds).Rewards;
  ASSERT_EQ(rewards.size(), 6u);
  EXPECT_EQ(rewards[5].Target, 60);
  EXPECT_EQ(rewards[5].Reward, (ItemElement{ItemType::Gem, 6}));
}

// Skill cells may be missing altogether. The unit still gets its entry, so a lookup finds an empty
// list instead of nothing.
TEST_F(StaticDataTest, TankSkillLineWithOnlyAUnitHasNoSkills) {
  files.Files["tank_skill.txt"] = std::string(kHeaders) + "U_M1\nU_Stuart\tAP\tSMOKE";
  StaticData t = Load();
  EXPECT_TRUE(t.TankSkillTable.at(zorvo::UID::U_M1).sids.empty());
  EXPECT_EQ(t.TankSkillTable.at(zorvo::UID::U_Stuart).sids,
            (std::vector<zorvo::SID>{zorvo::SID::AP, zorvo::SID::SMOKE}));
}

// The expected counts fit a growth of 1.1 percent a stage from the third on, always reckoned from
// the base with the fraction dropped at the end. Stage 5 gives 1000 * 1.011^3 = 1033.36, so 1033.
// Stage 30 gives 100 * 1.011^28 = 135.8, so 135; dropping the fraction at each stage would reach
// just 128.
TEST_F(StaticDataTest, StageRowsExpandIntoThirtyStagesWithGrowingRewards) {
  files.Files["stage_table.txt"] =
      std::string(kHeaders) +
      "3\tEnergy\t6\tGold\t100\tExp\t1000\tGold\t1\tGold\t2\tGem\t3\tGem\t4\tBox1\t5";
  // Emptied as well, so that no row names a stage missing from the one-row stage table.
  files.Files["stage_unit.txt"] = kHeaders;
  StaticData t = Load();
  ASSERT_EQ(t.StageBalanceTable.size(), 30u);
  struct Case {
    int32_t id, first, second;
  } cases[] = {{1003001, 100, 1000},
               {1003002, 100, 1000},
               {1003003, 101, 1011},
               {1003005, 103, 1033},
               {1003030, 135, 1358}};
  for (const auto& c : cases) {
    const auto& stage = t.StageBalanceTable.at(c.id);
    EXPECT_EQ(stage.Cost, (ItemElement{ItemType::Energy, 6}));
    // Seven rewards: the two base ones with rating -1, then one for each rating from 1 to 5.
    // Rating r therefore sits at index 1 + r.
    ASSERT_EQ(stage.Rewards.size(), 7u);
    EXPECT_EQ(stage.Rewards[0].Item.Count, c.first) << c.id;
    EXPECT_EQ(stage.Rewards[1].Item.Count, c.second) << c.id;
    EXPECT_EQ(stage.Rewards[0].Rating, -1);
    EXPECT_EQ(stage.Rewards[0].Multiple, 1);
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(stage.Rewards[1 + r].Rating, r);
      EXPECT_EQ(stage.Rewards[1 + r].Item.Count, r);
    }
  }
  EXPECT_EQ(t.StageBalanceTable.at(1003030).Rewards[6].Item.Type, ItemType::Box1);
}

// The second row leaves its unit and end date blank and so joins G_Tiger, giving that group two
// items. The third row names a unit and opens a new group.
TEST_F(StaticDataTest, GachaRowsJoinTheGroupOpenedAboveThem) {
  files.Files["gacha_table.txt"] = std::string(kHeaders) +
                                   "G_Tiger\t2027-06-30T00:00:00Z\tG_Tiger\tx\t5.5\t14.5\n"
                                   "\t\tU_Lee\t\t10\t20\n"
                                   "U_Sherman\t2099-01-01\tU_Stuart\t\t50\t50\n";
  StaticData t = Load();
  const auto& tiger = t.GachaTable.at(zorvo::UID::G_Tiger);
  EXPECT_EQ(tiger.EndDate.ToIso8601(), "2027-06-30T00:00:00Z");
  ASSERT_EQ(tiger.Items.size(), 2u);
  EXPECT_FLOAT_EQ(tiger.Items[0].UnitRate, 5.5f);
  EXPECT_EQ(tiger.Items[1].Uid, zorvo::UID::U_Lee);
  EXPECT_EQ(t.GachaTable.at(zorvo::UID::U_Sherman).Items.size(), 1u);
}

// Every failure leaves the tables that were there before.
TEST_F(StaticDataTest, BadTablesFailWholeAndLeaveThePreviousTables) {
  // One StaticData goes through all the cases, so a failure that changed the product table would
  // still show in the later ones.
  StaticData t = Load();
  const size_t products = t.ProductTable.size();
  struct Case {
    const char* file;
    std::string text;  // empty: the file is missing
  } cases[] = {
      {"stage_unit.txt", ""},
      {"unit_tier.txt", std::string(kHeaders) + "U_M1\tLegendary"},
      {"unit_tier.txt", std::string(kHeaders) + "u_m1\tCommon"},  // names match with case
      {"unit_tier.txt", std::string(kHeaders) + "U_M1\tCommon\nU_M1\tRare"},
      {"unit_tier.txt", std::string(kHeaders) + "U_M1"},
      {"unit_tier.txt", std::string(kHeaders) + "U_M1\tCommon\n\nU_BAR\tCommon"},
      {"promotion_table.txt", std::string(kHeaders) + "0\tten\tGold\t0"},
      {"promotion_table.txt", std::string(kHeaders) + "0\t10\tGold\t99999999999"},
      {"gacha_table.txt", std::string(kHeaders) + "\t\tU_Lee\t\t10\t20"},
      {"gacha_table.txt", std::string(kHeaders) + "U_Lee\tsoon\tU_Lee\t\t10\t20"},
      {"unit_stat.txt",
       std::string(kHeaders) +
           "U_M1\tH\tU\t300\t0\t0\t0\t12\t1500\t0\tHULL_"
           "SEMI\t1000\t0\t550\t1200\t45\t20\t0\tGunProjectile\t100\t4\t0\t2\t1\t0\t0"},
      {"randombox_table.txt",
       std::string(kHeaders) +
           "1\tGold\t0.5\t0\t1\t1\t2\tGold\t0.5\t0\t1\t1\t2\tGem\t1\t0\t1\t1\t2"},
  };
  for (const auto& c : cases) {
    // Each case starts from a copy of the good files, so the changed or removed file is the sole
    // cause of the exception.
    DataFiles broken = files;
    if (c.text.empty())
      broken.Files.erase(c.file);
    else
      broken.Files[c.file] = c.text;
    EXPECT_THROW(t.Init(broken), InvalidDataError) << c.file << ": " << c.text;
    EXPECT_EQ(t.ProductTable.size(), products);
  }
}

// A type may be given by name or by number, so "3" reads as Gold. A number without an item type
// and an empty count are refused, while a negative count is kept.
TEST_F(StaticDataTest, ItemCellsReadNamesOrNumbers) {
  EXPECT_EQ(StaticData::MakeItem("Gem", "300"), (ItemElement{ItemType::Gem, 300}));
  EXPECT_EQ(StaticData::MakeItem("3", "-1"), (ItemElement{ItemType::Gold, -1}));
  EXPECT_EQ(StaticData::ConvertItemType("Box1"), ItemType::Box1);
  EXPECT_THROW(StaticData::ConvertItemType("99"), InvalidDataError);
  EXPECT_THROW(StaticData::MakeItem("Gem", ""), InvalidDataError);
}

}  // namespace
