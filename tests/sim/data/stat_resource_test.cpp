// Loading the stat tables from resource files: the start-up check that stops a server or
// client before any game runs when a resource is missing or broken.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "sim/data/resource_path.h"
#include "sim/data/stat_table.h"

namespace {

namespace fs = std::filesystem;

// Starts each test with the smallest consistent set: one unit, one skill and one line that links
// them. A test then spoils or removes a single file, so the error it sees comes from that change.
class StatResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("t2_stat_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Data");
    // A shortened header is enough, because the cells of a row are read by position and not by
    // column name.
    Write("stat",
          "uid,unitType\n"
          "U_M1,H,U,300,0,0,0,12,1500,0,HULL_SEMI,1000,0,550,1200,45,20,0,GunProjectile,100,4,"
          "0,0,1,0,0\n");
    Write("skill_stat", "sid\nSMOKE,BOMB,0,0,800,25000,0,0,0,10000\n");
    Write("tank_skill", "uid,sids\nU_M1,SMOKE\n");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    Resources::SetRoot({});
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(root_ / "Data" / (name + ".txt")) << content;
  }
  // Loads the three tables in a fixed order, cross-checks them and returns the text of the first
  // StatDataError, or an empty string on success. The tables are local, so no call sees rows from
  // an earlier one.
  std::string LoadAllError() {
    ::Stat stats;
    SkillStat skills;
    TankSkill tanks;
    try {
      LoadFromResource(stats);
      LoadFromResource(skills);
      LoadFromResource(tanks);
      // The check compares keys between the tables, so it has to follow all three loads.
      CrossCheck(stats, skills, tanks);
    } catch (const StatDataError& e) {
      return e.what();
    }
    return "";
  }
  fs::path root_;
};

TEST_F(StatResourceTest, WellFormedResourcesLoadAndCrossCheck) {
  EXPECT_EQ(LoadAllError(), "");
}

TEST_F(StatResourceTest, FaultsNameTheFileAndLine) {
  struct Case {
    const char* name;
    const char* file;
    const char* content;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short row", "skill_stat", "sid\nSMOKE,BOMB,0\n", "skill_stat.txt:2: row has 3 cells"},
      {"empty line after the header", "tank_skill", "uid\n\nU_M1,SMOKE\n", "tank_skill.txt:2: unknown UID ''"},
      {"skill without row", "tank_skill", "uid\nU_M1,SMOKE,AP\n",
       "U_M1 lists skill AP that Data/skill_stat lacks"},
      {"kind without row", "tank_skill", "uid\nG_RIFLE,SMOKE\n", "G_RIFLE has no row in Data/stat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calling SetUp again rewrites all three files. Without it the broken skill_stat of the first
    // case would still be there and hide the tank_skill fault of the second.
    SetUp();
    Write(c.file, c.content);
    std::string error = LoadAllError();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    if (std::string(c.name) == "short row") {
      EXPECT_NE(error.find((root_ / "Data" / "skill_stat.txt").string()), std::string::npos);
    }
  }
}

TEST_F(StatResourceTest, MissingResourceIsNamed) {
  // The stat table is loaded first, so its error ends the run before the other two files are read.
  fs::remove(root_ / "Data" / "stat.txt");
  std::string error = LoadAllError();
  EXPECT_NE(error.find("Data/stat: resource not found"), std::string::npos) << error;
}

}  // namespace
