/*
 * Tests the shared helpers for stage ids, time texts, sprite names, daily and energy timing, new
 * user keys and the stored key file. The time-based helpers take the current time as an argument,
 * so the tests pass fixed dates and never wait. The energy tests share a small balance table and
 * user record. The key file tests use a real folder and capture log lines, to check that the key
 * does not leak into the file or the log.
 */
#include "backend/helper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "net/io_pack.h"
#include "net/log.h"
#include "table_files.h"

namespace {

TEST(Helper, StageIdsSplitIntoTheirParts) {
  // The id is difficulty times 1,000,000 plus major times 1,000 plus minor, so 1, 3, 5 gives
  // 1003005.
  EXPECT_EQ(Helper::MakeStageId(1, 3, 5), 1003005);
  DetailedStageId id = DetailedStageId::Parse(1003005);
  EXPECT_EQ(id.Difficulty, 1);
  EXPECT_EQ(id.Major, 3);
  EXPECT_EQ(id.Minor, 5);
  // The largest three-digit major must not spill into the difficulty: 2999030 splits into 2, 999
  // and 30.
  DetailedStageId other(2999030);
  EXPECT_EQ(other.Difficulty, 2);
  EXPECT_EQ(other.Major, 999);
  EXPECT_EQ(other.Minor, 30);
}

TEST(Helper, TimeFormatPicksTheLargestUnits) {
  struct Case {
    int64_t seconds;
    TimeFormatType type;
    const char* text;
  } cases[] = {
      {3725, TimeFormatType::Simple, "1h 2m"},    {3725, TimeFormatType::Full1, "1h 2m 5s"},
      {3725, TimeFormatType::Full2, "0d 1:2:5"},  {0, TimeFormatType::Simple, "0s"},
      {59, TimeFormatType::Full1, "59s"},         {61, TimeFormatType::Simple, "1m 1s"},
      {90061, TimeFormatType::Simple, "1d 1h"},   {90061, TimeFormatType::Full1, "1d 1h 1m 1s"},
      {90061, TimeFormatType::Full2, "1d 1:1:1"}, {86400, TimeFormatType::Simple, "1d 0h"},
  };
  for (const auto& c : cases) EXPECT_EQ(Helper::TimeFormat(c.seconds, c.type), c.text) << c.seconds;
}

TEST(Helper, SpriteNamesUseTheCurrencysSprite) {
  EXPECT_EQ(Helper::SpriteName(ItemType::Gem), "<sprite name=\"Gem\">");
  EXPECT_EQ(Helper::SpriteName(ItemType::Box1), "<sprite name=\"Box\">");
  EXPECT_EQ(Helper::SpriteName(ItemType::DailyAds), "<sprite name=\"Ads\">");
  EXPECT_EQ(Helper::SpriteName(ItemType::Energy), "<sprite name=\"Energy\">");
}

// The limit is strict: exactly 24 hours is not enough, one second more is. A current time before
// the last one gives false, not a large difference.
TEST(Helper, OneDayAfterNeedsMoreThanTwentyFourHours) {
  User user;
  user.Account.UtcOffset = 9;
  const DateTime last = *DateTime::Parse("2026-12-25T00:00:00Z");
  EXPECT_FALSE(Helper::IsOneDayAfter(user, last, last + std::chrono::hours(24)));
  EXPECT_TRUE(
      Helper::IsOneDayAfter(user, last, last + std::chrono::hours(24) + std::chrono::seconds(1)));
  EXPECT_FALSE(Helper::IsOneDayAfter(user, last, last - std::chrono::hours(48)));
}

class EnergyTest : public ::testing::Test {
 protected:
  StaticData tables;
  User user;
  DateTime start = *DateTime::Parse("2026-12-26T00:00:00Z");

  void SetUp() override {
    UserBalanceElement level;
    level.Lv = 1;
    level.EnergyMax = 30;
    // An empty row comes first, so that the row for level 1 sits at index 1.
    tables.UserBalanceTable = {UserBalanceElement{}, level};
    user.Account.Lv = 1;
    user.Daily.Energy.LastUpdated = start;
  }
  // Sets only the held amount; the last update stays at start, so the elapsed time is the whole
  // recharge period.
  int32_t EnergyAfter(int32_t held, std::chrono::seconds elapsed) {
    user.Storage[ItemType::Energy] = held;
    return Helper::GetEnergy(user, tables, start + elapsed);
  }
};

TEST_F(EnergyTest, RechargesOnePointPerFiveWholeMinutesUpToTheCap) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  // 14 minutes hold two whole steps of five, so 10 becomes 12. From 28, an hour would add 12 but
  // stops at the cap of 30. The cap limits recharging only: 35 already held is not cut. The
  // 2000-year case is 63,072,000,000 seconds, more than 32 bits can hold. A negative span must not
  // take energy away.
  struct Case {
    int32_t held;
    seconds elapsed;
    int32_t expected;
  } cases[] = {
      {10, minutes(14), 12},
      {10, minutes(4), 10},
      {10, minutes(5) - seconds(1), 10},
      {10, minutes(5), 11},
      {28, minutes(60), 30},
      {35, minutes(60), 35},
      {30, minutes(60), 30},
      {0, std::chrono::hours(24 * 365 * 2000), 30},
      {10, -minutes(60), 10},  // the device clock is behind the server's
  };
  for (const auto& c : cases)
    EXPECT_EQ(EnergyAfter(c.held, c.elapsed), c.expected) << c.held << " " << c.elapsed.count();
}

