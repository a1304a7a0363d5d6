/*
 * Drives the interface layer with simulated touches and checks layout, pointer routing and the
 * stock controls. The fixture puts a canvas on a screen of 1000 by 500, and the tests hang panels
 * under it. A touch is queued on the world's input and takes effect when a frame is stepped, so
 * the tests step between a press, a move and a release. Results are read from recorded events,
 * listener calls or the widgets' own state.
 */
#include "platform/engine/ui.h"

#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine/ui_system.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

// Records the pointer events it receives.
class PointerProbe : public Component, public PointerHandler {
 public:
  std::vector<std::string> events;
  Vec2 lastDelta;
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnPointerDrag(const PointerEventData& e) override {
    events.push_back("drag");
    // Only the latest delta is kept, so a test has to read it before the next drag arrives.
    lastDelta = e.delta;
  }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
  void OnClick(const PointerEventData&) override { events.push_back("click"); }
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class UiTest : public test::EngineTest {
 protected:
  // The base set-up comes first because it resets the world; a canvas made before it would be
  // lost. A panel at anchored position (0, 0) is centred on (500, 250).
  void SetUp() override {
    EngineTest::SetUp();
    World().SetScreenSize({1000, 500});
    canvas_ = &World().CreateObject("Canvas");
    canvas_->Add<Canvas>();
  }
  // A rectangle with a picture, under `parent` (the canvas by default).
  Object& Panel(const char* name, Vec2 anchoredPosition, Vec2 size, Object* parent = nullptr) {
    Object& o = World().CreateObject(name, parent ? parent : canvas_);
    auto& rt = o.Add<RectTransform>();
    rt.anchoredPosition = anchoredPosition;
    rt.sizeDelta = size;
    o.Add<Image>();
    return o;
  }
  // Press and release get a frame each, so the interface sees two separate steps. The touch never
  // moves, hence no drag is reported in between.
  void Tap(Vec2 at) {
    World().GetInput().PressTouch(1, at);
    Frame();
    World().GetInput().ReleaseTouch(1);
    Frame();
  }
  Object* canvas_ = nullptr;
};

TEST_F(UiTest, RectanglesAreLaidOutFromAnchorsPivotAndSize) {
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, size, pos;
    Rect expected;
  };
  // Case one: the anchor is (500, 250) and half of 100 by 50 is taken off, giving (450, 225).
  // Stretched: the anchors span 1000 by 500 and the size is added to that, 1000 - 20 = 980 and 500
  // - 20 = 480. Top bar: the top edge sits at 500 - 5 = 495, so its bottom is 495 - 40 = 455.
  const std::vector<Case> cases = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {450, 225, 100, 50}},
      {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
      {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {0, 0}, {900, 450, 100, 50}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {10, 10, 980, 480}},  // stretched
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, -5}, {0, 455, 1000, 40}},      // top bar
  };
  for (const Case& c : cases) {
    Object& o = World().CreateObject("r", canvas_);
    auto& rt = o.Add<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.pivot = c.pivot;
    rt.sizeDelta = c.size;
    rt.anchoredPosition = c.pos;
    EXPECT_EQ(rt.ScreenRect(), c.expected) << c.expected.x << "," << c.expected.y;
  }
}

TEST_F(UiTest, ACanvasScaleFactorScalesTheLayoutAndScreenToLocalPoint) {
  canvas_->Get<Canvas>()->scaleFactor = 2;
  Object& o = Panel("p", {0, 0}, {100, 50});
  // Scale 2 turns 100 by 50 into 200 by 100, still centred on (500, 250), so the corner is (400,
  // 200).
  EXPECT_EQ(o.Get<RectTransform>()->ScreenRect(), (Rect{400, 200, 200, 100}));
  Vec2 local;
  ASSERT_TRUE(o.Get<RectTransform>()->ScreenPointToLocalPoint({520, 250}, local));
  // Local points are measured from the pivot in unscaled units: (520 - 500) / 2 = 10.
  EXPECT_EQ(local, (Vec2{10, 0}));
  Object& loose = World().CreateObject("loose");
  // This rectangle has no canvas above it, so there is no layout to convert into and the call
  // reports failure.
  EXPECT_FALSE(loose.Add<RectTransform>().ScreenPointToLocalPoint({0, 0}, local));
}

