/*
 * Checks the parts behind desktop drawing one at a time, with no window opened. The projection and
 * interface layout tests build objects in the fixture's world and compare the desktop result with
 * the engine's own camera and RectTransform, so that what is drawn stays where the engine believes
 * it is. The remaining tests need no world: they hand strings to the rich text and colour parsers
 * or names to the shape and sprite lookups, and check the answers against fixed tables.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/desktop/projector.h"
#include "platform/desktop/rich_text.h"
#include "platform/desktop/shapes.h"
#include "platform/desktop/sprite_book.h"
#include "platform/desktop/ui_painter.h"
#include "platform/engine/camera.h"
#include "platform/engine/ui.h"
#include "platform/engine_fixture.h"

namespace t2::test {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

class PainterUnitsTest : public EngineTest {};

// The viewport leaves a tenth of the width free at each side, so in a 1280 pixel screen the
// picture starts at x = 128 and is 1024 wide; a projector that ignored the viewport would miss on
// x. The generator has a fixed seed, so a failing point comes back on the next run.
TEST_F(PainterUnitsTest, TheProjectionAgreesWithTheCamera) {
  World().SetScreenSize({1280, 720});
  engine::Object& o = World().CreateObject("Main Camera");
  o.SetPosition({3, 14, -9});
  o.SetEulerAngles({55, 20, 0});
  auto& cam = o.Add<engine::Camera>();
  cam.viewport = {0.1f, 0, 0.8f, 1};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-20, 20);
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    cam.orthographicSize = 9;
    // Built inside the loop, after the camera's mode and size are set, so each projector starts
    // from the settings it is compared under.
    const desktop::Projector p(cam, World().ScreenSize());
    for (int i = 0; i < 50; ++i) {
      const Vec3 w{d(rng), d(rng) / 4, d(rng)};
      const Vec3 expected = cam.WorldToScreenPoint(w);
      const Vec3 got = p.WorldToScreen(w);
      EXPECT_NEAR(got.x, expected.x, 0.01f) << ortho;
      EXPECT_NEAR(got.y, expected.y, 0.01f) << ortho;
      EXPECT_NEAR(got.z, expected.z, 0.001f) << ortho;
    }
  }
}

// Layout works in canvas units and ScreenRect in pixels. With a scale factor of 2 the 1000 x 600
// screen is a 500 x 300 root, and the result is doubled before the comparison. A comes out 0.8 *
// 500 - 20 = 380 wide and 0.5 * 300 + 10 = 160 high. B hangs on A's lower right corner, so an
// error in A's rectangle shows in B as well.
TEST_F(PainterUnitsTest, TheInterfaceLayoutAgreesWithRectTransform) {
  World().SetScreenSize({1000, 600});
  engine::Object& canvas = World().CreateObject("Canvas");
  canvas.Add<engine::Canvas>().scaleFactor = 2;
  engine::Object& a = World().CreateObject("A", &canvas);
  auto& ra = a.Add<engine::RectTransform>();
  ra.SetAnchors({0.1f, 0.2f}, {0.9f, 0.7f});
  ra.sizeDelta = {-20, 10};
  ra.anchoredPosition = {5, -7};
  engine::Object& b = World().CreateObject("B", &a);
  auto& rb = b.Add<engine::RectTransform>();
  rb.SetAnchors({1, 0}, {1, 0});
  rb.pivot = {1, 0};
  rb.sizeDelta = {40, 30};
  rb.anchoredPosition = {-3, 4};
  const engine::Rect root{0, 0, 500, 300};
  const engine::Rect la = desktop::UiPainter::Layout(root, ra), lb = desktop::UiPainter::Layout(la, rb);
  const engine::Rect sb = *rb.ScreenRect();
  EXPECT_EQ((engine::Rect{lb.x * 2, lb.y * 2, lb.width * 2, lb.height * 2}), sb);
}

// The first text gives eight runs: three of plain text, the coloured 12, the bold x, the picture,
// the line break and the italic a. The italic tag is left open at the end and still applies. One
// vector serves all the parses and its exact size is checked again, so a parse has to replace the
// earlier runs and not append to them.
TEST(RichTextTest, TagsSplitTheTextIntoRunsOfOneLook) {
  std::vector<desktop::TextRun> runs;
  desktop::ParseRichText("Gold <color=#ff0000>12</color> <b>x</b><sprite name=\"Gem\">\nend <i>a", Color::White(), true,
                         runs);
  ASSERT_EQ(runs.size(), 8u);
  EXPECT_EQ(runs[0].text, "Gold ");
  EXPECT_EQ(runs[1].text, "12");
  EXPECT_EQ(runs[1].color, Color::Red());
  EXPECT_EQ(runs[2].text, " ");
  EXPECT_EQ(runs[2].color, Color::White());
  EXPECT_TRUE(runs[3].bold);
  EXPECT_EQ(runs[4].sprite, "Gem");
  EXPECT_TRUE(runs[5].lineBreak);
  EXPECT_EQ(runs[6].text, "end ");
  EXPECT_TRUE(runs[7].italic);
  // Plain mode keeps the tags as letters; an unclosed tag hides the rest, as the plain text does.
  desktop::ParseRichText("<b>x", Color::White(), false, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<b>x");
  desktop::ParseRichText("ab<color=#00ff00", Color::White(), true, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "ab");
  // Escaped outside text keeps its tags as letters.
  desktop::ParseRichText("<b>Hi <noparse><color=red>Bob</noparse>!</b>", Color::White(), true, runs);
  // The runs are joined first, so the test does not depend on where the parser cuts the text
  // around the noparse part. The bold tag opened before that part must still hold for the last run
  // after it.
  std::string shown;
  for (const auto& r : runs) shown += r.text;
  EXPECT_EQ(shown, "Hi <color=red>Bob!");
  EXPECT_TRUE(runs.back().bold);
}

// Eight digits carry alpha last, so 80 in hex is 128 / 255, about 0.5. Five digits, letters
// outside hex and unknown names are refused, and then the output colour is not compared.
TEST(RichTextTest, ColoursAreReadInEveryWrittenForm) {
  struct Case {
    const char* text;
    bool ok;
    Color c;
  };
  for (const Case& c : {Case{"#f00", true, {1, 0, 0, 1}}, Case{"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
                        Case{"\"#0000ff\"", true, {0, 0, 1, 1}}, Case{"yellow", true, {1, 1, 0, 1}},
                        Case{"#12345", false, {}}, Case{"#gg0000", false, {}}, Case{"nocolour", false, {}}}) {
    Color got{};
    EXPECT_EQ(desktop::ParseColor(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.c) << c.text;
    }
  }
}

// Equal pointers mean that two names share one table entry. A whole name goes before its words:
// TileSand has an entry apart from Tile, and SoldierContainer gives the Squad shape although it
// contains the word Soldier.
TEST(ShapeTableTest, NamesFindShapesExactlyThenByTheirWords) {
  const auto& t = desktop::ShapeTable::Builtin();
  EXPECT_EQ(t.Find("Bunker(Clone)"), t.Find("Bunker"));
  EXPECT_NE(t.Find("Bunker"), nullptr);
  EXPECT_EQ(t.Find("HeavyTurret"), t.Find("Turret"));
  EXPECT_EQ(t.Find("U_Soldier_A"), t.Find("Soldier"));
  EXPECT_EQ(t.Find("SoldierContainer"), t.Find("Squad"));
  EXPECT_EQ(t.Find("TileSand"), t.Find("TileSand"));
  EXPECT_NE(t.Find("TileSand"), t.Find("Tile"));
  EXPECT_EQ(t.Find("NoSuchThing"), nullptr);
  EXPECT_EQ(t.Find(""), nullptr);
  EXPECT_EQ(t.Find("Tile")->layer, desktop::DrawLayer::Ground);
  // The primitives that templates are built from, each a closed solid but the flat quad.
  for (const char* name : {"Box", "Cylinder", "Sphere", "Capsule", "Cone"}) {
    ASSERT_NE(t.Find(name), nullptr) << name;
    EXPECT_TRUE(t.Find(name)->closed) << name;
    // The box's 0.866 is half the diagonal of a unit cube, sqrt(3) / 2. The tolerance of 0.12
    // accepts 0.88 to 1.12 for the shapes expected near 1.
    EXPECT_NEAR(t.Find(name)->radius, std::string_view(name) == "Sphere" ? 0.5f : name[0] == 'B' ? 0.866f : 1.0f, 0.12f)
        << name;
  }
  EXPECT_FALSE(t.Find("Quad")->closed);
}

// The last two cases guard against matching too much: an unknown name stays unknown below
// Textures, and Skill is not known merely because another case has a folder of that name.
TEST(SpriteBookTest, PicturesAreFoundByTheirNamesWordsOrTheirFolder) {
  struct Case {
    const char* name;
    const char* path;
    bool known;
  };
  for (const Case& c : {Case{"LabelBg", "Textures/RtsMark/LabelBg", true}, Case{"Grass", "Textures/Obstacles/Grass", true},
                        Case{"SelectionRect", "", true}, Case{"AIR_BOMB", "Textures/Skill/AIR_BOMB", true},
                        Case{"U_Sherman", "Textures/Units/U_Sherman", true}, Case{"GermanFlag", "", true},
                        Case{"Zzqx", "Textures/Zzqx", false}, Case{"Skill", "Textures/Other/Skill", false}})
    EXPECT_EQ(desktop::SpriteBook::Knows(c.name, c.path), c.known) << c.name;
}

}  // namespace
}  // namespace t2::test
