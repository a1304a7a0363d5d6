/*
 * Turns the pointer changes of a step into calls on interface components. A press is raycast to
 * the topmost graphic, the nearest handler at or above it is remembered per pointer, and later
 * moves and the release go to that remembered object wherever the pointer is by then. Last known
 * positions are kept separately, so hover questions can be answered without a press. Handlers may
 * destroy objects, which is why components are held through handles and looked up again between
 * calls.
 */
#include "platform/engine/ui_system.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "net/log.h"
#include "platform/engine/input.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace t2::engine {

namespace {

// Lists a parent before its children and earlier siblings before later ones, so the end of the
// list lies on top. An inactive object hides its whole subtree.
void Collect(Object& o, std::vector<Graphic*>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (Graphic* g : o.GetAll<Graphic>())
    if (g->IsActiveAndEnabled() && g->raycastTarget) out.push_back(g);
  for (Object* child : o.Children()) Collect(*child, out);
}

// Returns the first enabled handler on the nearest object that has one; this single component then
// identifies the pressed object. A null object, from a raycast that hit nothing, gives nullptr.
Component* HandlerAt(Object* o) {
  for (; o; o = o->Parent())
    for (Component* c : o->GetAll<Component>())
      if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) return c;
  return nullptr;
}

// The event goes to every live handler on the object of `first`, in component order (a press
// animation beside its button hears the press too).
template <class F>
void Call(Component* first, F&& f) {
  if (!first) return;
  // The handlers are collected as handles first, because a call may remove components while the
  // object is being walked. An exception is logged per handler, so the others still hear the
  // event.
  std::vector<Handle<Component>> handlers;
  for (Component* c : first->Owner().GetAll<Component>())
    if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) handlers.push_back(c->Ref());
  for (const Handle<Component>& h : handlers) {
    Component* c = h.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;  // an earlier handler may have removed it
    try {
      f(*dynamic_cast<PointerHandler*>(c));
    } catch (const std::exception& e) {
      Log::Error(std::string("exception in a pointer event of ") + c->TypeName() + ": " + e.what());
    }
  }
}

}  // namespace

Object* UiSystem::Raycast(Vec2 screen) const {
  std::vector<Canvas*> canvases = World::Get().FindComponents<Canvas>();
  // Highest sort order first; the stable sort leaves canvases of equal order as the world listed
  // them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
  for (Canvas* canvas : canvases) {
    if (!canvas->IsActiveAndEnabled()) continue;
    std::vector<Graphic*> graphics;
    Collect(canvas->Owner(), graphics);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
      const RectTransform* rt = (*it)->Owner().Get<RectTransform>();
      if (rt && rt->ContainsScreenPoint(screen)) return &(*it)->Owner();
    }
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
  const auto it = positions_.find(pointerId);
  // The position from the latest dispatched event wins; the input's own pointer list serves
  // pointers that have had no event yet.
  if (it != positions_.end()) return IsPointOverUi(it->second);
  for (const auto& [id, pos] : World::Get().GetInput().Pointers())
    if (id == pointerId) return IsPointOverUi(pos);
  return false;
}

void UiSystem::Dispatch(World& world) {
  for (const PointerChange& c : world.GetInput().PointerChanges()) {
    switch (c.kind) {
      case PointerChange::Kind::Down: PointerDown(c.pointerId, c.position); break;
      case PointerChange::Kind::Move: PointerMove(c.pointerId, c.position); break;
      case PointerChange::Kind::Up: PointerUp(c.pointerId, c.position); break;
    }
  }
}

void UiSystem::PointerDown(int pointerId, Vec2 position) {
  positions_[pointerId] = position;
  Component* handler = HandlerAt(Raycast(position));
  Press& p = presses_[pointerId];
  // Stored even when nothing was hit, with an empty handle, and replaces any earlier press of this
  // pointer.
  p = Press{handler ? handler->Ref() : Handle<Component>(), position, position, false};
  PointerEventData e{pointerId, position, position, {}, false};
  Call(handler, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
  positions_[pointerId] = position;
  auto it = presses_.find(pointerId);
  // A move without a press only updates the hover position.
  if (it == presses_.end()) return;
  Press& p = it->second;
  const Vec2 delta = position - p.last;
  p.last = position;
  // Once set, dragging stays set, so returning to the start does not bring the click back. With a
  // threshold of 10, a move by (6, 8) is exactly 10 and still clicks; (8, 8) is about 11.3 and
  // drags.
  if ((position - p.pressPosition).Magnitude() > dragThreshold) p.dragging = true;
  PointerEventData e{pointerId, position, p.pressPosition, delta, p.dragging};
  Call(p.handler.Get(), [&](PointerHandler& h) { h.OnPointerDrag(e); });
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
  positions_[pointerId] = position;
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  // Copied and erased before any handler runs, so a handler that feeds in new pointer events
  // cannot disturb this release.
  const Press p = it->second;
  presses_.erase(it);
  PointerEventData e{pointerId, position, p.pressPosition, position - p.last, p.dragging};
  Component* handler = p.handler.Get();
  Call(handler, [&](PointerHandler& h) { h.OnPointerUp(e); });
  handler = p.handler.Get();  // the release may have destroyed it
  // A click needs the same handler under the pointer again, so sliding off a button before
  // releasing cancels it.
  if (handler && !p.dragging && HandlerAt(Raycast(position)) == handler)
    Call(handler, [&](PointerHandler& h) { h.OnClick(e); });
  // A lifted finger is no longer anywhere, whereas the mouse keeps hovering at its last position.
  if (pointerId != Input::MOUSE_POINTER) positions_.erase(pointerId);
}

}  // namespace t2::engine
