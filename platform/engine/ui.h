#pragma once
// The interface as data: canvases, rectangles laid out from anchors, pictures and texts. Nothing is
// drawn; tests read back what would be shown and press the rectangles through the pointer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

// A screen-space canvas: its rectangle is the whole screen divided by the scale factor.
class Canvas : public Component {
 public:
  int sortOrder = 0;
  float scaleFactor = 1;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

// The layout rectangle of an interface object, in its canvas's units.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition;
  // Turn about the screen normal, degrees counter-clockwise, for drawing only (layout ignores it).
  float screenRotation = 0;

  // In screen pixels; empty when the object is not under a canvas.
  std::optional<Rect> ScreenRect() const;
  // The rectangle in canvas units, relative to its parent's rectangle.
  Rect LocalRect() const;
  Vec2 Size() const;
  // The screen point as a position relative to this rectangle's pivot, in canvas units.
  bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // Where the pivot lies on the screen, in pixels; empty when not under a canvas.
  std::optional<Vec2> PivotScreenPoint() const;
  // Moves the rectangle (its anchored position) so that its pivot lies on `screen`; false when
  // not under a canvas.
  bool SetPivotScreenPoint(Vec2 screen);
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  Canvas* FindCanvas() const;

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }

 private:
  std::optional<Rect> CanvasRect(const Canvas*& canvas) const;
};

// Something visible on a canvas that may catch the pointer.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // The tint of the control that drives this graphic (normal or disabled), applied on top.
  Color tint = Color::White();
};

class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  Sprite sprite;
  float fillAmount = 1;  // 0..1, shown part of a filled image
  FillMethod fillMethod = FillMethod::Horizontal;
  bool filled = false;
  bool preserveAspect = false;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

// Where a text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text kept exactly as set, rich-text tags ("<color=#ff0000>", "<sprite name=\"Gem\">") included.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 36;
  bool richText = true;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // The text with every tag removed, as a reader would see the letters; an escaped part is
  // shown as it is.
  std::string PlainText() const;
  // Outside text (a player's name) made safe to place in a rich text: its '<' stays a letter.
  static std::string Escape(std::string_view outside);
  static constexpr std::string_view ESCAPE_OPEN = "<noparse>";
  static constexpr std::string_view ESCAPE_CLOSE = "</noparse>";
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels
  Vec2 pressPosition;
  Vec2 delta;          // since the previous event of this pointer
  bool dragging = false;  // moved farther than the drag threshold since the press
};

// Implemented by components that take the pointer. A press goes to the nearest object at or
// above the one under the pointer that has a handler, and to every handler on that object in
// component order; drags and the release go to those same handlers; a click follows a release
// over the pressed object without a drag.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnClick(const PointerEventData&) {}
};

}  // namespace t2::engine
