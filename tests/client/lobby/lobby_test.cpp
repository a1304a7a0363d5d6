/*
 * Drives the signed-in lobby through its buttons and windows and checks the outcome on both sides:
 * the local server's record and request counts, and the client's Global::User, labels, toasts and
 * log. The fixture signs in through the splash first, so each LobbyTest starts with a player known
 * to both. Because the two records are separate copies, a test that prepares a balance or a
 * counter often has to write it twice. Requests finish over several frames, so tests run frames
 * until none is pending before they look at results. The LobbyRules tests at the end need neither
 * server nor scene and call LobbyManager's static rules with made-up times and amounts.
 */
#include "client/lobby/lobby_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backend/ads_manager.h"
#include "backend/helper.h"
#include "backend/persistent_data.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/lang.h"
#include "client/lobby/shell_fixture.h"
#include "client/lobby/widgets.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"
#include "platform/services/sign_in_service.h"

namespace t2::test {
namespace {

class LobbyTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
    Frames(2);
  }
  std::string Key() const { return Global::User.Id; }
  // Sets the player's gems on the server and in the signed-in record.
  void GiveGems(int32_t gems) {
    // Player() is dereferenced into a copy, so the change reaches the server only through
    // SetPlayer. Taking the current record keeps whatever a test has already altered in it.
    auto user = *server->State().Player(Key());
    user.Storage[ItemType::Gem] = gems;
    ASSERT_TRUE(server->State().SetPlayer(user));
    // The client checks prices against this copy before it sends anything, so it must agree with
    // the server. The label is not redrawn here.
    Global::User.Storage[ItemType::Gem] = gems;
  }
  bool OpenSettings() {
    // The lookup runs only if the press worked, so true means that the window is really open.
    return Press("Canvas/Buttons/Settings") && Find("Canvas/SettingWindow(Clone)") != nullptr;
  }
  std::string Toast() const {
    engine::Object* toast = Find("Canvas/ToastMessage(Clone)/Toast/Message");
    // An empty string stands for no toast on show, so a comparison with expected text fails
    // instead of reading a null object.
    return toast ? TextOf(*toast) : std::string();
  }
};

// Formats with no decimals through the same App() call for every expected amount, so the tests
// need not spell out digit grouping.
std::string N0(int64_t v) { return engine::Platform::App().FormatNumber(static_cast<double>(v), 0); }

