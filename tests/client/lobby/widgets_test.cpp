/*
 * Checks small lobby widgets one at a time on a canvas the fixture makes. A test builds the child
 * objects a widget looks up by name, adds the component, lets a frame pass where needed and
 * compares what is shown.
 */
#include "client/lobby/widgets.h"

#include <gtest/gtest.h>

#include "backend/helper.h"
#include "client/client_driver.h"
#include "client/lobby/lang_text.h"
#include "client/lobby/remote_debug.h"
#include "client/lobby/ui_builder.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"

namespace t2::test {
namespace {

class WidgetTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    canvas_ = &ui::CanvasRoot("Canvas");
  }
  ProgressBar& NewBar() {
    engine::Object& o = ui::Bar(*canvas_, "Bar", {0, 0}, {400, 40});
    return o.Add<ProgressBar>();
  }
  engine::Object* canvas_ = nullptr;
};

TEST_F(WidgetTest, ABarShowsGroupedValuesAndAFullBarForNoMaximum) {
  ProgressBar& bar = NewBar();
  struct Case {
    int current, max;
    float fill;
    const char* text;
  };
  // 1500 of 3000 fills half. A maximum of 0 or below gives a full bar instead of a division, and
  // the text still shows the raw values.
  for (const Case c : {Case{1500, 3000, 0.5f, "1,500 / 3,000"}, Case{5, 0, 1, "5 / 0"}, Case{5, -3, 1, "5 / -3"}}) {
    bar.SetValue(c.current, c.max);
    EXPECT_FLOAT_EQ(bar.Fill(), c.fill) << c.max;
    EXPECT_EQ(bar.Description(), c.text);
  }
}

TEST_F(WidgetTest, ACountdownFillsAsTimeRunsOutAndAPastTargetIsCompleteAtOnce) {
  ProgressBar& bar = NewBar();
  bar.SetTimer(DateTime::UtcNow() - std::chrono::seconds(1), 60, "Done");
  EXPECT_FALSE(bar.Running());
  EXPECT_EQ(bar.Description(), "Done");
  EXPECT_FLOAT_EQ(bar.Fill(), 1);
  bar.SetTimer(DateTime::UtcNow() + std::chrono::seconds(30), 60, "Done");
  EXPECT_TRUE(bar.Running());
  Frame(0.25);
  // 30 of 60 seconds left start the bar at 0.5; a quarter second later it stands at 30.25 / 60,
  // about 0.504.
  EXPECT_NEAR(bar.Fill(), 0.5f + 0.25f / 60, 1e-3f);
  // 29.75 seconds are left and 29 is shown, so the fraction is dropped.
  EXPECT_EQ(bar.Description(), Helper::TimeFormat(29, TimeFormatType::Simple));
  // 120 frames of 0.25 s are 30 seconds, just past the 29.75 that remain.
  Frames(120, 0.25);
  EXPECT_FALSE(bar.Running());
  EXPECT_EQ(bar.Description(), "Done");
}

TEST_F(WidgetTest, StarsSwitchOnBelowTheRating) {
  engine::Object& row = ui::Rect(*canvas_, "Stars", {0, 0}, {300, 50});
  for (int i = 0; i < 5; ++i) {
    engine::Object& star = ui::Panel(row, "Star" + std::to_string(i), {0, 0}, {50, 50});
    // The lit star is a child of the grey one with the same place and size, so the rating can hide
    // it and leave the grey one.
    ui::Panel(star, "Star", {0, 0}, {50, 50});
  }
  auto& rating = row.Add<StarRating>();
  Frame();
  rating.Rating(3);
  for (int i = 0; i < 5; ++i) {
    engine::Object* star = row.Find("Star" + std::to_string(i));
    EXPECT_TRUE(star->ActiveSelf());  // the grey star stays
    EXPECT_EQ(star->Find("Star")->ActiveSelf(), i < 3) << i;
  }
  rating.Rating(0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(row.Find("Star" + std::to_string(i) + "/Star")->ActiveSelf());
  // In this mode the outer stars themselves switch: a rating of 2 leaves Star0 and Star1 on and
  // turns Star2 off.
  rating.Type = StarType::OnOff;
  rating.Rating(2);
  EXPECT_TRUE(row.Find("Star1")->ActiveSelf());
  EXPECT_FALSE(row.Find("Star2")->ActiveSelf());
}

TEST_F(WidgetTest, ACheckBoxOnlyShowsItsState) {
  engine::Object& o = ui::Rect(*canvas_, "Check", {0, 0}, {200, 60});
  engine::Toggle& t = ui::MakeToggle(o, "Toggle", {0, 0}, {200, 60}, "");
  ui::LabelObject(o, "Text", {0, 0}, {100, 50});
  auto& box = o.Add<CheckBox>();
  box.Init(true, "Sound");
  Frame();
  EXPECT_TRUE(box.Checked());
  // The press reaches the toggle, but the box goes back to the state given to Init.
  ASSERT_TRUE(Press(t.Owner()));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(TextAt("Canvas/Check/Text"), "Sound");
}

TEST_F(WidgetTest, TestChildNameListsTheChildrenWithATrailingComma) {
  engine::Object& parent = World().CreateObject("Parent");
  World().CreateObject("A", &parent);
  World().CreateObject("B", &parent);
  parent.Add<TestChildName>();
  Frame();
  EXPECT_EQ(Logged("A,B,"), 1u);
}

TEST_F(WidgetTest, ALocalizedTextWithoutKeyTakesItsTextAsKey) {
  engine::Object& o = ui::LabelObject(*canvas_, "Title", {0, 0}, {300, 60}, "TITLE");
  o.Add<LocalizedText>();
  Frame();
  EXPECT_EQ(TextAt("Canvas/Title"), "LOC_TITLE");
  o.SetActive(false);
  o.SetActive(true);  // shown again from its key, not from the shown text
  EXPECT_EQ(TextAt("Canvas/Title"), "LOC_TITLE");
}

TEST_F(WidgetTest, RemoteDebugWithoutAnUploaderDoesNothing) {
  // Logging without an instance must neither fail nor create one.
  RemoteDebug::Log("nobody listens");
  EXPECT_EQ(RemoteDebug::Instance, nullptr);
}

}  // namespace
}  // namespace t2::test
