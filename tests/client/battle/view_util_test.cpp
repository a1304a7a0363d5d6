// Diagnostic lines, the tile grid and the depth-first child search.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/battle/constant.h"
#include "client/battle/min_max.h"
#include "client/battle/view_util.h"
#include "client/client_driver.h"
#include "core/tile_map.h"
#include "platform/engine/renderers.h"

using t2::engine::LineRenderer;
using t2::engine::Object;
using t2::engine::Vec3;

namespace {

class ViewUtilTest : public t2::test::ClientTest {};

// 5000 / 100 is 50 tiles, and the far edge adds a line, so 51 lines run each way and the grid has
// 102 children.
TEST_F(ViewUtilTest, GridOfAFullMapDrawsFiftyOneLinesEachWayWithEveryFifthInTheUpColour) {
  t2::TileMap map;
  map.Create(-2500, -2500, 2500, 2500, 100);
  ViewUtil::DrawGrid(map, 1, 1);
  Object* grid = World().FindRoot("Grid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->ChildCount(), 102u);
  std::vector<float> xs, zs;
  for (size_t i = 0; i < grid->ChildCount(); ++i) {
    const LineRenderer* line = grid->Child(i)->Get<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->PositionCount(), 2u);
    const Vec3 a = line->positions[0], b = line->positions[1];
    EXPECT_FLOAT_EQ(a.y, 0.1f);
    EXPECT_FLOAT_EQ(line->startWidth, 0.05f);
    EXPECT_EQ(line->sortingOrder, 50);
    EXPECT_EQ(line->material, ViewUtil::LINE_SHADER);
    // A line along z keeps the same x at both ends; that constant coordinate tells which line it
    // is.
    const bool alongZ = a.x == b.x;
    const float at = alongZ ? a.x : a.z;
    (alongZ ? xs : zs).push_back(at);
    // A tile is one engine unit wide, so positions are whole numbers and the cast loses nothing.
    // The remainder is compared with 0 only, so negative positions work too: -25, -20 and so on up
    // to 25.
    const bool up = static_cast<int>(at) % 5 == 0;
    EXPECT_EQ(line->startColor, up ? CONSTANT::UP_COLOR : CONSTANT::DOWN_COLOR) << at;
    if (alongZ) {
      EXPECT_FLOAT_EQ(a.z, -25);
      EXPECT_FLOAT_EQ(b.z, 25);
    }
  }
  ASSERT_EQ(xs.size(), 51u);
  ASSERT_EQ(zs.size(), 51u);
  // These ends also rely on the lines being created in rising order.
  EXPECT_FLOAT_EQ(xs.front(), -25);
  EXPECT_FLOAT_EQ(xs.back(), 25);
  EXPECT_FLOAT_EQ(zs.front(), -25);
  EXPECT_FLOAT_EQ(zs.back(), 25);
}

TEST_F(ViewUtilTest, ALineGoesAfterItsDuration) {
  // The reference turns false once the line is destroyed. With a duration of 0.5 s it must hold at
  // 0.4 s and be gone at 0.6 s.
  const auto ref = ViewUtil::DrawLine({0, 0, 0}, {1, 0, 0}, ViewUtil::RED_LINE_COLOR, 0.5f, 0.1f, 0.2f).Ref();
  Seconds(0.4);
  EXPECT_TRUE(ref);
  Seconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(ViewUtilTest, FindRecursiveIsDepthFirstInPreOrder) {
  Object& root = World().CreateObject("Root");
  Object& a = World().CreateObject("A", &root);
  Object& deep = World().CreateObject("FirePoint", &a);
  Object& b = World().CreateObject("FirePoint", &root);
  b.SetActive(false);
  // A breadth-first search would meet b first, as it sits one level higher; depth-first goes
  // through all of A before it.
  EXPECT_EQ(ViewUtil::FindRecursive(&root, "FirePoint"), &deep);
  // The starting object itself counts as a match.
  EXPECT_EQ(ViewUtil::FindRecursive(&root, "Root"), &root);
  EXPECT_EQ(ViewUtil::FindRecursive(&root, "None"), nullptr);
  EXPECT_EQ(ViewUtil::FindRecursive(nullptr, "Root"), nullptr);
}

TEST_F(ViewUtilTest, RangesDrawBetweenTheirEnds) {
  const MinMax m(2, 3);
  // Each axis has its own range; x has equal ends, so it must come out as exactly that value.
  const MinMax3 m3({0, 1, 2}, {0, 2, 4});
  for (int i = 0; i < 50; ++i) {
    const float v = m.GetRandomInRange();
    EXPECT_TRUE(v >= 2 && v <= 3);
    const Vec3 w = m3.GetRandomInRange();
    EXPECT_FLOAT_EQ(w.x, 0);
    EXPECT_TRUE(w.y >= 1 && w.y <= 2 && w.z >= 2 && w.z <= 4);
  }
}

}  // namespace