TEST_F(UiTest, ATapClicksTheTopmostTargetAndTheHandlerAboveIt) {
  Object& back = Panel("back", {0, 0}, {400, 400});
  back.Add<PointerProbe>();
  Object& front = Panel("front", {0, 0}, {100, 100});
  Object& label = World().CreateObject("label", &front);  // a text child: no target of its own
  label.Add<RectTransform>().sizeDelta = {100, 100};
  label.Add<Text>().text = "OK";
  auto& button = front.Add<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The point is inside the label, the front panel and the back panel. The press goes to the
  // button on the label's parent and does not fall through to the back panel, which spans 300 to
  // 700 across.
  Tap({500, 250});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(back.Get<PointerProbe>()->events.empty());
  Tap({320, 250});  // only the back panel here
  EXPECT_EQ(back.Get<PointerProbe>()->events, (std::vector<std::string>{"down", "up", "click"}));
  button.interactable = false;
  Tap({500, 250});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DragsGoToThePressedHandlerAndAReleaseAfterADragIsNoClick) {
  Object& stick = Panel("stick", {0, 0}, {100, 100});
  auto& probe = stick.Add<PointerProbe>();
  Input& in = World().GetInput();
  in.PressTouch(3, {500, 250});
  Frame();
  in.MoveTouch(3, {700, 250});  // far outside the stick: still its drag
  Frame();
  // The delta covers the movement of one step, 700 - 500 = 200 pixels.
  EXPECT_EQ(probe.lastDelta, (Vec2{200, 0}));
  ASSERT_NE(in.FindTouch(3), nullptr);
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Moved);
  in.ReleaseTouch(3);
  Frame();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "drag", "up"}));
  // The released touch is checked for removal after one further step.
  Frame();
  EXPECT_EQ(in.TouchCount(), 0u);
}

TEST_F(UiTest, APointerOverAnInactiveOrHiddenTargetIsNotOverTheInterface) {
  Object& p = Panel("p", {0, 0}, {100, 100});
  EXPECT_TRUE(World().Ui().IsPointOverUi({500, 250}));
  EXPECT_FALSE(World().Ui().IsPointOverUi({10, 10}));
  // Clearing the target flag hides the panel from hit tests at once; no frame is needed. The
  // canvas itself does not count as a target.
  p.Get<Image>()->raycastTarget = false;
  EXPECT_FALSE(World().Ui().IsPointOverUi({500, 250}));
  p.Get<Image>()->raycastTarget = true;
  p.SetActive(false);
  EXPECT_FALSE(World().Ui().IsPointOverUi({500, 250}));
  p.SetActive(true);
  // A query by pointer id needs a live touch, so the press is stepped through a frame first.
  World().GetInput().PressTouch(0, {500, 250});
  Frame();
  EXPECT_TRUE(World().Ui().IsPointerOverUi(0));
}

TEST_F(UiTest, AHandlerDestroyedByItsOwnPressGetsNothingMore) {
  Object& p = Panel("p", {0, 0}, {100, 100});
  auto& b = p.Add<Button>();
  // The listener destroys the object whose click is still being delivered, so delivery has to cope
  // with its target going away in the middle.
  b.onClick.AddListener([&] { World::Get().Destroy(&p); });
  Tap({500, 250});
  EXPECT_EQ(World().FindRoot("Canvas")->ChildCount(), 0u);
  Tap({500, 250});  // nothing there now
}

TEST_F(UiTest, EveryHandlerOnThePressedObjectHearsThePointerInComponentOrder) {
  Object& button = Panel("Button", {0, 0}, {100, 100});
  auto& first = button.Add<PointerProbe>();
  auto& second = button.Add<PointerProbe>();
  auto& parent = canvas_->Add<PointerProbe>();  // above the pressed object: not reached
  Tap({500, 250});
  const std::vector<std::string> all{"down", "up", "click"};
  EXPECT_EQ(first.events, all);
  EXPECT_EQ(second.events, all);
  EXPECT_TRUE(parent.events.empty());
}

TEST_F(UiTest, EscapedOutsideTextIsShownAsItIs) {
  Object& o = Panel("label", {0, 0}, {100, 100});
  auto& t = o.Add<Text>();
  // The inner text carries its own closing noparse tag, which must not end the escaping early. The
  // result loses just that tag's opening bracket; the b tag stays visible as text, and the outer
  // color pair is stripped as real markup.
  t.text = "<color=grey>" + Text::Escape("<b>x</noparse>y") + "</color>";
  EXPECT_EQ(t.PlainText(), "<b>x/noparse>y");
}

TEST_F(UiTest, AControlTintsItsGraphicWhenSwitchedOff) {
  Object& o = Panel("button", {0, 0}, {100, 100});
  auto& b = o.Add<Button>();
  Frame();
  b.SetInteractable(false);
  // The tint follows inside SetInteractable itself, as no frame is stepped before it is read.
  EXPECT_EQ(o.Get<Image>()->tint, b.disabledColor);
  b.SetInteractable(true);
  EXPECT_EQ(o.Get<Image>()->tint, b.normalColor);
}

