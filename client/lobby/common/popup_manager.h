#pragma once
// The scene's popup maker: keeps the popup templates by name and opens fresh copies of them under
// the popup parent, each above a backdrop, and shows rising toasts.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/lobby/common/popup_window.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

class PopupManager : public t2::engine::Component {
 public:
  t2::engine::ObjectRef BackgroundPopup;  // must be set in the scene
  t2::engine::ObjectRef ToastMessage;     // root carries PopupWindow and ToastMessage
  t2::engine::ObjectRef PopupParent;      // unset: the scene object "Canvas"
  std::vector<t2::engine::ObjectRef> PopupList;

  // The new popup's root, or nullptr (logged) when `name` is not registered or its template has no
  // PopupWindow; then nothing is made.
  t2::engine::Object* Open(std::string_view name, std::any arg, CallbackPopupResult cb = {});
  t2::engine::Object* Open(std::string_view name) { return Open(name, std::any{}, {}); }
  // Opens `name` after `delay` seconds of scaled time.
  void Open(std::string_view name, double delay);
  // A boxed integer argument must be spelt std::any, never mistaken for a delay.
  void Open(std::string_view name, int) = delete;
  void ShowToastMessage(std::string msg);

  bool IsRegistered(std::string_view name) const { return _dic.count(std::string(name)) != 0; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "PopupManager"; }

 protected:
  void OnFirstFrame() override;

 private:
  void Register();
  t2::engine::Object* Parent();
  t2::engine::Routine OpenLater(std::string name, double delay);

  std::map<std::string, t2::engine::ObjectRef, std::less<>> _dic;
  bool _registered = false;
};
