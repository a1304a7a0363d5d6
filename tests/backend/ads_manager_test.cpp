/*
 * Drives an AdsManager component against a local ad service whose events the tests fire
 * themselves. Make creates the manager and runs one frame, in which it starts the service and asks
 * for both placements. A test then completes a load, asks for a show and ends or fails it, and
 * reads the recorded loads, shows, answers and log lines. The order matters: an advert can be
 * shown once its load is completed, and the callback passed to ShowAd is used up by the first
 * report of how the show ended.
 */
#include "backend/ads_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/object.h"
#include "platform/engine_fixture.h"
#include "platform/services/services.h"

namespace {

using t2::engine::EngineLog;
using t2::engine::World;
using t2::services::AdLoadError;
using t2::services::AdShowResult;
using t2::services::LocalAdService;
using t2::services::Services;

class AdsManagerTest : public t2::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The game ids are static, so they are set before a manager exists; the first frame of Make
    // hands one of them to the service.
    AdsManager::AndroidGameId = "android-game";
    AdsManager::IosGameId = "ios-game";
  }
  // The world owns the manager, so the reference holds until its object is destroyed or the
  // process state is reset. On return the load list already has two entries.
  AdsManager& Make() {
    AdsManager& m = World().CreateObject("AdsManager").Add<AdsManager>();
    Frame();  // first frame: both placements asked for
    return m;
  }
  LocalAdService& Ads() { return *Services::LocalAds(); }

  struct Answer {
    AdsManager::Result result;
    std::string placement;
  };
  std::vector<Answer> answers_;
  // The callback captures the fixture and appends to answers_, so the number of entries shows how
  // often the manager called back, not just whether it did.
  AdsManager::ShowAdsResponseDelegate Record() {
    return [this](AdsManager::Result r, const std::string& p) { answers_.push_back({r, p}); };
  }
};

TEST_F(AdsManagerTest, PlacementsAndGameIdFollowThePlatform) {
  struct Case {
    t2::engine::RuntimePlatform platform;
    const char* rewarded;
    const char* interstitial;
    const char* gameId;
  };
  // Linux stands for a platform with no ids of its own: it is expected to get the Android
  // placements and game id.
  const std::vector<Case> cases = {
      {t2::engine::RuntimePlatform::IPhone, "Rewarded_iOS", "Interstitial_iOS", "ios-game"},
      {t2::engine::RuntimePlatform::Android, "Rewarded_Android", "Interstitial_Android",
       "android-game"},
      {t2::engine::RuntimePlatform::Linux, "Rewarded_Android", "Interstitial_Android",
       "android-game"},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh process state, and the platform is set before Make because the
    // manager picks its ids from it as it starts.
    t2::engine::Platform::ResetProcess();
    t2::engine::Platform::App().platform = c.platform;
    AdsManager& m = Make();
    EXPECT_EQ(m.RewardedPlacement(), c.rewarded);
    EXPECT_EQ(m.InterstitialPlacement(), c.interstitial);
    EXPECT_EQ(Ads().GameId(), c.gameId);
    EXPECT_TRUE(Ads().Initialized());
    EXPECT_FALSE(Ads().TestMode());
    EXPECT_EQ(Ads().Listener(), &m);
    // The whole list is compared, so an extra load, a missing one or the interstitial asked for
    // first would fail.
    EXPECT_EQ(Ads().Loads(), (std::vector<std::string>{c.rewarded, c.interstitial}));
  }
  // The count covers all the loop's passes, so it relies on the log outliving ResetProcess.
  EXPECT_EQ(EngineLog::Count("[AdsManager] Loading Ad: Rewarded_Android"),
            2u);  // the two Android cases
}

// The first manager must survive the scene change and the second scene's copy must go. Comparing
// the pointer with the one taken earlier tells the survivor from a replacement.
TEST_F(AdsManagerTest, TwoScenesEachWithAManagerLeaveExactlyOne) {
  World::RegisterScene("LobbyUI",
                       [] { World::Get().CreateObject("AdsManager").Add<AdsManager>(); });
  World::RegisterScene("Game01UI",
                       [] { World::Get().CreateObject("AdsManager").Add<AdsManager>(); });
  World().LoadScene("LobbyUI");
  Frame();
  AdsManager* first = AdsManager::Instance();
  ASSERT_NE(first, nullptr);
  World().LoadScene("Game01UI");
  // The frames let the second copy start, find the first and be removed before the components are
  // counted.
  Frame();
  Frame();
  EXPECT_EQ(World().FindComponents<AdsManager>().size(), 1u);
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(Ads().Listener(), first);  // the removed copy left the survivor registered
  EXPECT_EQ(EngineLog::Count("another AdsManager exists"), 1u);
}

