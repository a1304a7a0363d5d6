#pragma once
// The desktop window of the engine layer: an SDL2 window whose frame loop feeds mouse, touch and
// keys to the engine's input, steps the world, and draws the scene and its interface. Mouse left
// button is finger 0 (as on a phone), right and middle are mouse buttons 1 and 2; keys reach the
// engine by lower-case name ("w", "escape", "f12") and drive the on-screen sticks through the key
// map. F12 writes a PNG screenshot. Nothing above the engine layer knows this class.
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/key_map.h"
#include "platform/desktop/missing_names.h"
#include "platform/desktop/scene_painter.h"
#include "platform/desktop/sdl_handles.h"
#include "platform/desktop/sprite_book.h"
#include "platform/desktop/text_cache.h"
#include "platform/desktop/ui_painter.h"

namespace t2::desktop {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "t2";
  bool softwareRenderer = false;  // tests and benchmarks draw in software, the same everywhere
  bool hidden = false;
  KeyMap::Names sticks;
  // The right button as two fingers: one stays where it went down, the other follows the mouse
  // (the map editor's two-finger rectangle selection).
  bool rightButtonAsTwoFingers = false;
  // The screen size the interface was laid out for; when set, every root canvas is scaled with
  // the window as a phone's canvas scaler would (the log-average of the width and height
  // ratios), so the layout fits any window. Zero: canvases keep the scale the game gave them.
  engine::Vec2 referenceResolution{0, 0};
  // Written once `screenshotAfter` seconds of wall time have passed; then Run returns.
  std::filesystem::path screenshot;
  double screenshotAfter = -1;
};

class Window {
 public:
  // Whether a display can be reached at all (DISPLAY or WAYLAND_DISPLAY set, or a video driver
  // named in SDL_VIDEODRIVER); `why` says what is missing.
  static bool DisplayAvailable(std::string* why = nullptr);
  // The window, or nullptr with the reason in `error`.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Turns the waiting SDL events into engine input (applied by the next step).
  void PumpEvents();
  // Draws the world as it stands and shows it.
  void Render();
  // Events, the key map, one World::Step and the drawing; false once the window is closing or
  // the game asked to quit.
  bool Frame();
  // Frames until the window closes or the game quits, paced by the application's target frame
  // rate; then the world quits (destroy callbacks run). Returns the process exit code.
  int Run();

  // Draws a frame and returns its pixels (ARGB8888).
  SurfacePtr Capture();
  bool SaveScreenshot(const std::filesystem::path& file);

  bool Closing() const { return closing_; }
  engine::Vec2 Size() const;
  uint32_t Id() const { return SDL_GetWindowID(window_.get()); }
  SDL_Window* Sdl() const { return window_.get(); }
  KeyMap& Keys() { return keys_; }
  const MissingNames& Missing() const { return missing_; }
  const TextCache& Texts() const { return *texts_; }
  size_t DrawnItems() const { return scene_->ItemCount(); }
  // Draws the scene and interface into the back buffer without showing it (benchmarks).
  void DrawOnly();

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& e);
  void OnMouseButton(const SDL_MouseButtonEvent& b, bool down);
  void OnKey(const SDL_KeyboardEvent& k, bool down);
  bool HandleDropdownPress(engine::Vec2 p);
  void EditFocusedField(const SDL_Event& e);
  void SyncTextInput();
  void LogOpenedAddresses();
  void ApplyVsync();
  void ScaleCanvases(const std::vector<const engine::Canvas*>& canvases) const;
  engine::Vec2 ToEngine(int x, int y) const;
  int FingerFor(SDL_FingerID id, bool create);

  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr world_;  // the scene layer, drawn by our rasteriser each frame
  int worldW_ = 0, worldH_ = 0;
  std::vector<float> depth_;
  MissingNames missing_;
  std::unique_ptr<SpriteBook> sprites_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<ScenePainter> scene_;
  std::unique_ptr<UiPainter> ui_;
  KeyMap keys_;
  WindowOptions options_;
  OpenDropdown open_;
  engine::Vec2 mouse_;  // where the mouse was last seen, engine pixels
  bool swallowUp_ = false;
  bool mouseDown_ = false;
  bool rightFingers_ = false;
  bool closing_ = false;
  bool software_ = false;
  int vsync_ = -1;
  size_t urlsLogged_ = 0;
  uint64_t openedAt_ = 0;
  std::vector<std::pair<SDL_FingerID, int>> fingers_;
};

// The lower-case engine name of an SDL key ("a", "1", "space", "escape", "up", "f12").
std::string EngineKeyName(SDL_Keycode key);

}  // namespace t2::desktop
