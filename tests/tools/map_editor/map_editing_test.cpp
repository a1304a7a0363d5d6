// Editing through the screen and the pointer: strokes, rectangles, undo groups, mirroring,
// random placement, the palette and the terrain switch.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/object.h"
#include "tools/map_editor/map_editor_fixture.h"
#include "tools/map_editor/map_tool_unit_button.h"
#include "tools/map_editor/terrain_loader.h"

namespace t2::test {
namespace {

using zorvo::UID;

// Gives the tests two views of the manager's item list: the set of occupied tiles, which ignores
// order, and the item names, which keep it.
class MapEditingTest : public MapEditorTest {
 protected:
  // Converts each item's world position back to its grid tile; x -1450 is column 10, for example.
  // A set drops duplicates, so comparing its size with the item count shows whether two items
  // share a tile.
  static std::set<std::pair<int, int>> Tiles() {
    std::set<std::pair<int, int>> out;
    for (const auto& i : Manager()->GetUnitInfos()) {
      int c, r;
      MapWriter::TileOf(i.pos._x, i.pos._y, c, r);
      out.insert({c, r});
    }
    return out;
  }
  // Keeps the order of the manager's list, so index 0 is the item placed first among those still
  // there.
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& i : Manager()->GetUnitInfos()) out.emplace_back(zorvo::Name(static_cast<UID>(i.uid)));
    return out;
  }
};

TEST_F(MapEditingTest, AStrokeFromAFreeTilePlacesOnFreeTilesOnlyAndOneFromAnItemErasesOnly) {
  ASSERT_EQ(Play("select Tree02\nstroke 10 10\nselect Rock01\nstroke 8 10 12 10\n"), "");
  // (10, 10) kept its tree: the second stroke began on a free tile and skipped it.
  EXPECT_EQ(Tiles(), (std::set<std::pair<int, int>>{{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}}));
  EXPECT_EQ(Names()[0], "Tree02");
  ASSERT_EQ(Play("stroke 10 10 10 12 14 12\n"), "");  // starts on the tree: erases, never places
  EXPECT_EQ(Tiles(), (std::set<std::pair<int, int>>{{8, 10}, {9, 10}, {11, 10}, {12, 10}}));
  // Once a stroke has ended no mode may linger, or the next stroke could not choose between
  // placing and erasing from its own first tile.
  EXPECT_EQ(Manager()->Mode(), MapToolManager::MODE::NONE);
  // The palette's selected slot is marked.
  Step();
  auto* rock = World().FindRoot("Canvas")->Find(MapEditorScene::SlotButtonPath(3))->Get<MapToolUnitButton>();
  ASSERT_EQ(rock->Uid(), UID::Rock01);
  EXPECT_EQ(rock->Owner().Parent()->Get<engine::Image>()->color, MapToolUnitButton::SELECTED_COLOR);
}

TEST_F(MapEditingTest, ATwoFingerRectangleErasesAsOneUndoGroup) {
  // The two strokes fill columns 5 to 9 on rows 5 and 6, ten trees. The rectangle covers columns 6
  // to 8 on both rows, so six go and the four at the ends stay.
  ASSERT_EQ(Play("select Tree01\nstroke 5 5 9 5\nstroke 5 6 9 6\nrect 6 5 8 6\n"), "");
  EXPECT_EQ(Tiles(), (std::set<std::pair<int, int>>{{5, 5}, {9, 5}, {5, 6}, {9, 6}}));
  ASSERT_EQ(Manager()->GetDestroyInfos().size(), 1u);
  // All six tiles must land in one group, because a single restore below has to bring the count
  // from four back to ten.
  EXPECT_EQ(Manager()->GetDestroyInfos()[0]._unitInfos.size(), 6u);
  ASSERT_EQ(Play("restore\n"), "");
  EXPECT_EQ(Tiles().size(), 10u);
}