TEST_F(LobbyTest, TheHeaderShowsTheServersRecord) {
  const User record = *server->State().Player(Key());
  EXPECT_EQ(TextAt("Canvas/Header/Name"), record.Account.Name);
  EXPECT_EQ(TextAt("Canvas/Header/Level"), N0(record.Account.Lv));
  EXPECT_EQ(TextAt("Canvas/Header/UnitName"), Lang::Get("unit_" + std::string(zorvo::Name(record.CurrentUid))));
  EXPECT_EQ(TextAt("Canvas/Resources/Gem/Text"), N0(record.Storage.at(ItemType::Gem)));
  EXPECT_EQ(TextAt("Canvas/Resources/Gold/Text"), N0(record.Storage.at(ItemType::Gold)));
  // A record may have no Token entry at all, and at() would throw then; the header is expected to
  // show 0.
  EXPECT_EQ(TextAt("Canvas/Resources/Token/Text"), N0(record.Storage.count(ItemType::Token) ? record.Storage.at(ItemType::Token) : 0));
  const int32_t max = record.EnergyMax(Global::Static);
  // The maximum comes from the server's record, but the current amount from the client's, since
  // energy recharges with time and the client's copy may have moved on.
  EXPECT_EQ(RichTextAt("Canvas/Resources/Energy/Text"),
            N0(Global::User.Storage.at(ItemType::Energy)) + "<color=grey>/" + N0(max) + "</color>");
  // Checks only the cap of 200; the amount before it is left open.
  EXPECT_NE(RichTextAt("Canvas/Quota").find("<color=grey>/200</color>"), std::string::npos);
  // Gem, Gold, Energy and Token shown; Exp and Mileage hidden.
  EXPECT_NE(Find("Canvas/Resources/Gem"), nullptr);
  // Find returns inactive objects too, so hidden rows have to be told by ActiveSelf and not by a
  // null result.
  EXPECT_FALSE(Find("Canvas/Resources/Exp")->ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Resources/Mileage")->ActiveSelf());
  // The log is searched because a missing text key is reported there rather than as a failure.
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(LobbyTest, TheLobbyButtonsLieApartAndOnTheScreen) {
  engine::Object* row = Find("Canvas/Buttons");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(Find("Canvas/Buttons/Gacha")->ActiveInHierarchy());
  struct Placed {
    std::string name;
    engine::Rect rect;
  };
  std::vector<Placed> placed;
  for (engine::Object* b : row->Children()) {
    // Hidden children and those without a Button take no part, as they cannot be pressed by
    // mistake.
    if (!b->ActiveInHierarchy() || !b->Get<engine::Button>()) continue;
    const auto r = b->Get<engine::RectTransform>()->ScreenRect();
    ASSERT_TRUE(r.has_value()) << b->Name();
    placed.push_back({b->Name(), *r});
  }
  // Keeps the loops below from passing on an empty or half-built row.
  ASSERT_GE(placed.size(), 11u);
  const engine::Vec2 size = World().ScreenSize();
  const engine::Rect screen{0, 0, size.x, size.y};
  for (size_t i = 0; i < placed.size(); ++i) {
    const engine::Rect& a = placed[i].rect;
    EXPECT_TRUE(a.x >= screen.x && a.XMax() <= screen.XMax() && a.y >= screen.y && a.YMax() <= screen.YMax())
        << placed[i].name << " leaves the screen";
    // Starting at i + 1 compares each pair once and no button with itself; eleven buttons make 55
    // pairs.
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const engine::Rect& b = placed[j].rect;
      // A visible gap, not edges that merely touch.
      const bool apart = a.XMax() + 1 < b.x || b.XMax() + 1 < a.x || a.YMax() + 1 < b.y || b.YMax() + 1 < a.y;
      // One clear axis is enough. The comparison is strict: if one button ends at x = 100, a
      // neighbour starting at 101 still fails and one at 102 passes.
      EXPECT_TRUE(apart) << placed[i].name << " overlaps " << placed[j].name;
    }
  }
}

TEST_F(LobbyTest, BothSoundSwitchesSurviveARestart) {
  ASSERT_TRUE(OpenSettings());
  EXPECT_TRUE(PersistentData::BGM());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Music"));
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Effects"));
  EXPECT_FALSE(PersistentData::BGM());
  // Restarts the client, so the switches read below can come only from stored settings.
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Frames(2);
  ASSERT_TRUE(OpenSettings());
  EXPECT_FALSE(Find("Canvas/SettingWindow(Clone)/Window/Music")->Get<engine::Toggle>()->IsOn());
  EXPECT_FALSE(Find("Canvas/SettingWindow(Clone)/Window/Effects")->Get<engine::Toggle>()->IsOn());
  // The fallback is 1, so a key that was never written would read as on and fail. A 0 proves that
  // the switch was stored.
  EXPECT_EQ(engine::Platform::Settings().GetInt(PersistentData::BGM_KEY, 1), 0);
  EXPECT_EQ(engine::Platform::Settings().GetInt(PersistentData::FX_EFFECT_KEY, 1), 0);
}

TEST_F(LobbyTest, NamesAreCheckedBeforeAnyRequest) {
  // Two of the cases are accepted, and a second name change costs gems, so the balance has to
  // cover it.
  GiveGems(1000);
  struct Case {
    const char* name;
    bool sent;
  };
  // Too short with three letters, a space inside, and too long with thirteen. The Hangul name has
  // only four letters but takes twelve bytes in UTF-8.
  const Case cases[] = {
      {"abc", false}, {"ab cd", false}, {"abcdefghijklm", false},
      {"\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84", true},  // 4 Hangul letters
      {"12345", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenSettings()) << c.name;
    ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/ChangeName")) << c.name;
    engine::Object* input = Find("Canvas/NameSettingWindow(Clone)/Window/Input");
    ASSERT_NE(input, nullptr);
    input->Get<engine::InputField>()->Type(c.name);
    // Requests pile up over the cases, so each one is judged by the difference.
    const size_t before = RequestsTo("set-name");
    ASSERT_TRUE(Press("Canvas/NameSettingWindow(Clone)/Window/Ok"));
    // For a refused name nothing is pending and this ends straight away; for a sent one it waits
    // for the reply.
    ASSERT_TRUE(FramesUntil([&] { return !HttpRequest::PendingCount(); }));
    Frames(2);
    EXPECT_EQ(RequestsTo("set-name") - before, c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      EXPECT_EQ(Global::User.Account.Name, c.name);
      EXPECT_EQ(TextAt("Canvas/Header/Name"), c.name);
      EXPECT_EQ(Find("Canvas/NameSettingWindow(Clone)"), nullptr);
    } else {
      EXPECT_EQ(Toast(), "Please select another one") << c.name;
      // A refusal leaves the window open for another try, so it is closed by hand; an accepted
      // name closes it.
      Find("Canvas/NameSettingWindow(Clone)")->Get<PopupWindow>()->Close();
    }
    Find("Canvas/SettingWindow(Clone)")->Get<PopupWindow>()->Close();
    // A toast left over from this case would otherwise be read as the next one's.
    Frames(100);  // toasts gone
  }
}

TEST_F(LobbyTest, ASecondNameChangeCostsGemsAndIsRefusedWithoutThem) {
  GiveGems(0);
  // One change already made, so the next has a price. Setting it on the client is enough here, as
  // the refusal happens before any request.
  Global::User.Account.Count = 1;
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/ChangeName"));
  // Only the amount is looked for, because the cost text may carry markup around it.
  EXPECT_NE(RichTextAt("Canvas/NameSettingWindow(Clone)/Window/Cost").find(N0(300)), std::string::npos);
  Find("Canvas/NameSettingWindow(Clone)/Window/Input")->Get<engine::InputField>()->Type("Commander");
  ASSERT_TRUE(Press("Canvas/NameSettingWindow(Clone)/Window/Ok"));
  EXPECT_EQ(Toast(), "Insufficient Gem");
  EXPECT_EQ(RequestsTo("set-name"), 0u);
}

TEST_F(LobbyTest, APaidNameChangeTakesItsGemsOffTheShownBalanceAsTheServerDoes) {
  GiveGems(1000);
  Global::User.Account.Count = 1;
  // Fetched after GiveGems, so the copy already holds the 1000 gems. The server needs the same
  // count as the client, or the two would price the change differently.
  auto user = *server->State().Player(Key());
  user.Account.Count = 1;
  ASSERT_TRUE(server->State().SetPlayer(user));
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/ChangeName"));
  Find("Canvas/NameSettingWindow(Clone)/Window/Input")->Get<engine::InputField>()->Type("Commander");
  ASSERT_TRUE(Press("Canvas/NameSettingWindow(Clone)/Window/Ok"));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/NameSettingWindow(Clone)") == nullptr; }));
  const User record = *server->State().Player(Key());
  EXPECT_EQ(record.Account.Name, "Commander");
  // 1000 less the price of 300. The server and the client each do this sum, and both must come to
  // 700.
  EXPECT_EQ(record.Storage.at(ItemType::Gem), 700);
  EXPECT_EQ(Global::User.Storage.at(ItemType::Gem), 700);
  EXPECT_EQ(TextAt("Canvas/Resources/Gem/Text"), N0(700));
}

TEST_F(LobbyTest, APlatformAccountBindsAndAnotherPlayersBindingSignsInAsThatPlayer) {
  auto* signIn = services::Services::LocalSignIn();
  ASSERT_NE(signIn, nullptr);
  // The platform sign-in may still be waiting for its answer, and the binding below needs the
  // SocialId that comes with it.
  if (signIn->Pending()) signIn->Respond();
  Frames(2);
  ASSERT_EQ(LobbyManager::Instance->SocialId, "local-player");
  const std::string first = Key();
  for (int round = 0; round < 2; ++round) {  // Success, then AlreadyExist with the own key
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Platform"));
    ASSERT_TRUE(FramesUntil([&] { return !HttpRequest::PendingCount(); }));
    Frames(1);
    EXPECT_EQ(Toast(), Lang::Get("google service is connected")) << round;
    EXPECT_TRUE(PersistentData::GooglePlayService());
    Find("Canvas/SettingWindow(Clone)")->Get<PopupWindow>()->Close();
    Frames(100);
    // Clears the local mark of a bound account, so that the next pass starts as unbound while the
    // server keeps the binding.
    PersistentData::GooglePlayService(false);
  }
  // A second player on another device names the same platform account.
  std::filesystem::remove(Helper::UserKeyFile());
  // With the key file gone the next start cannot find the first player and signs up a new one, as
  // the key check below confirms.
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Frames(2);
  ASSERT_NE(Key(), first);
  if (auto* s = services::Services::LocalSignIn(); s && s->Pending()) s->Respond();
  Frames(2);
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Platform"));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/YesNoWindow(Clone)") != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/YesNoWindow(Clone)/Window/Title"), "Confirmation");
  ASSERT_TRUE(Press("Canvas/YesNoWindow(Clone)/Window/Yes"));
  // The first player's key is stored as soon as Yes is pressed, before the new sign-in has
  // finished.
  EXPECT_EQ(*Helper::UserId(), first);
  // InLobby alone could hold at once for the lobby being left, so the signed-in id is part of the
  // condition.
  ASSERT_TRUE(FramesUntil([&] { return InLobby() && Global::User.Id == first; }, 900));
}