// Make only asks for loads and nothing completes them, so ShowAd must return false. Its callback
// must not be kept either, or the later show error would reach it.
TEST_F(AdsManagerTest, AnAdvertThatIsNotReadyStartsALoadAndNeverCallsBack) {
  AdsManager& m = Make();
  EXPECT_FALSE(m.ShowAd(true, Record()));
  // After Make the last load was the interstitial, so a rewarded id at the back proves a new
  // request.
  EXPECT_EQ(Ads().Loads().back(), "Rewarded_Android");
  EXPECT_TRUE(Ads().Shows().empty());
  Ads().FailShow("late error of nothing shown");
  EXPECT_TRUE(answers_.empty());
}

TEST_F(AdsManagerTest, HowAShownAdvertEndsDecidesTheAnswerAndTheReload) {
  struct Case {
    bool rewarded;
    AdShowResult end;
    AdsManager::Result answer;
    bool reloadsRewarded;
  };
  // Only a rewarded advert watched to the end triggers a reload; a skipped or failed one, or an
  // interstitial, does not.
  const std::vector<Case> cases = {
      {true, AdShowResult::Finished, AdsManager::Result::Finished, true},
      {true, AdShowResult::Skipped, AdsManager::Result::Skipped, false},
      {true, AdShowResult::Failed, AdsManager::Result::Failed, false},
      {false, AdShowResult::Finished, AdsManager::Result::Finished, false},
      {false, AdShowResult::Skipped, AdsManager::Result::Skipped, false},
  };
  for (const Case& c : cases) {
    t2::engine::Platform::ResetProcess();
    // The answers belong to the fixture, so ResetProcess leaves them and they are cleared by hand.
    answers_.clear();
    AdsManager& m = Make();
    const std::string placement = c.rewarded ? m.RewardedPlacement() : m.InterstitialPlacement();
    Ads().CompleteLoad(placement);
    // Taken after the load completes, so the later difference counts only what the end of the show
    // asked for: from 2 to 3 for a finished rewarded advert.
    const size_t loads = Ads().Loads().size();
    ASSERT_TRUE(m.ShowAd(c.rewarded, Record()));
    EXPECT_EQ(Ads().Shows().back(), placement);
    Ads().EndShow(c.end);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].result, c.answer);
    EXPECT_EQ(answers_[0].placement, "Rewarded_Android");  // the rewarded id, whichever was shown
    EXPECT_EQ(Ads().Loads().size() - loads, c.reloadsRewarded ? 1u : 0u);
    EXPECT_FALSE(m.HasPendingCallback());
    Ads().EndShow(c.end);  // a second report finds no callback
    EXPECT_EQ(answers_.size(), 1u);
  }
}

// Three errors are reported but one answer is expected: the first comes before any callback is
// stored, the second uses the callback up, and the third finds none.
TEST_F(AdsManagerTest, AnAdvertErrorAnswersFailedOnceAndWithoutACallbackDoesNothing) {
  AdsManager& m = Make();
  Ads().FailShow("nothing stored yet");  // no callback: nothing happens
  Ads().CompleteLoad(m.RewardedPlacement());
  ASSERT_TRUE(m.ShowAd(true, Record()));
  Ads().FailShow("player closed");
  Ads().FailShow("again");
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].result, AdsManager::Result::Failed);
  EXPECT_EQ(answers_[0].placement, "Rewarded_Android");
}

TEST_F(AdsManagerTest, LoadResultsAreOnlyLogged) {
  Make();
  Ads().CompleteLoad("Rewarded_Android");
  Ads().FailLoad("Interstitial_Android", AdLoadError::NoFill, "no advert today");
  EXPECT_EQ(EngineLog::Count("[AdsManager] Ad Loaded: Rewarded_Android"), 1u);
  EXPECT_EQ(
      EngineLog::Count(
          "[AdsManager] Error loading Ad Unit Interstitial_Android: NO_FILL - no advert today"),
      1u);
  EXPECT_TRUE(answers_.empty());
}

TEST_F(AdsManagerTest, ADestroyedManagerIsNoLongerTheServicesListener) {
  AdsManager& m = Make();
  // The object is destroyed by the end of the next frame. The service holds a plain pointer to its
  // listener, so the manager must unregister or the later EndShow would call into a dead object.
  World().Destroy(&m.Owner());
  Frame();
  EXPECT_EQ(Ads().Listener(), nullptr);
  Ads().EndShow(AdShowResult::Finished);  // reaches nobody
}

}  // namespace
