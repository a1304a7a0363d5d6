/*
 * Turns queued raw input into a state that stays fixed for a whole step. The write methods only
 * append to queue_; BeginFrame clears the previous step's edges, then replays the queue into the
 * touch list, the button and key sets and the ordered list of pointer changes. Touch events that
 * would hide a Began or Ended phase are put back for the next step. Readers see nothing new until
 * BeginFrame runs, and it must run once per step for the edges to last exactly one.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace t2::engine {

// Also finds a touch that ended in this step, unlike Find. The pointer is valid only until the
// next BeginFrame, which edits the vector.
const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// Matches only touches still down, so events for an unknown or lifted finger find nothing and are
// dropped.
Touch* Input::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

// Touches that ended in this step are still listed at their last position; the mouse comes last,
// pressed or not.
std::vector<std::pair<int, Vec2>> Input::Pointers() const {
  std::vector<std::pair<int, Vec2>> out;
  for (const Touch& t : touches_) out.emplace_back(t.fingerId, t.position);
  out.emplace_back(MOUSE_POINTER, mouse_);
  return out;
}

void Input::PressTouch(int fingerId, Vec2 position) { queue_.push_back({EventKind::TouchDown, fingerId, position, {}}); }
void Input::MoveTouch(int fingerId, Vec2 position) { queue_.push_back({EventKind::TouchMove, fingerId, position, {}}); }
// Releases carry no position; the Up change reports where the finger last was.
void Input::ReleaseTouch(int fingerId) { queue_.push_back({EventKind::TouchUp, fingerId, {}, {}}); }
void Input::CancelTouch(int fingerId) { queue_.push_back({EventKind::TouchCancel, fingerId, {}, {}}); }
void Input::MoveMouse(Vec2 position) { queue_.push_back({EventKind::MouseMove, 0, position, {}}); }
void Input::PressMouse(int button) { queue_.push_back({EventKind::MouseDown, button, {}, {}}); }
void Input::ReleaseMouse(int button) { queue_.push_back({EventKind::MouseUp, button, {}, {}}); }
void Input::PressKey(std::string key) { queue_.push_back({EventKind::KeyDown, 0, {}, std::move(key)}); }
void Input::ReleaseKey(std::string key) { queue_.push_back({EventKind::KeyUp, 0, {}, std::move(key)}); }

void Input::BeginFrame() {
  // Ended touches stay readable for one step and go here, before the phases are reset.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  changes_.clear();
  buttonsDown_.clear();
  buttonsUp_.clear();
  keysDown_.clear();
  keysUp_.clear();
  std::vector<Event> events;
  events.swap(queue_);
  std::vector<Event> later;
  std::set<int> held;  // fingers whose remaining events of this step wait for the next one
  for (Event& e : events) {
    const bool touch = e.kind == EventKind::TouchDown || e.kind == EventKind::TouchMove ||
                       e.kind == EventKind::TouchUp || e.kind == EventKind::TouchCancel;
    // Once one event of a finger is put off, its later ones must follow to keep their order. Two
    // quick taps queued together take four steps: Began, Ended, Began, Ended.
    if (touch && held.count(e.id)) {
      later.push_back(std::move(e));
      continue;
    }
    if (e.kind == EventKind::TouchUp || e.kind == EventKind::TouchCancel) {
      // Older touches were reset to Stationary above, so Began means the finger went down in this
      // very step.
      if (Touch* t = Find(e.id); t && t->phase == TouchPhase::Began) {
        held.insert(e.id);
        later.push_back(std::move(e));
        continue;
      }
    }
    switch (e.kind) {
      case EventKind::TouchDown:
        if (Find(e.id)) break;
        touches_.push_back({e.id, e.position, {}, TouchPhase::Began});
        changes_.push_back({e.id, PointerChange::Kind::Down, e.position});
        break;
      case EventKind::TouchMove:
        if (Touch* t = Find(e.id)) {
          // Adds up over several moves: from x 10 to 14 and then 20 gives a delta of 10.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // A touch that lands and moves in one step keeps Began, so readers do not miss its
          // start.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          changes_.push_back({e.id, PointerChange::Kind::Move, e.position});
        }
        break;
      case EventKind::TouchUp:
      case EventKind::TouchCancel:
        if (Touch* t = Find(e.id)) {
          t->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
          changes_.push_back({e.id, PointerChange::Kind::Up, t->position});
          // This also keeps touches_ to one entry per finger.
          held.insert(e.id);  // a new touch of this finger begins in a later step
        }
        break;
      case EventKind::MouseMove:
        mouse_ = e.position;
        // Hovering updates the position but produces no change; only a drag with button 0 does.
        if (buttons_.count(0)) changes_.push_back({MOUSE_POINTER, PointerChange::Kind::Move, e.position});
        break;
      case EventKind::MouseDown:
        // Repeated presses without a release are ignored. A press and release in one step set both
        // edges while the button reads as up; nothing is deferred as for touches.
        if (buttons_.insert(e.id).second) {
          buttonsDown_.insert(e.id);
          if (e.id == 0) changes_.push_back({MOUSE_POINTER, PointerChange::Kind::Down, mouse_});
        }
        break;
      case EventKind::MouseUp:
        if (buttons_.erase(e.id)) {
          buttonsUp_.insert(e.id);
          if (e.id == 0) changes_.push_back({MOUSE_POINTER, PointerChange::Kind::Up, mouse_});
        }
        break;
      case EventKind::KeyDown:
        // insert reports false for a key already held, so auto-repeat raises no second down edge.
        if (keys_.insert(e.key).second) keysDown_.insert(e.key);
        break;
      case EventKind::KeyUp:
        if (keys_.erase(e.key)) keysUp_.insert(e.key);
        break;
    }
  }
  // Deferred events go to the front, ahead of whatever is queued before the next step.
  queue_.insert(queue_.begin(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
}

}  // namespace t2::engine
