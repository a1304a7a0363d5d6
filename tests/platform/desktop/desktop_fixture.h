#pragma once
// A real window on an X display (a private Xvfb when none is set) over a fresh engine world,
// drawn with the software renderer, with helpers to read its pixels and to send it SDL events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/window.h"
#include "platform/engine_fixture.h"
#include "platform/desktop/xvfb_display.h"

namespace t2::test {

class DesktopTest : public EngineTest {
 protected:
  static constexpr int WIDTH = 640, HEIGHT = 360;

  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(XvfbDisplay::Ensure(&error)) << error;
    desktop::WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.softwareRenderer = true;
    options.title = "t2 test";
    window_ = desktop::Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    World().SetScreenSize(window_->Size());
    // The pointer stays off the window, so the X server sends no motion of its own into a test.
    SDL_WarpMouseGlobal(0, 0);
    for (int i = 0; i < 3; ++i) {
      SDL_Delay(10);
      SDL_PumpEvents();
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    window_.reset();
    EngineTest::TearDown();
  }

  // One frame of the window after 1/60 s.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock_->AdvanceSeconds(1.0 / 60.0);
      window_->Frame();
    }
  }
  desktop::SurfacePtr Shot() { return window_->Capture(); }

  // The pixel at engine screen point (x, y) (origin bottom left).
  static SDL_Color Pixel(SDL_Surface* s, float x, float y) {
    const int px = static_cast<int>(x), py = s->h - 1 - static_cast<int>(y);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
  }
  static bool Near(SDL_Color a, SDL_Color b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  // How many pixels of the engine-space rectangle are within `tolerance` of `c`.
  static int CountNear(SDL_Surface* s, engine::Rect r, SDL_Color c, int tolerance = 40) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x)
        if (x >= 0 && y >= 0 && x < s->w && y < s->h && Near(Pixel(s, static_cast<float>(x), static_cast<float>(y)), c, tolerance)) ++n;
    return n;
  }

  // Sends a mouse event to the window as SDL would deliver it (window pixel coordinates).
  void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window_->Id();
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = leftHeld_ ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = window_->Id();
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      if (button == SDL_BUTTON_LEFT) leftHeld_ = type == SDL_MOUSEBUTTONDOWN;
    }
    SDL_PushEvent(&e);
  }
  void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_->Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
  void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_->Id();
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  // Window pixel coordinates (origin top left) of an engine screen point.
  static int WinX(float x) { return static_cast<int>(x); }
  static int WinY(float y) { return HEIGHT - static_cast<int>(y); }

  std::unique_ptr<desktop::Window> window_;
  bool leftHeld_ = false;
};

}  // namespace t2::test
