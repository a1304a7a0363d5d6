// The two views nothing in the battle uses: the path line with its end marker, and the
// two-finger selection box read back from the overlay.
#include <gtest/gtest.h>

#include "client/battle/path_view.h"
#include "client/battle/res.h"
#include "client/battle/selection_box_ui.h"
#include "client/battle/str.h"
#include "client/client_driver.h"
#include "core/path.h"
#include "core/tile_map.h"
#include "platform/engine/overlay.h"
#include "platform/engine/renderers.h"

using t2::engine::Overlay;
using t2::engine::Vec3;

namespace {

// Draws a three-node path through the path view and reads back the line's points and the marker,
// then holds two fingers on the screen and reads the selection box from the overlay's shapes. The
// path view comes from the template registry, which has to be loaded first; the selection box is
// added to a plain object and takes its input from the world's touches.
class PathAndSelectionTest : public t2::test::ClientTest {};

TEST_F(PathAndSelectionTest, PathLineRunsFromTheCursorToTheEndWithTheMarkerThere) {
  Res::Load();
  t2::TileMap map;
  map.Create(-500, -500, 500, 500, 100);
  t2::Path path;
  path.Init(3);
  path[0] = map.GetTile(0, 0);
  path[1] = map.GetTile(1, 1);
  path[2] = map.GetTile(2, 1);
  auto& copy = World().Instantiate(*Res::GetTemplate(Str::PathView));
  auto* view = copy.Get<PathView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Marker(), nullptr);
  EXPECT_EQ(view->Marker()->Position(), PathView::HIDDEN_POS);
  const auto* line = copy.Get<t2::engine::LineRenderer>();
  // Moves the cursor from node 0 to node 1, so the line has two points, nodes 1 and 2, and node 0
  // is left out.
  path.Next();
  view->Draw(path);
  ASSERT_EQ(line->PositionCount(), 2u);
  const auto& end = path[2]->Pos();
  // Map units divided by 100 give engine units, and map y becomes engine z. The line lies 0.1
  // above the ground, the marker on it.
  EXPECT_EQ(line->positions[1], (Vec3{end._x / 100.0f, 0.1f, end._y / 100.0f}));
  EXPECT_EQ(view->Marker()->Position(), (Vec3{end._x / 100.0f, 0, end._y / 100.0f}));
  EXPECT_EQ(line->textureScale, (t2::engine::Vec2{5, 1}));
  path.Next();  // at the last node: nothing left to draw
  view->Draw(path);
  EXPECT_EQ(line->PositionCount(), 0u);
  view->Clear();
  EXPECT_EQ(view->Marker()->Position(), PathView::HIDDEN_POS);
}

TEST_F(PathAndSelectionTest, TwoFingersSpanAFilledBoxWithAFiveFrameInTheOverlayUntilTheNextStep) {
  auto& box = World().CreateObject("Selection").Add<SelectionBoxUI>();
  auto& input = World().GetInput();
  input.PressTouch(1, {100, 900});
  Frame();
  EXPECT_FALSE(box.IsSelecting());
  EXPECT_TRUE(Overlay::Get().Shapes().empty());
  input.PressTouch(2, {400, 700});
  Frame();
  ASSERT_TRUE(box.IsSelecting());
  ASSERT_EQ(Overlay::Get().Shapes().size(), 2u);
  const auto fill = Overlay::Get().Shapes()[0];
  const auto border = Overlay::Get().Shapes()[1];
  // Touches count y from the bottom of the 1080-high screen, the box from the top. The upper
  // finger at 900 gives the top edge 1080 - 900 = 180; the size is 400 - 100 = 300 by 900 - 700 =
  // 200.
  EXPECT_EQ(fill.rect, (t2::engine::Rect{100, 1080 - 900, 300, 200}));
  EXPECT_EQ(fill.color, SelectionBoxUI::FILL);
  EXPECT_FLOAT_EQ(fill.border, 0);
  EXPECT_EQ(border.rect, fill.rect);
  EXPECT_FLOAT_EQ(border.border, 5);
  EXPECT_EQ(border.color, SelectionBoxUI::BORDER);
  input.ReleaseTouch(2);
  Frame();
  Frame();
  EXPECT_FALSE(box.IsSelecting());
  // The first finger is still down here: losing the second one is enough to end the selection and
  // reset its start.
  EXPECT_EQ(box.StartPos(), (t2::engine::Vec2{0, 0}));
  EXPECT_TRUE(Overlay::Get().Shapes().empty());
  input.ReleaseTouch(1);
  Frame();
}

}  // namespace
