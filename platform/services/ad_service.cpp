/*
 * Records the requests made of it and notifies the listener synchronously, inside the call that
 * causes the event. Load only notes the placement; CompleteLoad, FailLoad or SetReady supplies the
 * outcome, and EndShow or FailShow ends what Show began. The listener is a raw pointer that is not
 * owned, so it must be removed before it is destroyed if further calls follow.
 */
#include "platform/services/ad_service.h"

#include "net/log.h"

namespace t2::services {

const char* AdLoadErrorName(AdLoadError error) {
  switch (error) {
    case AdLoadError::Unknown: return "UNKNOWN";
    case AdLoadError::Initialization: return "INITIALIZE_FAILED";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::Internal: return "INTERNAL_ERROR";
    case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdLoadError::Timeout: return "TIMEOUT";
  }
  // Reached only by a value outside the enumerators.
  return "UNKNOWN";
}

LocalAdService::LocalAdService() { Log::Info("advertising: local stand-in, no adverts are shown"); }

void LocalAdService::Initialize(const std::string& gameId, bool testMode, bool) {
  gameId_ = gameId;
  testMode_ = testMode;
  initialized_ = true;
  if (listener_) listener_->OnInitialized();
}

void LocalAdService::Load(const std::string& placementId) { loads_.push_back(placementId); }

bool LocalAdService::IsReady(const std::string& placementId) const {
  const auto it = ready_.find(placementId);
  return it != ready_.end() && it->second;
}

void LocalAdService::Show(const std::string& placementId) {
  shows_.push_back(placementId);
  showing_ = placementId;
  ready_[placementId] = false;  // an advert is shown once
  if (listener_) listener_->OnAdStarted(placementId);
}

void LocalAdService::CompleteLoad(const std::string& placementId) {
  // Set before the callbacks, so a listener that asks IsReady from one sees the new state.
  ready_[placementId] = true;
  if (listener_) {
    listener_->OnAdLoaded(placementId);
    listener_->OnAdReady(placementId);
  }
}

void LocalAdService::FailLoad(const std::string& placementId, AdLoadError error, const std::string& message) {
  ready_[placementId] = false;
  if (listener_) listener_->OnAdFailedToLoad(placementId, error, message);
}

void LocalAdService::SetReady(const std::string& placementId, bool ready) { ready_[placementId] = ready; }

void LocalAdService::EndShow(AdShowResult result) {
  // The placement is taken out and showing_ cleared first, so a listener may call Show from
  // OnAdFinished without losing the new placement.
  const std::string placement = std::move(showing_);
  showing_.clear();
  if (listener_) listener_->OnAdFinished(placement, result);
}

void LocalAdService::FailShow(const std::string& message) {
  showing_.clear();
  if (listener_) listener_->OnAdError(message);
}

}  // namespace t2::services