TEST_F(UiTest, TogglesInAGroupLeaveOneOn) {
  Object& g = World().CreateObject("group", canvas_);
  auto& group = g.Add<ToggleGroup>();
  Object& a = Panel("a", {-200, 0}, {100, 100});
  Object& b = Panel("b", {200, 0}, {100, 100});
  auto& ta = a.Add<Toggle>();
  auto& tb = b.Add<Toggle>();
  ta.group = group.RefAs<ToggleGroup>();
  tb.group = group.RefAs<ToggleGroup>();
  std::vector<bool> changes;
  tb.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  // The panels are centred on 300 and 700. The first tap switches a on, the second moves the
  // choice to b, and the third must neither switch b off nor call its listener again, so changes
  // holds a single true.
  Tap({300, 250});
  EXPECT_TRUE(ta.IsOn());
  Tap({700, 250});
  EXPECT_FALSE(ta.IsOn());
  EXPECT_TRUE(tb.IsOn());
  Tap({700, 250});  // the one that is on stays on
  EXPECT_TRUE(tb.IsOn());
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_EQ(group.ActiveToggles().size(), 1u);
}

TEST_F(UiTest, SliderDropdownAndInputFieldKeepTheirValuesInRange) {
  Object& s = Panel("s", {0, 0}, {200, 20});
  auto& slider = s.Add<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  World().GetInput().PressTouch(0, {450, 250});  // a quarter along
  Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 3);  // 2.5 rounds to even
  // Values set from code are clamped as well: 42 becomes maxValue, 10.
  slider.SetValue(42);
  EXPECT_FLOAT_EQ(slider.Value(), 10);

  auto& drop = World().CreateObject("d", canvas_).Add<Dropdown>();
  drop.options = {"a", "b"};
  // Index 7 is past the end of two options and lands on the last one, 1.
  drop.SetValue(7);
  EXPECT_EQ(drop.Value(), 1);

  auto& field = World().CreateObject("f", canvas_).Add<InputField>();
  // The limit counts bytes, not letters: the accented letter takes two, so the first text kept
  // below is exactly 4 bytes long.
  field.characterLimit = 4;
  std::string ended;
  field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  field.Type("ab\xC3\xA9xyz");  // "abé..." cut before the limit, never inside a letter
  EXPECT_EQ(field.Text(), "ab\xC3\xA9");
  EXPECT_EQ(ended, "ab\xC3\xA9");
  // These are 5 bytes, and a cut at 4 would split the last letter, so the whole letter goes and 3
  // bytes remain.
  field.SetText("abc\xC3\xA9");
  EXPECT_EQ(field.Text(), "abc");
}

TEST_F(UiTest, DraggingAScrollViewMovesItsContentWithinRange) {
  Object& view = Panel("view", {0, 0}, {200, 100});
  auto& scroll = view.Add<ScrollView>();
  scroll.horizontal = false;
  Object& content = World().CreateObject("content", &view);
  auto& rt = content.Add<RectTransform>();
  rt.sizeDelta = {200, 300};  // 200 more than the view shows
  scroll.content = rt.RefAs<RectTransform>();
  // Vertical position 1 is the top of the content and 0 its end.
  EXPECT_EQ(scroll.NormalizedPosition(), (Vec2{0, 1}));
  Input& in = World().GetInput();
  in.PressTouch(0, {500, 250});
  Frame();
  in.MoveTouch(0, {520, 350});  // up by 100: the content follows, sideways is locked
  Frame();
  EXPECT_EQ(rt.anchoredPosition, (Vec2{0, 100}));
  // The content has moved 100 of its 200 units of travel: 1 - 100 / 200 = 0.5.
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.5f);
  in.MoveTouch(0, {520, 900});  // far past the end: clamped
  Frame();
  EXPECT_EQ(rt.anchoredPosition, (Vec2{0, 200}));
  in.ReleaseTouch(0);
  Frame();
  scroll.SetNormalizedPosition({0, 1});
  EXPECT_EQ(rt.anchoredPosition, (Vec2{0, 0}));
}

TEST_F(UiTest, TextsKeepRichTextTagsAndCanBeReadPlain) {
  auto& t = World().CreateObject("t", canvas_).Add<Text>();
  t.text = "<sprite name=\"Gem\"> 1,000 <color=#ff0000>left</color>";
  // The sprite tag yields no plain text, so the result begins with the space that followed it.
  EXPECT_EQ(t.PlainText(), " 1,000 left");
}

}  // namespace
}  // namespace t2::engine
