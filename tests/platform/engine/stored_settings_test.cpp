/*
 * Verifies that settings are written to disk as they are set and survive a restart, which the
 * tests imitate by opening a second StoredSettings on the same file. The other cases cover type
 * changes, damaged files, failed writes and deletion. The fixture needs no world, only the log and
 * a temporary folder; the last test goes through Platform instead.
 */
#include "platform/engine/stored_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/temp_dir.h"

namespace t2::engine {
namespace {

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { EngineLog::Install(); }
  std::filesystem::path File() const { return dir_.Path() / StoredSettings::FILE_NAME; }
  test::TempDir dir_;
};

TEST_F(StoredSettingsTest, ValuesWrittenAreReadBackOnTheNextStart) {
  {
    StoredSettings s(File());
    EXPECT_TRUE(s.SetInt("BGM", 0));
    EXPECT_TRUE(s.SetString("mu", "U_Sherman"));
  }
  StoredSettings next(File());
  // The default differs from the stored 0, so the result can't come from a missing key.
  EXPECT_EQ(next.GetInt("BGM", 1), 0);
  EXPECT_EQ(next.GetString("mu", "NONE"), "U_Sherman");
  EXPECT_TRUE(next.HasKey("mu"));
}

TEST_F(StoredSettingsTest, MissingKeysAndKeysOfTheOtherKindReadAsTheDefault) {
  StoredSettings s(File());
  s.SetString("name", "text");
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  EXPECT_EQ(s.GetInt("name", 3), 3);
  EXPECT_EQ(s.GetString("absent", "d"), "d");
  s.SetInt("name", 5);  // a key holds one kind at a time
  EXPECT_EQ(s.GetString("name", "gone"), "gone");
  // Opened while s is still alive, so the new value must already be in the file.
  EXPECT_EQ(StoredSettings(File()).GetInt("name"), 5);
}

TEST_F(StoredSettingsTest, WritingLeavesOnlyTheSettingsFileBehind) {
  StoredSettings s(File());
  for (int i = 0; i < 5; ++i) s.SetInt("k" + std::to_string(i), i);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    ++files;
    // A temporary or backup file left by one of the five writes would fail here.
    EXPECT_EQ(entry.path().filename(), StoredSettings::FILE_NAME);
  }
  EXPECT_EQ(files, 1);
}

TEST_F(StoredSettingsTest, AnUnreadableFileIsKeptAsideAndTheSettingsStartEmpty) {
  std::ofstream(File()) << "{not json";
  EngineLog::Clear();
  StoredSettings s(File());
  EXPECT_FALSE(s.HasKey("BGM"));
  EXPECT_EQ(EngineLog::Count("stored settings unreadable"), 1u);
  // Writes a new settings file. The damaged text must still be found unchanged under the ".bad"
  // name afterwards.
  s.SetInt("BGM", 1);
  std::filesystem::path aside = File();
  aside += ".bad";
  std::ifstream in(aside);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "{not json");
}

TEST_F(StoredSettingsTest, DeletedKeysStayDeletedAfterARestart) {
  StoredSettings s(File());
  s.SetInt("a", 1);
  s.SetString("b", "x");
  s.DeleteKey("a");
  // A fresh instance reads the file itself, so this proves more than asking s, whose memory could
  // differ from the disk.
  EXPECT_FALSE(StoredSettings(File()).HasKey("a"));
  EXPECT_TRUE(StoredSettings(File()).HasKey("b"));
  s.DeleteAll();
  EXPECT_FALSE(StoredSettings(File()).HasKey("b"));
}

TEST_F(StoredSettingsTest, AFailedWriteIsReportedAndTheValueKeptInMemory) {
  StoredSettings s(dir_.Path() / "missing-parent-is-a-file" / StoredSettings::FILE_NAME);
  // A regular file now stands where the parent folder would have to be, so the write can't succeed
  // whatever permissions the test runs with.
  std::ofstream(dir_.Path() / "missing-parent-is-a-file") << "x";
  EXPECT_FALSE(s.SetInt("a", 4));
  EXPECT_EQ(s.GetInt("a"), 4);
}

TEST_F(StoredSettingsTest, ThePlatformKeepsItsSettingsInTheChosenDataFolder) {
  Platform::Reset();
  Platform::App().SetDataFolder(dir_.Path());
  Platform::Settings().SetInt("FX_EFFECT", 0);
  EXPECT_EQ(Platform::Settings().File(), File());
  Platform::Reset();
  // The reset dropped the chosen folder, so it is set again before the settings are asked for.
  Platform::App().SetDataFolder(dir_.Path());
  EXPECT_EQ(Platform::Settings().GetInt("FX_EFFECT", 1), 0);
  // Leaves no settings from this test's folder to the tests that follow.
  Platform::Reset();
}

}  // namespace
}  // namespace t2::engine
