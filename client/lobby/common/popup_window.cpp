#include "client/lobby/common/popup_window.h"

#include "platform/engine/object.h"
#include "platform/engine/world.h"

void PopupWindow::Init(std::any arg, CallbackPopupResult cb) {
  _arg = std::move(arg);
  _cb = std::move(cb);
  OnInitEvent.Invoke(_arg);
}

void PopupWindow::Close(std::any result) {
  if (_closed) return;
  _closed = true;
  // The callback may open another popup or load a scene; take it out first.
  CallbackPopupResult cb = std::move(_cb);
  _cb = nullptr;
  if (cb) cb(result);
  // The backdrop is a child of the popup and goes with it.
  if (!IsGone()) t2::engine::World::Get().Destroy(&Owner());
}
