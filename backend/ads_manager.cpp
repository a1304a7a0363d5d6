/*
 * Drives one advertising listener through its life: it registers and initialises the service on
 * creation, requests both placements on the first frame, and unregisters on destruction. ShowAd
 * stores a single callback, and the service's finish or error event consumes it through Answer.
 * The flag `listening_` separates the active instance from a duplicate that is being removed.
 */
#include "backend/ads_manager.h"

#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"
#include "platform/services/services.h"

#ifndef T2_ADS_ANDROID_GAME_ID
// A definition supplied by the build takes precedence over this one.
#define T2_ADS_ANDROID_GAME_ID ""
#endif
#ifndef T2_ADS_IOS_GAME_ID
#define T2_ADS_IOS_GAME_ID ""
#endif

using t2::engine::World;
using t2::services::Services;

// OnCreated reads these ids once, so a change has to come before the component is created.
std::string AdsManager::AndroidGameId = T2_ADS_ANDROID_GAME_ID;
std::string AdsManager::IosGameId = T2_ADS_IOS_GAME_ID;

void AdsManager::OnCreated() {
  if (World::Get().FindComponents<AdsManager>().size() > 1) {
    Log::Info("[AdsManager] another AdsManager exists already; removing this one");
    // Returning here leaves `listening_` false, so the duplicate's later hooks neither load
    // adverts nor clear the first instance's listener.
    World::Get().Destroy(&Owner());
    return;
  }
  Owner().KeepAcrossScenes();
  // Every platform other than IPhone takes the Android placements and game id.
  const bool ios = t2::engine::Platform::App().platform == t2::engine::RuntimePlatform::IPhone;
  rewarded_ = ios ? REWARDED_IOS : REWARDED_ANDROID;
  interstitial_ = ios ? INTERSTITIAL_IOS : INTERSTITIAL_ANDROID;
  gameId_ = ios ? IosGameId : AndroidGameId;
  auto& ads = Services::Ads();
  // Registered before Initialize, so an event raised during initialisation already has a receiver.
  ads.SetListener(this);
  listening_ = true;
  ads.Initialize(gameId_, /*testMode=*/false, /*loadOnRequest=*/true);
}

void AdsManager::OnFirstFrame() {
  if (!listening_) return;
  Load(rewarded_);
  Load(interstitial_);
}

void AdsManager::OnDestroyed() {
  // The service must not call a listener that no longer exists.
  if (listening_) Services::Ads().SetListener(nullptr);
  listening_ = false;
  callback_ = nullptr;
}

void AdsManager::Load(const std::string& placementId) {
  Log::Info("[AdsManager] Loading Ad: " + placementId);
  Services::Ads().Load(placementId);
}

bool AdsManager::ShowAd(bool rewardedAd, ShowAdsResponseDelegate cbShowAdsResponse) {
  const std::string& placement = rewardedAd ? rewarded_ : interstitial_;
  auto& ads = Services::Ads();
  if (!ads.IsReady(placement)) {
    // No answer will come for this request, so no earlier callback may be answered in its place.
    callback_ = nullptr;
    Load(placement);
    return false;
  }
  // Stored before Show so that an answer arriving during that call finds it. A request made while
  // another is unanswered replaces the earlier callback.
  callback_ = std::move(cbShowAdsResponse);
  ads.Show(placement);
  return true;
}

void AdsManager::Answer(Result result) {
  // The member is emptied before the call, so the callback may itself call ShowAd and store a new
  // callback without losing it here.
  ShowAdsResponseDelegate cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb(result, rewarded_);
}

void AdsManager::OnAdLoaded(const std::string& placementId) { Log::Info("[AdsManager] Ad Loaded: " + placementId); }

void AdsManager::OnAdFailedToLoad(const std::string& placementId, t2::services::AdLoadError error,
                                  const std::string& message) {
  Log::Info("[AdsManager] Error loading Ad Unit " + placementId + ": " + t2::services::AdLoadErrorName(error) +
            " - " + message);
}

void AdsManager::OnAdError(const std::string&) { Answer(Result::Failed); }

void AdsManager::OnAdFinished(const std::string& placementId, t2::services::AdShowResult result) {
  const bool rewardEarned = placementId == rewarded_ && result == t2::services::AdShowResult::Finished;
  // The cast depends on Result and AdShowResult keeping equal numbers; change them together.
  Answer(static_cast<Result>(static_cast<int>(result)));
  // Only a rewarded advert watched to the end is reloaded here, after the callback has run.
  // Otherwise the next ShowAd requests a load if the placement is not ready.
  if (rewardEarned) Load(rewarded_);
}
