#include <gtest/gtest.h>

#include "platform/engine_fixture.h"
#include "platform/services/services.h"

namespace t2::services {
namespace {

using LocalServicesTest = test::EngineTest;

TEST_F(LocalServicesTest, EachStandInSaysOnceThatItIsOne) {
  struct Case {
    const char* fragment;
    std::function<void()> use;
  };
  const std::vector<Case> cases = {
      {"advertising: local stand-in", [] { Services::Ads().Load("x"); }},
      {"platform sign-in: local stand-in", [] { (void)Services::SignIn().IsAuthenticated(); }},
      {"analytics: local stand-in", [] { Services::Analytics().CustomEvent({"e", {}}); }},
  };
  for (const Case& c : cases) {
    // Three uses must leave a single line in the log, which the fixture cleared before the test.
    for (int i = 0; i < 3; ++i) c.use();
    EXPECT_EQ(engine::EngineLog::Count(c.fragment), 1u) << c.fragment;
  }
}

TEST_F(LocalServicesTest, TheAdvertStandInFollowsItsScript) {
  LocalAdService& ads = *Services::LocalAds();
  struct Listener : IAdListener {
    std::vector<std::string> heard;
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, AdLoadError e, const std::string&) override {
      heard.push_back("failed " + p + " " + AdLoadErrorName(e));
    }
    void OnAdFinished(const std::string& p, AdShowResult r) override {
      heard.push_back("finished " + p + " " + std::to_string(static_cast<int>(r)));
    }
    void OnAdError(const std::string& m) override { heard.push_back("error " + m); }
  } listener;
  ads.SetListener(&listener);
  EXPECT_FALSE(ads.IsReady("R"));
  ads.CompleteLoad("R");
  EXPECT_TRUE(ads.IsReady("R"));
  ads.Show("R");
  EXPECT_FALSE(ads.IsReady("R"));  // shown once
  ads.EndShow(AdShowResult::Skipped);
  ads.FailLoad("I", AdLoadError::Timeout, "slow");
  ads.FailShow("gone");
  // The 1 is the number behind AdShowResult::Skipped. A failed show arrives as a plain error
  // without a placement name.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded R", "finished R 1", "failed I TIMEOUT", "error gone"}));
  // The listener lives on this test's stack, so it is detached before it goes out of scope.
  ads.SetListener(nullptr);
  ads.EndShow(AdShowResult::Finished);  // nobody to tell
}

TEST_F(LocalServicesTest, ServicesInstalledByAPlatformReplaceTheStandIns) {
  struct CountingAnalytics : IAnalyticsService {
    int events = 0;
    void CustomEvent(AnalyticsEvent) override { ++events; }
  };
  auto own = std::make_unique<CountingAnalytics>();
  // Ownership moves into Services on the next line, so a plain pointer is kept to read the
  // counter.
  CountingAnalytics* seen = own.get();
  Services::Use(std::move(own));
  Services::Analytics().CustomEvent({"e", {}});
  EXPECT_EQ(seen->events, 1);
  // The local accessor gives null while another implementation is installed, so callers have to
  // check it.
  EXPECT_EQ(Services::LocalAnalytics(), nullptr);
  engine::Platform::ResetProcess();
  EXPECT_NE(Services::LocalAnalytics(), nullptr);
}

}  // namespace
}  // namespace t2::services
