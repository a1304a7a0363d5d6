/*
 * Runs the start-up scene against a local server and checks where each outcome ends: in the lobby,
 * at an update, maintenance or login error window, or at an error message. The server's request
 * log lives on through Restart, so the counts in a test are running totals over its starts. The
 * stored key file links one start to the next and decides between signing up and signing in. The
 * last two tests need no scene and call the maintenance text and the language table directly.
 */
#include "client/lobby/splash_initializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/helper.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/lang.h"
#include "client/lobby/shell_fixture.h"
#include "platform/engine/app_info.h"

namespace t2::test {
namespace {

using LocalApiReply = LocalApiServer::Scripted;

// The default body is an empty JSON object, so a test that cares about the status alone still
// sends text that parses.
LocalApiReply Status(int status, std::string body = "{}") {
  LocalApiReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

TEST_F(ShellTest, ANewPlayerSignsUpOnceAndASecondStartSignsInWithTheStoredKey) {
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  EXPECT_EQ(RequestsTo("verify-version"), 1u);
  EXPECT_EQ(RequestsTo("sign-up"), 1u);
  EXPECT_EQ(RequestsTo("sign-in"), 1u);
  EXPECT_TRUE(messages.count(Lang::Get("creating game data")));
  EXPECT_TRUE(messages.count(Lang::Get("verifying game version")));
  const auto file = Helper::UserKeyFile();
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto perms = std::filesystem::status(file).permissions();
  // The mask drops the owner's bits, so the check fails on any group or other access, whatever the
  // owner may do.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  const std::string key = *Helper::UserId();
  EXPECT_EQ(Global::User.Id, key);

  Restart();
  // Texts pile up over starts; left in place, the first start's "creating game data" would fail
  // the absence check below.
  messages.clear();
  const size_t before = server->Requests().size();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  EXPECT_EQ(RequestsTo("sign-up"), 1u);  // none more
  EXPECT_EQ(RequestsTo("sign-in"), 2u);
  EXPECT_TRUE(messages.count(Lang::Get("loading game data")));
  EXPECT_FALSE(messages.count(Lang::Get("creating game data")));
  // Reads the very last request, so the sign-in also has to be the final call of the second start.
  EXPECT_EQ(nlohmann::json::parse(server->Requests().back().body)["Id"], key);
  EXPECT_GT(server->Requests().size(), before);
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(ShellTest, TheSplashShowsTheVersion) {
  engine::Platform::App().version = "2.3.4";
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Restart();
  engine::Platform::App().version = "2.3.4";
  World().LoadScene("Splash");
  Frames(2);
  EXPECT_EQ(TextAt("Canvas/Version"), "Version: 2.3.4");
}

TEST_F(ShellTest, ARefusedVersionOpensTheUpdateWindowWhoseButtonOpensOnlyHttpsLinks) {
  for (const std::string link : {"https://store.example/app", "http://store.example/app"}) {
    // The second pass expects no opened link at all, so the one opened in the first pass must not
    // survive into it.
    Restart();
    server->State().SetVersionAccepted(false, link);
    ASSERT_TRUE(RunSplash([&] { return Find("Canvas/UpdateWindow(Clone)") != nullptr; })) << link;
    EXPECT_EQ(TextAt("Canvas/Message"), "");
    EXPECT_EQ(RequestsTo("sign-up"), 0u);
    ASSERT_TRUE(Press("Canvas/UpdateWindow(Clone)/Window/Ok"));
    const auto& opened = engine::Platform::App().openedUrls;
    if (link.starts_with("https://")) {
      EXPECT_EQ(opened, std::vector<std::string>{link});
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(Logged("update link is not an https address"), 1u);
    }
  }
}

TEST_F(ShellTest, AServerErrorShowsItsResultThenTheMaintenanceMessage) {
  server->Script("verify-version", Status(503));
  ASSERT_TRUE(RunSplash([&] { return Find("Canvas/MaintenanceWindow(Clone)") != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/Message"), "Error: ProtocolError");
  EXPECT_EQ(RequestsTo("maintenance"), 1u);
  const std::string shown = TextAt("Canvas/MaintenanceWindow(Clone)/Window/Message");
  EXPECT_FALSE(shown.empty());
  // The maintenance request is not scripted and gets an answer, so the window must not show the
  // text kept for an unreachable server.
  EXPECT_NE(shown, "Emergency maintenance");
  // Its button runs the splash again.
  server->ClearScript("verify-version");
  ASSERT_TRUE(Press("Canvas/MaintenanceWindow(Clone)/Window/Ok"));
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }, 900));
}

TEST_F(ShellTest, AStoppedServerShowsAConnectionErrorAndEmergencyMaintenance) {
  // With nothing listening the maintenance request fails as well, which leaves the window its
  // fixed emergency text.
  server->Stop();
  ASSERT_TRUE(RunSplash([&] { return Find("Canvas/MaintenanceWindow(Clone)") != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/Message"), "Error: ConnectionError");
  EXPECT_EQ(TextAt("Canvas/MaintenanceWindow(Clone)/Window/Message"), "Emergency maintenance");
}

TEST_F(ShellTest, AKeyTheServerDoesNotKnowOpensLoginError) {
  // The key is readable but belongs to no account. An existing key leads to sign-in, and its
  // refusal must not fall back to a new account.
  ASSERT_TRUE(Helper::UserId("0f8fad5b-d9cb-469f-a165-000000000000"));
  ASSERT_TRUE(RunSplash([&] { return Find("Canvas/LoginError(Clone)") != nullptr; }));
  EXPECT_EQ(RequestsTo("sign-up"), 0u);
  EXPECT_FALSE(InLobby());
}

TEST_F(ShellTest, AnUnreadableKeyFileSignsUpNobodyAndStaysUntouched) {
  const auto file = Helper::UserKeyFile();
  { std::ofstream(file, std::ios::binary) << "not a sealed key"; }
  // The write time also exposes a rewrite with identical bytes, which comparing the contents would
  // miss.
  const auto before = std::filesystem::last_write_time(file);
  ASSERT_TRUE(RunSplash([&] { return TextAt("Canvas/Message") == "Error: DataProcessingError"; }));
  EXPECT_EQ(RequestsTo("sign-up"), 0u);
  EXPECT_EQ(RequestsTo("sign-in"), 0u);
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

TEST_F(ShellTest, AnUnreadableBundleIsADataProcessingError) {
  // The reply parses and accepts the version; DataFiles alone is unreadable, so the error comes
  // from the data and stops the start before sign-up.
  server->Script("verify-version", Status(200, R"({"Ott":0,"IsLogicError":false,"Result":true,"Link":"","DataFiles":"!!"})"));
  ASSERT_TRUE(RunSplash([&] { return TextAt("Canvas/Message") == "Error: DataProcessingError"; }));
  EXPECT_EQ(RequestsTo("sign-up"), 0u);
}

TEST(MaintenanceMessage, PlacesAreReplacedLiterallyInTheDevicesWholeOffset) {
  engine::Platform::Reset();
  engine::AppInfo& app = engine::Platform::App();
  // 330 minutes are 5 h 30 min, so 12:00 UTC shows as 17:30. Places other than {0} and {1} and
  // stray braces stay as they are.
  app.SetUtcOffsetMinutes(330);
  const int64_t end = 1'767'268'800'000;  // 2026-01-01 12:00:00 UTC
  EXPECT_EQ(SplashInitializer::MaintenanceMessage("Until {0} ({1} UTC)<br>{2} {x} }{", end),
            "Until 2026-01-01 17:30:00 (2026-01-01 12:00:00 UTC)\n{2} {x} }{");
  EXPECT_EQ(SplashInitializer::UtcOffsetHours(), 5);
  app.SetUtcOffsetMinutes(-210);
  // Whole hours are cut towards zero: -210 minutes are -3.5 hours and give -3, not -4.
  EXPECT_EQ(SplashInitializer::UtcOffsetHours(), -3);
  // The platform state is global, so the offset would otherwise carry over into later tests.
  engine::Platform::Reset();
}

TEST(Lang, TheEnglishColumnIsReadAndLinesWithoutItAreSkipped) {
  // The table mixes all three line ends, \r\n, \n and a lone \r. The line "only key" has no tab
  // and so no English column.
  ASSERT_TRUE(Lang::Init("English", "Key\tEnglish\tKorean\r\nhello\tHello\tAnnyeong\nonly key\r"
                                    "two\tA<br>B\n"));
  EXPECT_EQ(Lang::Get("hello"), "Hello");
  EXPECT_EQ(Lang::Get("two"), "A\nB");
  EXPECT_FALSE(Lang::Has("only key"));
  EXPECT_EQ(Lang::Get("missing"), "missing");
  EXPECT_FALSE(Lang::Init("English", ""));
  EXPECT_FALSE(Lang::Init("English", "Key\tKorean\nhello\tAnnyeong\n"));
  // A repeated key throws, while an empty table or a missing language column just returns false.
  EXPECT_THROW(Lang::Init("English", "Key\tEnglish\na\tA\na\tB\n"), std::runtime_error);
  Lang::Reset();
}

}  // namespace
}  // namespace t2::test
