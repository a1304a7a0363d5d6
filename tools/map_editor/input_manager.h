#pragma once
// Turns raw touches into editor gestures: pointer down, drag and up, taps, double taps and a
// two-finger rectangle. "No time yet" is kept apart from every time, so the first gestures after
// start behave like later ones.
#include <array>
#include <optional>

#include "platform/engine/scene_singleton.h"
#include "platform/engine/maths.h"
#include "tools/map_editor/map_tool_ports.h"

class InputManager : public SceneSingleton<InputManager>, public IGestureSource {
 public:
  using ON_CLICK = PointFn;
  using ON_DBLCLICK = PointFn;
  using ON_GROUP_SELECT = PairFn;
  using ON_POINTER_FN = PointFn;
  static constexpr double TOUCH_TIME_THRESHOLD = 0.3;

  bool _checkOverUI = true;

  void RegisterCallback(PointFn onClick, PointFn onDblClick, PairFn onGroupSelect, PointFn onPointerDown,
                        PointFn onPointerUp, PointFn onPointerDrag) override;
  bool IsOverUI() const;
  bool IsOverThreshold() const;
  float TouchDistThreshold() const { return TOUCH_DIST_THRESHOLD; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override { UpdateTouch(); }

 private:
  void UpdateTouch();
  void OnPointerDown();
  void OnPointerUp();
  void OnPointerDrag();
  void OnClick();
  void OnDoubleClick();
  void OnGroupSelect();
  static double Now();

  PointFn _onClick, _onDblClick, _onPointerDown, _onPointerUp, _onPointerDrag;
  PairFn _onGroupSelect;
  std::array<std::optional<t2::engine::Vec2>, 2> _oldPos;
  int _oldTouchCount = 0;
  std::optional<double> _touchStartTime;
  std::optional<double> _lastClickTime;
  bool _pointerDown = false;
  float TOUCH_DIST_THRESHOLD = 0;
};
