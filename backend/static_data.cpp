/*
 * Turns the bundle's table texts into the typed lobby tables. Init fills a new StaticData through
 * LoadAll, which gives Load a row function for each file; that function checks the row length with
 * Need, converts the cells with the small strict parsers and stores the result. A bad cell ends in
 * Fail, whose InvalidDataError gains the file name and line in Load on its way out of Init. Need
 * must run before cells are read, because indexing a row is unchecked.
 */
#include "backend/static_data.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "backend/helper.h"
#include "backend/tsv_reader.h"
#include "net/byte_stream.h"

namespace {

using Cells = std::vector<std::string_view>;

[[noreturn]] void Fail(const std::string& what) { throw InvalidDataError(what); }

// Sets a minimum only: longer rows pass, which tank_skill.txt needs for its open-ended skill list.
void Need(const Cells& cells, size_t count) {
  if (cells.size() < count)
    Fail("row has " + std::to_string(cells.size()) + " cells, needs " + std::to_string(count));
}

// The whole cell must be a number that fits 32 bits: "12" gives 12, while "12a", "+5", " 5" and an
// empty cell fail.
int32_t Int(std::string_view cell) {
  int32_t value = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size())
    Fail("not a number: \"" + std::string(cell) + "\"");
  return value;
}

bool Flag(std::string_view cell) {
  if (cell == "1") return true;
  if (cell == "0") return false;
  Fail("not a flag: \"" + std::string(cell) + "\"");
}

// from_chars also accepts "inf" and "nan", so the finite check is needed to keep them out of the
// rates.
float Rate(std::string_view cell) {
  float value = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size() || !std::isfinite(value))
    Fail("not a rate: \"" + std::string(cell) + "\"");
  return value;
}

template <class E>
E Enum(std::string_view cell) {
  if (auto value = zorvo::ParseEnum<E>(cell)) return *value;
  Fail("not a member name: \"" + std::string(cell) + "\"");
}

// Reads two neighbouring cells, type name then count; the caller's Need must cover i + 1.
ItemElement Item(const Cells& c, size_t i) { return StaticData::MakeItem(c[i], c[i + 1]); }

// Takes three cells: item type, item count and a duration in whole minutes.
TimeItem Timed(const Cells& c, size_t i) {
  return TimeItem{Item(c, i), std::chrono::minutes(Int(c[i + 2]))};
}

DateTime Date(std::string_view cell) {
  if (auto value = DateTime::Parse(cell)) return *value;
  Fail("not a date: \"" + std::string(cell) + "\"");
}

// Callers pass a field of the value as the key while moving the value. This works because the
// map's pair builds its key before its value, so the key is copied before the move. A repeated key
// is an error and does not overwrite the earlier row.
template <class Map, class K, class V>
void PutUnique(Map& map, const K& key, V&& value) {
  if (!map.emplace(key, std::forward<V>(value)).second) Fail("key occurs twice");
}

// Runs `row` on every row of one file, naming the file and line in any failure.
void Load(const DataFiles& data, std::string_view name,
          const std::function<void(const Cells&)>& row) {
  auto file = data.Files.find(std::string(name));
  if (file == data.Files.end()) Fail("data bundle lacks " + std::string(name));
  size_t line = 2;
  try {
    TsvReader(file->second, 2).Parse([&](const Cells& cells) {
      ++line;
      row(cells);
    });
  } catch (const InvalidDataError& e) {
    Fail(std::string(name) + " line " + std::to_string(line) + ": " + e.what());
  }
}

