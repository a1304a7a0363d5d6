/*
 * Wraps the platform sign-in service: OnCreated prepares it, Login starts a request, and
 * OnAuthenticated passes the answer to the stored callback.
 */
#include "backend/social_platform_manager.h"

#include "net/log.h"
#include "platform/services/services.h"

using t2::services::Services;

void SocialPlatformManager::OnCreated() {
  auto& service = Services::SignIn();
  service.Initialize(t2::services::SignInConfig{.debugLog = true});
  service.Activate();
}

void SocialPlatformManager::Login(SocialPlatformLoginCallbackDelegate cbLoginFunc) {
  auto& service = Services::SignIn();
  if (service.IsAuthenticated()) {
    // This path runs the callback inside Login, so callers must be ready for it before Login
    // returns.
    if (cbLoginFunc) cbLoginFunc(true, service.UserName(), service.UserId());
    return;
  }
  callback_ = std::move(cbLoginFunc);
  service.Authenticate([self = RefAs<SocialPlatformManager>()](bool success) {
    if (SocialPlatformManager* manager = self.Get()) manager->OnAuthenticated(success);
  });
}

void SocialPlatformManager::OnAuthenticated(bool success) {
  // The callback is taken out before it runs, so it may call Login again without its new callback
  // being cleared afterwards. A moved-from function has an unspecified state, hence the explicit
  // null.
  SocialPlatformLoginCallbackDelegate cb = std::move(callback_);
  callback_ = nullptr;
  auto& service = Services::SignIn();
  if (success) {
    const std::string name = service.UserName();
    // The account id identifies the player on the platform: it stays out of the log.
    Log::Info("login success -> " + name);
    if (cb) cb(true, name, service.UserId());
  } else {
    Log::Info("Login failed");
    if (cb) cb(false, std::string(), std::string());
  }
}
