#pragma once
// Touches, mouse and keys as the game reads them during a step. Tests (or a window backend)
// queue raw events; they take effect in the input phase of the next step.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/maths.h"

namespace t2::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// One pointer change of this step, for the interface. The mouse is pointer MOUSE_POINTER.
struct PointerChange {
  enum class Kind { Down, Move, Up };
  int pointerId = 0;
  Kind kind = Kind::Down;
  Vec2 position;
};

class Input {
 public:
  static constexpr int MOUSE_POINTER = -1;
  // Key names game code reads and a window backend maps its keys onto.
  static constexpr const char* KEY_MINUS = "minus";
  static constexpr const char* KEY_EQUALS = "equals";
  static constexpr const char* KEY_TAB = "tab";
  static constexpr const char* KEY_UP = "up";
  static constexpr const char* KEY_DOWN = "down";
  static constexpr const char* KEY_LEFT = "left";
  static constexpr const char* KEY_RIGHT = "right";

  // Read side.
  const std::vector<Touch>& Touches() const { return touches_; }
  size_t TouchCount() const { return touches_.size(); }
  const Touch* FindTouch(int fingerId) const;
  Vec2 MousePosition() const { return mouse_; }
  bool GetMouseButton(int button) const { return buttons_.count(button) > 0; }
  bool GetMouseButtonDown(int button) const { return buttonsDown_.count(button) > 0; }
  bool GetMouseButtonUp(int button) const { return buttonsUp_.count(button) > 0; }
  bool GetKey(std::string_view key) const { return keys_.find(key) != keys_.end(); }
  bool GetKeyDown(std::string_view key) const { return keysDown_.find(key) != keysDown_.end(); }
  bool GetKeyUp(std::string_view key) const { return keysUp_.find(key) != keysUp_.end(); }
  const std::vector<PointerChange>& PointerChanges() const { return changes_; }
  // Where each pointer currently is (touches held, and the mouse).
  std::vector<std::pair<int, Vec2>> Pointers() const;

  // Write side: queued until the next step.
  void PressTouch(int fingerId, Vec2 position);
  void MoveTouch(int fingerId, Vec2 position);
  void ReleaseTouch(int fingerId);
  void CancelTouch(int fingerId);
  void MoveMouse(Vec2 position);
  void PressMouse(int button);
  void ReleaseMouse(int button);
  void PressKey(std::string key);
  void ReleaseKey(std::string key);

  // Applies the queued events. Called by the world at the start of each step. A touch that
  // goes down and up between two steps shows Began in one step and Ended in the next, so a
  // quick tap keeps its start.
  void BeginFrame();

 private:
  enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };
  struct Event {
    EventKind kind;
    int id = 0;
    Vec2 position;
    std::string key;
  };
  Touch* Find(int fingerId);

  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<PointerChange> changes_;
  Vec2 mouse_;
  std::set<int> buttons_, buttonsDown_, buttonsUp_;
  std::set<std::string, std::less<>> keys_, keysDown_, keysUp_;
};

}  // namespace t2::engine
