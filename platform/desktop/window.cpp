/*
 * Turns SDL events into engine input, steps the world and paints the result, for one window at a
 * time or several sharing SDL. A frame runs in a fixed order: events, key map, canvas scale, world
 * step, drawing, present. Input handlers offer a press to an open drop-down and to the field being
 * edited before the engine sees it. Both of these depend on what the last frame drew, so input and
 * painter are linked through the focused field and the open list. SDL measures y from the top and
 * the engine from the bottom, and positions are flipped on the way in.
 */
#include "platform/desktop/window.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <ctime>

#include "net/log.h"
#include "platform/engine/input.h"
#include "platform/engine/platform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_system.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

namespace t2::desktop {

using engine::Vec2;

namespace {

int g_sessions = 0;  // SDL, SDL_ttf and SDL_image stay initialised while a window is open

// Each success needs one StopSdl later. A failure leaves the count as it was and undoes whatever
// had started, so the caller must not call StopSdl after it.
bool StartSdl(std::string* error) {
  if (g_sessions > 0) {
    ++g_sessions;
    return true;
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse makes no touch events of its own
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  if (TTF_Init() != 0) {
    if (error) *error = std::string("cannot start the font system: ") + TTF_GetError();
    SDL_Quit();
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  ++g_sessions;
  return true;
}

// Only the last session shuts the libraries down, in the reverse of the order they were started.
void StopSdl() {
  if (--g_sessions > 0) return;
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

// The first component at or above `o` that takes the pointer, as the interface finds it.
engine::Component* HandlerAt(engine::Object* o) {
  // Components on the object itself are tried before its parents', and inactive or disabled ones
  // are passed over. A null `o` skips the loop and gives nullptr.
  for (; o; o = o->Parent())
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      engine::Component* c = o->ComponentAt(i);
      if (c && c->IsActiveAndEnabled() && dynamic_cast<engine::PointerHandler*>(c)) return c;
    }
  return nullptr;
}

std::string DefaultScreenshotName() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "t2-%Y%m%d-%H%M%S.png", &tm);
  return buf;
}

}  // namespace

// The keypad and main keys for minus share one name, as do those for equals and plus, so a binding
// works with either. Other keys take SDL's own name in lower case: "Escape" becomes "escape". The
// cast to unsigned char matters because tolower is undefined for negative values, which bytes of
// non-ASCII names can be.
std::string EngineKeyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_MINUS: case SDLK_KP_MINUS: return engine::Input::KEY_MINUS;
    case SDLK_EQUALS: case SDLK_KP_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: return engine::Input::KEY_EQUALS;
    default: break;
  }
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Looks only at the environment and connects to nothing, so Open can still fail after this returns
// true. A variable that is set but empty counts as missing.
bool Window::DisplayAvailable(std::string* why) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((driver && *driver) || (x && *x) || (wayland && *wayland)) return true;
  if (why) *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  if (!DisplayAvailable(error)) return nullptr;
  if (!StartSdl(error)) return nullptr;
  // From here on the destructor runs on each early return. It does nothing while window_ is null,
  // which is why the failure paths below call StopSdl themselves.
  std::unique_ptr<Window> w(new Window());
  w->options_ = options;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.width), std::max(1, options.height), flags));
  if (!w->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    StopSdl();
    return nullptr;
  }
  if (!options.softwareRenderer) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (engine::Platform::App().vSyncCount > 0) rflags |= SDL_RENDERER_PRESENTVSYNC;
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, rflags));
  }
  // Reached with no renderer either because software was asked for or because the accelerated one
  // could not be made. software_ then keeps ApplyVsync from touching this renderer.
  if (!w->renderer_) {
    // Software drawing shows its frames through X directly, not through an emulated GL surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    w->software_ = true;
  }
  if (!w->renderer_) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    // Clearing window_ makes the destructor return early, so the session is given back once, by
    // the call below, and not twice.
    w->window_.reset();
    StopSdl();
    return nullptr;
  }
  SDL_StopTextInput();  // typing goes to a field only while one has the focus
  w->keys_ = KeyMap(options.sticks);
  // The sprite book comes first because the text cache and both painters are handed references to
  // it; the interface painter needs the text cache as well.
  w->sprites_ = std::make_unique<SpriteBook>(w->renderer_.get(), w->missing_);
  w->texts_ = std::make_unique<TextCache>(w->renderer_.get(), w->missing_, *w->sprites_);
  w->scene_ = std::make_unique<ScenePainter>(ShapeTable::Builtin(), w->missing_, *w->sprites_);
  w->ui_ = std::make_unique<UiPainter>(*w->texts_, *w->sprites_, w->missing_);
  // Addresses opened before this window existed are not logged by it.
  w->urlsLogged_ = engine::Platform::App().openedUrls.size();
  w->openedAt_ = SDL_GetTicks64();
  engine::World::Get().SetScreenSize(w->Size());
  return w;
}