TEST_F(LobbyTest, ASwitchToTheBoundPlayerWhoseKeyCannotBeStoredKeepsThePlayerAndUnbound) {
  auto* signIn = services::Services::LocalSignIn();
  ASSERT_NE(signIn, nullptr);
  if (signIn->Pending()) signIn->Respond();
  Frames(2);
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Platform"));
  ASSERT_TRUE(FramesUntil([&] { return !HttpRequest::PendingCount(); }));
  Find("Canvas/SettingWindow(Clone)")->Get<PopupWindow>()->Close();
  // Resets the mark set by the successful binding, so that the false expected at the end speaks
  // for the second player's attempt.
  PersistentData::GooglePlayService(false);
  // A second player names the same platform account; their key file can no longer be replaced.
  std::filesystem::remove(Helper::UserKeyFile());
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Frames(2);
  const std::string second = Key();
  if (auto* s = services::Services::LocalSignIn(); s && s->Pending()) s->Respond();
  Frames(2);
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/Platform"));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/YesNoWindow(Clone)") != nullptr; }));
  const auto file = Helper::UserKeyFile();
  std::filesystem::remove(file);
  // A directory with something in it now sits at the key file's path, so no file can be opened for
  // writing there or moved over it.
  std::filesystem::create_directories(file / "held");
  ASSERT_TRUE(Press("Canvas/YesNoWindow(Clone)/Window/Yes"));
  Frames(30);
  EXPECT_EQ(Logged("the bound player's key could not be stored"), 1u);
  EXPECT_FALSE(PersistentData::GooglePlayService());
  // The failed store must stop the switch completely: no binding mark, no trip back through the
  // splash, and the same player still signed in.
  EXPECT_TRUE(InLobby());
  EXPECT_EQ(Global::User.Id, second);
  // remove_all, because a plain remove fails on a directory that is not empty, and the leftover
  // would block later key writes at this path.
  std::filesystem::remove_all(file);
}

