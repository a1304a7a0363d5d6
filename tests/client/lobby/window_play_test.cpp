// A player at a desktop: the client's scenes in a real window under Xvfb, from the splash to the
// lobby, then a single-player battle started by mouse clicks that SDL delivers to the window,
// seen in a screenshot of the battlefield.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "client/battle/game_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/match_info.h"
#include "client/battle/unit_controller.h"
#include "client/lobby/shell_fixture.h"
#include "net/io_http.h"
#include "platform/desktop/window.h"
#include "platform/desktop/xvfb_display.h"
#include "platform/engine/camera.h"

namespace t2::test {
namespace {

class WindowPlayTest : public ShellTest {
 protected:
  static constexpr int WIDTH = 1280, HEIGHT = 720;

  void SetUp() override {
    ShellTest::SetUp();
    MatchInfo::ApiServer = server->BaseUrl();
    std::string error;
    ASSERT_TRUE(XvfbDisplay::Ensure(&error)) << error;
    desktop::WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.softwareRenderer = true;
    options.referenceResolution = {1920, 1080};  // as the client executable lays its screens out
    window_ = desktop::Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    SDL_WarpMouseGlobal(0, 0);  // the X pointer stays off the window
    for (int i = 0; i < 3; ++i) {
      SDL_Delay(10);
      SDL_PumpEvents();
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    window_.reset();
    ShellTest::TearDown();
  }

  // Window frames of 1/60 s; the in-process server's player check completes before the next
  // frame, the client's own exchanges get a little wall time per frame (the frame completes them).
  bool WindowFramesUntil(const std::function<bool()>& done, int budget) {
    for (int i = 0; i < budget; ++i) {
      if (done()) return true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (IoHttp::Instance().InWorkCount() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      clock_->AdvanceSeconds(1.0 / 60.0);
      window_->Frame();
    }
    return done();
  }
  // A left click that SDL delivers at the centre of `o`'s rectangle, as a mouse would.
  bool Click(const engine::Object& o) {
    const auto at = Centre(o);
    if (!at) return false;
    const int x = static_cast<int>(at->x), y = HEIGHT - static_cast<int>(at->y);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_->Id();
        e.motion.x = x;
        e.motion.y = y;
      } else {
        e.button.windowID = window_->Id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
      }
      SDL_PushEvent(&e);
      if (type != SDL_MOUSEMOTION) WindowFramesUntil([] { return false; }, 1);
    }
    return true;
  }
  // The pixel at window pixel (x, y), origin top left.
  static SDL_Color Pixel(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
  }

  std::unique_ptr<desktop::Window> window_;
};

TEST_F(WindowPlayTest, ClicksInTheLobbyStartASinglePlayerBattleAndTheScreenshotShowsTheBattlefield) {
  World().LoadScene("Splash");
  ASSERT_TRUE(WindowFramesUntil([&] { return InLobby(); }, 900));
  WindowFramesUntil([] { return false; }, 10);
  engine::Object* single = Find("Canvas/Buttons/Single");
  ASSERT_NE(single, nullptr);
  ASSERT_TRUE(Click(*single));
  ASSERT_TRUE(WindowFramesUntil([] { return World().SceneName() == GameScene::NAME && GameManager::Instance(); }, 30))
      << "the click did not start the battle";
  ASSERT_TRUE(WindowFramesUntil([] { return GameManager::Instance()->MyUnit() != nullptr; }, 600));
  WindowFramesUntil([] { return false; }, 60);  // the units take their places
  ASSERT_FALSE(GameManager::Instance()->IsDestroyed());
  ASSERT_GT(GameManager::Instance()->PresenterCount(), 1u);

  const std::filesystem::path shot = data_.Path() / "battle.png";
  ASSERT_TRUE(window_->SaveScreenshot(shot));
  if (const char* keep = std::getenv("T2_TEST_SHOTS")) {
    std::error_code ec;
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / "battle.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  desktop::SurfacePtr frame = window_->Capture();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->w, WIDTH);

  // Units are drawn where the camera projects them: around each one shown on screen the pixels
  // are not one flat colour (an enemy concealed out of sight is rightly not drawn).
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  int drawn = 0, onScreen = 0;
  std::string flat;  // the units that look undrawn, for the failure message
  for (int32_t id : GameManager::Instance()->PresenterIds()) {
    UnitController* unit = GameManager::Instance()->GetUnitCtrl(id);
    if (!unit || !unit->Shown()) continue;
    const engine::Vec3 at = camera->WorldToScreenPoint(unit->Owner().Position());
    const int ux = static_cast<int>(at.x), uy = HEIGHT - 1 - static_cast<int>(at.y);
    if (at.z <= 0 || ux < 12 || ux >= WIDTH - 12 || uy < 12 || uy >= HEIGHT - 12) continue;
    ++onScreen;
    std::map<uint32_t, int> near;
    for (int y = uy - 10; y <= uy + 10; ++y)
      for (int x = ux - 10; x <= ux + 10; ++x) {
        const SDL_Color c = Pixel(frame.get(), x, y);
        ++near[(c.r & 0xF0u) << 16 | (c.g & 0xF0u) << 8 | (c.b & 0xF0u)];
      }
    if (near.size() >= 3) {
      ++drawn;
    } else {
      flat += " unit " + std::to_string(id) + " (kind " + std::to_string(unit->Uid()) + ", hp " +
              std::to_string(unit->Hp()) + ", at " + std::to_string(ux) + "," + std::to_string(uy) + ", " +
              std::to_string(near.size()) + " colours);";
    }
  }
  EXPECT_GE(onScreen, 3);
  EXPECT_GE(drawn, onScreen * 3 / 4) << drawn << " of " << onScreen << " units on screen look drawn;" << flat;

  // A battlefield, not a blank: several colours each cover a visible part of the window.
  std::map<uint32_t, int> counts;
  for (int y = 0; y < frame->h; ++y)
    for (int x = 0; x < frame->w; ++x) {
      const SDL_Color c = Pixel(frame.get(), x, y);
      ++counts[(c.r & 0xE0u) << 16 | (c.g & 0xE0u) << 8 | (c.b & 0xE0u)];
    }
  int common = 0, largest = 0;
  for (const auto& [colour, n] : counts) {
    if (n > WIDTH * HEIGHT / 500) ++common;
    largest = std::max(largest, n);
  }
  EXPECT_GE(common, 5);
  EXPECT_LT(largest, WIDTH * HEIGHT * 9 / 10);
}

}  // namespace
}  // namespace t2::test