// The order matters: users go before what they refer to, textures before the renderer that made
// them, the renderer before its window, and SDL itself last.
Window::~Window() {
  if (!window_) return;
  ui_.reset();
  scene_.reset();
  texts_.reset();
  sprites_.reset();
  world_.reset();
  renderer_.reset();
  window_.reset();
  StopSdl();
}

// Measured in output pixels, which on a high-density display can outnumber the window units that
// mouse events use. ToEngine bridges the two.
Vec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Scales window units to output pixels and flips y. With an 800x600 window and a 1600x1200 output,
// the event (100, 50) becomes (200, 1100). A window side of zero falls back to a scale of 1
// instead of dividing by it.
Vec2 Window::ToEngine(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  const Vec2 size = Size();
  const float sx = ww > 0 ? size.x / static_cast<float>(ww) : 1, sy = wh > 0 ? size.y / static_cast<float>(wh) : 1;
  return {static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy};
}

// Gives a new touch the lowest free engine number and keeps it until the touch lifts. Number 0
// counts as taken while the left button is down: with the mouse held and one touch on 1, the next
// touch gets 2. Without `create`, an unknown id gives -1.
int Window::FingerFor(SDL_FingerID id, bool create) {
  for (const auto& [sdl, engineId] : fingers_)
    if (sdl == id) return engineId;
  if (!create) return -1;
  int next = 0;
  auto taken = [&](int n) {
    if (n == 0 && mouseDown_) return true;
    return std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; });
  };
  while (taken(next)) ++next;
  fingers_.emplace_back(id, next);
  return next;
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::HandleEvent(const SDL_Event& e) {
  engine::Input& input = engine::World::Get().GetInput();
  switch (e.type) {
    case SDL_QUIT: closing_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.ReleaseKeys();
      break;
    case SDL_MOUSEMOTION: {
      // Mouse events that SDL makes up from touches are dropped here, in the wheel case and in
      // OnMouseButton; the finger events already report them, and a touch would otherwise count
      // twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 p = ToEngine(e.motion.x, e.motion.y);
      mouse_ = p;
      input.MoveMouse(p);
      if (mouseDown_) input.MoveTouch(0, p);
      // This number must stay equal to CORNER in OnMouseButton. The anchor finger is left out on
      // purpose, so it keeps the point where it was pressed.
      if (rightFingers_) input.MoveTouch(KeyMap::FIRST_FINGER + 11, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: OnMouseButton(e.button, true); break;
    case SDL_MOUSEBUTTONUP: OnMouseButton(e.button, false); break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Climbs from the object under the pointer to the nearest scroll view that can be used; one
      // that is not interactable is passed over for one further out. The inner break ends the
      // climb, the outer one the case.
      for (engine::Object* o = engine::World::Get().Ui().Raycast(mouse_); o; o = o->Parent())
        if (auto* scroll = o->Get<engine::ScrollView>(); scroll && scroll->IsInteractable()) {
          Vec2 n = scroll->NormalizedPosition();
          // One wheel notch moves a tenth of the scroll range, clamped at the ends: 0.95 plus 0.1
          // stops at 1. A view that scrolls both ways moves only vertically.
          if (scroll->vertical) n.y = engine::Clamp01(n.y + 0.1f * static_cast<float>(e.wheel.y));
          if (scroll->horizontal && !scroll->vertical) n.x = engine::Clamp01(n.x - 0.1f * static_cast<float>(e.wheel.y));
          scroll->SetNormalizedPosition(n);
          break;
        }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 size = Size();
      // SDL gives touch positions as fractions of the window from its top left. At 1280x720,
      // (0.25, 0.25) becomes (320, 540).
      const Vec2 p{e.tfinger.x * size.x, size.y - e.tfinger.y * size.y};
      // Only a landing finger may claim a number, so motion or lifting of a finger not seen
      // landing is ignored.
      const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) input.PressTouch(id, p);
      else if (e.type == SDL_FINGERMOTION) input.MoveTouch(id, p);
      else {
        // The touch is moved to where it lifted before it is released, so the release happens at
        // the final point. Forgetting the id afterwards frees its number for the next touch.
        input.MoveTouch(id, p);
        input.ReleaseTouch(id);
        std::erase_if(fingers_, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
      }
      break;
    }
    case SDL_KEYDOWN: OnKey(e.key, true); break;
    case SDL_KEYUP: OnKey(e.key, false); break;
    case SDL_TEXTINPUT: EditFocusedField(e); break;
    default: break;
  }
}

void Window::OnMouseButton(const SDL_MouseButtonEvent& b, bool down) {
  if (b.which == SDL_TOUCH_MOUSEID) return;
  engine::Input& input = engine::World::Get().GetInput();
  const Vec2 p = ToEngine(b.x, b.y);
  mouse_ = p;
  input.MoveMouse(p);
  if (b.button == SDL_BUTTON_LEFT) {
    if (down) {
      // The drop-down gets the press first. A press it uses never becomes touch 0, so swallowUp_
      // makes the matching release vanish too.
      if (HandleDropdownPress(p)) {
        swallowUp_ = true;
        return;
      }
      // Pressing anywhere but the field being edited ends its edit.
      if (engine::InputField* field = ui_->FocusedField()) {
        const auto* rt = field->Owner().Get<engine::RectTransform>();
        if (!rt || !rt->ContainsScreenPoint(p)) field->EndEdit();
      }
      if (!mouseDown_) input.PressTouch(0, p);
      mouseDown_ = true;
    } else {
      if (swallowUp_) {
        swallowUp_ = false;
        return;
      }
      if (mouseDown_) input.ReleaseTouch(0);
      mouseDown_ = false;
    }
    return;
  }
  if (b.button == SDL_BUTTON_RIGHT && options_.rightButtonAsTwoFingers) {
    // Both fingers land together and lift together, as a two-finger selection does.
    constexpr int ANCHOR = KeyMap::FIRST_FINGER + 10, CORNER = KeyMap::FIRST_FINGER + 11;
    if (down && !rightFingers_) {
      input.PressTouch(ANCHOR, p);
      input.PressTouch(CORNER, p);
      rightFingers_ = true;
    } else if (!down && rightFingers_) {
      // The corner takes its last position before either finger lifts, so the selection ends where
      // the button was let go.
      input.MoveTouch(CORNER, p);
      input.ReleaseTouch(ANCHOR);
      input.ReleaseTouch(CORNER);
      rightFingers_ = false;
    }
    return;
  }
  // The right button arrives here only when it does not stand for two fingers. Side buttons have
  // no engine number and are dropped.
  const int button = b.button == SDL_BUTTON_RIGHT ? 1 : b.button == SDL_BUTTON_MIDDLE ? 2 : -1;
  if (button < 0) return;
  if (down) input.PressMouse(button);
  else input.ReleaseMouse(button);
}

// Returns true when the press was used up by a list. Rows hang below the anchor: with the anchor
// at y 500 and a row height of 30, option 0 starts at y 470 and option 1 at 440.
bool Window::HandleDropdownPress(Vec2 p) {
  if (auto* dd = dynamic_cast<engine::Dropdown*>(open_.dropdown.Get())) {
    for (size_t i = 0; i < dd->options.size(); ++i)
      if (open_.Row(i).Contains(p)) {
        // The list is closed before the value is set, so anything that runs in response to the
        // change finds it already closed.
        open_ = {};
        dd->SetValue(static_cast<int>(i));
        return true;
      }
    open_ = {};
    return true;  // a press beside the open list closes it
  }
  // Also clears a handle whose drop-down is gone, after which the press is treated like one with
  // no list open.
  open_ = {};
  auto* dd = dynamic_cast<engine::Dropdown*>(HandlerAt(engine::World::Get().Ui().Raycast(p)));
  if (!dd || !dd->IsInteractable()) return false;
  const auto* rt = dd->Owner().Get<engine::RectTransform>();
  const auto rect = rt ? rt->ScreenRect() : std::nullopt;
  if (!rect) return false;
  // The rectangle is taken once, at opening, and rows are as tall as the closed control.
  open_ = {dd->Ref(), *rect, rect->height};
  return true;
}

// Typed text is added at the end of the field. SDL delivers it as UTF-8, and one event may hold
// several bytes.
void Window::EditFocusedField(const SDL_Event& e) {
  engine::InputField* field = ui_->FocusedField();
  if (!field || !field->IsInteractable()) return;
  field->SetText(field->Text() + e.text.text);
}

void Window::OnKey(const SDL_KeyboardEvent& k, bool down) {
  engine::Input& input = engine::World::Get().GetInput();
  const SDL_Keycode sym = k.keysym.sym;
  // Only key presses are held back by a focused field. Releases still pass through below, so a key
  // that was down when the field gained focus does not stay pressed in the engine.
  if (engine::InputField* field = down ? ui_->FocusedField() : nullptr) {
    // While a field has the focus, keys edit it and reach nothing else.
    if (sym == SDLK_BACKSPACE && !field->Text().empty()) {
      std::string t = field->Text();
      // Removes one whole UTF-8 character by stepping back over continuation bytes (10xxxxxx). For
      // "é", bytes C3 A9, the cut moves from A9 to C3 and both go.
      size_t cut = t.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
      t.resize(cut);
      field->SetText(std::move(t));
    } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE) {
      field->EndEdit();
    }
    return;
  }
  // Repeats are dropped only after the field has had its turn: holding backspace keeps deleting,
  // while the engine sees a held key as a single press.
  if (k.repeat) return;
  // The capture is drawn at once, during event handling, so it shows the world as the last step
  // left it. The key is still passed on to the engine.
  if (down && sym == SDLK_F12) SaveScreenshot(DefaultScreenshotName());
  keys_.OnKey(sym, down);
  if (down) input.PressKey(EngineKeyName(sym));
  else input.ReleaseKey(EngineKeyName(sym));
}