TEST_F(MapEditingTest, SixtyEraseGroupsKeepTheNewestFiftyAndRestoreStopsThere) {
  // Fills row 0 with items 0 to 49 and the first ten columns of row 1 with items 50 to 59; the
  // erasing loop visits them in the same order.
  for (int i = 0; i < 60; ++i) Put(UID::Rock01, i % 50, i / 50);
  for (int i = 0; i < 60; ++i) {
    clock_->AdvanceMillis(2);  // groups are keyed by millisecond
    ASSERT_TRUE(Manager()->DestroyUnit(Util::GetTimestamp(), i % 50, i / 50));
  }
  EXPECT_EQ(Manager()->GetDestroyInfos().size(), 50u);
  // One call more than there are groups: the 51st finds the history empty and must change nothing.
  for (int i = 0; i < 51; ++i) Manager()->Restore();
  EXPECT_EQ(Manager()->GetUnitInfos().size(), 50u);
  EXPECT_TRUE(Manager()->GetDestroyInfos().empty());
  // The ten oldest erasures are gone for good.
  EXPECT_EQ(Tiles().count({0, 0}), 0u);
  // Item 10 belongs to the oldest group still kept. Items 0 to 9, on columns 0 to 9 of row 0, fell
  // out when the history passed fifty.
  EXPECT_EQ(Tiles().count({10, 0}), 1u);
}

TEST_F(MapEditingTest, MirroringGoesThroughTheCentreAndTwiceRefusesEveryCopy) {
  // (150, 250) is the centre of tile (26, 27). Its mirror image negates both coordinates and lands
  // on tile (23, 22).
  Manager()->CreateUnit(static_cast<uint16_t>(UID::Tree03), t2::Vector(150, 250));
  Put(UID::UpSpawnPoint, 3, 4);
  ASSERT_EQ(Play("mirror\n"), "");
  ASSERT_EQ(Manager()->GetUnitInfos().size(), 4u);
  // Copies are appended after the originals in the same order, so item 2 is the copy of item 0 and
  // item 3 the copy of item 1.
  EXPECT_EQ(Manager()->GetUnitInfos()[2].pos.ToString(), "-150,-250");
  // The copied marker keeps its uid; mirroring does not turn an up point into a down point.
  EXPECT_EQ(Manager()->GetUnitInfos()[3].uid, static_cast<uint16_t>(UID::UpSpawnPoint));
  ASSERT_EQ(Play("mirror\n"), "");
  EXPECT_EQ(Manager()->GetUnitInfos().size(), 4u);
  // On the second pass each of the four items finds its mirror tile taken by its own counterpart,
  // which gives one refusal per item.
  EXPECT_EQ(Logged("tile already occipied: pos:"), 4u);
  EXPECT_EQ(Logged("tile already occipied: pos:-150,-250/tile:(23,22)"), 1u);
}

TEST_F(MapEditingTest, RandomPlacementRepeatsExactlyAndFamiliesFillOnlyTheirOwnRules) {
  ASSERT_EQ(Play("random Trees\n"), "");
  const auto trees = Names();
  ASSERT_FALSE(trees.empty());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (const auto& n : trees) EXPECT_EQ(n.rfind("Tree", 0), 0u) << n;
  // The saved text holds uids, positions and their order, so comparing it is stricter than
  // comparing tiles or counts.
  const std::string once = Saved("r1");
  ASSERT_EQ(Play("clear\nrandom Trees\n"), "");
  EXPECT_EQ(Saved("r2"), once);
  // Later rules see the tiles earlier ones took: nothing is placed twice on one tile.
  ASSERT_EQ(Play("clear\nrandom All\n"), "");
  const size_t all = Manager()->GetUnitInfos().size();
  // The set would be smaller than the list if a later rule had placed an item on a tile already in
  // use.
  EXPECT_EQ(Tiles().size(), all);
  EXPECT_GT(all, trees.size());
  // A family run on a filled map adds only onto free tiles.
  ASSERT_EQ(Play("random Trees\n"), "");
  // The count stays the same because each tile the tree rules choose is already taken after the
  // full run.
  EXPECT_EQ(Manager()->GetUnitInfos().size(), all);
}

TEST_F(MapEditingTest, PicksDoNotRepeatEveryTenColumns) {
  int same = 0;
  // Compares the picks of two columns ten apart over 50 rows. A pattern with a period of ten
  // columns would agree on all 50, while evenly spread picks among five agree on about 10.
  for (int row = 0; row < 50; ++row) same += MapToolManager::PickIndex(3, row, 5) == MapToolManager::PickIndex(13, row, 5);
  EXPECT_LT(same, 25);
  // The pick depends on its arguments alone, which random placement needs in order to repeat
  // exactly.
  EXPECT_EQ(MapToolManager::PickIndex(7, 7, 4), MapToolManager::PickIndex(7, 7, 4));
}