TEST_F(LobbyTest, ALogicErrorInTheLobbyOffersARetryThatSignsTheSamePlayerInAgain) {
  auto user = *server->State().Player(Key());
  // Only the server's record is changed, so the client's next request carries an outdated token
  // and is answered with a logic error.
  user.Ott += 1000;  // the record's token moved on elsewhere
  ASSERT_TRUE(server->State().SetPlayer(user));
  // Copies the server's present record, so the shifted token survives, and the enough gems keep
  // the client from refusing the name itself.
  GiveGems(1000);
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(Press("Canvas/SettingWindow(Clone)/Window/ChangeName"));
  Find("Canvas/NameSettingWindow(Clone)/Window/Input")->Get<engine::InputField>()->Type("Commander");
  ASSERT_TRUE(Press("Canvas/NameSettingWindow(Clone)/Window/Ok"));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/RetryLoginWindow(Clone)") != nullptr; }));
  const std::string key = Key();
  const size_t signIns = RequestsTo("sign-in");
  ASSERT_TRUE(Press("Canvas/RetryLoginWindow(Clone)/Window/Ok"));
  // The lobby may still be up when Ok is pressed, so only a further sign-in request shows that the
  // retry took place.
  ASSERT_TRUE(FramesUntil([&] { return InLobby() && RequestsTo("sign-in") > signIns; }, 900));
  EXPECT_EQ(Key(), key);
}

