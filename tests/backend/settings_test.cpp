/*
 * Checks how enum values and player preferences travel through DataManager and PersistentData into
 * the platform's settings store. DataManager leaves the store alone until InitLocal has run; from
 * then on it keeps enums as member names. The PersistentData preferences work without that call.
 * Each test gets its own data folder and freshly reset singletons, so defaults can be observed
 * before anything is written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/data_manager.h"
#include "backend/persistent_data.h"
#include "platform/engine/platform.h"

namespace {

using t2::engine::Platform;

class SettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    // The process id and the test name keep runs in parallel from sharing a folder.
    dir = std::filesystem::temp_directory_path() /
          ("t2-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Values left by an earlier run under the same name would hide the defaults.
    std::filesystem::remove_all(dir);
    Platform::Reset();
    Platform::App().SetDataFolder(dir);
    DataManager::Reset();
  }
  void TearDown() override {
    DataManager::Reset();
    Platform::Reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(SettingsTest, BeforeLocalModeReadsGiveDefaultsAndWritesDoNothing) {
  DataManager::SetEnum("mu", zorvo::UID::G_Tiger);
  EXPECT_FALSE(Platform::Settings().HasKey("mu"));
  // The value is put into the store directly, so the NONE read next shows that a stored value is
  // ignored, not that it is absent.
  Platform::Settings().SetString("mu", "U_Sherman");
  EXPECT_EQ(DataManager::GetEnum("mu", zorvo::UID::NONE), zorvo::UID::NONE);
}

TEST_F(SettingsTest, LocalModeStoresMemberNames) {
  DataManager::InitLocal();
  DataManager::SetEnum("s1_U_Sherman", zorvo::SID::SMOKE);
  EXPECT_EQ(Platform::Settings().GetString("s1_U_Sherman"), "SMOKE");
  EXPECT_EQ(DataManager::GetEnum("s1_U_Sherman", zorvo::SID::NONE), zorvo::SID::SMOKE);
  EXPECT_EQ(DataManager::GetEnum("luu", zorvo::UID::U_Greyhound), zorvo::UID::U_Greyhound);
}

TEST_F(SettingsTest, AnUnreadableStoredNameFallsBackToTheDefault) {
  DataManager::InitLocal();
  // An unknown name, a name in the wrong case and a number all give the caller's default.
  for (const char* stored : {"NotAUnit", "u_sherman", "9999"}) {
    Platform::Settings().SetString("luu", stored);
    EXPECT_EQ(DataManager::GetEnum("luu", zorvo::UID::U_Greyhound), zorvo::UID::U_Greyhound)
        << stored;
  }
}

TEST_F(SettingsTest, PreferencesHaveTheirDefaultsAndStoreOneOrZero) {
  // The defaults are read before the first write, as they hold just while the key is absent.
  EXPECT_TRUE(PersistentData::BGM());
  EXPECT_TRUE(PersistentData::FxEffect());
  EXPECT_EQ(PersistentData::LastSelectedStageTab(), 1);
  EXPECT_FALSE(PersistentData::GooglePlayService());
  PersistentData::BGM(false);
  PersistentData::FxEffect(false);
  PersistentData::LastSelectedStageTab(4);
  PersistentData::GooglePlayService(true);
  EXPECT_EQ(Platform::Settings().GetInt("BGM"), 0);
  EXPECT_EQ(Platform::Settings().GetInt("FX_EFFECT"), 0);
  EXPECT_EQ(Platform::Settings().GetInt("SELECTED_STAGE"), 4);
  EXPECT_EQ(Platform::Settings().GetInt("GOOGLE_PLAY_SERVICE"), 1);
  EXPECT_FALSE(PersistentData::BGM());
  EXPECT_TRUE(PersistentData::GooglePlayService());
  Platform::Settings().SetInt("BGM", 7);  // only 1 means on
  EXPECT_FALSE(PersistentData::BGM());
}

}  // namespace
