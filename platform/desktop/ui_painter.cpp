/*
 * Draws the canvases of a user interface with SDL by walking their object trees. Draw sets up the
 * frame's state, sorts the canvases and hands each one to DrawObject, which lays out a rectangle,
 * paints the object's own graphics and widget parts and then descends to its children. Layout
 * happens in canvas units; painting uses screen pixels with y pointing up, and the flip to SDL's
 * downward y is made where the SDL coordinates are built. The renderer, screen size and clip stack
 * are members that Draw must set before the painting methods run.
 */
#include "platform/desktop/ui_painter.h"

#include <algorithm>
#include <cmath>

namespace t2::desktop {

using engine::Color;
using engine::Object;
using engine::Rect;
using engine::Vec2;

namespace {

SDL_Color ToSdlColor(Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Converts canvas units to screen pixels; position and size scale alike because both spaces share
// the lower-left origin.
Rect Scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// Where a ray from `c` at `degrees` (counter-clockwise from +x) leaves the rectangle.
Vec2 Exit(const Rect& r, Vec2 c, float degrees) {
  const float a = degrees * engine::kDeg2Rad;
  const Vec2 d{std::cos(a), std::sin(a)};
  // Starts beyond any real distance, and the nearest side in the ray's direction then wins. From
  // the lower-left corner of a square with side 10, 45 degrees gives t = 14.1 and the opposite
  // corner.
  float t = 1e30f;
  // The small threshold skips sides that run parallel to the ray, where the division would blow
  // up.
  if (d.x > 1e-6f) t = std::min(t, (r.XMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.YMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  if (t > 1e29f) t = 0;
  return c + d * t;
}

constexpr Color kMagenta{1, 0, 1, 1};

// Looks at descendants only, not at the object itself, and skips inactive branches since they are
// not drawn.
bool HasTextBelow(const Object& o) {
  for (const Object* child : o.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Get<engine::Text>() || HasTextBelow(*child)) return true;
  }
  return false;
}

bool HasGraphicBelow(const Object& o) {
  for (const Object* child : o.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Get<engine::Graphic>() || HasGraphicBelow(*child)) return true;
  }
  return false;
}

}  // namespace

// Anchors are shares of the parent, and sizeDelta is added to the span between them. In an 800 by
// 600 parent with both anchors and the pivot at 0.5, sizeDelta (200, 50) and anchoredPosition (0,
// 100), the pivot lands at (400, 400) and the lower-left corner at (300, 375).
Rect UiPainter::Layout(const Rect& parent, const engine::RectTransform& rt) {
  const Vec2 pmin{parent.x, parent.y};
  const Vec2 psize{parent.width, parent.height};
  const Vec2 amin = pmin + Vec2::Scale(rt.anchorMin, psize);
  const Vec2 amax = pmin + Vec2::Scale(rt.anchorMax, psize);
  const Vec2 size = (amax - amin) + rt.sizeDelta;
  const Vec2 pivotPos = amin + Vec2::Scale(amax - amin, rt.pivot) + rt.anchoredPosition;
  const Vec2 min = pivotPos - Vec2::Scale(size, rt.pivot);
  return {min.x, min.y, size.x, size.y};
}

// Answers from what the last Draw recorded, and asks the field again because focus may have moved
// since then.
engine::InputField* UiPainter::FocusedField() const {
  auto* c = focused_.Get();
  auto* f = c ? dynamic_cast<engine::InputField*>(c) : nullptr;
  return f && f->IsFocused() ? f : nullptr;
}

void UiPainter::Draw(SDL_Renderer* renderer, const std::vector<const engine::Canvas*>& canvases, Vec2 screen,
                     const OpenDropdown* open, double seconds) {
  renderer_ = renderer;
  screenHeight_ = screen.y;
  screenWidth_ = screen.x;
  seconds_ = seconds;
  // Cleared for each frame, so a field that is no longer drawn does not stay recorded.
  focused_ = {};
  canvases_.clear();
  clips_.clear();
  // The position in the input is kept as a tie-breaker: std::sort is not stable, and canvases with
  // equal sortOrder could otherwise swap places.
  for (const engine::Canvas* c : canvases) canvases_.push_back({c, canvases_.size()});
  std::sort(canvases_.begin(), canvases_.end(), [](const RootCanvas& a, const RootCanvas& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.order < b.order;
  });
  // Fills with partial alpha, such as the slider's track, need blending switched on.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // The empty rectangle is only a placeholder, since the canvas at the root replaces it with the
  // screen.
  for (const RootCanvas& rc : canvases_) DrawObject(rc.canvas->Owner(), {}, 1, false);
  // Drawn last so that the list covers all canvases, and outside the scroll views' clips, which
  // have been popped by now.
  if (open && open->dropdown) DrawOpenList(*open);
  SDL_RenderSetClipRect(renderer, nullptr);
}

// `rect` is the parent's rectangle in canvas units, and `scale` turns those units into pixels. An
// object with neither a canvas nor a RectTransform passes its parent's rectangle on unchanged.
void UiPainter::DrawObject(const Object& o, Rect rect, float scale, bool hideTexts) {
  if (!o.ActiveSelf()) return;  // reached from an active canvas: the parents are active
  if (const auto* canvas = o.Get<engine::Canvas>()) {
    // A canvas, nested or not, spans the screen in its own units, as the engine lays it out.
    scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
    // Dividing by the scale keeps the canvas as large as the screen: 1600 pixels at scale 2 are
    // 800 units, and Scaled turns them back into 1600.
    rect = {0, 0, screenWidth_ / scale, screenHeight_ / scale};
  } else if (const auto* rt = o.Get<engine::RectTransform>()) {
    rect = Layout(rect, *rt);
  }
  const Rect screenRect = Scaled(rect, scale);
  // A control tints its own graphic (normal or disabled); the tint is drawn on top of the colour.
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    const engine::Component* c = o.ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
      DrawImage(*image, screenRect, image->tint);
    } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
      if (!hideTexts)
        DrawText(text, text->text, text->richText, Mul(text->color, text->tint), text->fontSize * scale,
                 text->alignment, screenRect);
    }
  }
  // Comes after the object's own graphics and before its children, so labels and pictures below a
  // widget cover its parts.
  DrawWidgetParts(o, screenRect, scale);
  const auto* field = o.Get<engine::InputField>();
  // A field with text shows that text; its child texts are the placeholder.
  const bool hideChildTexts = hideTexts || (field && field->IsActiveAndEnabled() && !field->Text().empty());
  const auto* scroll = o.Get<engine::ScrollView>();
  const bool clip = scroll && scroll->IsActiveAndEnabled();
  // Only the children are clipped; the scroll view's own graphics are already drawn.
  if (clip) PushClip(screenRect);
  // Children get the unscaled rectangle because their layout is in canvas units; passing
  // screenRect would apply the scale twice.
  for (const Object* child : o.Children()) DrawObject(*child, rect, scale, hideChildTexts);
  if (clip) PopClip();
}

