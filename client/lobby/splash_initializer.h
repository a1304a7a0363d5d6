#pragma once
// The controller of the scene "Splash": version check, maintenance query, update prompt,
// sign-up, sign-in and the load of "LobbyUI", with every message and popup on that road.
#include <memory>
#include <string>

#include "data/envelope.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class SplashInitializer : public t2::engine::Component {
 public:
  t2::engine::ObjectRef ScreenLock;
  t2::engine::ObjectRef VersionText;
  t2::engine::ObjectRef MessageText;
  t2::engine::ObjectRef DevPanel;
  t2::engine::ObjectRef Popups;  // the object with the scene's PopupManager

  // The maintenance text: {0} the end in the device's zone, {1} the end as sent, each replaced
  // literally (no format string); "<br>" becomes a line break.
  static std::string MaintenanceMessage(const std::string& message, int64_t endUnixMs);
  // The whole hours of the device's current offset from UTC, truncated toward zero.
  static int32_t UtcOffsetHours();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "SplashInitializer"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void SetMessage(const std::string& text);
  void Fail(TransportResult result);
  void OnVersion(TransportResult result, const std::string& text);
  void OnMaintenance(TransportResult result, const std::string& text);
  void SignUp();
  void OnSignUp(TransportResult result, const std::string& text);
  void SignIn();
  void OnSignIn(TransportResult result, const std::string& text);
};

// Builds the scene "Splash" in code.
void BuildSplashScene();