// Cells are matched by position, not by header, so inserting a column in the file shifts every
// index after it.
zorvo::Stat StatRow(const Cells& c) {
  Need(c, 26);
  zorvo::Stat s;
  s.uid = Enum<zorvo::UID>(c[0]);
  s.unitType = Enum<zorvo::UNIT_TYPE>(c[1]);
  s.nation = Enum<zorvo::NATION>(c[2]);
  s.hp = Int(c[3]);
  s.frontArmor = Int(c[4]);
  s.flankArmor = Int(c[5]);
  s.rearArmor = Int(c[6]);
  s.speed = Int(c[7]);
  s.rotateSpeed = Int(c[8]);
  s.turretType = Int(c[9]);
  s.attackType = Enum<zorvo::ATTACK_TYPE>(c[10]);
  s.fireAngle = Int(c[11]);
  s.minRange = Int(c[12]);
  s.range = Int(c[13]);
  s.cooldown = Int(c[14]);
  s.damage = Int(c[15]);
  s.penetrate = Int(c[16]);
  s.radius = Int(c[17]);
  s.projectile = Enum<zorvo::PROJECTILE_TYPE>(c[18]);
  s.price = Int(c[19]);
  s.unitCount = Int(c[20]);
  s.tier = Int(c[21]);
  s.reverse = Flag(c[22]);
  s.isPhysics = Flag(c[23]);
  s.isObstacle = Flag(c[24]);
  s.overrideLayerMask = Int(c[25]);
  return s;
}

zorvo::SkillStat SkillRow(const Cells& c) {
  Need(c, 10);
  zorvo::SkillStat s;
  s.sid = Enum<zorvo::SID>(c[0]);
  s.skillType = Enum<zorvo::SKILL_TYPE>(c[1]);
  s.fireAngle = Int(c[2]);
  s.minRange = Int(c[3]);
  s.range = Int(c[4]);
  s.cooldown = Int(c[5]);
  s.damage = Int(c[6]);
  s.penetrate = Int(c[7]);
  s.radius = Int(c[8]);
  s.duration = Int(c[9]);
  return s;
}

// Uses six cells starting at i, which is why the box table steps by 6 and the adverts table needs
// 6 cells.
RandomElement RandomRow(const Cells& c, size_t i) {
  RandomElement r;
  r.Type = StaticData::ConvertItemType(c[i]);
  r.Rate = Rate(c[i + 1]);
  r.MultipleRate = Rate(c[i + 2]);
  r.Multiple = Int(c[i + 3]);
  r.Min = Int(c[i + 4]);
  r.Max = Int(c[i + 5]);
  return r;
}

// The per-stage growth of a major stage's first and second reward: count x 1.011^(minor - 2).
int32_t GrownCount(int32_t count, int32_t minor) {
  // Minors 1 and 2 keep the base count, and growth starts at minor 3. For 1000 at minor 4 the loop
  // runs twice, 1000 to 1011 to about 1022.12, and the cast drops the fraction to give 1022.
  float value = static_cast<float>(count);
  for (int32_t i = 2; i < minor; ++i) value *= StaticData::StageExpMultiple;
  return static_cast<int32_t>(value);
}

// Expands one row per major stage into MinorStageMax stages. The eight items after the major
// number are the cost, two rewards that grow with the minor number, and five rewards for ratings 1
// to 5, which stay the same in every minor.
void AddStages(StaticData& t, const Cells& c) {
  Need(c, 17);
  const int32_t major = Int(c[0]);
  ItemElement items[8];
  for (size_t k = 0; k < 8; ++k) items[k] = Item(c, 1 + 2 * k);
  for (int32_t minor = 1; minor <= StaticData::MinorStageMax; ++minor) {
    StageBalanceElement stage;
    stage.Id = Helper::MakeStageId(1, major, minor);
    stage.Cost = items[0];
    for (size_t k = 1; k <= 2; ++k) {
      // Rating -1 marks a reward that is not tied to a star rating.
      ItemElement grown{items[k].Type, GrownCount(items[k].Count, minor)};
      stage.Rewards.push_back(RewardElement{false, grown, -1, 1});
    }
    // Ratings 1 to 5 map to items[3] to items[7], so each stage ends up with seven rewards, the
    // two growing ones first.
    for (int32_t rating = 1; rating <= 5; ++rating)
      stage.Rewards.push_back(RewardElement{false, items[2 + rating], rating, 1});
    PutUnique(t.StageBalanceTable, stage.Id, std::move(stage));
  }
}