// Must follow the drawing, because the focused field is the one found in the last drawn frame. SDL
// is called only when the state has to change.
void Window::SyncTextInput() {
  const bool want = ui_->FocusedField() != nullptr;
  if (want && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!want && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void Window::LogOpenedAddresses() {
  const auto& urls = engine::Platform::App().openedUrls;
  for (; urlsLogged_ < urls.size(); ++urlsLogged_)
    Log::Info("the game opens " + urls[urlsLogged_] + " (no browser is started from here)");
}

// The scale is the geometric mean of the two ratios. For a 1280x720 reference, a 1920x1080 window
// gives 1.5 and a 2560x720 one gives sqrt(2 * 1), about 1.41. An empty window returns early, so no
// canvas is scaled to zero.
void Window::ScaleCanvases(const std::vector<const engine::Canvas*>& canvases) const {
  const Vec2 ref = options_.referenceResolution;
  if (ref.x <= 0 || ref.y <= 0) return;
  const Vec2 size = Size();
  if (size.x <= 0 || size.y <= 0) return;
  const float scale = std::sqrt((size.x / ref.x) * (size.y / ref.y));
  for (const engine::Canvas* c : canvases) const_cast<engine::Canvas*>(c)->scaleFactor = scale;
}

// vsync_ starts at -1, matching neither setting, so the first call with an accelerated renderer
// sends the value; later ones act only when the game changes it.
void Window::ApplyVsync() {
  const int want = engine::Platform::App().vSyncCount > 0 ? 1 : 0;
  if (software_ || want == vsync_) return;
  vsync_ = want;
  SDL_RenderSetVSync(renderer_.get(), want);
}

void Window::DrawOnly() {
  SDL_Renderer* r = renderer_.get();
  engine::World& world = engine::World::Get();
  const Vec2 size = Size();
  world.SetScreenSize(size);
  const SDL_Color background{30, 34, 40, 255};
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // The texture and the depth buffer are remade together because the raster uses both with the
  // same width and height. The minimum of 1 keeps them valid for a window with no area.
  if (!world_ || w != worldW_ || h != worldH_) {
    world_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, std::max(1, w), std::max(1, h)));
    worldW_ = w;
    worldH_ = h;
    depth_.assign(static_cast<size_t>(std::max(1, w)) * static_cast<size_t>(std::max(1, h)), 0.0f);
  }
  void* pixels = nullptr;
  int pitch = 0;
  const bool locked = world_ && SDL_LockTexture(world_.get(), nullptr, &pixels, &pitch) == 0;
  // The walk also gathers the canvases for the interface, so it runs even when nothing of the
  // world can be drawn (an empty raster draws nothing).
  Raster raster = locked ? Raster(pixels, w, h, pitch, depth_.data()) : Raster();
  raster.Clear(background);
  const bool drew = scene_->Draw(raster, world, size);
  if (locked) {
    SDL_UnlockTexture(world_.get());
    // The layer replaces what is beneath it, ignoring the alpha of its pixels.
    SDL_SetTextureBlendMode(world_.get(), SDL_BLENDMODE_NONE);
    if (drew) SDL_RenderCopy(r, world_.get(), nullptr, nullptr);
  }
  if (!locked || !drew) {  // the world layer, when drawn, covers the whole window
    SDL_SetRenderDrawColor(r, background.r, background.g, background.b, 255);
    SDL_RenderClear(r);
  }
  // Must come after the scene is drawn, which gathers this frame's canvases, and before the
  // interface is laid out with their scale.
  ScaleCanvases(scene_->Canvases());
  ui_->Draw(r, scene_->Canvases(), size, open_.dropdown ? &open_ : nullptr, world.Time().unscaledTime);
}

