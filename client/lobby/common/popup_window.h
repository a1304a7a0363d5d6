#pragma once
// The component on the root of every popup template: carries the opener's argument in and the
// result out to the opener's callback, once.
#include <any>
#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ui_widgets.h"

// The opener's result handler; the result may be empty.
using CallbackPopupResult = std::function<void(const std::any& result)>;

class PopupWindow : public t2::engine::Component {
 public:
  using ObjectEvent = t2::engine::Event<const std::any&>;

  // Raised once, with the argument, when the popup opens. Windows bind to it in OnCreated.
  ObjectEvent OnInitEvent;

  PopupWindow() = default;
  // A copy carries no listeners, argument or callback: those belong to one opened popup.
  PopupWindow(const PopupWindow& o) : Component(o) {}

  // Called by PopupManager::Open only.
  void Init(std::any arg, CallbackPopupResult cb);
  // Hands `result` to the stored callback (at most once per popup), then destroys the popup.
  void Close(std::any result = {});

  const std::any& Arg() const { return _arg; }
  bool Closed() const { return _closed; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "PopupWindow"; }

 private:
  CallbackPopupResult _cb;
  std::any _arg;
  bool _closed = false;
};
