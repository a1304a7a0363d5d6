#pragma once
// Sends pointer presses, drags and releases to the interface object under the pointer, and
// answers "is the pointer over the interface". Runs in the input phase of each step.
#include <map>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class World;
class Graphic;
struct PointerEventData;

class UiSystem {
 public:
  float dragThreshold = 10;  // pixels a press may move and still click

  void Dispatch(World& world);
  void PointerDown(int pointerId, Vec2 position);
  void PointerMove(int pointerId, Vec2 position);
  void PointerUp(int pointerId, Vec2 position);

  // The topmost active raycast target under the point (later siblings and higher canvas sort
  // orders lie on top), or nullptr.
  Object* Raycast(Vec2 screen) const;
  bool IsPointerOverUi(int pointerId) const;
  bool IsPointOverUi(Vec2 screen) const { return Raycast(screen) != nullptr; }

 private:
  struct Press {
    Handle<Component> handler;
    Vec2 pressPosition;
    Vec2 last;
    bool dragging = false;
  };
  std::map<int, Press> presses_;
  std::map<int, Vec2> positions_;
};

}  // namespace t2::engine
