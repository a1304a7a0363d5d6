/*
 * Compares each frame's touches with the last frame's and passes the gestures found to the
 * registered callbacks as touch positions. UpdateTouch does the sorting; _oldPos holds the start
 * and latest point of one finger, or the points of two fingers. A gesture whose callback or
 * position is missing is skipped.
 */
#include "tools/map_editor/input_manager.h"

#include "platform/engine/input.h"
#include "platform/engine/ui_system.h"
#include "platform/engine/world.h"

using t2::engine::TouchPhase;
using t2::engine::World;

double InputManager::Now() { return World::Get().Time().unscaledTime; }

void InputManager::RegisterCallback(PointFn onClick, PointFn onDblClick, PairFn onGroupSelect, PointFn onPointerDown,
                                    PointFn onPointerUp, PointFn onPointerDrag) {
  _onClick = std::move(onClick);
  _onDblClick = std::move(onDblClick);
  _onGroupSelect = std::move(onGroupSelect);
  _onPointerDown = std::move(onPointerDown);
  _onPointerUp = std::move(onPointerUp);
  _onPointerDrag = std::move(onPointerDrag);
}

// A screen 1000 high gives 20; until this runs the limit is 0 and any movement is too far for a
// tap.
void InputManager::OnFirstFrame() { TOUCH_DIST_THRESHOLD = World::Get().ScreenSize().y / 50; }

bool InputManager::IsOverUI() const {
  if (!_checkOverUI) return false;
  const auto& touches = World::Get().GetInput().Touches();
  return !touches.empty() && World::Get().Ui().IsPointOverUi(touches[0].position);
}

// False only for a tap: both points known, no farther apart than the limit, and within 0.3 s. A
// missing point or start time counts as over.
bool InputManager::IsOverThreshold() const {
  if (!_oldPos[0] || !_oldPos[1]) return true;
  if ((*_oldPos[0] - *_oldPos[1]).Magnitude() > TOUCH_DIST_THRESHOLD) return true;
  return !_touchStartTime || Now() - *_touchStartTime > TOUCH_TIME_THRESHOLD;
}

void InputManager::OnPointerDown() {
  _pointerDown = true;
  if (_onPointerDown && _oldPos[0]) _onPointerDown(*_oldPos[0]);
}

void InputManager::OnPointerUp() {
  _pointerDown = false;
  if (_onPointerUp && _oldPos[1]) _onPointerUp(*_oldPos[1]);
}

void InputManager::OnPointerDrag() {
  if (_pointerDown && _onPointerDrag && _oldPos[1]) _onPointerDrag(*_oldPos[1]);
}

void InputManager::OnClick() {
  if (_onClick && _oldPos[0]) _onClick(*_oldPos[0]);
}

void InputManager::OnDoubleClick() {
  if (_onDblClick && _oldPos[0]) _onDblClick(*_oldPos[0]);
}

void InputManager::OnGroupSelect() {
  if (_onGroupSelect && _oldPos[0] && _oldPos[1]) _onGroupSelect(*_oldPos[0], *_oldPos[1]);
}

void InputManager::UpdateTouch() {
  const auto& touches = World::Get().GetInput().Touches();
  const int n = static_cast<int>(touches.size());
  if (n == 0) {
    if (_oldTouchCount == 2) OnGroupSelect();
    _touchStartTime.reset();
    _oldPos = {};
  } else if (n == 1) {
    const auto& t = touches[0];
    // Forgetting both times keeps a press that touched the UI from ending as a tap or pairing with
    // an earlier one.
    if (IsOverUI()) {
      _touchStartTime.reset();
      _lastClickTime.reset();
    } else if (_oldTouchCount == 2) {
      // Must run before _oldPos is overwritten, as it still needs both corners.
      OnGroupSelect();
      _oldPos[0] = t.position;
      _oldPos[1].reset();
    } else {
      switch (t.phase) {
        case TouchPhase::Began:
          _oldPos[0] = t.position;
          OnPointerDown();
          _touchStartTime = Now();
          break;
        case TouchPhase::Ended:
          _oldPos[1] = t.position;
          OnPointerUp();
          if (!IsOverThreshold()) {
            // Taps ending at 1.0 and 1.2 s give a click, then a double click; the reset makes a
            // third at 1.3 a plain click again.
            if (_lastClickTime && Now() - *_lastClickTime < TOUCH_TIME_THRESHOLD) {
              OnDoubleClick();
              _lastClickTime.reset();
            } else {
              OnClick();
              _lastClickTime = Now();
            }
          }
          _touchStartTime.reset();
          break;
        case TouchPhase::Canceled:
          _touchStartTime.reset();
          _lastClickTime.reset();
          break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
          _oldPos[1] = t.position;
          OnPointerDrag();
          break;
      }
    }
  } else if (n == 2) {
    _oldPos[0] = touches[0].position;
    _oldPos[1] = touches[1].position;
  }
  // Three or more touches change only this count, so going from 2 to 3 to 0 selects nothing.
  _oldTouchCount = n;
}
