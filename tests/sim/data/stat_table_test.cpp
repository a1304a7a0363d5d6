/*
 * Feeds comma-separated text straight into the stat, skill and tank skill tables and checks the
 * rows that come out. Text above the header is skipped, while a bad row after it makes the load
 * throw StatDataError. A load is all or nothing: after a failure the table holds what it held
 * before. Reported line numbers count from the start of the text, so lines above the header shift
 * them.
 */
#include "sim/data/stat_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorvo::SID;
using zorvo::UID;

const std::string kStatHeader =
    "uid,unitType,nation,hp,frontArmor,flankArmor,rearArmor,speed,rotateSpeed,turretType,"
    "attackType,fireAngle,minRange,range,cooldown,damage,penetrate,radius,projectile,price,"
    "unitCount,tier,reverse,isPhysics,isObstacle,overrideLayerMask\n";
// The bad-row cases cut this text at fixed offsets: 9 is the comma after the uid, 13 the one after
// the nation and 18 the one after the hp. Changing these cells means adjusting those offsets. It
// has no newline at the end, so each test picks its own line ending.
const std::string kSherman =
    "U_Sherman,M,U,1250,110,70,45,28,600,1,TURRET_CANNON,1200,0,750,2500,200,140,0,"
    "CannonProjectile,3500,1,3,1,1,0,0";

TEST(StatTableTest, ReadsRowsAfterTheHeaderByNameOrNumber) {
  ::Stat table;
  // The second row gives its uid and unit type as numbers, 224 for Grass and 3 for E. Blanks
  // around a cell, the carriage return after the first row and the cells beyond the 26th do no
  // harm.
  table.LoadCvs("a comment line\n" + kStatHeader + kSherman + "\r\n" +
                "224 , 3,0,1000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99,0,0,1,65536,extra,cells\n");
  const zorvo::Stat* sherman = table.Get(UID::U_Sherman);
  ASSERT_NE(sherman, nullptr);
  EXPECT_EQ(sherman->unitType, zorvo::UNIT_TYPE::M);
  EXPECT_EQ(sherman->nation, zorvo::NATION::U);
  EXPECT_EQ(sherman->hp, 1250);
  EXPECT_EQ(sherman->attackType, zorvo::ATTACK_TYPE::TURRET_CANNON);
  EXPECT_EQ(sherman->projectile, zorvo::PROJECTILE_TYPE::CannonProjectile);
  EXPECT_EQ(sherman->tier, 3);
  EXPECT_TRUE(sherman->reverse);
  EXPECT_FALSE(sherman->isObstacle);
  const zorvo::Stat* grass = table.Get(UID::Grass);
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->unitType, zorvo::UNIT_TYPE::E);
  EXPECT_EQ(grass->overrideLayerMask, 65536);
  EXPECT_TRUE(grass->isObstacle);
  EXPECT_EQ(table.Get(UID::G_Tiger), nullptr);
  EXPECT_EQ(table.Rows().size(), 2u);
}

TEST(StatTableTest, FlagCellsAreTrueOnlyForOne) {
  ::Stat table;
  table.LoadCvs(kStatHeader +
                "U_M1,H,U,300,0,0,0,12,1500,0,HULL_SEMI,1000,0,550,1200,45,20,0,GunProjectile,"
                "100,4,0,2,1,0,0");
  EXPECT_FALSE(table.Get(UID::U_M1)->reverse);  // 2 is false
  EXPECT_TRUE(table.Get(UID::U_M1)->isPhysics);
}

TEST(StatTableTest, TextWithoutHeaderGivesAnEmptyTable) {
  ::Stat table;
  table.LoadCvs(kSherman + "\n");
  // The row was passed over as text before a header, yet the load counts as done. Loaded therefore
  // does not promise that there are rows.
  EXPECT_TRUE(table.Loaded());
  EXPECT_TRUE(table.Rows().empty());
  EXPECT_EQ(table.Get(UID::U_Sherman), nullptr);
}

struct BadStat {
  const char* name;
  std::string rows;
  const char* message;
};

