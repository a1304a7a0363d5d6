/*
 * Implements four one-button dialogs, three of which return to the scene "Splash" while the update
 * prompt opens a link. Each component binds its button when it is created, by looking up the path
 * "Window/Ok" that Dialog builds. Text and link come from outside: the maintenance message through
 * Init, the update link through the popup's init event.
 */
#include "client/lobby/start_up_windows.h"

#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/ui_builder.h"
#include "net/log.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

namespace {

void LoadSplash() { World::Get().LoadScene("Splash"); }

// Binds the popup's button "Ok" (found by path) to `fn`.
template <class F>
void BindOk(Component& window, F fn) {
  if (Object* ok = window.Owner().Find("Window/Ok"))
    if (auto* b = ok->Get<Button>()) b->onClick.AddListener(std::move(fn));
}

}  // namespace

void LoginErrorWindow::OnCreated() { BindOk(*this, [] { LoadSplash(); }); }
void LoginErrorWindow::OnClick() { LoadSplash(); }

void MaintenanceWindow::OnCreated() { BindOk(*this, [] { LoadSplash(); }); }
void MaintenanceWindow::OnClick() { LoadSplash(); }
// Works on a plain label: Maintenance passes an empty message key, so no LangText is attached to
// the text written here.
void MaintenanceWindow::Init(const std::string& message) {
  if (Object* o = Owner().Find("Window/" + MessagePath))
    if (auto* t = o->Get<Text>()) t->text = message;
}

// Needs the PopupWindow on the same object; Dialog adds it through PopupRoot before the template
// adds this component.
void UpdateWindow::OnCreated() {
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& a) { CallbackPopupResult(a); });
  BindOk(*this, [this] { OnClick(); });
}

// The pointer form of any_cast gives null instead of throwing when the argument is not exactly a
// std::string, a const char* included. The link is then empty and OnClick refuses it.
void UpdateWindow::CallbackPopupResult(const std::any& arg) {
  const auto* link = std::any_cast<std::string>(&arg);
  _link = link ? *link : std::string();
}

void UpdateWindow::OnClick() {
  if (!_link.starts_with("https://")) {
    Log::Error("update link is not an https address; not opened");
    return;
  }
  Engine::App().OpenUrl(_link);
}

void RetryLogin::OnCreated() { BindOk(*this, [this] { OnClick(); }); }
void RetryLogin::OnClick() {
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  LoadSplash();
}

namespace start_up_windows {

// The names "Window", "Message" and "Ok" are what BindOk and MaintenanceWindow::Init search for,
// so they must change together.
Object& Dialog(Object& root, const std::string& titleKey, const std::string& messageKey, const std::string& buttonKey) {
  ui::PopupRoot(root);
  Object& box = ui::Panel(root, "Window", {0, 0}, {900, 500}, Color{0.15f, 0.15f, 0.2f, 1});
  ui::LangLabel(box, "Title", {0, 190}, {800, 80}, titleKey);
  if (messageKey.empty()) ui::LabelObject(box, "Message", {0, 30}, {800, 220});
  else ui::LangLabel(box, "Message", {0, 30}, {800, 220}, messageKey);
  ui::MakeButton(box, "Ok", {0, -180}, {300, 90}, buttonKey, true);
  return box;
}

Object* LoginError() {
  return ui::PopupTemplate("LoginError", [](Object& root) {
    Dialog(root, "login error title", "login error", "ok");
    root.Add<LoginErrorWindow>();
  });
}

Object* Maintenance() {
  return ui::PopupTemplate("MaintenanceWindow", [](Object& root) {
    Dialog(root, "maintenance title", "", "ok");
    root.Add<MaintenanceWindow>();
  });
}

Object* Update() {
  return ui::PopupTemplate("UpdateWindow", [](Object& root) {
    Dialog(root, "update title", "update message", "ok");
    root.Add<UpdateWindow>();
  });
}

Object* RetryLoginWindow() {
  return ui::PopupTemplate("RetryLoginWindow", [](Object& root) {
    Dialog(root, "login error title", "retry login", "ok");
    root.Add<RetryLogin>();
  });
}

}  // namespace start_up_windows
