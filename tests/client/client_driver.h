#pragma once
// The one driver of client tests: a fresh process state under a manual clock, the engine log
// captured, frames stepped at a chosen rate, objects found by path or by text, and presses through
// the pointer at the centre of a widget's rectangle, so that whatever lies on top (a backdrop, the
// screen lock) takes the press as it would from a player. Battle and lobby tests add the local
// game API server in this process with one registered player whose record is the signed-in
// player; while an HTTP exchange is in flight they wait in real time instead of stepping, so the
// manual clock never runs ahead of a reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/global.h"
#include "backend/http_request.h"
#include "client/battle/game_scene.h"
#include "client/battle/match_info.h"
#include "client/battle/res.h"
#include "net/io_http.h"
#include "net/io_pack.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"
#include "platform/temp_dir.h"
#include "tools/local_api/local_api_server.h"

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

// A client test with the game API server: scrambling on, the registry loaded, the battle scene
// registered, and frames of 1/60 s that wait for HTTP in flight.
class ApiClientTest : public ClientTest {
 protected:
  static constexpr const char* PLAYER_KEY = "6b1f1c1e-2a55-4c8e-9a43-5d0c0f3b7e21";
  static constexpr const char* PLAYER_NAME = "driver";
  static constexpr int64_t FRAME_MICROS = 16667;  // 60 frames per second

  static ::Unit OwnedUnit(zorvo::UID uid = zorvo::UID::U_Greyhound, int32_t lv = 1, int32_t plv = 0) {
    ::Unit unit;
    unit.Uid = uid;
    unit.Lv = lv;
    unit.Plv = plv;
    return unit;
  }
  // The units the registered player owns; tests may change it before SetUp.
  std::vector<::Unit> ownedUnits = {OwnedUnit()};

  void SetUp() override {
    ClientTest::SetUp();
    IoPack::EnableCipher(true);
    LocalApiServer::Options options;
    options.seed = 7;
    api_ = std::make_unique<LocalApiServer>(options);
    ASSERT_TRUE(api_->Start()) << "local API server did not start";
    HttpRequest::ApiServer = api_->BaseUrl();
    MatchInfo::ApiServer = api_->BaseUrl();
    ASSERT_TRUE(api_->State().RegisterPlayer(PLAYER_KEY, ownedUnits));
    std::optional<::User> user = api_->State().Player(PLAYER_KEY);
    ASSERT_TRUE(user);
    user->Account.Name = PLAYER_NAME;
    api_->State().SetPlayer(*user);
    Global::User = *user;
    Res::Load();
    GameScene::Register();
  }
  void TearDown() override {
    ClientTest::TearDown();
    api_.reset();
  }
  // A fresh process within one test (tables of whole battles).
  void Restart() {
    TearDown();
    SetUp();
  }

  LocalApiServer& Api() { return *api_; }
  int64_t NowMillis() const { return clock_->NowMicros() / 1000; }

  // One frame of 1/60 s, once no reply is on the way.
  void Step() {
    WaitForHttp();
    clock_->SetMicros(clock_->NowMicros() + FRAME_MICROS);
    World().Step();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  void StepSeconds(double seconds) { Steps(static_cast<int>(seconds * 60 + 0.5)); }
  // Steps until `done` holds, at most `frameBudget` frames; false when the budget ran out.
  bool StepUntil(const std::function<bool()>& done, int frameBudget = 600) {
    for (int i = 0; i < frameBudget; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Loads a scene and runs the frame that builds it.
  void LoadScene(const std::string& name) {
    World().LoadScene(name);
    Step();
  }

  // Waits (real time, up to 10 s) until no HTTP exchange of the game server's loop or of the
  // engine's client is in flight.
  static void WaitForHttp() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((IoHttp::Instance().InWorkCount() > 0 || engine::Platform::Http().Pending() > 0) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Requests the local API server received on one path ("get-user").
  std::vector<LocalApiServer::Received> RequestsTo(const std::string& path) const {
    std::vector<LocalApiServer::Received> out;
    for (auto& r : api_->Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

 private:
  std::unique_ptr<LocalApiServer> api_;
};

}  // namespace t2::test