TEST_F(EnergyTest, ANewRecordRechargesFromTheEarliestDateToTheCap) {
  // A default date and an empty storage stand for a user never saved before: no energy entry
  // counts as 0, and the long span fills it to 30.
  user.Daily.Energy.LastUpdated = DateTime();
  user.Storage.clear();
  EXPECT_EQ(Helper::GetEnergy(user, tables, start), 30);
}

TEST(Helper, NewGuidsAreRandomVersionFourKeys) {
  // 8-4-4-4-12 lower-case hex digits, version 4, RFC 4122 variant.
  auto wellFormed = [](const std::string& k) {
    for (size_t i = 0; i < k.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      const bool hex = (k[i] >= '0' && k[i] <= '9') || (k[i] >= 'a' && k[i] <= 'f');
      if (dash ? k[i] != '-' : !hex) return false;
    }
    // The length is tested first, so the fixed positions are read only in a full key. Index 14 is
    // the version digit, and index 19 must be 8, 9, a or b for the variant.
    return k.size() == 36 && k[14] == '4' &&
           std::string_view("89ab").find(k[19]) != std::string_view::npos;
  };
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string key = Helper::NewGuid();
    EXPECT_EQ(key.size(), 36u);
    EXPECT_TRUE(wellFormed(key)) << key;
    seen.insert(key);
  }
  // The set drops duplicates, so 100 entries mean that no two keys were equal.
  EXPECT_EQ(seen.size(), 100u);
}

class UserKeyFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::filesystem::path file;
  std::vector<std::string> logLines;

  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("t2-user-key-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / Helper::USER_KEY_FILE;
    // The sink captures the fixture, so TearDown must remove it before the fixture is gone.
    Log::SetEngineSink([this](int, std::string_view line) { logLines.emplace_back(line); });
  }
  void TearDown() override {
    Log::SetEngineSink({});
    std::filesystem::remove_all(dir);
  }
};

// Besides reading the key back, this checks the traces a write leaves: permissions, raw bytes,
// temporary file and log lines.
TEST_F(UserKeyFileTest, WrittenKeyReadsBackFromAnOwnerOnlySealedFile) {
  const std::string key = "0f8fad5b-d9cb-469f-a165-70867728950e";
  ASSERT_TRUE(Helper::WriteUserId(file, key));
  EXPECT_EQ(Helper::ReadUserId(file), key);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps only the permission bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string raw = ReadText(file);
  // The file holds two bytes more than the key, 38 for these 36 characters, and the key is not
  // readable in it.
  EXPECT_EQ(raw.size(), key.size() + 2);
  EXPECT_EQ(raw.find(key), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  for (const auto& line : logLines) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(UserKeyFileTest, RewritingReplacesTheKey) {
  ASSERT_TRUE(Helper::WriteUserId(file, "first-key"));
  // The second key is shorter, so leftover bytes of the first would show in the next read.
  ASSERT_TRUE(Helper::WriteUserId(file, "second"));
  EXPECT_EQ(Helper::ReadUserId(file), "second");
}

TEST_F(UserKeyFileTest, MissingShortOrDamagedFilesGiveNothing) {
  EXPECT_FALSE(Helper::ReadUserId(file));
  // One byte is shorter than the two that every file has beyond its key.
  std::ofstream(file, std::ios::binary) << "x";
  EXPECT_FALSE(Helper::ReadUserId(file));
  ASSERT_TRUE(Helper::WriteUserId(file, "secret-user-key"));
  std::string raw = ReadText(file);
  // Flips a single bit inside the 17-byte file; the reader must notice and return nothing instead
  // of a wrong key.
  raw[5] = static_cast<char>(raw[5] ^ 0x40);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
  EXPECT_FALSE(Helper::ReadUserId(file));
  // Checked first, because the loop below would pass without testing anything if no line had been
  // logged.
  ASSERT_FALSE(logLines.empty());
  for (const auto& line : logLines) EXPECT_EQ(line.find("secret-user-key"), std::string::npos);
}

TEST_F(UserKeyFileTest, AnUnwritableFolderIsReportedAsFailure) {
  // The parent folder does not exist and is not created; the write returns false instead of
  // throwing.
  EXPECT_FALSE(Helper::WriteUserId(dir / "no-such-folder" / "data.dat", "key"));
}

}  // namespace
