#pragma once
// Draws the interface over the scene: every active root canvas in sort order, each object's
// pictures and texts in hierarchy order (later siblings on top), the controls' own parts (a
// toggle's check, a slider's track and knob, a drop-down's caption, an input field's text and
// caret), scroll views clipped to their rectangles, and an open drop-down's list on top of all.
// Rectangles are laid out as RectTransform lays them out, top-down, without building lists.
#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "platform/desktop/missing_names.h"
#include "platform/desktop/sprite_book.h"
#include "platform/desktop/text_cache.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

namespace t2::desktop {

// An open drop-down list, owned by the window.
struct OpenDropdown {
  engine::Handle<engine::Component> dropdown;
  engine::Rect anchor;  // the drop-down's screen rectangle when it was opened
  float rowHeight = 0;
  // Screen rectangle of option i's row (engine screen pixels, origin bottom left).
  engine::Rect Row(size_t i) const {
    return {anchor.x, anchor.y - rowHeight * static_cast<float>(i + 1), anchor.width, rowHeight};
  }
};

class UiPainter {
 public:
  UiPainter(TextCache& texts, SpriteBook& sprites, MissingNames& missing)
      : texts_(texts), sprites_(sprites), missing_(missing) {}

  // `canvases`: the active root canvases in hierarchy order.
  void Draw(SDL_Renderer* renderer, const std::vector<const engine::Canvas*>& canvases, engine::Vec2 screen,
            const OpenDropdown* open, double seconds);
  // The input field that had the focus in the last drawn frame.
  engine::InputField* FocusedField() const;

  // The layout RectTransform does, for a child rectangle within its parent's (canvas units).
  static engine::Rect Layout(const engine::Rect& parent, const engine::RectTransform& rt);

 private:
  struct RootCanvas {
    const engine::Canvas* canvas;
    size_t order;
  };
  void DrawObject(const engine::Object& o, engine::Rect rect, float scale, bool hideTexts);
  void DrawImage(const engine::Image& image, const engine::Rect& screenRect, engine::Color tint);
  void DrawText(const void* owner, std::string_view text, bool rich, engine::Color color, float pixelSize,
                engine::TextAnchor anchor, const engine::Rect& screenRect, float* endX = nullptr);
  void DrawWidgetParts(const engine::Object& o, const engine::Rect& r, float scale);
  void DrawOpenList(const OpenDropdown& open);
  void FillRect(const engine::Rect& r, engine::Color c);
  // The part of rectangle r's picture that lies in `part` (a sub-rectangle of r).
  void CopyRect(SDL_Texture* tex, const engine::Rect& r, const engine::Rect& part, engine::Color c);
  void Polygon(const engine::Vec2* pts, int count, const engine::Rect& uvRect, engine::Color c, SDL_Texture* tex);
  SDL_FPoint ToSdl(engine::Vec2 p) const { return {p.x, screenHeight_ - p.y}; }
  void PushClip(const engine::Rect& r);
  void PopClip();

  TextCache& texts_;
  SpriteBook& sprites_;
  MissingNames& missing_;
  SDL_Renderer* renderer_ = nullptr;
  float screenHeight_ = 0, screenWidth_ = 0;
  double seconds_ = 0;
  std::vector<RootCanvas> canvases_;
  std::vector<SDL_Vertex> verts_;
  std::vector<SDL_Rect> clips_;
  engine::Handle<engine::Component> focused_;
};

}  // namespace t2::desktop
