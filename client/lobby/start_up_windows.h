#pragma once
// The small popups that lead back to the splash: the sign-in error, the maintenance notice, the
// update prompt and the lobby's sign-in retry.
#include <any>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class LoginErrorWindow : public t2::engine::Component {
 public:
  void OnClick();
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "LoginErrorWindow"; }

 protected:
  void OnCreated() override;
};

class MaintenanceWindow : public t2::engine::Component {
 public:
  std::string MessagePath = "Message";
  void Init(const std::string& message);
  void OnClick();
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "MaintenanceWindow"; }

 protected:
  void OnCreated() override;
};

class UpdateWindow : public t2::engine::Component {
 public:
  // Bound to the popup's init event: the argument is the update link.
  void CallbackPopupResult(const std::any& arg);
  // Opens the link; only an "https://" link is opened, any other is logged.
  void OnClick();
  const std::string& Link() const { return _link; }
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UpdateWindow"; }

 protected:
  void OnCreated() override;

 private:
  std::string _link;
};

class RetryLogin : public t2::engine::Component {
 public:
  void OnClick();
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "RetryLogin"; }

 protected:
  void OnCreated() override;
};

namespace start_up_windows {
// The popup templates "LoginError", "MaintenanceWindow", "UpdateWindow" and "RetryLoginWindow".
t2::engine::Object* LoginError();
t2::engine::Object* Maintenance();
t2::engine::Object* Update();
t2::engine::Object* RetryLoginWindow();
// A dialog box "Window" with a title, a message and one button "Ok", under a popup root.
t2::engine::Object& Dialog(t2::engine::Object& root, const std::string& titleKey, const std::string& messageKey,
                           const std::string& buttonKey);
}  // namespace start_up_windows
