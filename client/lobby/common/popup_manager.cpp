/*
 * Fills a table of popup templates by name once, then answers each request to open a popup by
 * copying the template under the popup parent, adding a backdrop and handing the argument and
 * callback to the copy's PopupWindow. The table is filled on the first frame or by an earlier
 * Open. Toasts bypass the table and are copied from their own template.
 */
#include "client/lobby/common/popup_manager.h"

#include <stdexcept>

#include "client/lobby/common/toast_message.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using namespace t2::engine;

void PopupManager::OnFirstFrame() { Register(); }

void PopupManager::Register() {
  if (_registered) return;
  // Raised before the work, so the table is filled at most once even when a check below throws.
  _registered = true;
  if (!BackgroundPopup) throw std::runtime_error("Please register the background Popup");
  if (!PopupParent)
    if (Object* canvas = World::Get().FindRoot("Canvas")) PopupParent = canvas->Ref();
  for (const ObjectRef& t : PopupList) {
    if (!t) continue;
    if (!_dic.emplace(t->Name(), t).second)
      throw std::runtime_error("An item with the same key has already been added. Key: " + t->Name());
  }
}

Object* PopupManager::Parent() {
  if (!PopupParent)
    if (Object* canvas = World::Get().FindRoot("Canvas")) PopupParent = canvas->Ref();
  return PopupParent.Get();
}

Object* PopupManager::Open(std::string_view name, std::any arg, CallbackPopupResult cb) {
  // A popup opened before the manager's first frame still finds its template.
  if (!_registered) {
    try {
      Register();
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
  auto it = _dic.find(name);
  if (it == _dic.end() || !it->second) {
    Log::Error("popup \"" + std::string(name) + "\" is not registered");
    return nullptr;
  }
  const Object& tmpl = *it->second.Get();
  if (!tmpl.Get<PopupWindow>()) {
    Log::Error("popup \"" + std::string(name) + "\" has no PopupWindow");
    return nullptr;
  }
  Object* parent = Parent();
  World& world = World::Get();
  Object& popup = world.Instantiate(tmpl, parent);
  popup.SetActive(true);
  popup.SetAsLastSibling();
  // As first sibling the backdrop is drawn before the popup's other children, and so behind them.
  if (const Object* backdrop = BackgroundPopup.Get()) {
    Object& bg = world.Instantiate(*backdrop, &popup);
    bg.SetActive(true);
    bg.SetAsFirstSibling();
  }
  // Init follows activation because windows bind to OnInitEvent in OnCreated. A listener may close
  // the popup inside this call, hence the IsGone check on return.
  popup.Get<PopupWindow>()->Init(std::move(arg), std::move(cb));
  return popup.IsGone() ? nullptr : &popup;
}

// The name is taken by value: the coroutine outlives the caller's view while it waits.
Routine PopupManager::OpenLater(std::string name, double delay) {
  co_await WaitSeconds{delay};
  Open(name);
}

void PopupManager::Open(std::string_view name, double delay) { StartRoutine(OpenLater(std::string(name), delay)); }

void PopupManager::ShowToastMessage(std::string msg) {
  const Object* tmpl = ToastMessage.Get();
  if (!tmpl) {
    Log::Error("no toast template");
    return;
  }
  Object& toast = World::Get().Instantiate(*tmpl, Parent());
  toast.SetActive(true);
  toast.SetAsLastSibling();
  if (auto* t = toast.Get<::ToastMessage>()) t->Show(std::move(msg));
}