void LoadAll(StaticData& t, const DataFiles& d) {
  Load(d, "promotion_table.txt", [&](const Cells& c) {
    // This table has no empty entry in front: the first row lands at index 0, unlike in the level
    // tables below.
    Need(c, 4);
    t.PromotionTable.push_back(PromotionElement{Int(c[0]), Int(c[1]), Item(c, 2)});
  });
  Load(d, "shop_product.txt", [&](const Cells& c) {
    Need(c, 7);
    ProductElement p{std::string(c[0]), Enum<Category>(c[1]), std::string(c[2]), Item(c, 3),
                     Item(c, 5)};
    PutUnique(t.ProductTable, p.Id, std::move(p));
  });
  Load(d, "skill_stat.txt", [&](const Cells& c) {
    auto s = SkillRow(c);
    PutUnique(t.SkillStatTable, s.sid, s);
  });
  Load(d, "tank_skill.txt", [&](const Cells& c) {
    Need(c, 1);
    zorvo::TankSkill skills;
    skills.uid = Enum<zorvo::UID>(c[0]);
    // Every cell after the unit is a skill, in file order; a row with the unit alone gives an
    // empty list.
    for (size_t i = 1; i < c.size(); ++i) skills.sids.push_back(Enum<zorvo::SID>(c[i]));
    PutUnique(t.TankSkillTable, skills.uid, std::move(skills));
  });
  Load(d, "unit_stat.txt", [&](const Cells& c) {
    auto s = StatRow(c);
    PutUnique(t.UnitStatTable, s.uid, s);
  });
  Load(d, "stage_table.txt", [&](const Cells& c) { AddStages(t, c); });
  Load(d, "achievement_reward.txt", [&](const Cells& c) {
    Need(c, 1 + 3 * StaticData::AchievementLvMax);
    AchievementRewardList list{Enum<AchievementType>(c[0]), {}};
    for (int32_t lv = 0; lv < StaticData::AchievementLvMax; ++lv) {
      size_t i = 1 + 3 * static_cast<size_t>(lv);
      // An empty target skips that level, so an achievement can have fewer than ten rewards. Later
      // levels move up, because the list index counts only the filled ones.
      if (c[i].empty()) continue;
      list.Rewards.push_back(AchievementRewardElement{Int(c[i]), Item(c, i + 1)});
    }
    PutUnique(t.AchievementTable, list.Id, std::move(list));
  });
  // The empty entry at index 0 makes level 1 land at index 1. Position alone sets the index, so
  // the file's rows must run in level order from 1 without gaps. The other level tables follow the
  // same rule.
  t.BalanceTable.emplace_back();
  Load(d, "balance_table.txt", [&](const Cells& c) {
    Need(c, 6);
    t.BalanceTable.push_back(
        BalanceElement{Int(c[0]), UnitBalanceElement{Int(c[1]), Item(c, 2), Int(c[4])}, Int(c[5])});
  });
  t.UserBalanceTable.emplace_back();
  Load(d, "user_balance_table.txt", [&](const Cells& c) {
    Need(c, 11);
    UserBalanceElement e{Int(c[0]), Int(c[1]), Int(c[2]), {}};
    for (size_t k = 0; k < 4; ++k) e.Rewards.push_back(Item(c, 3 + 2 * k));
    t.UserBalanceTable.push_back(std::move(e));
  });
  t.RandomBoxTable.emplace_back();
  Load(d, "randombox_table.txt", [&](const Cells& c) {
    Need(c, 1 + 6 * StaticData::RandomBoxItemCount);
    RandomBoxElement box{Int(c[0]), {}};
    for (int32_t k = 0; k < StaticData::RandomBoxItemCount; ++k) {
      auto r = RandomRow(c, 1 + 6 * static_cast<size_t>(k));
      // Keyed by item type, so the three entries of one box must have different types.
      PutUnique(box.RandomItems, r.Type, r);
    }
    t.RandomBoxTable.push_back(std::move(box));
  });
  Load(d, "ads_table.txt", [&](const Cells& c) {
    Need(c, 6);
    auto r = RandomRow(c, 0);
    PutUnique(t.AdsTable, r.Type, r);
  });
  t.HqTable.emplace_back();
  Load(d, "factory_table.txt", [&](const Cells& c) {
    Need(c, 9);
    t.HqTable.push_back(HeadquarterBalanceElement{Int(c[0]), Enum<FID>(c[1]), Timed(c, 2),
                                                  Int(c[5]), Int(c[6]), Int(c[7]), Int(c[8])});
  });
  for (auto [type, file] : {std::pair{FactoryType::GoldMine, "goldmine_table.txt"},
                            std::pair{FactoryType::TrainingCamp, "trainingcamp_table.txt"}}) {
    // The first access creates the list for this factory type, and the reference stays valid while
    // the rows are added.
    auto& list = t.FactoryTable[type];
    list.emplace_back();
    Load(d, file, [&](const Cells& c) {
      Need(c, 9);
      list.push_back(FactoryBalanceElement{Int(c[0]), Item(c, 1), Timed(c, 3), Timed(c, 6)});
    });
  }
  // Carries the current group from one row to the next. Map elements do not move when others are
  // inserted, so the pointer stays good.
  UnitGachaGroup* group = nullptr;
  Load(d, "gacha_table.txt", [&](const Cells& c) {
    Need(c, 6);
    // A filled first cell opens a group, and rows with an empty one add to the group opened last.
    // The opening row carries an item as well, so it goes on to the push below.
    if (!c[0].empty()) {
      UnitGachaGroup g{Enum<zorvo::UID>(c[0]), Date(c[1]), {}};
      auto [it, added] = t.GachaTable.emplace(g.Uid, std::move(g));
      if (!added) Fail("key occurs twice");
      group = &it->second;
    }
    // Catches a file whose first row has no group key.
    if (group == nullptr) Fail("gacha row before its group");
    group->Items.push_back(UnitGachaElement{Enum<zorvo::UID>(c[2]), Rate(c[4]), Rate(c[5])});
  });
  Load(d, "unit_tier.txt", [&](const Cells& c) {
    Need(c, 2);
    PutUnique(t.UnitTier, Enum<zorvo::UID>(c[0]), Enum<::Tier>(c[1]));
  });
  Load(d, "stage_unit.txt", [&](const Cells& c) {
    Need(c, 8);
    StageUnitElement e{
        Int(c[0]), Enum<zorvo::UID>(c[1]), Int(c[2]), Int(c[3]), Int(c[4]), Rate(c[5]), Item(c, 6)};
    PutUnique(t.StageUnit, e.Id, e);
  });
}

}  // namespace

