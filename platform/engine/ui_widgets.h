#pragma once
// Interface controls driven by the pointer: button, toggle and toggle group, slider, drop-down,
// input field and scroll view. Each keeps the state the game reads back and calls its listeners.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/ui.h"

namespace t2::engine {

template <class... Args>
class Event {
 public:
  void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    const auto copy = listeners_;  // a listener may add or remove listeners
    for (const auto& fn : copy) fn(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

  // The control's graphic (empty: the first graphic on its object) is tinted by its state.
  Handle<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  void SetInteractable(bool on);
  Graphic* TargetGraphic() const;

 protected:
  void OnEnabled() override { ApplyTint(); }
  void ApplyTint();
};

class Button : public Selectable {
 public:
  Event<> onClick;
  void OnClick(const PointerEventData&) override;
  // What a tap on the button does, without the pointer.
  void Press();
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Handle<ToggleGroup> group;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on, bool notify = true);
  void OnClick(const PointerEventData&) override;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  bool isOn_ = false;
};

// At most one of its toggles is on; with allowSwitchOff false one always stays on once chosen.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  // The other toggles of the group are switched off.
  void NotifyToggleOn(Toggle& on);
  std::vector<Toggle*> ActiveToggles() const;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float Value() const { return value_; }
  float NormalizedValue() const;
  void SetValue(float v, bool notify = true);
  // Pressing or dragging sets the value from the pointer's place along the slider's width.
  void OnPointerDown(const PointerEventData& e) override { FromPointer(e.position); }
  void OnPointerDrag(const PointerEventData& e) override { FromPointer(e.position); }
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  void FromPointer(Vec2 screen);
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Event<int> onValueChanged;
  int Value() const { return value_; }
  // Out-of-range indices are clamped to the options.
  void SetValue(int index, bool notify = true);
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  int value_ = 0;
};

class InputField : public Selectable {
 public:
  int characterLimit = 0;  // 0: no limit
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  const std::string& Text() const { return text_; }
  void SetText(std::string text, bool notify = true);
  // What typing the text and confirming it does: changes, then ends the edit.
  void Type(std::string text);
  bool IsFocused() const { return focused_; }
  // Leaving the field after typing into it (a click elsewhere, the return key): ends the edit.
  void EndEdit();
  void OnClick(const PointerEventData&) override { focused_ = IsInteractable(); }
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  std::string text_;
  bool focused_ = false;
};

// Dragging moves the content rectangle; normalizedPosition runs 0..1 along each axis.
class ScrollView : public Selectable {
 public:
  Handle<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  Event<Vec2> onValueChanged;
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  void OnPointerDrag(const PointerEventData& e) override;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  Vec2 Range() const;
};

}  // namespace t2::engine
