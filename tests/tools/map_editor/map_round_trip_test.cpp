// Shipped and editor-made maps survive Load and Save: the same obstacles in order (so the same
// ids 512 + k), the same marker lists and the same closed sides, and a second pass is byte-equal.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "sim/data/map_loader.h"
#include "tools/map_editor/map_editor_fixture.h"

namespace t2::test {
namespace {

using zorvo::UID;

// Compares maps as MapLoader reads them back from disk, so a round trip is judged on the parsed
// file and not only on the editor's own state.
class MapRoundTripTest : public MapEditorTest {
 protected:
  // Closed sides per tile, the last T line winning and 0 meaning open.
  static std::map<std::pair<int, int>, int> Closed(const MapInfo& m) {
    std::map<std::pair<int, int>, int> out;
    for (const MapTileInfo& t : m.tileInfos) out[{t.x, t.y}] = t.closed;
    // Zeros are removed only after all lines are applied. With 4 followed by 0 for one tile, the 0
    // must first overwrite the 4; skipping zeros while reading would leave the tile closed.
    std::erase_if(out, [](const auto& e) { return e.second == 0; });
    return out;
  }
  // Turns positions into pairs that gtest can compare and print, keeping their order, so reordered
  // markers count as a difference.
  static std::vector<std::pair<int, int>> Points(const std::vector<t2::Vector>& v) {
    std::vector<std::pair<int, int>> out;
    for (const auto& p : v) out.emplace_back(p._x, p._y);
    return out;
  }
  // Obstacles are compared index by index because the index decides the id in a game: entry k
  // becomes 512 + k, so even a swap of two equal-looking obstacles matters.
  static void ExpectSameMap(const MapInfo& a, const MapInfo& b, const std::string& name) {
    // Must be an ASSERT: the loop below indexes b by the size of a. It leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(a.unitInfos.size(), b.unitInfos.size()) << name;
    for (size_t k = 0; k < a.unitInfos.size(); ++k) {
      EXPECT_EQ(a.unitInfos[k].uid, b.unitInfos[k].uid) << name << " obstacle id " << 512 + k;
      EXPECT_TRUE(a.unitInfos[k].pos.Equal(b.unitInfos[k].pos)) << name << " obstacle id " << 512 + k;
    }
    EXPECT_EQ(Points(a.downSpawnInfos), Points(b.downSpawnInfos)) << name;
    EXPECT_EQ(Points(a.upSpawnInfos), Points(b.upSpawnInfos)) << name;
    EXPECT_EQ(Points(a.bunkerInfos), Points(b.bunkerInfos)) << name;
    EXPECT_EQ(Points(a.downBunkerInfos), Points(b.downBunkerInfos)) << name;
    EXPECT_EQ(Points(a.upBunkerInfos), Points(b.upBunkerInfos)) << name;
    // Compares the resulting state per tile, so the two files may differ in the number and order
    // of their T lines.
    EXPECT_EQ(Closed(a), Closed(b)) << name;
  }
  static size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(MapRoundTripTest, ShippedMapsComeBackTheSameAndASecondPassIsByteEqual) {
  for (const char* name : {"map01", "map02", "map03"}) {
    const std::string original = File(name);
    const auto before = MapLoader::LoadMap(name);
    ASSERT_NE(before, nullptr) << name;
    ASSERT_TRUE(Manager()->Load(name));
    // Saved under a new name, which leaves the shipped file untouched. The text may differ from
    // the shipped one, so byte equality is asked only between the first and second save.
    const std::string first = Saved(std::string("rt_") + name);
    const auto after = MapLoader::LoadMap(std::string("rt_") + name);
    ASSERT_NE(after, nullptr);
    ExpectSameMap(*before, *after, name);
    ASSERT_TRUE(Manager()->Load(std::string("rt_") + name));
    EXPECT_EQ(Saved(std::string("rt2_") + name), first) << name;
    std::cout << name << ": " << Lines(original) << " lines shipped, " << Lines(first) << " lines saved, "
              << before->unitInfos.size() << " obstacles, " << Closed(*before).size() << " closed tiles\n";
  }
}

TEST_F(MapRoundTripTest, EditorMadeMapsSurviveSaveLoadSave) {
  Manager()->RandomGenerate("All");
  Manager()->Mirror();
  // Loading lists markers kind by kind (D, P, B, C, E), so they are placed in that order here.
  for (auto [uid, c, r] : {std::tuple{UID::DownSpawnPoint, 1, 1}, {UID::DownSpawnPoint, 2, 1},
                           {UID::UpSpawnPoint, 48, 48}, {UID::BunkerPoint, 25, 1}, {UID::DownBunkerPoint, 1, 25},
                           {UID::UpBunkerPoint, 47, 25}}) {
    // The random items may already hold this tile, and creating on an occupied tile is refused, so
    // it is freed first.
    if (Manager()->IsTileOccupied(c, r)) Manager()->DestroyUnit(Util::GetTimestamp(), c, r);
    Put(uid, c, r);
  }
  // Guards against a pass that proves little because random placement produced almost nothing.
  ASSERT_GT(Manager()->GetUnitInfos().size(), 50u);
  const std::string first = Saved("made1");
  const auto before = MapLoader::LoadMap("made1");
  ASSERT_TRUE(Manager()->Load("made1"));
  const std::string second = Saved("made2");
  EXPECT_EQ(second, first);
  ExpectSameMap(*before, *MapLoader::LoadMap("made2"), "made");
}

TEST_F(MapRoundTripTest, ALoadThatReadsNothingKeepsTheEditorAsItWas) {
  Put(UID::Tree01, 10, 10);
  // A missing file and, below, a name with a path in it both fail before the current items are
  // cleared.
  EXPECT_FALSE(Manager()->Load("map99"));
  EXPECT_FALSE(Manager()->Load("../Data/stat"));
  EXPECT_EQ(Manager()->GetUnitInfos().size(), 1u);
  EXPECT_EQ(Logged("map not loaded: map99"), 1u);
}

TEST_F(MapRoundTripTest, EntriesOutsideTheGridAreSkippedNotClampedOntoAnEdgeItem) {
  const auto dir = root_.Path() / "Data" / "Map";
  // Tile centres run from -2450 to 2450. 2450 is column 49, the last; 2550 would be column 50 and
  // -2600 row -1, so one U and one D entry are dropped.
  std::ofstream(dir / "outside.txt") << "H:1,5000,5000,1\nU:206,2450,150\nU:207,2550,150\nD:-2350,-2350\nD:-2350,-2600\n";
  ASSERT_TRUE(Manager()->Load("outside"));
  ASSERT_EQ(Manager()->GetUnitInfos().size(), 2u);
  EXPECT_EQ(Manager()->GetUnitInfos()[0].uid, 206);
  EXPECT_EQ(Logged("map entry outside the grid skipped"), 2u);
  // Clamping 2550 would have put the second obstacle on the first one's tile. An empty erase
  // history shows that the two never met.
  EXPECT_TRUE(Manager()->GetDestroyInfos().empty());
}

TEST_F(MapRoundTripTest, AnObstacleAndAMarkerOnOneTileOfAFileLeaveItEmptyInOneEraseGroup) {
  const auto dir = root_.Path() / "Data" / "Map";
  // The marker is off centre, but -1430 and -1470 still fall in column 10 and row 10, the
  // obstacle's tile.
  std::ofstream(dir / "clash.txt") << "H:1,5000,5000,1\nU:206,-1450,-1450\nD:-1430,-1470\n";
  ASSERT_TRUE(Manager()->Load("clash"));
  EXPECT_TRUE(Manager()->GetUnitInfos().empty());
  ASSERT_EQ(Manager()->GetDestroyInfos().size(), 1u);
  // The tile had two entries but the group holds one item: the second entry erased the first
  // instead of being placed.
  EXPECT_EQ(Manager()->GetDestroyInfos()[0]._unitInfos.size(), 1u);
}

}  // namespace
}  // namespace t2::test