TEST(StatTableTest, BadRowsFailNamingSourceAndLine) {
  const std::vector<BadStat> cases = {
      {"short row", "U_M1,H,U,300\n", "stat.txt:3: row has 4 cells, needs 26"},
      {"unknown enum name", "U_Sherman,m,U" + kSherman.substr(13) + "\n",
       "stat.txt:3: unknown UNIT_TYPE 'm'"},
      {"unknown uid", "U_Shermann" + kSherman.substr(9) + "\n", "unknown UID 'U_Shermann'"},
      {"not an integer", "U_Sherman,M,U,12x0" + kSherman.substr(18) + "\n",
       "stat.txt:3: cell 3 '12x0' is not an integer"},
      {"flag not a byte", kSherman.substr(0, kSherman.size() - 7) + "300,1,0,0\n",
       "flag 300 is not a byte"},
      {"duplicate key", kSherman + "\n" + kSherman + "\n", "stat.txt:4: duplicate uid U_Sherman"},
      {"empty line inside the rows", kSherman + "\n\n" + kSherman, "stat.txt:4: row has 1 cells"},
  };
  for (const BadStat& c : cases) {
    SCOPED_TRACE(c.name);
    ::Stat table;
    try {
      table.LoadCvs("# units\n" + kStatHeader + c.rows, "res/Data/stat.txt");
      ADD_FAILURE() << "no error";
    } catch (const StatDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("res/Data/stat.txt"), std::string::npos);
    }
    EXPECT_FALSE(table.Loaded());  // a failed load leaves nothing half-filled
  }
}

TEST(StatTableTest, FailedReloadKeepsThePreviousRows) {
  ::Stat table;
  table.LoadCvs(kStatHeader + kSherman);
  // The new text has a valid header but a row of one cell. The old rows survive, so a failed load
  // must not clear or replace them.
  EXPECT_THROW(table.LoadCvs(kStatHeader + "U_M1\n"), StatDataError);
  EXPECT_NE(table.Get(UID::U_Sherman), nullptr);
}

TEST(StatTableTest, LevelScaledLookupWrapsTheRow) {
  ::Stat table;
  table.LoadCvs(kStatHeader + kSherman);
  // Only the first element, 2, acts as the promotion; the other two do not affect the hp.
  std::vector<int32_t> userData = {2, 1, 16};
  auto stat = table.Get(UID::U_Sherman, 10, userData);
  ASSERT_NE(stat, nullptr);
  EXPECT_EQ(stat->uid(), static_cast<uint16_t>(UID::U_Sherman));
  // Level 10 with promotion 2 gives 34 percent of half the hp: 625 * 34 / 100 truncates to 212, so
  // the result is 1462.
  EXPECT_EQ(stat->hp(), 1250 + 625 * 34 / 100);
  EXPECT_EQ(table.Get(UID::G_Tiger, 10, userData), nullptr);
}

TEST(SkillStatTableTest, ReadsRowsAndRejectsShortOnes) {
  SkillStat table;
  // The number 10 selects REPAIR just as its name would, and the last row is read although no
  // newline follows it.
  table.LoadCvs("sid,skillType,fireAngle,minRange,range,cooldown,damage,penetrate,radius,duration\n"
                "HE,MAIN,-1,0,-1,15000,-2,-1,150,0\n"
                "10,NONE,0,0,0,30000,100,0,0,5000");
  const zorvo::SkillStat* he = table.Get(SID::HE);
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(he->skillType, zorvo::SKILL_TYPE::MAIN);
  EXPECT_EQ(he->damage, -2);
  EXPECT_EQ(he->radius, 150);
  ASSERT_NE(table.Get(SID::REPAIR), nullptr);
  EXPECT_EQ(table.Get(SID::REPAIR)->duration, 5000);
  EXPECT_EQ(table.Get(SID::AP), nullptr);

  SkillStat bad;
  // This row stops after the radius, with nine cells where ten are needed.
  EXPECT_THROW(bad.LoadCvs("sid\nHE,MAIN,-1,0,-1,15000,-2,-1,150\n"), StatDataError);
}

TEST(TankSkillTableTest, EveryCellAfterTheUidIsOneSkill) {
  TankSkill table;
  // SMOKE and 16 are the same skill, and both entries stay in order because the table does not
  // remove repeats. A uid without further cells is a valid row with an empty list.
  table.LoadCvs("uid,sids\nU_Sherman,AP,SMOKE,16\nU_M1\n");
  ASSERT_NE(table.Get(UID::U_Sherman), nullptr);
  EXPECT_EQ(table.Get(UID::U_Sherman)->sids, (std::vector<SID>{SID::AP, SID::SMOKE, SID::SMOKE}));
  ASSERT_NE(table.Get(UID::U_M1), nullptr);
  EXPECT_TRUE(table.Get(UID::U_M1)->sids.empty());

  // The three faults are an unknown skill name, a uid that occurs twice and a trailing comma,
  // which adds an empty last cell.
  for (const char* bad : {"uid\nU_M1,SMOK\n", "uid\nU_M1,AP\nU_M1,HE\n", "uid\nU_M1,AP,\n"}) {
    TankSkill t;
    EXPECT_THROW(t.LoadCvs(bad), StatDataError) << bad;
  }
}

}  // namespace
