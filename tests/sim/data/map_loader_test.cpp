/*
 * Runs the map text parser first on strings in memory and then on files below a temporary resource
 * root. Parse hands a string straight to LoadMapCore, so the first tests touch no files. The
 * MapFilesTest fixture writes map files and points the shared Resources root at them until
 * TearDown. Header and body are read by separate calls, so one file can pass as a header and fail
 * as a body, or the reverse.
 */
#include "sim/data/map_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "sim/data/game_impl.h"
#include "sim/data/resource_path.h"

namespace {

namespace fs = std::filesystem;

MapInfo Parse(std::string_view content) {
  MapInfo info;
  MapLoader::LoadMapCore(content, info);
  return info;
}

TEST(MapLoaderTest, MapNamesHaveAtLeastTwoDigits) {
  EXPECT_EQ(MapLoader::MapName(1), "map01");
  EXPECT_EQ(MapLoader::MapName(12), "map12");
  EXPECT_EQ(MapLoader::MapName(123), "map123");
  EXPECT_EQ(MapLoader::MapName(-1), "map-1");  // never a path: '-' is a plain name character
}

TEST(MapLoaderTest, ObstacleLinesByNumberOrName) {
  // The third line has one value too few and the fourth one too many, so both are skipped without
  // an error and five lines give three obstacles. The last line shows that blanks around the
  // values and a carriage return before the newline are tolerated.
  MapInfo info = Parse("U:206,50,-50\nU:Tree02,50,-50\nU:206,50\nU:206,50,-50,1\nU: 211 , 1 ,2 \r\n");
  ASSERT_EQ(info.unitInfos.size(), 3u);
  EXPECT_EQ(info.unitInfos[0].uid, 206);
  EXPECT_TRUE(info.unitInfos[0].pos.Equal(t2::Vector(50, -50)));
  EXPECT_EQ(info.unitInfos[1].uid, 207);
  EXPECT_EQ(info.unitInfos[2].uid, 211);
  EXPECT_TRUE(info.unitInfos[2].pos.Equal(t2::Vector(1, 2)));
}

TEST(MapLoaderTest, FileOrderOfObstaclesFixesTheirIds) {
  MapInfo a = Parse("U:Rock01,0,0\nU:Tree01,100,0\n");
  MapInfo b = Parse("U:Tree01,100,0\nU:Rock01,0,0\n");
  // The k-th U line is obstacle 512 + k, so reordering swaps which obstacle gets 512.
  EXPECT_EQ(a.unitInfos[0].uid, 211);
  EXPECT_EQ(b.unitInfos[0].uid, 206);
}

TEST(MapLoaderTest, MarkerAndTileLinesGoToTheirLists) {
  // The H line, the empty line, the X line, the # line and the D line with a single value add
  // nothing and raise no error.
  MapInfo info = Parse(
      "H:1,5000,5000,1\n\nS:100,100\nD:1,2\nP:3,4\nB:5,6\nC:7,8\nE:9,10\nT:3,4,5\nT:3,4,0\n"
      " D:0,0\nX:1,2\n#comment\nD:1\n");
  EXPECT_EQ(info.spawnInfos.size(), 1u);
  ASSERT_EQ(info.downSpawnInfos.size(), 1u);  // " D" with a leading blank is not a D line
  EXPECT_TRUE(info.downSpawnInfos[0].Equal(t2::Vector(1, 2)));
  EXPECT_TRUE(info.upSpawnInfos.at(0).Equal(t2::Vector(3, 4)));
  EXPECT_TRUE(info.bunkerInfos.at(0).Equal(t2::Vector(5, 6)));
  EXPECT_TRUE(info.downBunkerInfos.at(0).Equal(t2::Vector(7, 8)));
  EXPECT_TRUE(info.upBunkerInfos.at(0).Equal(t2::Vector(9, 10)));
  ASSERT_EQ(info.tileInfos.size(), 2u);  // both kept in file order; the later one wins when applied
  EXPECT_EQ(info.tileInfos[1].closed, 0);
  EXPECT_TRUE(info.unitInfos.empty());
}

TEST(MapLoaderTest, InvalidRecognisedLinesAreDataErrors) {
  // A line with a known letter and the right number of values is not skipped when a value is
  // unusable; it throws. The cases are a missing colon, an unknown name, a number that is no
  // obstacle, text or a fraction in place of an integer, a number beyond 32 bits and an empty
  // value.
  for (const char* bad : {"U206,50,-50", "U:Tree9,50,-50", "U:999,1,2", "T:1,x,2", "D:1.5,2",
                          "P:99999999999,1", "C:,1"}) {
    EXPECT_THROW(Parse(bad), MapDataError) << bad;
  }
}

TEST(MapLoaderTest, HeaderIsTheFirstHLineWithFourValues) {
  // The U line and the H line with three values are passed over, the third line supplies the
  // header, and the later H line is ignored.
  auto header = MapLoader::ParseHeader("U:206,0,0\nH:1,5000,5000\nH:1,4000,4000,1\nH:2,1,1,1\n");
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->version, 1);
  EXPECT_EQ(header->mapWidth, 4000);
  EXPECT_EQ(header->mapHeight, 4000);
  EXPECT_EQ(header->terrainType, 1);
  EXPECT_FALSE(MapLoader::ParseHeader("H:1,5000,5000\nU:206,0,0\n").has_value());
  EXPECT_FALSE(MapLoader::ParseHeader("").has_value());
}

