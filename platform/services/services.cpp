#include "platform/services/services.h"

#include "platform/engine/platform.h"

namespace t2::services {

namespace {

struct State {
  std::unique_ptr<IAdService> ads;
  std::unique_ptr<ISignInService> signIn;
  std::unique_ptr<IAnalyticsService> analytics;
};

State& S() {
  // The static initialiser runs once, so the reset hook is registered once, before the first
  // service is stored.
  static State s = [] {
    engine::Platform::AddResetHook([] { Services::Reset(); });
    return State{};
  }();
  return s;
}

}  // namespace

IAdService& Services::Ads() {
  auto& p = S().ads;
  if (!p) p = std::make_unique<LocalAdService>();
  return *p;
}

ISignInService& Services::SignIn() {
  auto& p = S().signIn;
  if (!p) p = std::make_unique<LocalSignInService>();
  return *p;
}

IAnalyticsService& Services::Analytics() {
  auto& p = S().analytics;
  if (!p) p = std::make_unique<LocalAnalyticsService>();
  return *p;
}

void Services::Use(std::unique_ptr<IAdService> ads) { S().ads = std::move(ads); }
void Services::Use(std::unique_ptr<ISignInService> signIn) { S().signIn = std::move(signIn); }
void Services::Use(std::unique_ptr<IAnalyticsService> analytics) { S().analytics = std::move(analytics); }

LocalAdService* Services::LocalAds() { return dynamic_cast<LocalAdService*>(&Ads()); }
LocalSignInService* Services::LocalSignIn() { return dynamic_cast<LocalSignInService*>(&SignIn()); }
LocalAnalyticsService* Services::LocalAnalytics() { return dynamic_cast<LocalAnalyticsService*>(&Analytics()); }

void Services::Reset() {
  State& s = S();
  s.ads.reset();
  s.signIn.reset();
  s.analytics.reset();
}

}  // namespace t2::services
