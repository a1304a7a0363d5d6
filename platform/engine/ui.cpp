/*
 * Computes interface rectangles on demand and extracts the readable letters of rich text. Nothing
 * is cached: a query climbs to the nearest canvas and applies each parent's layout on the way back
 * down, so a changed anchor or scale shows in the next query. Layout works in canvas units; the
 * screen-facing methods multiply or divide by the canvas scale factor at the edge, treating a
 * factor of zero or less as 1.
 */
#include "platform/engine/ui.h"

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

// The anchors span a box inside the parent, sizeDelta is added to its size, and the pivot is
// placed within it. In an 800 x 600 parent with anchors and pivot at 0.5, sizeDelta 100 x 100 and
// anchoredPosition (10, 0), the pivot lands on (410, 300) and the corner on (360, 250). With
// anchors 0 and 1, a sizeDelta of -20 gives a width of 780.
Rect Layout(const Rect& parent, const RectTransform& rt) {
  const Vec2 pmin{parent.x, parent.y};
  const Vec2 psize{parent.width, parent.height};
  const Vec2 amin = pmin + Vec2::Scale(rt.anchorMin, psize);
  const Vec2 amax = pmin + Vec2::Scale(rt.anchorMax, psize);
  const Vec2 size = (amax - amin) + rt.sizeDelta;
  const Vec2 pivotPos = amin + Vec2::Scale(amax - amin, rt.pivot) + rt.anchoredPosition;
  const Vec2 min = pivotPos - Vec2::Scale(size, rt.pivot);
  return {min.x, min.y, size.x, size.y};
}

// Laid out from the canvas down by recursion rather than a collected chain: labels ask for this
// every frame, and a warmed frame allocates nothing.
std::optional<Rect> RectIn(const Object& o, const Canvas*& canvas) {
  // The climb ends here, so a RectTransform on the canvas object itself has no influence. A screen
  // 1920 wide at scale 2 is 960 units wide.
  if (const Canvas* c = o.Get<Canvas>()) {
    canvas = c;
    const Vec2 screen = World::Get().ScreenSize();
    const float scale = c->scaleFactor > 0 ? c->scaleFactor : 1;
    return Rect{0, 0, screen.x / scale, screen.y / scale};
  }
  if (!o.Parent()) return std::nullopt;
  std::optional<Rect> r = RectIn(*o.Parent(), canvas);
  if (!r) return r;
  // An object without a RectTransform passes its parent's rectangle on unchanged.
  if (const RectTransform* rt = o.Get<RectTransform>()) r = Layout(*r, *rt);
  return r;
}

}  // namespace

Canvas* RectTransform::FindCanvas() const {
  for (const Object* o = &Owner(); o; o = o->Parent())
    if (Canvas* c = o->Get<Canvas>()) return c;
  return nullptr;
}

std::optional<Rect> RectTransform::CanvasRect(const Canvas*& canvas) const {
  canvas = nullptr;
  return RectIn(Owner(), canvas);
}

std::optional<Rect> RectTransform::ScreenRect() const {
  const Canvas* canvas = nullptr;
  auto r = CanvasRect(canvas);
  if (!r) return r;
  // `canvas` is non-null whenever a rectangle came back, because RectIn sets it before returning
  // one.
  const float s = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
  return Rect{r->x * s, r->y * s, r->width * s, r->height * s};
}

// The corner is measured from the pivot: a 100 x 40 rectangle with pivot 0.5 gives (-50, -20, 100,
// 40).
Rect RectTransform::LocalRect() const {
  const Vec2 size = Size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::Size() const {
  const Canvas* canvas = nullptr;
  const auto r = CanvasRect(canvas);
  // Without a canvas there is no parent area to stretch over, so sizeDelta stands in as the size.
  return r ? Vec2{r->width, r->height} : sizeDelta;
}

// On false, `local` is left untouched. At scale 2, screen point (500, 300) is (250, 150) in canvas
// units; with the pivot at (200, 100) the result is (50, 50).
bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  const Canvas* canvas = nullptr;
  const auto r = CanvasRect(canvas);
  if (!r) return false;
  const float s = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
  const Vec2 pivotPos{r->x + r->width * pivot.x, r->y + r->height * pivot.y};
  local = screen / s - pivotPos;
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  const auto r = ScreenRect();
  return r && r->Contains(screen);
}

std::optional<Vec2> RectTransform::PivotScreenPoint() const {
  const auto r = ScreenRect();
  if (!r) return std::nullopt;
  return Vec2{r->x + r->width * pivot.x, r->y + r->height * pivot.y};
}

bool RectTransform::SetPivotScreenPoint(Vec2 screen) {
  const Canvas* canvas = nullptr;
  const auto r = CanvasRect(canvas);
  if (!r) return false;
  // Layout is a shift by the anchored position, so moving by the difference lands exactly.
  const float s = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
  const Vec2 now{r->x + r->width * pivot.x, r->y + r->height * pivot.y};
  anchoredPosition += screen / s - now;
  return true;
}

std::string Text::PlainText() const {
  std::string out;
  bool inTag = false;
  const std::string_view t = text;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // Tested before the plain '<' case, which would otherwise swallow the opening mark as an
    // ordinary tag. An escape that is never closed runs to the end of the text.
    if (!inTag && t.substr(i).starts_with(ESCAPE_OPEN)) {
      const size_t start = i + ESCAPE_OPEN.size();
      const size_t end = t.find(ESCAPE_CLOSE, start);
      out.append(t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      // One short of the next character, since the loop increments i.
      i = end + ESCAPE_CLOSE.size() - 1;
    } else if (c == '<') {
      // A '<' with no '>' after it hides the rest of the text, while a '>' outside a tag is kept
      // as a letter.
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
    } else if (!inTag) {
      out.push_back(c);
    }
  }
  return out;
}

std::string Text::Escape(std::string_view outside) {
  // The closing mark inside outside text would end the escape early; its '<' is dropped.
  std::string body(outside);
  for (size_t at = body.find(ESCAPE_CLOSE); at != std::string::npos; at = body.find(ESCAPE_CLOSE, at))
    body.erase(at, 1);
  return std::string(ESCAPE_OPEN) + body + std::string(ESCAPE_CLOSE);
}

}  // namespace t2::engine
