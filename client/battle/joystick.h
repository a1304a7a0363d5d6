#pragma once
// The on-screen sticks: touches on a stick's rectangle become a direction, a drag length
// (magnitude2, in background radii, capped at 2) and whether it is held. The session samples them
// every frame. Variants: fixed, floating (the background jumps under the finger) and the skill
// buttons, which their charge switches on and off.
#include <string>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/ui.h"

class Joystick : public t2::engine::Component, public t2::engine::PointerHandler {
 public:
  enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
  static constexpr t2::engine::Color ALPHA_WHITE{1, 1, 1, 0.3f};
  static constexpr const char* NO_CANVAS = "The Joystick is not placed inside a canvas";
  static constexpr const char* BACKGROUND = "Background";
  static constexpr const char* HANDLE = "Background/Handle";

  // Set per stick where the scene builds it.
  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  int _id = 0;

  float Horizontal() const;
  float Vertical() const;
  t2::engine::Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool PointerDown() const { return _pointerDown; }
  float Normalized() const { return _input.Magnitude(); }
  float magnitude2() const { return _magnitude2; }
  float Magnitude() const { return _magnitude2; }
  static constexpr float MaxMagnitude() { return 2; }
  float HandleRange() const { return handleRange; }
  void SetHandleRange(float v) { handleRange = v < 0 ? -v : v; }
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float v) { deadZone = v < 0 ? -v : v; }
  void ShowAlpha(bool alpha);

  // Sets the held state directly, as a press would end up (for scripted players).
  virtual void Hold(t2::engine::Vec2 input, float magnitude2);
  // As a pointer release: magnitude2 keeps its last value, as readers use it only while held.
  virtual void Release();

  t2::engine::RectTransform* BackgroundRect() const { return _background.Get(); }
  t2::engine::RectTransform* HandleRect() const { return _handle.Get(); }

  void OnPointerDown(const t2::engine::PointerEventData& e) override;
  void OnPointerDrag(const t2::engine::PointerEventData& e) override;
  void OnPointerUp(const t2::engine::PointerEventData& e) override;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void DragStep(t2::engine::Vec2 pointer);
  virtual void HandleInput(float magnitude, t2::engine::Vec2 normalised);
  float Snap(float value, bool xAxis) const;

  t2::engine::Handle<t2::engine::RectTransform> _baseRect;
  t2::engine::Handle<t2::engine::RectTransform> _background;
  t2::engine::Handle<t2::engine::RectTransform> _handle;
  t2::engine::Handle<t2::engine::Image> _backgroundImage;
  t2::engine::Handle<t2::engine::Image> _handleImage;
  t2::engine::Vec2 _input;
  float _magnitude2 = 0;
  bool _pointerDown = false;
};

class FixedJoystick : public Joystick {
 public:
  void OnPointerDown(const t2::engine::PointerEventData& e) override;
  void OnPointerUp(const t2::engine::PointerEventData& e) override;
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;
};

class FloatingJoystick : public Joystick {
 public:
  void OnPointerDown(const t2::engine::PointerEventData& e) override;
  void OnPointerUp(const t2::engine::PointerEventData& e) override;
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;

 private:
  t2::engine::Vec2 _orgPos;  // the background's pivot on the screen at the first frame
};

// A skill button: a stick that its charge switches on or off, with a radial charge fill.
class SkillJoystick : public Joystick {
 public:
  static constexpr t2::engine::Color SkillColor{1, 0.87f, 0, 1};
  static constexpr t2::engine::Color DisableColor{0.2f, 0.2f, 0.2f, 0.4f};
  static constexpr const char* FILL = "Background/Fill";

  void Init(const t2::engine::Sprite& sprite, float cooldown, bool buttonOnly);
  // per < 0 restarts the charge; disabling releases a held stick.
  void SetPer(float per, bool enabled);
  bool IsEnabled() const;
  void Hold(t2::engine::Vec2 input, float magnitude2) override;

  t2::engine::Sprite Icon() const;
  float Cooldown() const { return _cooldown; }
  float Per() const { return _per; }
  t2::engine::Image* FillImage() const { return _fillImage.Get(); }

  void OnPointerDown(const t2::engine::PointerEventData& e) override;
  void OnPointerDrag(const t2::engine::PointerEventData& e) override;
  void OnPointerUp(const t2::engine::PointerEventData& e) override;
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  t2::engine::Handle<t2::engine::Image> _fillImage;
  float _per = 0;
  double _startTime = 0;
  float _cooldown = 0;
  bool _enabled = false;
};

// How the scene lays out one stick: its touch area and background in canvas units.
struct StickLayout {
  std::string name;
  t2::engine::Vec2 areaAnchorMin, areaAnchorMax;  // the touch area within the canvas
  t2::engine::Vec2 areaSize;                      // added to the anchored span
  t2::engine::Vec2 areaPosition;
  float backgroundSize = 200;
  t2::engine::Vec2 backgroundAnchor{0.5f, 0.5f};  // of the background within the area
  t2::engine::Vec2 backgroundPosition;
  float handleSize = 90;
  float deadZone = 0;
  float handleRange = 1;
  int id = 0;
};

// Builds the stick's objects under `canvas` (area, "Background", "Background/Handle", and for a
// skill stick "Background/Fill") with the component T on the area.
template <class T>
T& BuildStick(t2::engine::Object& canvas, const StickLayout& layout);
