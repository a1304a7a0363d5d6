#pragma once
// The process-wide phone-platform services. Each starts as its local stand-in (made on first use);
// a platform build or a test installs another with Use. Reset drops them all.
#include <memory>

#include "platform/services/ad_service.h"
#include "platform/services/analytics_service.h"
#include "platform/services/sign_in_service.h"

namespace t2::services {

class Services {
 public:
  static IAdService& Ads();
  static ISignInService& SignIn();
  static IAnalyticsService& Analytics();
  static void Use(std::unique_ptr<IAdService> ads);
  static void Use(std::unique_ptr<ISignInService> signIn);
  static void Use(std::unique_ptr<IAnalyticsService> analytics);
  // The stand-ins in use, or nullptr when another service is installed.
  static LocalAdService* LocalAds();
  static LocalSignInService* LocalSignIn();
  static LocalAnalyticsService* LocalAnalytics();
  static void Reset();
};

}  // namespace t2::services
