/*
 * Holds one sign-in callback until Respond runs it; another Authenticate before then replaces it,
 * and the earlier callback is never called.
 */
#include "platform/services/sign_in_service.h"

#include "net/log.h"

namespace t2::services {

LocalSignInService::LocalSignInService() { Log::Info("platform sign-in: local stand-in, no account service is reached"); }

void LocalSignInService::Initialize(const SignInConfig& config) {
  initialized_ = true;
  debugLog_ = config.debugLog;
}

void LocalSignInService::Authenticate(std::function<void(bool success)> done) {
  ++attempts_;
  pending_ = std::move(done);
}

bool LocalSignInService::Respond() {
  if (!pending_) return false;
  // Detached before it runs, so the callback may call Authenticate again.
  auto done = std::move(pending_);
  pending_ = nullptr;
  signedIn_ = nextSuccess_;
  done(nextSuccess_);
  return true;
}

}  // namespace t2::services