TEST_F(MapEditingTest, ThePaletteShowsPagesOfEightEightEightAndSevenAndWraps) {
  ASSERT_EQ(Ui()->UidList().size(), 31u);
  // MaxPage is a count, not the last index: 31 items at eight a page make four pages, numbered 0
  // to 3.
  EXPECT_EQ(Ui()->MaxPage(), 4);
  auto visible = [] {
    int n = 0;
    for (int i = 0; i < 8; ++i)
      n += World().FindRoot("Canvas")->Find("BottomLeft/MapToolUnit_" + std::to_string(i))->ActiveSelf();
    return n;
  };
  std::vector<int> counts;
  for (int p = 0; p < 4; ++p) {
    counts.push_back(visible());
    // The fourth call leaves page 3 and wraps, which is why the current page is 0 after the loop.
    Ui()->NextPage();
  }
  EXPECT_EQ(counts, (std::vector<int>{8, 8, 8, 7}));
  EXPECT_EQ(Ui()->CurrentPage(), 0);
  Ui()->PrevPage();
  EXPECT_EQ(Ui()->CurrentPage(), 3);
  // Slot 7 of page 3 would be entry 3 * 8 + 7 = 31, one past the last of the 31 entries, so
  // nothing gets selected.
  Ui()->Select(7);  // the empty slot of the last page
  EXPECT_EQ(Ui()->Selected(), UID::NONE);
  // Entry 3 * 8 + 6 = 30 is the last in the list.
  Ui()->Select(6);
  EXPECT_EQ(Ui()->Selected(), UID::UpSpawnPoint);
  EXPECT_EQ(Play("unselect\n"), "");
  EXPECT_EQ(Ui()->Selected(), UID::NONE);
}

TEST_F(MapEditingTest, LoadingAMapShowsOnlyItsTerrain) {
  TerrainLoader* loader = TerrainLoader::Instance();
  ASSERT_NE(loader, nullptr);
  loader->Load("map07");
  int shown = 0;
  for (const auto& t : loader->_terrains) {
    shown += t.Get()->ActiveSelf();
    // Checks both directions: the matching terrain is on and each other one is off.
    EXPECT_EQ(t.Get()->ActiveSelf(), t.Get()->Name() == "Terrain07");
  }
  EXPECT_EQ(shown, 1);
  // Goes through the script this time, so loading a map must switch the terrain as well, and turn
  // the previous one off.
  ASSERT_EQ(Play("load map02\n"), "");
  EXPECT_TRUE(World().FindRoot("Terrains")->Find("Terrain02")->ActiveSelf());
  EXPECT_FALSE(World().FindRoot("Terrains")->Find("Terrain07")->ActiveSelf());
}

TEST_F(MapEditingTest, ABadScriptLineStopsWithItsNumber) {
  // The first two lines run without error; the third has a column but no row. The expected text is
  // the whole error output, so nothing else may be reported.
  EXPECT_EQ(Play("clear\nselect Tree01\nstroke 10\n"), "line 3: stroke needs column and row pairs in 0..49\n");
  EXPECT_EQ(Play("fly away\n"), "line 1: unknown operation fly\n");
  EXPECT_EQ(Play("select Tank\n"), "line 1: unknown item Tank\n");
  EXPECT_EQ(Play("load nothing_here\n"), "line 1: load failed: nothing_here\n");
  EXPECT_EQ(Play("save ../x\n"), "line 1: save failed: ../x\n");
  // Comments and blank lines do nothing but still count, so the number matches the line in the
  // script file.
  EXPECT_EQ(Play("# a note\n\nrandom Nowhere\n"), "line 3: no random target Nowhere\n");
}

TEST_F(MapEditingTest, AnItemWithoutATemplateStaysAMapItemWithoutASceneObject) {
  ::Res::Reset();  // nothing registered: no templates
  Put(UID::Tree01, 10, 10);
  ASSERT_EQ(Manager()->GetUnitInfos().size(), 1u);
  EXPECT_TRUE(Manager()->GetUnitInfos()[0].obj.IsNull());
  // Saving works from the item list and not from scene objects, so the tree is written even though
  // its object is null.
  EXPECT_NE(Saved("bare").find("U:206,-1450,-1450"), std::string::npos);
}

}  // namespace
}  // namespace t2::test