// The directory name joins the process id and the test name, so tests running side by side do not
// share files.
class MapFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("t2_maps_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Data" / "Map");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    // The override goes before the directory does, so no later test resolves names against a
    // deleted root.
    Resources::SetRoot({});
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& content) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a loader opens it.
    std::ofstream(root_ / "Data" / "Map" / (name + ".txt")) << content;
  }
  fs::path root_;
};

TEST_F(MapFilesTest, LoadsByNumberThroughTheGameRules) {
  Write("map03", "H:1,3000,2000,1\nU:Grass,50,50\nD:-1450,-950\n");
  auto header = GameImpl::LoadHeader(3);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->mapWidth, 3000);
  EXPECT_EQ(header->mapHeight, 2000);
  auto info = GameImpl::LoadMap(3);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->unitInfos.size(), 1u);
  EXPECT_EQ(info->downSpawnInfos.size(), 1u);
}

TEST_F(MapFilesTest, MissingOrBrokenMapsFailSetUpCleanly) {
  Write("map04", "U:206,0,0\n");                  // no header
  Write("map05", "H:1,5000,5000,1\nU:Tree9,0,0\n");  // invalid obstacle line
  Write("map06", "H:1,0,5000,1\n");               // a map without area
  Write("map07", "H:1,5000,5000,x\n");
  EXPECT_FALSE(MapLoader::LoadHeader(4).has_value());
  EXPECT_NE(MapLoader::LoadMap(4), nullptr);  // the body alone is fine
  EXPECT_TRUE(MapLoader::LoadHeader(5).has_value());
  // LoadMap turns the parse error into null, the same result as for the absent map 99 below, so
  // the return value does not tell the two apart.
  EXPECT_EQ(MapLoader::LoadMap(5), nullptr);
  EXPECT_FALSE(MapLoader::LoadHeader(6).has_value());
  EXPECT_FALSE(MapLoader::LoadHeader(7).has_value());
  EXPECT_FALSE(MapLoader::LoadHeader(99).has_value());
  EXPECT_EQ(MapLoader::LoadMap(99), nullptr);
}

TEST_F(MapFilesTest, NamesThatAreNotPlainNamesReadNothing) {
  Write("map01", "H:1,5000,5000,1\n");
  fs::create_directories(root_ / "Data" / "Map" / "sub");
  // These targets really exist, so a refusal of "../stat" or "sub/map01" below comes from the name
  // and not from an absent file.
  std::ofstream(root_ / "Data" / "stat.txt") << "H:1,5000,5000,1\n";
  std::ofstream(root_ / "Data" / "Map" / "sub" / "map01.txt") << "H:1,5000,5000,1\n";
  EXPECT_TRUE(MapLoader::LoadHeader(std::string("map01")).has_value());
  for (const char* bad : {"../stat", "sub/map01", "/etc/passwd", "map01.txt", ""})
    EXPECT_FALSE(MapLoader::ReadFile(bad).has_value()) << bad;
}

}  // namespace
