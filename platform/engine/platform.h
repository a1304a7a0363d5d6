#pragma once
// The process-wide platform services: application facts, stored settings and the HTTP client.
// Each is made on first use; Reset drops them all (tests call it between cases).
#include <functional>
#include <memory>

#include "platform/engine/app_info.h"
#include "platform/engine/http_client.h"
#include "platform/engine/stored_settings.h"

namespace t2::engine {

class Platform {
 public:
  static AppInfo& App();
  // Backed by AppInfo's data folder; the file is read on first use after start or Reset.
  static StoredSettings& Settings();
  static IHttpClient& Http();
  static void UseHttp(std::unique_ptr<IHttpClient> client);
  // Once per frame on the main thread: publishes finished HTTP exchanges (if a client exists).
  static void PollServices();

  // Drops every service (pending HTTP exchanges are abandoned without callbacks) and runs each
  // registered reset hook, so that a test starts from a fresh process state.
  static void Reset();
  // Everything process-wide in one call, for a test's start: the world (every object, with its
  // callbacks), then each reset hook and the services.
  static void ResetProcess();
  // Other modules register the reset of their own process-wide state here.
  static int AddResetHook(std::function<void()> hook);
  static void RemoveResetHook(int id);
};

}  // namespace t2::engine
