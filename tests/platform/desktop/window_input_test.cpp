/*
 * Feeds SDL events to the real window and checks what the engine and its widgets make of them.
 * Events wait in SDL's queue until a Tick, so each test pushes, ticks and then looks at touches,
 * keys, mouse buttons or widget callbacks. Presses, releases and ended touches show as such for a
 * single frame, which makes the number of ticks between steps part of the test. Positions are
 * given in engine coordinates, origin bottom left, and mostly turned into window pixels by WinX
 * and WinY.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop_fixture.h"
#include "platform/engine/input.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"

namespace t2::test {
namespace {

using engine::Rect;
using engine::TouchPhase;
using engine::Vec2;

// Records the pointer events it receives, as a stick would see them.
class PointerLog : public engine::Component, public engine::PointerHandler {
 public:
  // Drags that follow each other are stored as one entry, so a test can compare the order of
  // events without counting the motions between press and release.
  std::vector<std::string> events;
  void OnPointerDown(const engine::PointerEventData&) override { events.push_back("down"); }
  void OnPointerDrag(const engine::PointerEventData&) override {
    if (events.empty() || events.back() != "drag") events.push_back("drag");
  }
  void OnPointerUp(const engine::PointerEventData&) override { events.push_back("up"); }
  void OnClick(const engine::PointerEventData&) override { events.push_back("click"); }
  std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
};

class WindowInputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    canvas_ = &World().CreateObject("Canvas");
    canvas_->Add<engine::Canvas>();
  }
  // A rectangle with a picture, lower-left corner at `at`, in screen pixels.
  engine::Object& Box(const char* name, Vec2 at, Vec2 size) {
    // Anchor and pivot are both the lower left corner, so the anchored position is simply that
    // corner's place on the canvas.
    engine::Object& o = World().CreateObject(name, canvas_);
    auto& rt = o.Add<engine::RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.pivot = {0, 0};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    o.Add<engine::Image>();
    return o;
  }
  // Takes an engine screen point; (160, 125) is sent as window pixel (160, 235). The motion comes
  // first to bring the pointer there, and press and release fall in separate frames, so the widget
  // sees a held press before it is let go.
  void Click(Vec2 at) {
    PushMouse(SDL_MOUSEMOTION, WinX(at.x), WinY(at.y));
    PushMouse(SDL_MOUSEBUTTONDOWN, WinX(at.x), WinY(at.y));
    Tick();
    PushMouse(SDL_MOUSEBUTTONUP, WinX(at.x), WinY(at.y));
    Tick();
  }
  const engine::Input& In() { return World().GetInput(); }

  engine::Object* canvas_ = nullptr;
};

// The button covers x 100 to 220 and y 100 to 150. The extra frames after the click would expose a
// callback that repeats while nothing happens.
TEST_F(WindowInputTest, AClickOnAButtonFiresItsOnClickOnce) {
  engine::Object& o = Box("Button", {100, 100}, {120, 50});
  int clicks = 0;
  o.Add<engine::Button>().onClick.AddListener([&] { ++clicks; });
  Tick();
  Click({160, 125});
  Tick(3);
  EXPECT_EQ(clicks, 1);
  Click({400, 300});  // beside it
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, ADragMovesTouchZeroAsAFingerWould) {
  engine::Object& stick = Box("LeftJoystick", {40, 40}, {160, 160});
  auto& log = stick.Add<PointerLog>();
  Tick();
  PushMouse(SDL_MOUSEMOTION, WinX(120), WinY(120));
  PushMouse(SDL_MOUSEBUTTONDOWN, WinX(120), WinY(120));
  Tick();
  // The touch is looked up again after every Tick instead of keeping the old pointer, as the touch
  // list changes from frame to frame.
  const engine::Touch* t = In().FindTouch(0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, (Vec2{120, 120}));
  for (int x = 130; x <= 180; x += 10) {
    PushMouse(SDL_MOUSEMOTION, WinX(static_cast<float>(x)), WinY(150));
    Tick();
    t = In().FindTouch(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->position, (Vec2{static_cast<float>(x), 150}));
  }
  PushMouse(SDL_MOUSEBUTTONUP, WinX(180), WinY(150));
  Tick();
  t = In().FindTouch(0);
  ASSERT_TRUE(t);
  // The lifted finger is still listed for one frame with the phase Ended; only the next Tick
  // removes it.
  EXPECT_EQ(t->phase, TouchPhase::Ended);
  Tick();
  EXPECT_EQ(In().TouchCount(), 0u);
  // No click follows the release, because the press had turned into a drag. Compare the tap with
  // the space key further down, which does end in a click.
  EXPECT_EQ(log.events, (std::vector<std::string>{"down", "drag", "up"}));
  // The left button is finger 0 only: the mouse buttons stay untouched by it.
  EXPECT_FALSE(In().GetMouseButtonDown(0));
}

// Button 1 is the right one and 2 the middle one. Window row 100 is engine height 360 - 100 = 260.
// The second Tick takes in a release and a press together, and both must register.
TEST_F(WindowInputTest, RightAndMiddleButtonsAreMouseButtons) {
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 100, SDL_BUTTON_RIGHT);
  Tick();
  EXPECT_TRUE(In().GetMouseButtonDown(1));
  EXPECT_EQ(In().TouchCount(), 0u);
  EXPECT_EQ(In().MousePosition(), (Vec2{300, HEIGHT - 100.0f}));
  PushMouse(SDL_MOUSEBUTTONUP, 300, 100, SDL_BUTTON_RIGHT);
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 100, SDL_BUTTON_MIDDLE);
  Tick();
  EXPECT_TRUE(In().GetMouseButtonUp(1));
  EXPECT_TRUE(In().GetMouseButton(2));
}

TEST_F(WindowInputTest, TheRightButtonCanBeTwoFingersForASelection) {
  // The option is set when a window is opened, so the fixture's window is closed first and
  // replaced by one of the same size.
  window_.reset();
  desktop::WindowOptions options;
  options.width = WIDTH;
  options.height = HEIGHT;
  options.softwareRenderer = true;
  options.rightButtonAsTwoFingers = true;
  window_ = desktop::Window::Open(options);
  ASSERT_TRUE(window_);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
  Tick();
  // This motion carries no button flag, since PushMouse only tracks the left button. The window
  // has to remember the right press by itself.
  PushMouse(SDL_MOUSEMOTION, 300, 200);
  Tick();
  ASSERT_EQ(In().TouchCount(), 2u);
  EXPECT_EQ(In().Touches()[0].position, (Vec2{100, HEIGHT - 100.0f}));  // the corner it went down at
  EXPECT_EQ(In().Touches()[1].position, (Vec2{300, HEIGHT - 200.0f}));  // the corner the mouse drags
  PushMouse(SDL_MOUSEBUTTONUP, 300, 200, SDL_BUTTON_RIGHT);
  Tick();
  ASSERT_EQ(In().TouchCount(), 2u);  // both lift in the same step
  EXPECT_EQ(In().Touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(In().Touches()[1].phase, TouchPhase::Ended);
  EXPECT_FALSE(In().GetMouseButton(1));
}

// Press and release get a frame each, because GetKeyDown and GetKeyUp report the change and not
// the held state.
TEST_F(WindowInputTest, KeysReachTheEngineByName) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  };
  for (const Case& c : {Case{SDLK_ESCAPE, "escape"}, Case{SDLK_q, "q"}, Case{SDLK_EQUALS, "equals"},
                        Case{SDLK_MINUS, "minus"}, Case{SDLK_TAB, "tab"}, Case{SDLK_UP, "up"}, Case{SDLK_RETURN, "return"}}) {
    PushKey(c.key, true);
    Tick();
    EXPECT_TRUE(In().GetKeyDown(c.name)) << c.name;
    PushKey(c.key, false);
    Tick();
    EXPECT_TRUE(In().GetKeyUp(c.name)) << c.name;
  }
}

// The move stick has its centre at (100, 100) and the aim stick at (520, 100), both with a reach
// of 60. Each is driven by its own finger number, so the touches can be told apart.
TEST_F(WindowInputTest, KeysPushTheSticksAsAThumbWould) {
  engine::Object& move = Box("LeftJoystick", {40, 40}, {120, 120});
  auto& moveLog = move.Add<PointerLog>();
  engine::Object& aim = Box("RightJoystick", {460, 40}, {120, 120});
  auto& aimLog = aim.Add<PointerLog>();
  Tick();
  constexpr int MOVE = desktop::KeyMap::FIRST_FINGER, AIM = desktop::KeyMap::FIRST_FINGER + 1;

  PushKey(SDLK_w, true);
  PushKey(SDLK_d, true);
  Tick();
  const engine::Touch* t = In().FindTouch(MOVE);
  ASSERT_TRUE(t);
  // Two keys give a diagonal of the same length as one: 60 / sqrt(2) is about 42.4 on each axis,
  // so the touch lies near (142.4, 142.4).
  const float r = 60 / std::sqrt(2.0f);
  EXPECT_NEAR(t->position.x, 100 + r, 0.01);  // up and right from the centre, to the stick's edge
  EXPECT_NEAR(t->position.y, 100 + r, 0.01);
  EXPECT_TRUE(In().GetKey("w"));
  PushKey(SDLK_w, false);
  Tick();
  t = In().FindTouch(MOVE);
  ASSERT_TRUE(t);
  // With only d held the push is straight right, 100 + 60 = 160. The finger stays down and moves,
  // so the log later shows a single press.
  EXPECT_EQ(t->position, (Vec2{160, 100}));
  PushKey(SDLK_d, false);
  Tick();
  EXPECT_EQ(In().FindTouch(MOVE)->phase, TouchPhase::Ended);
  EXPECT_EQ(moveLog.events, (std::vector<std::string>{"down", "drag", "up"}));

  // Space taps the aim stick at its centre: a press and a release without a drag.
  PushKey(SDLK_SPACE, true);
  Tick();
  EXPECT_EQ(In().FindTouch(AIM)->position, (Vec2{520, 100}));
  PushKey(SDLK_SPACE, false);
  Tick();
  EXPECT_EQ(aimLog.events, (std::vector<std::string>{"down", "up", "click"}));
  // An arrow holds it pushed that way until the key goes up.
  PushKey(SDLK_LEFT, true);
  Tick(2);
  // A full push to the left, 520 - 60 = 460, still in place after a second frame with the key
  // held.
  EXPECT_EQ(In().FindTouch(AIM)->position, (Vec2{460, 100}));
  PushKey(SDLK_LEFT, false);
  Tick();
  EXPECT_EQ(In().FindTouch(AIM)->phase, TouchPhase::Ended);
}

// Without a stick on the canvas no touch may appear, yet the key itself is still readable by the
// game.
TEST_F(WindowInputTest, AKeyForAStickThatIsNotShownDoesNothing) {
  PushKey(SDLK_w, true);
  PushKey(SDLK_1, true);
  Tick(2);
  EXPECT_EQ(In().TouchCount(), 0u);
  EXPECT_TRUE(In().GetKey("w"));
}

// The limit of 5 cuts the second text short: Tank and er! become Tanke, and backspace then leaves
// Tank. SDL's text input has to be on exactly while the field is being edited, so it is checked
// after gaining and after losing the focus.
TEST_F(WindowInputTest, TypingGoesIntoTheFocusedFieldAndReturnEndsTheEdit) {
  engine::Object& o = Box("Name", {100, 200}, {300, 50});
  auto& field = o.Add<engine::InputField>();
  field.characterLimit = 5;
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Tick();
  Click({150, 225});
  ASSERT_TRUE(field.IsFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  PushText("Tank");
  PushText("er!");
  Tick();
  EXPECT_EQ(field.Text(), "Tanke");  // the limit holds
  PushKey(SDLK_BACKSPACE, true);
  PushKey(SDLK_BACKSPACE, false);
  PushKey(SDLK_w, true);  // typing keys do not reach the game while the field has the focus
  Tick();
  EXPECT_EQ(field.Text(), "Tank");
  EXPECT_FALSE(In().GetKey("w"));
  PushKey(SDLK_RETURN, true);
  Tick();
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Tank"}));
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInputTest, PressingBesideAFocusedFieldEndsItsEdit) {
  engine::Object& o = Box("Name", {100, 200}, {300, 50});
  auto& field = o.Add<engine::InputField>();
  int ended = 0;
  field.onEndEdit.AddListener([&](const std::string&) { ++ended; });
  Tick();
  Click({150, 225});
  ASSERT_TRUE(field.IsFocused());
  // This point lies outside the field, which covers x 100 to 400 and y 200 to 250.
  Click({500, 50});
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended, 1);
}

TEST_F(WindowInputTest, ADropdownOpensItsListAndAClickOnARowChoosesIt) {
  engine::Object& o = Box("Region", {100, 250}, {200, 40});
  auto& dd = o.Add<engine::Dropdown>();
  dd.options = {"Asia", "Europe", "America"};
  std::vector<int> chosen;
  dd.onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  Tick();
  Click({150, 270});
  auto shot = Shot();
  // The list hangs below: three rows of 40 pixels.
  EXPECT_GT(CountNear(shot.get(), {100, 130, 200, 120}, {247, 247, 247, 255}, 12), 8000);
  Click({150, 150});  // the third row (250 - 3 * 40 .. 250 - 2 * 40)
  // Values count from 0, so the third row is 2.
  EXPECT_EQ(dd.Value(), 2);
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  shot = Shot();
  EXPECT_LT(CountNear(shot.get(), {100, 130, 200, 120}, {247, 247, 247, 255}, 12), 100);
}

TEST_F(WindowInputTest, TheWheelScrollsTheScrollViewUnderThePointer) {
  engine::Object& view = Box("List", {100, 50}, {200, 200});
  auto& scroll = view.Add<engine::ScrollView>();
  engine::Object& content = World().CreateObject("Content", &view);
  auto& crt = content.Add<engine::RectTransform>();
  crt.SetAnchors({0, 1}, {1, 1});
  crt.pivot = {0.5f, 1};
  crt.sizeDelta = {0, 600};
  scroll.content = crt.RefAs<engine::RectTransform>();
  scroll.horizontal = false;
  scroll.SetNormalizedPosition({0, 1});
  Tick();
  // The wheel event below is given no position, so the pointer must already be over the view.
  PushMouse(SDL_MOUSEMOTION, WinX(200), WinY(150));
  Tick();
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window_->Id();
  e.wheel.y = -3;
  SDL_PushEvent(&e);
  Tick();
  // Position 1 is the top. The content is 600 high in a view of 200, which leaves 400 to scroll;
  // three notches move 0.3 of that, 120 pixels or 40 a notch.
  EXPECT_NEAR(scroll.NormalizedPosition().y, 0.7f, 1e-4);
}

TEST_F(WindowInputTest, ClosingTheWindowEndsTheLoopAndRunsTheDestroyCallbacks) {
  struct Probe : engine::Component {
    // Points at a local variable of the test, so the component must be destroyed before the test
    // body ends; Run sees to that.
    bool* destroyed;
    explicit Probe(bool* d) : destroyed(d) {}
    void OnDestroyed() override { *destroyed = true; }
    std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
  };
  bool destroyed = false;
  World().CreateObject("Thing").Add<Probe>(&destroyed);
  Tick();
  SDL_Event e{};
  e.type = SDL_QUIT;
  // Queued before Run is called, so the loop finds it and returns instead of waiting for input.
  SDL_PushEvent(&e);
  EXPECT_EQ(window_->Run(), 0);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(engine::Platform::App().quitRequested);
}

}  // namespace
}  // namespace t2::test