TEST_F(LobbyTest, ASecondPressWhileARequestIsPendingSendsNothing) {
  LocalApiServer::Scripted slow;
  slow.status = 200;
  slow.body = R"({"Ott":0,"IsLogicError":false,"Result":1,"UserId":""})";
  // Holds the reply back long enough for the second press to fall while the first request is still
  // open.
  slow.delay = std::chrono::milliseconds(300);
  server->Script("account-binding", slow);
  if (auto* s = services::Services::LocalSignIn(); s && s->Pending()) s->Respond();
  Frames(2);
  ASSERT_TRUE(OpenSettings());
  engine::Object* button = Find("Canvas/SettingWindow(Clone)/Window/Platform");
  // The object is kept and pressed directly, so both presses reach the same button.
  ASSERT_TRUE(Press(*button));
  ASSERT_TRUE(Find("ScreenLockCanvas/ScreenLock")->ActiveSelf());
  // The press itself still reports success under the screen lock; only the request count at the
  // end shows that it had no effect.
  ASSERT_TRUE(Press(*button));
  ASSERT_TRUE(FramesUntil([&] { return !HttpRequest::PendingCount(); }, 600, 1.0 / 60, 5000));
  EXPECT_EQ(RequestsTo("account-binding"), 1u);
}

TEST_F(LobbyTest, TheAdvertCadenceAsksForTheRightPlacement) {
  auto* ads = services::Services::LocalAds();
  ASSERT_NE(ads, nullptr);
  AdsManager* manager = AdsManager::Instance();
  ASSERT_NE(manager, nullptr);
  // Both placements are ready throughout, so a case that shows nothing does so because of the
  // count or the paid flag, not for lack of an advert.
  ads->SetReady(manager->InterstitialPlacement(), true);
  ads->SetReady(manager->RewardedPlacement(), true);
  struct Case {
    int count;
    bool paid;
    const char* shown;  // "" for none
  };
  const std::string inter = manager->InterstitialPlacement(), rewarded = manager->RewardedPlacement();
  // Without payment, 0 asks for the interstitial, 2 and 4 for the rewarded advert, and 1 and 3 for
  // none. A paid account gets none even at 0 and 2.
  for (const Case c : {Case{0, false, "i"}, Case{1, false, ""}, Case{2, false, "r"}, Case{3, false, ""},
                       Case{4, false, "r"}, Case{0, true, ""}, Case{2, true, ""}}) {
    // Written anew for each case, so the outcome does not depend on what the previous CheckAds did
    // to the counter.
    RuntimeData::AdsCount = c.count;
    Global::User.Account.Paid = c.paid;
    const size_t before = ads->Shows().size();
    LobbyManager::Instance->CheckAds();
    const std::string want = std::string(c.shown) == "i" ? inter : std::string(c.shown) == "r" ? rewarded : "";
    if (want.empty()) {
      EXPECT_EQ(ads->Shows().size(), before) << c.count << c.paid;
    } else {
      ASSERT_EQ(ads->Shows().size(), before + 1) << c.count;
      EXPECT_EQ(ads->Shows().back(), want) << c.count;
      // Ends the show before the next case begins; Skipped also exercises the branch that logs an
      // unfinished advert.
      ads->EndShow(services::AdShowResult::Skipped);
      // At least one, since these lines add up over the cases.
      EXPECT_GE(Logged("not finished to show ads"), 1u);
      // Makes the placement ready again for the later cases that use it.
      ads->SetReady(want, true);
    }
  }
}

