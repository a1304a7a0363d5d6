#pragma once
// The one driver of client tests: a fresh process state under a manual clock, the engine log
// captured, frames stepped at a chosen rate, objects found by path or by text, and presses through
// the pointer at the centre of a widget's rectangle, so that whatever lies on top (a backdrop, the
// screen lock) takes the press as it would from a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"
#include "platform/temp_dir.h"

namespace t2::test {

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Platform::ResetProcess();
    clock_ = std::make_shared<engine::ManualClock>();
    engine::Clock::Use(clock_);
    engine::EngineLog::Install();
    engine::EngineLog::SetEcho(false);
    engine::EngineLog::Clear();
    engine::Platform::App().SetDataFolder(data_.Path());
    World().Step();  // the first step has no delta
  }
  void TearDown() override {
    engine::Platform::ResetProcess();
    engine::Clock::Use(nullptr);
    engine::EngineLog::SetEcho(true);
  }

  static engine::World& World() { return engine::World::Get(); }
  void Frame(double seconds = 1.0 / 60.0) {
    clock_->AdvanceSeconds(seconds);
    World().Step();
  }
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  void Seconds(double seconds, double frameSeconds = 1.0 / 60.0) {
    Frames(static_cast<int>(seconds / frameSeconds + 0.5), frameSeconds);
  }

  // "Root/Child/..." from a root of that name, inactive objects included.
  static engine::Object* Find(std::string_view path) {
    const size_t cut = path.find('/');
    engine::Object* root = World().FindRoot(path.substr(0, cut));
    if (!root || cut == std::string_view::npos) return root;
    return root->Find(path.substr(cut + 1));
  }
  // The first active text whose plain letters contain `fragment`.
  static engine::Text* FindText(std::string_view fragment) {
    for (engine::Text* t : World().FindComponents<engine::Text>())
      if (t->PlainText().find(fragment) != std::string::npos) return t;
    return nullptr;
  }
  static size_t Logged(std::string_view fragment) { return engine::EngineLog::Count(fragment); }

  // Steps until `done` holds, at most `maxFrames` frames; true when it came to hold. Work on other
  // threads (HTTP, sockets) gets a little wall time between frames.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600, double seconds = 1.0 / 60.0,
                   int wallMicrosPerFrame = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      if (wallMicrosPerFrame > 0) std::this_thread::sleep_for(std::chrono::microseconds(wallMicrosPerFrame));
      Frame(seconds);
    }
    return done();
  }

  // The active object showing exactly `text` (tags removed); the last found (topmost) wins.
  static engine::Object* FindByText(std::string_view text) {
    engine::Object* found = nullptr;
    for (engine::Text* t : World().FindComponents<engine::Text>())
      if (t->PlainText() == text) found = &t->Owner();
    return found;
  }
  // The plain text on the object at `path` or the first text below it; empty when none.
  static std::string TextAt(std::string_view path) {
    engine::Object* o = Find(path);
    return o ? TextOf(*o) : std::string();
  }
  static std::string TextOf(const engine::Object& o) {
    const engine::Text* t = o.GetInChildren<engine::Text>(true);
    return t ? t->PlainText() : std::string();
  }
  // The text with its rich-text tags.
  static std::string RichTextAt(std::string_view path) {
    engine::Object* o = Find(path);
    const engine::Text* t = o ? o->GetInChildren<engine::Text>(true) : nullptr;
    return t ? t->text : std::string();
  }
  static std::optional<engine::Vec2> Centre(const engine::Object& o) {
    const auto* rt = o.Get<engine::RectTransform>();
    const auto r = rt ? rt->ScreenRect() : std::nullopt;
    if (!r) return std::nullopt;
    return engine::Vec2{r->x + r->width / 2, r->y + r->height / 2};
  }

  // Drags each scroll view above `o` until `o`'s centre lies inside it, as a player would.
  void ScrollTo(const engine::Object& o) {
    for (const engine::Object* p = o.Parent(); p; p = p->Parent()) {
      if (!p->Get<engine::ScrollView>()) continue;
      const auto* viewRect = p->Get<engine::RectTransform>();
      for (int attempt = 0; attempt < 20; ++attempt) {
        const auto target = Centre(o);
        const auto r = viewRect ? viewRect->ScreenRect() : std::nullopt;
        if (!target || !r) break;
        const engine::Vec2 mid{r->x + r->width / 2, r->y + r->height / 2};
        engine::Vec2 need{0, 0};
        if (target->x < r->x || target->x > r->x + r->width) need.x = mid.x - target->x;
        if (target->y < r->y || target->y > r->y + r->height) need.y = mid.y - target->y;
        if (need.x == 0 && need.y == 0) break;
        const engine::Vec2 step{std::clamp(need.x, -r->width / 2, r->width / 2),
                                std::clamp(need.y, -r->height / 2, r->height / 2)};
        auto& input = World().GetInput();
        input.PressTouch(TOUCH, mid);
        Frame();
        input.MoveTouch(TOUCH, mid + step);
        Frame();
        input.ReleaseTouch(TOUCH);
        Frame();
      }
    }
  }
  // Presses and releases the pointer at the centre of `o`'s rectangle (scrolling to it first);
  // false when it has no rectangle on screen. Whatever lies on top at that point takes the press.
  bool Press(const engine::Object& o) {
    ScrollTo(o);
    const auto at = Centre(o);
    if (!at) return false;
    auto& input = World().GetInput();
    input.PressTouch(TOUCH, *at);
    Frame();
    input.ReleaseTouch(TOUCH);
    Frame();
    return true;
  }
  bool Press(std::string_view path) {
    engine::Object* o = Find(path);
    return o && o->ActiveInHierarchy() && Press(*o);
  }
  // Presses the control that shows `text` (the button around a label).
  bool PressText(std::string_view text) {
    engine::Object* o = FindByText(text);
    if (!o) return false;
    for (engine::Object* p = o; p; p = p->Parent())
      if (p->Get<engine::Selectable>()) return Press(*p);
    return Press(*o);
  }

  static constexpr int TOUCH = 7;

  std::shared_ptr<engine::ManualClock> clock_;
  TempDir data_;
};

}  // namespace t2::test