void UiPainter::FillRect(const Rect& r, Color c) {
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const SDL_Color k = ToSdlColor(c);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
  // SDL wants the top edge measured downwards: on a 600-pixel screen, a rectangle at y 100 with
  // height 50 starts at 450.
  const SDL_FRect dst{r.x, screenHeight_ - r.YMax(), r.width, r.height};
  SDL_RenderFillRectF(renderer_, &dst);
}

// `r` is where the whole picture would go and `part` the piece of it to draw, so a partly filled
// image is cropped and not squeezed. `part` has to lie inside `r`.
void UiPainter::CopyRect(SDL_Texture* tex, const Rect& r, const Rect& part, Color c) {
  if (c.a <= 0 || part.width <= 0 || part.height <= 0) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const SDL_Color k = ToSdlColor(c);
  // The tint is stored in the texture, which images with the same sprite share, so it is set
  // before each copy.
  SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(tex, k.a);
  // The part's share of the picture, counted from the rectangle's lower-left corner.
  const float u0 = (part.x - r.x) / r.width, u1 = (part.XMax() - r.x) / r.width;
  // Picture rows run downwards, hence the 1 minus: the lower half of `r` gives v0 = 0.5 and v1 =
  // 1.
  const float v0 = 1 - (part.YMax() - r.y) / r.height, v1 = 1 - (part.y - r.y) / r.height;
  const SDL_Rect src{static_cast<int>(u0 * static_cast<float>(tw)), static_cast<int>(v0 * static_cast<float>(th)),
                     std::max(1, static_cast<int>((u1 - u0) * static_cast<float>(tw))),
                     std::max(1, static_cast<int>((v1 - v0) * static_cast<float>(th)))};
  const SDL_FRect dst{part.x, screenHeight_ - part.YMax(), part.width, part.height};
  SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

// Splits the outline into a fan of count - 2 triangles around pts[0], so each later point must be
// visible from the first. A null texture gives a plain coloured shape.
void UiPainter::Polygon(const Vec2* pts, int count, const Rect& uvRect, Color c, SDL_Texture* tex) {
  if (count < 3 || c.a <= 0) return;
  verts_.clear();
  const SDL_Color color = ToSdlColor(c);
  auto vertex = [&](Vec2 p) {
    const float u = uvRect.width > 0 ? (p.x - uvRect.x) / uvRect.width : 0;
    const float v = uvRect.height > 0 ? 1 - (p.y - uvRect.y) / uvRect.height : 0;
    return SDL_Vertex{ToSdl(p), color, {u, v}};
  };
  for (int i = 1; i + 1 < count; ++i) {
    verts_.push_back(vertex(pts[0]));
    verts_.push_back(vertex(pts[i]));
    verts_.push_back(vertex(pts[i + 1]));
  }
  SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
}

void UiPainter::DrawImage(const engine::Image& image, const Rect& r, Color tint) {
  SDL_Texture* tex = nullptr;
  Color c = Mul(image.color, tint);
  if (image.sprite.IsValid() || !image.sprite.name.empty()) {
    tex = sprites_.Texture(image.sprite.name, image.sprite.path);
    // Replaces both colour and tint, so a missing picture stands out even on a control that is
    // tinted dark.
    if (!tex) c = kMagenta;
  }
  if (!image.filled || image.fillAmount >= 1) {
    if (tex) CopyRect(tex, r, r, c);
    else FillRect(r, c);
    return;
  }
  const float fill = engine::Clamp01(image.fillAmount);
  if (fill <= 0) return;
  using M = engine::Image::FillMethod;
  if (image.fillMethod == M::Horizontal || image.fillMethod == M::Vertical) {
    // The filled part grows from the left or from the bottom, as only its width or height is cut.
    Rect part = r;
    if (image.fillMethod == M::Horizontal) part.width *= fill;
    else part.height *= fill;
    if (tex) CopyRect(tex, r, part, c);
    else FillRect(part, c);
    return;
  }
  // Radial fills sweep clockwise: a quarter from the lower-left corner, a half from the bottom
  // centre, a whole turn from the top around the centre.
  Vec2 centre;
  // Angles in degrees, counter-clockwise from the right; `total` is the sweep of a full image.
  float start, total;
  switch (image.fillMethod) {
    case M::Radial90: centre = {r.x, r.y}, start = 90, total = 90; break;
    case M::Radial180: centre = {r.x + r.width / 2, r.y}, start = 180, total = 180; break;
    default: centre = r.Center(), start = 90, total = 360; break;
  }
  Vec2 pts[48];
  int n = 0;
  pts[n++] = centre;
  const float sweep = total * fill;
  // About one step per 10 degrees and at least two. A half-filled Radial180 sweeps 90 degrees in
  // 10 steps. Just under a full turn takes 36 steps, whose 37 rim points and the centre fit in the
  // array.
  const int steps = std::max(2, static_cast<int>(sweep / 10) + 1);
  // Subtracting from the start angle makes the sweep clockwise.
  for (int i = 0; i <= steps && n < 48; ++i) pts[n++] = Exit(r, centre, start - sweep * static_cast<float>(i) / static_cast<float>(steps));
  Polygon(pts, n, r, c, tex);
}

void UiPainter::DrawText(const void* owner, std::string_view text, bool rich, Color color, float pixelSize,
                         engine::TextAnchor anchor, const Rect& r, float* endX) {
  // Set before the early returns, so the caller has a caret position even for an empty text.
  if (endX) *endX = r.x;
  if (text.empty() || color.a <= 0) return;
  // The anchor counts along rows of three from the top: 5 gives column 2 and row 1, the right end
  // of the middle row.
  const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  TextLook look;
  look.text = text;
  look.rich = rich;
  look.color = color;
  look.pixelSize = std::max(4, static_cast<int>(pixelSize * 0.75f + 0.5f));  // the game's sizes are line heights
  // A width below one pixel becomes 0, which the cache takes as no wrapping.
  look.maxWidth = std::max(0, static_cast<int>(r.width));
  look.align = col == 0 ? HAlign::Left : col == 1 ? HAlign::Center : HAlign::Right;
  if (!texts_.HasFont()) {
    // Stands in for the text when there is no font: 8 pixels per byte, cut at the rectangle's
    // width.
    FillRect({r.x, r.y + r.height / 2 - 4, std::min(r.width, 8.0f * static_cast<float>(text.size())), 8}, kMagenta);
    return;
  }
  const TextCache::Entry* e = texts_.Get(owner, look);
  if (!e) return;
  const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.XMax() - w;
  const float yTop = row == 0 ? r.YMax() : row == 1 ? r.y + (r.height + h) / 2 : r.y + h;  // engine y of the top edge
  // Whole-pixel positions keep the glyphs sharp. The texture is drawn at its own size, so text
  // larger than the rectangle runs over its edges.
  const SDL_FRect dst{std::round(x), std::round(screenHeight_ - yTop), w, h};
  SDL_RenderCopyF(renderer_, e->texture.get(), nullptr, &dst);
  if (endX) *endX = x + w;
}

void UiPainter::DrawWidgetParts(const Object& o, const Rect& r, float scale) {
  if (const auto* toggle = o.Get<engine::Toggle>(); toggle && toggle->IsActiveAndEnabled()) {
    // Without any picture of its own or below it, the toggle would be invisible, so a simple box
    // is drawn.
    if (!HasGraphicBelow(o) && !o.Get<engine::Graphic>()) {
      // A bare toggle: a box with a check mark at its left.
      const float side = std::min(r.height, 28 * scale);
      const Rect box{r.x + 2, r.y + (r.height - side) / 2, side, side};
      FillRect(box, {0.95f, 0.95f, 0.95f, 1});
      if (toggle->IsOn())
        FillRect({box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f}, {0.15f, 0.55f, 0.2f, 1});
    } else if (toggle->IsOn()) {
      // Tabs and switches built from pictures: the chosen one gets a bright frame.
      const float t = std::max(2.0f, 3 * scale);
      const Color edge{1, 0.9f, 0.3f, 0.9f};
      FillRect({r.x, r.y, r.width, t}, edge);
      FillRect({r.x, r.YMax() - t, r.width, t}, edge);
      FillRect({r.x, r.y, t, r.height}, edge);
      FillRect({r.XMax() - t, r.y, t, r.height}, edge);
    }
  }
  if (const auto* slider = o.Get<engine::Slider>(); slider && slider->IsActiveAndEnabled()) {
    const float track = std::max(4.0f, r.height * 0.25f);
    const Rect bar{r.x, r.y + (r.height - track) / 2, r.width, track};
    FillRect(bar, {0.2f, 0.2f, 0.22f, 0.9f});
    const float v = slider->NormalizedValue();
    FillRect({bar.x, bar.y, bar.width * v, bar.height}, {0.35f, 0.7f, 0.95f, 1});
    const float knob = std::max(track * 2, r.height * 0.8f);
    // The knob is centred on the value, so at 0 and 1 half of it hangs over the end of the track.
    const float kx = r.x + r.width * v - knob / 2;
    FillRect({kx, r.y + (r.height - knob) / 2, knob, knob}, {0.95f, 0.95f, 0.95f, 1});
  }
  if (const auto* dd = o.Get<engine::Dropdown>(); dd && dd->IsActiveAndEnabled()) {
    // With a text below it, the dropdown leaves the caption to that text. The range check covers a
    // value of -1 and an empty option list.
    if (!HasTextBelow(o) && dd->Value() >= 0 && static_cast<size_t>(dd->Value()) < dd->options.size()) {
      // Leaves a square as wide as the row is high at the right for the arrow.
      const Rect textRect{r.x + 8, r.y, r.width - r.height - 8, r.height};
      DrawText(dd, dd->options[static_cast<size_t>(dd->Value())], true, {0.1f, 0.1f, 0.1f, 1}, r.height * 0.6f,
               engine::TextAnchor::MiddleLeft, textRect);
    }
    // The opening arrow at the right.
    const float s = r.height * 0.3f;
    const Vec2 c{r.XMax() - r.height / 2, r.y + r.height / 2};
    // With y pointing up, the first two corners are the top edge and the third is the tip below,
    // so the arrow points down.
    const Vec2 tri[3] = {{c.x - s, c.y + s / 2}, {c.x + s, c.y + s / 2}, {c.x, c.y - s / 2}};
    Polygon(tri, 3, r, {0.15f, 0.15f, 0.15f, 1}, nullptr);
  }
  if (const auto* field = o.Get<engine::InputField>(); field && field->IsActiveAndEnabled()) {
    if (field->IsFocused()) focused_ = field->Ref();
    const Rect textRect{r.x + 8, r.y, r.width - 16, r.height};
    const engine::Text* own = nullptr;
    // The first direct child with a text supplies the size and colour for the typed text, even
    // while that child itself is hidden.
    for (const Object* child : o.Children())
      if ((own = child->Get<engine::Text>())) break;
    // The child's font size is in canvas units and needs the scale; `r` is already in pixels, so
    // the fallback does not.
    const float size = own ? own->fontSize * scale : r.height * 0.6f;
    const Color color = own ? own->color : Color{0.1f, 0.1f, 0.1f, 1};
    float endX = textRect.x;
    // Rich text is off, so tags typed by the user appear as written.
    DrawText(field, field->Text(), false, color, size, engine::TextAnchor::MiddleLeft, textRect, &endX);
    // The caret blinks: visible for the first 0.6 of each second.
    if (field->IsFocused() && std::fmod(seconds_, 1.0) < 0.6) {
      const float h = size * 0.8f;
      FillRect({endX + 1, r.y + (r.height - h) / 2, std::max(2.0f, scale * 2), h}, color);
    }
  }
}

void UiPainter::DrawOpenList(const OpenDropdown& open) {
  // The stored reference may no longer lead to a dropdown, in which case nothing is drawn.
  const auto* dd = dynamic_cast<const engine::Dropdown*>(open.dropdown.Get());
  if (!dd) return;
  for (size_t i = 0; i < dd->options.size(); ++i) {
    const Rect row = open.Row(i);
    const bool chosen = static_cast<int>(i) == dd->Value();
    FillRect(row, chosen ? Color{0.75f, 0.85f, 1, 1} : Color{0.97f, 0.97f, 0.97f, 1});
    FillRect({row.x, row.y, row.width, 1}, {0.6f, 0.6f, 0.6f, 1});
    // The option's address is the cache key, which gives each row a texture of its own, apart from
    // the caption keyed by the dropdown.
    DrawText(&dd->options[i], dd->options[i], true, {0.1f, 0.1f, 0.1f, 1}, row.height * 0.6f,
             engine::TextAnchor::MiddleLeft, {row.x + 8, row.y, row.width - 16, row.height});
  }
}

void UiPainter::PushClip(const Rect& r) {
  SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(screenHeight_ - r.YMax())),
             static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
  if (!clips_.empty()) {
    SDL_Rect both;
    // Areas that do not overlap leave a zero-size clip, so anything nested deeper is cut down to
    // nothing as well.
    if (!SDL_IntersectRect(&clips_.back(), &c, &both)) both = {c.x, c.y, 0, 0};
    c = both;
  }
  clips_.push_back(c);
  // An empty clip rectangle means "no clipping" to SDL; a 0-size one must still hide everything.
  if (c.w <= 0 || c.h <= 0) c = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(renderer_, &c);
}

void UiPainter::PopClip() {
  // The stack must not be empty here; DrawObject ensures this by testing the same flag for the
  // push and the pop.
  clips_.pop_back();
  SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace t2::desktop