TEST(LobbyRules, EnergyRefreshCarriesAnUnfinishedIntervalOver) {
  StaticData tables;
  // The table is indexed by account level, so level 1 needs two rows; row 0 stays at its defaults.
  tables.UserBalanceTable.resize(2);
  tables.UserBalanceTable[1].EnergyMax = 20;
  User user;
  user.Account.Lv = 1;
  user.Storage[ItemType::Energy] = 3;
  const DateTime start = *DateTime::Parse("2026-12-26T10:00:00Z");
  user.Daily.Energy.LastUpdated = start;
  struct Step {
    int minutes;
    int energy;
    int lastUpdatedMinutes;
  };
  // 12 minutes: 2 intervals counted, 2 minutes carried; 10 s later still 2 minutes short; at 15.
  for (const Step s : {Step{12, 5, 10}, Step{12, 5, 10}, Step{15, 6, 15}}) {
    // The same user goes through all steps. At 12:10 two five-minute intervals fit, so 3 becomes 5
    // and the time moves to 10:00, not to 12:10. At 15:10 a further 5:10 has passed, which adds
    // one and moves it to 15:00.
    LobbyManager::RefreshEnergy(user, tables, start + std::chrono::minutes(s.minutes) + std::chrono::seconds(10));
    EXPECT_EQ(user.Storage[ItemType::Energy], s.energy) << s.minutes;
    EXPECT_EQ(user.Daily.Energy.LastUpdated, start + std::chrono::minutes(s.lastUpdatedMinutes)) << s.minutes;
  }
  user.Storage[ItemType::Energy] = 25;  // above the cap: kept, the recharge starts now
  const DateTime now = start + std::chrono::hours(1);
  LobbyManager::RefreshEnergy(user, tables, now);
  EXPECT_EQ(user.Storage[ItemType::Energy], 25);
  // Above the cap of 20 no remainder is carried: the time becomes exactly now, so spending energy
  // later does not release a stored-up hour.
  EXPECT_EQ(user.Daily.Energy.LastUpdated, now);
}

TEST(LobbyRules, TheDailyQuotaRisesToTwoHundredAndALargerOneStays) {
  const DateTime now = *DateTime::Parse("2026-12-26T10:30:00Z");
  struct Case {
    int quota;
    int hoursSince;
    int shown;
  };
  // After 25 hours 40 is raised to 200, not increased by 200, and 250 is not cut down. After 23
  // hours 40 stays as it is.
  for (const Case c : {Case{40, 25, 200}, Case{250, 25, 250}, Case{40, 23, 40}}) {
    User user;
    user.Storage[ItemType::TokenQuota] = c.quota;
    user.Daily.Token.LastUpdated = now - std::chrono::hours(c.hoursSince);
    LobbyManager::RefreshTokenQuota(user, now);
    EXPECT_EQ(user.Storage[ItemType::TokenQuota], c.shown) << c.quota << " " << c.hoursSince;
    if (c.hoursSince > 24) {
      // The stamp is the date of now rather than the moment of the refresh, so a 10:30 visit does
      // not set the next refresh by 10:30.
      EXPECT_EQ(user.Daily.Token.LastUpdated, now.Date());
    }
  }
}

TEST(LobbyRules, ADragCoastsInStepsShrinkingByFive) {
  std::vector<float> steps;
  // CoastStep gives the step that follows its argument, so the starting 12 is not in the list: 12
  // gives 7, 7 gives 2, and 2 gives 0. The loop ends only because the last step is exactly 0
  // instead of crossing to -3.
  for (float s = LobbyManager::CoastStep(12); s != 0; s = LobbyManager::CoastStep(s)) steps.push_back(s);
  EXPECT_EQ(steps, (std::vector<float>{7, 2}));
  // The sign is kept while the size shrinks, so a drag the other way coasts alike.
  EXPECT_EQ(LobbyManager::CoastStep(-12), -7);
  // The boundary: a step of exactly five stops at once.
  EXPECT_EQ(LobbyManager::CoastStep(5), 0);
}

}  // namespace
}  // namespace t2::test