// Keep this list in step with the Load calls in LoadAll by hand; nothing in the code ties the two
// together.
const std::vector<std::string_view>& StaticData::FileNames() {
  static const std::vector<std::string_view> names{
      "promotion_table.txt",    "shop_product.txt",       "skill_stat.txt",
      "tank_skill.txt",         "unit_stat.txt",          "stage_table.txt",
      "achievement_reward.txt", "balance_table.txt",      "user_balance_table.txt",
      "randombox_table.txt",    "ads_table.txt",          "factory_table.txt",
      "goldmine_table.txt",     "trainingcamp_table.txt", "gacha_table.txt",
      "unit_tier.txt",          "stage_unit.txt"};
  return names;
}

// Loads into a separate object and moves it in only after every file has passed, which is what
// keeps the old tables on failure. After a success, pointers and references into the old tables
// are no longer valid.
void StaticData::Init(const DataFiles& data) {
  StaticData fresh;
  LoadAll(fresh, data);
  *this = std::move(fresh);
}

// Shares the strict cell parsers, so an unknown type name or a malformed count throws
// InvalidDataError here too, without a file name or line when called outside Load.
ItemElement StaticData::MakeItem(std::string_view type, std::string_view count) {
  return ItemElement{ConvertItemType(type), Int(count)};
}

ItemType StaticData::ConvertItemType(std::string_view item) { return Enum<ItemType>(item); }
