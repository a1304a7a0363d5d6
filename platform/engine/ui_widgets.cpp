/*
 * Implements the behaviour of the interactive controls on top of pointer events and layout
 * rectangles. User input is refused while a control is not interactable, then goes through the
 * control's value setter or, for scrolling, straight to the content's position; listeners hear of
 * it after the new state is stored. The setters for toggles, sliders, dropdowns and input fields
 * ignore an unchanged value, which also keeps listeners that write a value back from looping.
 */
#include "platform/engine/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

void Button::OnClick(const PointerEventData&) { Press(); }

void Button::Press() {
  // Tested here rather than in OnClick, so a press made from code obeys it too.
  if (IsInteractable()) onClick.Invoke();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (isOn_ == on) return;
  // Stored before the group is told, and the group switches the others off before this toggle's
  // listeners run, so they already see a single toggle on.
  isOn_ = on;
  if (on)
    if (ToggleGroup* g = group.Get()) g->NotifyToggleOn(*this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  ToggleGroup* g = group.Get();
  // Only clicks are held to this rule; SetIsOn can still switch off the last active toggle of a
  // group.
  if (isOn_ && g && !g->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  // Membership is read from each toggle's own group handle. Switching a toggle off does not notify
  // the group, so this does not recurse.
  for (Toggle* t : World::Get().FindComponents<Toggle>(true))
    if (t != &on && t->group.Get() == this && t->IsOn()) t->SetIsOn(false);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : World::Get().FindComponents<Toggle>(true))
    if (t->group.Get() == this && t->IsOn()) out.push_back(t);
  return out;
}

float Slider::NormalizedValue() const {
  // Also works for a reversed range: from 10 to 0, the value 7.5 gives 0.25. Equal ends give 0
  // instead of dividing by zero.
  return maxValue == minValue ? 0.0f : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
  v = Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

void Slider::FromPointer(Vec2 screen) {
  if (!IsInteractable()) return;
  const RectTransform* rt = Owner().Get<RectTransform>();
  const auto r = rt ? rt->ScreenRect() : std::nullopt;
  // An empty rectangle would make the division below meaningless.
  if (!r || r->width <= 0) return;
  // Only the horizontal position counts. For a rectangle at x 100, 200 wide, a pointer at 150
  // gives 0.25, which is 2.5 on a range of 0 to 10.
  const float t = Clamp01((screen.x - r->x) / r->width);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Dropdown::SetValue(int index, bool notify) {
  const int last = static_cast<int>(options.size()) - 1;
  // With three options, index 7 becomes 2. An empty list is handled apart because std::clamp
  // requires its lower bound not to exceed the upper.
  index = last < 0 ? 0 : std::clamp(index, 0, last);
  if (index == value_) return;
  value_ = index;
  if (notify) onValueChanged.Invoke(index);
}

void InputField::SetText(std::string text, bool notify) {
  if (characterLimit > 0 && text.size() > static_cast<size_t>(characterLimit)) {
    // Cut on a character boundary: never leave half of a UTF-8 sequence.
    size_t cut = static_cast<size_t>(characterLimit);
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  if (text == text_) return;
  text_ = std::move(text);
  if (notify) onValueChanged.Invoke(text_);
}

// Replaces the whole text as one finished edit: onEndEdit fires even if the text is unchanged, and
// a following EndEdit does nothing because the focus is gone.
void InputField::Type(std::string text) {
  if (!IsInteractable()) return;
  SetText(std::move(text));
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

// How far the content exceeds the view on each axis: content 300 high in a view of 200 gives 100,
// and content that fits gives 0.
Vec2 ScrollView::Range() const {
  const RectTransform* view = Owner().Get<RectTransform>();
  const RectTransform* c = content.Get();
  if (!view || !c) return {};
  const Vec2 v = view->Size(), s = c->Size();
  return {std::max(0.0f, s.x - v.x), std::max(0.0f, s.y - v.y)};
}

Vec2 ScrollView::NormalizedPosition() const {
  const RectTransform* c = content.Get();
  const Vec2 range = Range();
  if (!c) return {};
  // Content at its rest position shows the top left: x 0, y 1.
  return {range.x > 0 ? Clamp01(-c->anchoredPosition.x / range.x) : 0.0f,
          range.y > 0 ? Clamp01(1 - c->anchoredPosition.y / range.y) : 1.0f};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 range = Range();
  // The inverse of NormalizedPosition: with a vertical range of 100, p.y 0.75 puts the content at
  // y 25, which reads back as 0.75.
  c->anchoredPosition = {-Clamp01(p.x) * range.x, (1 - Clamp01(p.y)) * range.y};
  onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnPointerDrag(const PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c || !IsInteractable()) return;
  const Canvas* canvas = c->FindCanvas();
  const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
  const Vec2 range = Range();
  Vec2 p = c->anchoredPosition;
  // The pointer delta is in screen pixels, so 30 pixels at scale 2 move the content by 15 units.
  // Content moves left from 0 to -range.x and up from 0 to range.y; an axis without overflow stays
  // pinned at 0.
  if (horizontal) p.x = Clamp(p.x + e.delta.x / scale, -range.x, 0);
  if (vertical) p.y = Clamp(p.y + e.delta.y / scale, 0, range.y);
  c->anchoredPosition = p;
  onValueChanged.Invoke(NormalizedPosition());
}

void Selectable::SetInteractable(bool on) {
  interactable = on;
  ApplyTint();
}

Graphic* Selectable::TargetGraphic() const {
  // An explicitly assigned graphic takes precedence over the one on the control's own object.
  if (Graphic* g = targetGraphic.Get()) return g;
  return Owner().Get<Graphic>();
}

void Selectable::ApplyTint() {
  // Writes the separate tint, so the graphic's own color survives disabling and enabling.
  if (Graphic* g = TargetGraphic()) g->tint = interactable ? normalColor : disabledColor;
}

}  // namespace t2::engine
