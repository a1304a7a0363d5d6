/*
 * Implements the small components the lobby windows share, with builders for the yes/no popup, the
 * star row and the labelled bar. Each component works on child objects it finds by name, and a
 * missing child or part is skipped, so a widget without it simply shows less. The bar and the star
 * row look their parts up on creation and keep handles to them, while the check box searches at
 * every call. The bar's countdown and the rotator advance by the frame time; the rest change only
 * when called.
 */
#include "client/lobby/widgets.h"

#include <cmath>

#include "backend/helper.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/start_up_windows.h"
#include "client/lobby/ui_builder.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

// ---- ProgressBar ----

std::unique_ptr<Component> ProgressBar::Clone() const {
  // The handles and a running countdown are not copied: the copy resolves its own text and slider
  // in OnCreated and starts without a timer.
  auto copy = std::make_unique<ProgressBar>();
  copy->DescriptionPath = DescriptionPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void ProgressBar::OnCreated() {
  if (Object* o = Owner().Find(DescriptionPath))
    if (Text* t = o->Get<Text>()) _description = t->RefAs<Text>();
  if (Slider* s = Get<Slider>()) _slider = s->RefAs<Slider>();
}

void ProgressBar::SetVisible(bool visible) { Owner().SetActive(visible); }

// 1500 of 2000 gives a fill of 0.75. A maximum of 0 or less would divide by zero or turn the sign,
// so it counts as full.
void ProgressBar::SetValue(int32_t current, int32_t max) {
  const AppInfo& app = Engine::App();
  const float fill = max <= 0 ? 1.0f : static_cast<float>(static_cast<double>(current) / max);
  SetValue(fill, app.FormatNumber(current, 0) + " / " + app.FormatNumber(max, 0));
}

void ProgressBar::SetValue(float fill, const std::string& description) {
  if (Text* t = _description.Get()) t->text = description;
  // A fill that is infinite or not a number is shown as a full bar.
  if (Slider* s = _slider.Get()) s->SetValue(std::isfinite(fill) ? fill : 1.0f, false);
}

float ProgressBar::Fill() const {
  const Slider* s = _slider.Get();
  return s ? s->Value() : 0;
}

std::string ProgressBar::Description() const {
  const Text* t = _description.Get();
  return t ? t->text : std::string();
}

// The clock is read once, here; from then on OnFrame counts down by frame time. The difference is
// in milliseconds, so 90000 becomes 90 seconds. A target already reached shows the completion
// message at once and starts nothing.
void ProgressBar::SetTimer(DateTime target, float maxValue, std::string completionMessage) {
  _maxValue = maxValue;
  _completionMessage = std::move(completionMessage);
  const DateTime now = DateTime::UtcNow();
  if (target > now) {
    _remainingSeconds = static_cast<float>((target - now).count()) / 1000.0f;
    _isRun = true;
    return;
  }
  _isRun = false;
  SetValue(1.0f, _completionMessage);
}

// The bar fills as time runs out: with a maximum of 60 and 15 seconds left the fill is 1 - 15/60 =
// 0.75. `_isRun` is cleared at the end, so the completion message is set once and later SetValue
// calls are not overwritten.
void ProgressBar::OnFrame() {
  if (!_isRun) return;
  _remainingSeconds -= static_cast<float>(World::Get().Time().deltaTime);
  if (_remainingSeconds <= 0) {
    _isRun = false;
    SetValue(1.0f, _completionMessage);
    return;
  }
  const float fill = _maxValue > 0 ? 1 - _remainingSeconds / _maxValue : 1.0f;
  SetValue(fill, Helper::TimeFormat(static_cast<int64_t>(_remainingSeconds), TimeFormatType::Simple));
}

// ---- StarRating ----

std::unique_ptr<Component> StarRating::Clone() const {
  // Stars is left out on purpose of ownership: its handles point at this object's children, and an
  // empty list makes the copy find its own.
  auto copy = std::make_unique<StarRating>();
  copy->Type = Type;
  return copy;
}

// A list that is already filled is kept. The search stops at the first missing number, so the
// children must be numbered without gaps from 0.
void StarRating::OnCreated() {
  if (!Stars.empty()) return;
  for (int i = 0;; ++i) {
    Object* star = Owner().Find("Star" + std::to_string(i));
    if (!star) break;
    Stars.push_back(star->Ref());
  }
}

// A rating of 3 lights stars 0, 1 and 2. The Grey type switches the lit "Star" child and leaves
// the grey one standing, the other type switches the whole star. A rating of 0 or less turns all
// off, one above the star count turns all on.
void StarRating::Rating(int32_t rating) {
  _rating = rating;
  for (size_t i = 0; i < Stars.size(); ++i) {
    Object* star = Stars[i].Get();
    if (!star) continue;
    Object* target = Type == StarType::Grey ? star->Find("Star") : star;
    if (target) target->SetActive(static_cast<int32_t>(i) < rating);
  }
}

void StarRating::SetActive(bool active) { Owner().SetActive(active); }

// ---- CheckBox ----

void CheckBox::Init(bool value, const std::string& text) {
  if (Toggle* t = Owner().GetInChildren<Toggle>(true)) t->SetIsOn(value, false);
  if (Object* o = Owner().Find("Text"))
    if (Text* label = o->Get<Text>()) label->text = text;
}

bool CheckBox::Checked() const {
  const Toggle* t = Owner().GetInChildren<Toggle>(true);
  return t && t->IsOn();
}

// Turning interaction off makes the box display only; Init can still change its state from code.
void CheckBox::OnFirstFrame() {
  if (Toggle* t = Owner().GetInChildren<Toggle>(true)) t->SetInteractable(false);
}

// ---- YesNoWindow ----

void YesNoWindow::OnCreated() {
  if (Object* yes = Owner().Find("Window/Yes"))
    if (auto* b = yes->Get<Button>()) b->onClick.AddListener([this] { OnClose(true); });
  if (Object* no = Owner().Find("Window/No"))
    if (auto* b = no->Get<Button>()) b->onClick.AddListener([this] { OnClose(false); });
}

void YesNoWindow::Init(const std::string& title, const std::string& desc) {
  if (Object* o = Owner().Find("Window/Title"))
    if (Text* t = o->Get<Text>()) t->text = title;
  if (Object* o = Owner().Find("Window/Message"))
    if (Text* t = o->Get<Text>()) t->text = desc;
}

// The answer travels as a bool inside std::any to whoever receives the popup's result.
void YesNoWindow::OnClose(bool result) {
  if (auto* w = Get<PopupWindow>()) w->Close(std::any(result));
}

// ---- Rotator ----

void Rotator::OnFrame() {
  // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per second
  // over a 0.02 second frame is 1.8 degrees.
  const float step = static_cast<float>(World::Get().Time().deltaTime) * speed;
  Object& o = Owner();
  if (ForwardX) o.Rotate({step, 0, 0});
  if (ForwardY) o.Rotate({0, step, 0});
  if (ForwardZ) o.Rotate({0, 0, step});
  if (ReverseX) o.Rotate({-step, 0, 0});
  if (ReverseY) o.Rotate({0, -step, 0});
  if (ReverseZ) o.Rotate({0, 0, -step});
}

namespace widgets {

Object* YesNoTemplate() {
  return ui::PopupTemplate("YesNoWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {900, 500}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LabelObject(box, "Title", {0, 190}, {800, 80});
    ui::LabelObject(box, "Message", {0, 30}, {800, 220});
    ui::MakeButton(box, "Yes", {-200, -180}, {300, 90}, "yes", true);
    ui::MakeButton(box, "No", {200, -180}, {300, 90}, "no", true);
    root.Add<YesNoWindow>();
  });
}

// Stars stand 1.2 sizes apart around the middle one: at size 50 their centres are -120, -60, 0, 60
// and 120, which fits the row's width of 300.
Object& StarRow(Object& parent, std::string name, Vec2 pos, float starSize) {
  Object& row = ui::Rect(parent, std::move(name), pos, {starSize * 6, starSize});
  for (int i = 0; i < 5; ++i) {
    Object& star = ui::Panel(row, "Star" + std::to_string(i), {starSize * 1.2f * (i - 2), 0}, {starSize, starSize},
                             Color{0.4f, 0.4f, 0.4f, 1});
    star.Get<Image>()->raycastTarget = false;
    ui::Panel(star, "Star", {0, 0}, {starSize, starSize}, Color{1, 0.85f, 0, 1}).Get<Image>()->raycastTarget = false;
  }
  // Grey matches the nesting built above, a grey star with a lit "Star" child.
  row.Add<StarRating>().Type = StarType::Grey;
  return row;
}

// The slider and its "Text" child come from ui::Bar, and "Text" is the path ProgressBar looks for
// by default.
Object& ProgressBarAt(Object& parent, std::string name, Vec2 pos, Vec2 size) {
  Object& bar = ui::Bar(parent, std::move(name), pos, size);
  bar.Add<ProgressBar>();
  return bar;
}

}  // namespace widgets
