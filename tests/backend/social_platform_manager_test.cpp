/*
 * Checks the path of a sign-in from SocialPlatformManager::Login through the local sign-in service
 * and back to the caller's callback. Creating the manager already starts the service, so the
 * fixture sets the account first. While signed out, Login leaves its request pending until the
 * test calls Respond, which lets a test choose when the answer comes.
 */
#include "backend/social_platform_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/object.h"
#include "platform/engine_fixture.h"
#include "platform/services/services.h"

namespace {

using t2::engine::EngineLog;
using t2::services::LocalSignInService;
using t2::services::Services;

class SocialPlatformManagerTest : public t2::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SignIn().SetAccount("Commander", "g-1234567890");
    manager_ = &World().CreateObject("Social").Add<SocialPlatformManager>();
  }
  LocalSignInService& SignIn() { return *Services::LocalSignIn(); }
  // The delegate appends instead of overwriting, so a callback that runs twice shows up in calls_.
  SocialPlatformLoginCallbackDelegate Record() {
    return [this](bool ok, const std::string& name, const std::string& id) {
      calls_.push_back({ok, name, id});
    };
  }
  struct Call {
    bool ok;
    std::string name, id;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls_;
  SocialPlatformManager* manager_ = nullptr;
};

TEST_F(SocialPlatformManagerTest, CreationInitialisesTheServiceWithItsDebugLogAndActivatesIt) {
  EXPECT_TRUE(SignIn().Initialized());
  EXPECT_TRUE(SignIn().DebugLog());
  EXPECT_TRUE(SignIn().Active());
  EXPECT_EQ(SocialPlatformManager::Instance(), manager_);
}

TEST_F(SocialPlatformManagerTest, AlreadySignedInCallsBackAtOnce) {
  SignIn().SetSignedIn(true);
  manager_->Login(Record());
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "Commander", "g-1234567890"}}));
  // No attempt was counted: the answer came from the existing sign-in.
  EXPECT_EQ(SignIn().Attempts(), 0);
}

TEST_F(SocialPlatformManagerTest,
       TheOutcomeOfASignInReachesTheCallbackAndTheAccountIdStaysOutOfTheLog) {
  struct Case {
    bool success;
    Call expected;
    const char* logLine;
  };
  const std::vector<Case> cases = {
      {true, {true, "Commander", "g-1234567890"}, "login success -> Commander"},
      {false, {false, "", ""}, "Login failed"},
  };
  for (const Case& c : cases) {
    // Both cases share one manager and service. Without this line the first success would make the
    // second Login answer at once.
    SignIn().SetSignedIn(false);
    SignIn().SetNextResult(c.success);
    calls_.clear();
    EngineLog::Clear();
    manager_->Login(Record());
    // Nothing may be reported before the service has responded.
    EXPECT_TRUE(calls_.empty());
    ASSERT_TRUE(SignIn().Respond());
    EXPECT_EQ(calls_, (std::vector<Call>{c.expected}));
    EXPECT_EQ(EngineLog::Count(c.logLine), 1u);
    EXPECT_EQ(EngineLog::Count("g-1234567890"), 0u);
  }
}

TEST_F(SocialPlatformManagerTest, AManagerDestroyedDuringTheSignInCallsNothing) {
  manager_->Login(Record());
  t2::engine::World::Get().Destroy(&manager_->Owner());
  // The frame gives the world time to finish the destruction before the answer arrives.
  Frame();
  // Respond still finds a pending request, so the empty calls_ below is due to the destroyed
  // manager and not to a missing answer.
  EXPECT_TRUE(SignIn().Respond());
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