void Window::Render() {
  DrawOnly();
  SDL_RenderPresent(renderer_.get());
  texts_->EndFrame();
  SyncTextInput();
}

bool Window::Frame() {
  PumpEvents();
  if (closing_) return false;
  engine::World& world = engine::World::Get();
  keys_.Apply(world);
  world.SetScreenSize(Size());
  // The canvases the last frame drew take this window size's scale before the step reads them.
  if (options_.referenceResolution.x > 0) {
    std::vector<const engine::Canvas*> roots;
    for (engine::Canvas* c : world.FindComponents<engine::Canvas>())
      if (!c->Owner().Parent() || !c->Owner().Parent()->GetInParent<engine::Canvas>()) roots.push_back(c);
    ScaleCanvases(roots);
  }
  world.Step();
  LogOpenedAddresses();
  Render();
  ApplyVsync();
  // A quit requested during the step still gets its frame drawn and shown before the loop ends.
  return !closing_ && !engine::Platform::App().quitRequested;
}

// Pixels are read before presenting, since the back buffer's contents are not dependable
// afterwards. The world is not stepped. The result is null when the surface cannot be made or
// read.
SurfacePtr Window::Capture() {
  DrawOnly();
  const Vec2 size = Size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0)
    s.reset();
  SDL_RenderPresent(renderer_.get());
  texts_->EndFrame();
  return s;
}

