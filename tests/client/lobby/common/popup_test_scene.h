/*
 * Builds the objects that popup tests share directly in the current engine world, using small
 * helpers for stretched, boxed and labelled objects. Popup templates are made first and then
 * handed to the manager by reference, and a test must run a frame before it opens one. InitProbe
 * reports what a popup received through a static list, while PopupScene counts the presses that
 * get through to the screen behind.
 */
#pragma once
// A small scene for popup tests: a canvas, a button on it, a popup manager with a backdrop, a
// toast and two popup templates ("Plain" with an "Ok" button, "NoWindow" without PopupWindow).
#include <any>
#include <string>
#include <vector>

#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/common/toast_message.h"
#include "client/client_driver.h"

namespace t2::test {

// Reuses a RectTransform if the object has one. Anchors at the parent's corners with a zero
// sizeDelta give exactly the parent's size: inside a 200 by 80 button, the result is 200 by 80.
inline engine::RectTransform& Stretch(engine::Object& o) {
  auto& rt = o.Get<engine::RectTransform>() ? *o.Get<engine::RectTransform>() : o.Add<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  return rt;
}

// The size is absolute only because the anchors are left alone; under stretched anchors sizeDelta
// would be added to the parent's size. The Image gives a press something to hit.
inline engine::Object& Box(engine::Object& parent, std::string name, engine::Vec2 pos, engine::Vec2 size) {
  engine::Object& o = engine::World::Get().CreateObject(std::move(name), &parent);
  auto& rt = o.Add<engine::RectTransform>();
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  o.Add<engine::Image>();
  return o;
}

inline engine::Object& Label(engine::Object& parent, std::string name, std::string text) {
  engine::Object& o = engine::World::Get().CreateObject(std::move(name), &parent);
  Stretch(o);
  o.Add<engine::Text>().text = std::move(text);
  return o;
}

// Binds to its popup's init event on creation, as every window does, and records the argument.
class InitProbe : public engine::Component {
 public:
  // Shared by all probes and kept between tests, so a test clears it before opening.
  static inline std::vector<std::string> seen;
  void OnCreated() override {
    // Uses the PopupWindow without a null check, so that component has to be on the object before
    // the probe is.
    Get<PopupWindow>()->OnInitEvent.AddListener([](const std::any& a) {
      // An empty argument is recorded as "none"; one that is not a std::string makes any_cast
      // throw.
      seen.push_back(a.has_value() ? std::any_cast<std::string>(a) : "none");
    });
  }
  std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
};

struct PopupScene {
  engine::Object* canvas = nullptr;
  engine::Object* button = nullptr;
  PopupManager* manager = nullptr;
  int buttonClicks = 0;

  PopupScene() {
    engine::World& w = engine::World::Get();
    canvas = &w.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
    button = &Box(*canvas, "Button", {0, 0}, {200, 80});
    // The listener keeps this scene's address, so the scene must not be copied or moved and must
    // outlive further presses.
    button->Add<engine::Button>().onClick.AddListener([this] { ++buttonClicks; });

    engine::Object& backdrop = w.CreateTemplate("BackgroundPopup");
    Stretch(backdrop);
    backdrop.Add<engine::Image>().color = engine::Color{0, 0, 0, 0.5f};

    engine::Object& toast = w.CreateTemplate("Toast");
    Stretch(toast);
    toast.Add<PopupWindow>();
    toast.Add<::ToastMessage>();
    engine::Object& rising = Box(toast, "Toast", {0, 0}, {600, 60});
    // Keeps the 600 by 60 box from catching presses meant for what lies under it.
    rising.Get<engine::Image>()->raycastTarget = false;
    Label(rising, "Message", "");

    engine::Object& plain = w.CreateTemplate("Plain");
    Stretch(plain);
    plain.Add<PopupWindow>();
    engine::Object& ok = Box(plain, "Ok", {0, -200}, {160, 60});
    ok.Add<engine::Button>();
    Label(ok, "Label", "OK");

    // Goes into the list below despite having no PopupWindow, so that opening it reaches that
    // failure and not the one for an unknown name.
    engine::Object& bare = w.CreateTemplate("NoWindow");
    Stretch(bare);

    engine::Object& probe = w.CreateTemplate("Probe");
    Stretch(probe);
    probe.Add<PopupWindow>();
    probe.Add<InitProbe>();

    engine::Object& pm = w.CreateObject("PopupManager");
    manager = &pm.Add<PopupManager>();
    // All three fields are set before the first frame; without a backdrop the manager registers
    // nothing. The toast has its own field and is not part of the list.
    manager->BackgroundPopup = backdrop.Ref();
    manager->ToastMessage = toast.Ref();
    manager->PopupList = {plain.Ref(), bare.Ref(), probe.Ref()};
  }
};

}  // namespace t2::test
