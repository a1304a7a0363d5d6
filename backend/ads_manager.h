#pragma once
// Shows rewarded and interstitial adverts through the advertising service. One per process: the
// first survives scene loads and later copies remove themselves.
#include <functional>
#include <string>

#include "platform/engine/scene_singleton.h"
#include "platform/services/ad_service.h"

class AdsManager : public SceneSingleton<AdsManager>, public t2::services::IAdListener {
 public:
  // The same numbers as the service's show result.
  enum class Result { Failed = 0, Skipped = 1, Finished = 2 };
  using ShowAdsResponseDelegate = std::function<void(Result result, const std::string& placementId)>;

  static constexpr const char* REWARDED_ANDROID = "Rewarded_Android";
  static constexpr const char* REWARDED_IOS = "Rewarded_iOS";
  static constexpr const char* INTERSTITIAL_ANDROID = "Interstitial_Android";
  static constexpr const char* INTERSTITIAL_IOS = "Interstitial_iOS";
  // The advertising service's game ids: settings of the build.
  static std::string AndroidGameId;
  static std::string IosGameId;

  // True when the advert is ready and now shows; false starts a load, and `cbShowAdsResponse` is
  // then never called for this request.
  bool ShowAd(bool rewardedAd, ShowAdsResponseDelegate cbShowAdsResponse);

  const std::string& RewardedPlacement() const { return rewarded_; }
  const std::string& InterstitialPlacement() const { return interstitial_; }
  const std::string& GameId() const { return gameId_; }
  bool HasPendingCallback() const { return static_cast<bool>(callback_); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, t2::services::AdLoadError error,
                        const std::string& message) override;
  void OnAdError(const std::string& message) override;
  void OnAdFinished(const std::string& placementId, t2::services::AdShowResult result) override;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Load(const std::string& placementId);
  void Answer(Result result);

  std::string rewarded_;
  std::string interstitial_;
  std::string gameId_;
  ShowAdsResponseDelegate callback_;
  bool listening_ = false;
};

using ShowAdsResponseDelegate = AdsManager::ShowAdsResponseDelegate;