bool Window::SaveScreenshot(const std::filesystem::path& file) {
  SurfacePtr s = Capture();
  if (!s || IMG_SavePNG(s.get(), file.c_str()) != 0) {
    Log::Error("desktop: cannot write the screenshot " + file.string() + ": " + SDL_GetError());
    return false;
  }
  Log::Info("desktop: screenshot written to " + file.string());
  return true;
}

int Window::Run() {
  int code = 0;
  // The screenshot delay counts from here, so time between Open and Run does not use it up.
  openedAt_ = SDL_GetTicks64();
  while (true) {
    const uint64_t start = SDL_GetTicks64();
    if (!Frame()) break;
    if (options_.screenshotAfter >= 0 &&
        static_cast<double>(SDL_GetTicks64() - openedAt_) >= options_.screenshotAfter * 1000.0) {
      code = SaveScreenshot(options_.screenshot) ? 0 : 1;
      break;
    }
    const int fps = engine::Platform::App().targetFrameRate > 0 ? engine::Platform::App().targetFrameRate : 60;
    // Whole milliseconds: 60 frames a second gives 16, so a frame that took 5 waits 11. Waiting
    // for vsync is part of the time spent, and rates above 1000 give 0, meaning no wait.
    const uint64_t frameMs = 1000 / static_cast<uint64_t>(fps);
    const uint64_t spent = SDL_GetTicks64() - start;
    if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
  }
  // Each way out of the loop comes through here, including the one after a timed screenshot, whose
  // failure makes the exit code 1.
  engine::World::Get().Quit();
  return code;
}

}  // namespace t2::desktop
