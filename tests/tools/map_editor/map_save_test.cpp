// What Save writes: exact texts, refused names and folders, and the old file kept on failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tools/map_editor/map_editor_fixture.h"

namespace t2::test {
namespace {

using zorvo::UID;

class MapSaveTest : public MapEditorTest {};

// Starts each expected text; an empty map consists of this line alone.
constexpr const char* HEADER = "H:1,5000,5000,1\n";

TEST_F(MapSaveTest, ExactTextsOfSmallMaps) {
  struct Item {
    UID uid;
    int col, row;
  };
  // A tree on (10, 10) marks its four neighbours, each with the value for the side facing it.
  // Between trees on columns 10 and 12, tile (11, 10) gets 4 + 1 = 5, and both trees' groups write
  // that total. Grass writes zeros, and an item on column 0 has no line for a left neighbour.
  // Obstacles with their T lines come before markers, whatever the placing order.
  const struct {
    const char* name;
    std::vector<Item> items;
    std::string text;
  } cases[] = {
      {"empty", {}, HEADER},
      {"one_tree",
       {{UID::Tree01, 10, 10}},
       std::string(HEADER) + "U:206,-1450,-1450\nT:11,10,4\nT:9,10,1\nT:10,11,8\nT:10,9,2\n"},
      {"two_trees",
       {{UID::Tree01, 10, 10}, {UID::Tree01, 12, 10}},
       std::string(HEADER) +
           "U:206,-1450,-1450\nU:206,-1250,-1450\n"
           "T:11,10,5\nT:9,10,1\nT:10,11,8\nT:10,9,2\nT:13,10,4\nT:11,10,5\nT:12,11,8\nT:12,9,2\n"},
      {"grass",
       {{UID::Grass, 10, 10}},
       std::string(HEADER) + "U:224,-1450,-1450\nT:11,10,0\nT:9,10,0\nT:10,11,0\nT:10,9,0\n"},
      {"edge", {{UID::Rock01, 0, 10}}, std::string(HEADER) + "U:211,-2450,-1450\nT:1,10,4\nT:0,11,8\nT:0,9,2\n"},
      {"markers",
       {{UID::DownSpawnPoint, 1, 1}, {UID::Tree01, 10, 10}, {UID::SpawnPoint, 2, 2}, {UID::UpSpawnPoint, 3, 3},
        {UID::BunkerPoint, 4, 4}, {UID::UpBunkerPoint, 5, 5}, {UID::DownBunkerPoint, 6, 6}},
       std::string(HEADER) +
           "U:206,-1450,-1450\nT:11,10,4\nT:9,10,1\nT:10,11,8\nT:10,9,2\n"
           "D:-2350,-2350\nS:-2250,-2250\nP:-2150,-2150\nB:-2050,-2050\nE:-1950,-1950\nC:-1850,-1850\n"},
  };
  for (const auto& c : cases) {
    // Save writes everything the manager holds, so items of the previous case would show up in
    // this text.
    Manager()->Clear();
    for (const Item& i : c.items) Put(i.uid, i.col, i.row);
    EXPECT_EQ(Saved(c.name), c.text) << c.name;
  }
  EXPECT_EQ(Logged(">>>>> Save complete:markers"), 1u);
}

TEST_F(MapSaveTest, AnSpawnPointIsWrittenButNotLoadedBack) {
  Put(UID::SpawnPoint, 2, 2);
  Put(UID::DownSpawnPoint, 3, 3);
  Saved("spawns");
  ASSERT_TRUE(Manager()->Load("spawns"));
  // Both markers reach the file, but loading skips the any-side one and logs how many it left out.
  ASSERT_EQ(Manager()->GetUnitInfos().size(), 1u);
  EXPECT_EQ(Manager()->GetUnitInfos()[0].uid, static_cast<uint16_t>(UID::DownSpawnPoint));
  EXPECT_EQ(Logged("any-side spawn points not loaded: 1"), 1u);
}

TEST_F(MapSaveTest, NamesOutsidePlainLettersAreRefusedAndWriteNothing) {
  Put(UID::Tree01, 10, 10);
  // Covers the empty name, path parts, a space, a dot, a letter outside ASCII and a name of 33
  // characters. The 32-character name below is the longest that passes.
  for (const char* bad : {"", "../map01", "a/b", "map 1", "map.01", "abcdefghijklmnopqrstuvwxyz0123456", "ü"}) {
    EXPECT_FALSE(Manager()->Save(bad)) << bad;
  }
  EXPECT_TRUE(MapWriter::IsValidName("abcdefghijklmnopqrstuvwxyz012345"));
  EXPECT_EQ(Logged(">>>>> Save complete:"), 0u);
  EXPECT_EQ(Logged("invalid map name"), 7u);
  // This is where "../map01" would have landed, one level above the map folder.
  EXPECT_FALSE(std::filesystem::exists(root_.Path() / "Data" / "map01.txt"));
}

TEST_F(MapSaveTest, AFailedWriteKeepsTheOldFileAndSaysSoOnTheScreen) {
  Put(UID::Tree01, 10, 10);
  const std::string before = File("map01");
  const auto folder = root_.Path() / "Data" / "Map";
  ::chmod(folder.c_str(), 0500);
  // Root ignores the mode bits, so the write would succeed and the test would prove nothing. Write
  // permission is given back before skipping, since the folder still has to be removed.
  if (::access((folder / "probe").c_str(), F_OK) == 0 || ::geteuid() == 0) {
    ::chmod(folder.c_str(), 0700);
    GTEST_SKIP() << "permissions are not enforced for this user";
  }
  // Saves through the screen and not the manager, so that the result shown to the user is checked
  // too.
  Ui()->_mapName.Get()->SetText("map01");
  Ui()->Save();
  ::chmod(folder.c_str(), 0700);
  EXPECT_FALSE(Ui()->LastResult());
  // Only the folder is read-only, and the mode of map01.txt is unchanged. The save fails because
  // it needs a new entry in the folder, which is what keeps the old text whole.
  EXPECT_EQ(File("map01"), before);
  EXPECT_EQ(Logged(">>>>> Save complete:"), 0u);
  EXPECT_EQ(Logged("map not saved:"), 1u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 3u);  // the three shipped maps, no temporary
}

TEST_F(MapSaveTest, AMissingMapFolderIsAnError) {
  std::filesystem::remove_all(root_.Path() / "Data" / "Map");
  // Save reports the missing folder and does not create it.
  EXPECT_FALSE(Manager()->Save("map04"));
  EXPECT_EQ(Logged("no map folder"), 1u);
}

}  // namespace
}  // namespace t2::test
