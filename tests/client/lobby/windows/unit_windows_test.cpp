/*
 * Plays the unit details, the skill chooser and the garage through the lobby's interface, with the
 * server's record as a second witness. A test arranges the account with Put, reaches a unit by the
 * lobby's button, by its garage card or by opening the popup with a UID, and presses controls by
 * their path in the window. After Settle it compares the window's text with Global::User and
 * Record(). Expected costs and points come from the static tables, so those checks follow the data
 * when it changes.
 */
#include "client/lobby/windows/unit_detail_window.h"

#include <gtest/gtest.h>

#include "backend/static_data.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/widgets.h"
#include "platform/services/analytics_service.h"
#include "platform/services/services.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/windows/economy_fixture.h"
#include "client/lobby/windows/garage_window.h"
#include "sim/data/game_impl.h"
#include "sim/data/uid_extensions.h"

namespace t2::test {
namespace {

constexpr const char* DETAIL = "UnitDetailWindow";
constexpr const char* W = "Canvas/UnitDetailWindow(Clone)/Window/";

// Builds the full path of a control in the open details: At("Close") gives
// "Canvas/UnitDetailWindow(Clone)/Window/Close".
std::string At(const char* part) { return std::string(W) + part; }

// Takes the expected stats from the game's own GetStat instead of fixed numbers, so the tests
// compare the window with the simulation. The promotion level travels as the single element of the
// data vector, which lives only for the duration of the call.
std::unique_ptr<ioengine::Stat> StatOf(zorvo::UID uid, int32_t lv, int32_t plv) {
  const std::vector<int32_t> data{plv};
  return GameImpl::GetStat(static_cast<uint16_t>(uid), static_cast<uint8_t>(lv), &data);
}

class UnitWindowsTest : public EconomyTest {
 protected:
  // The details of the unit in use, through the lobby's button.
  bool OpenCurrent() { return Press("Canvas/Buttons/Detail") && Popup(DETAIL) != nullptr; }
  bool OpenGarage() { return Press("Canvas/Buttons/Garage") && Popup("GarageWindow") != nullptr; }
  // Null means the unit has no card, and the garage test relies on that answer for units that must
  // be left out.
  static GarageUnitButton* Card(zorvo::UID uid) {
    for (auto* card : World().FindComponents<GarageUnitButton>())
      if (card->Uid() == uid) return card;
    return nullptr;
  }
  // A unit's details through its garage card, as a player opens them.
  bool OpenFromGarage(zorvo::UID uid) {
    // The garage is opened only when it is not on screen yet, so a test can call this again after
    // closing the details.
    if (!Popup("GarageWindow") && !OpenGarage()) return false;
    GarageUnitButton* card = Card(uid);
    return card && Press(card->Owner()) && Popup(DETAIL) != nullptr;
  }
  // Returns void because the ASSERT macros leave the function with a plain return. A failure here
  // ends this helper, not the test that called it.
  void CloseDetail() {
    ASSERT_TRUE(Press(At("Close")));
    // Closing can wait for an update-unit reply when a skill was changed, so the popup is looked
    // for only afterwards.
    Settle();
    ASSERT_EQ(Popup(DETAIL), nullptr);
  }
  void Rich(User& u) {
    u.Storage[ItemType::Gold] = 10'000'000;
    u.Storage[ItemType::Exp] = 10'000'000;
  }
  size_t Sent(const std::string& path) const { return RequestsTo(path); }
};

TEST_F(UnitWindowsTest, TheDetailsShowTheStatsWithTheNextLevelsGains) {
  const zorvo::UID uid = Global::User.CurrentUid;
  // Level 7 has a level above it, so the window has gains to show.
  Put([](User& u) { u.CurrentUnit().Lv = 7; });
  ASSERT_TRUE(OpenCurrent());
  const auto now = StatOf(uid, 7, 0);
  const auto next = StatOf(uid, 8, 0);
  ASSERT_TRUE(now && next);
  // The cooldown is divided by 1000 and shown with one decimal: 4500 would read "4.5sec".
  char cooldown[32];
  std::snprintf(cooldown, sizeof cooldown, "%.1fsec", now->cooldown() / 1000.0);
  // The position in this array is the number in the ValueN path. Only hit points and damage carry
  // the gain of the next level: 1000 now and 1050 next would read "1,000 (+50)".
  const std::string expected[] = {
      N0(now->hp()) + " (+" + N0(next->hp() - now->hp()) + ")",
      std::to_string(now->frontArmor()),
      std::to_string(now->speed()),
      std::to_string(now->rotateSpeed() / 100),
      N0(now->damage()) + " (+" + N0(next->damage() - now->damage()) + ")",
      std::to_string(now->penetrate()),
      cooldown,
      now->range() == 600 ? "Long" : "Normal"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TextAt(At("Values/Value") + std::to_string(i)), expected[i]) << i;
  // The plain text compared above has no tags, so the colour of the gain must be looked for in the
  // rich text.
  EXPECT_NE(RichTextAt(At("Values/Value0")).find("<color=orange>(+"), std::string::npos);
  EXPECT_EQ(TextAt(At("Name")), Lang::Get("unit_" + std::string(zorvo::Name(uid))));
  EXPECT_TRUE(Find(At("CheckIcon"))->ActiveSelf());
  EXPECT_FALSE(Find(At("Lock"))->ActiveSelf());
  // Gem, Gold and Exp while the window is open; the lobby's panels after it.
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), 7);
  CloseDetail();
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), LobbyManager::LOBBY_PANELS);
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(UnitWindowsTest, AnUpgradeSpendsTheRowsCostAndARestartShowsTheServersRecord) {
  const zorvo::UID uid = Global::User.CurrentUid;
  Put([&](User& u) { Rich(u); });
  // The row is picked by the current level, not the target: row 1 prices the step from level 1 to
  // 2.
  const BalanceElement& row = Global::Static.BalanceTable[1];
  ASSERT_TRUE(OpenCurrent());
  EXPECT_EQ(TextAt(At("Level")), "1");
  EXPECT_EQ(RichTextAt(At("UpgradeCost")), Helper::SpriteName(row.Unit.Cost.Type) + " " + N0(row.Unit.Cost.Count));
  ASSERT_TRUE(Interactable(At("Upgrade")));
  // Both are balances held before the press, cost included; the price itself is
  // row.Unit.Cost.Count.
  const int32_t exp = Held(ItemType::Exp), cost = Held(row.Unit.Cost.Type);
  ASSERT_TRUE(Press(At("Upgrade")));
  Settle();
  ASSERT_EQ(Sent("upgrade-unit"), 1u);
  const User record = Record();
  EXPECT_EQ(record.Units.at(uid).Lv, 2);
  EXPECT_EQ(record.Storage.at(ItemType::Exp), exp - row.Unit.RequiredExp);
  EXPECT_EQ(record.Storage.at(row.Unit.Cost.Type), cost - row.Unit.Cost.Count);
  EXPECT_EQ(Global::User.Storage, record.Storage);
  EXPECT_EQ(Global::User.Units.at(uid), record.Units.at(uid));
  EXPECT_EQ(TextAt(At("Level")), "2");
  EXPECT_EQ(TextAt("Canvas/Resources/Exp/Text"), N0(record.Storage.at(ItemType::Exp)));
  // Reported once, with the balances held before the reply.
  const auto reports = Events("UpgradeUnit");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(IntOf(reports[0], "Level"), 2);
  EXPECT_EQ(IntOf(reports[0], "ExpBalance"), exp);
  const auto two = StatOf(uid, 2, 0);
  // Value5 is the penetration, so this shows that the stats were redrawn for level 2 along with
  // the level number.
  EXPECT_EQ(TextAt(At("Values/Value5")), std::to_string(two->penetrate()));

  // A new process on the same device signs in and shows the server's record.
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Frames(2);
  EXPECT_EQ(Global::User.Units.at(uid).Lv, 2);
  // The record was copied before the restart, so equality means the new process got back what the
  // server held then.
  EXPECT_EQ(Global::User.Storage, record.Storage);
  ASSERT_TRUE(OpenCurrent());
  EXPECT_EQ(TextAt(At("Level")), "2");
  EXPECT_EQ(TextAt("Canvas/Header/UnitLevel"), Lang::Get("lv") + " 2");
}

TEST_F(UnitWindowsTest, AnUpgradeThatRaisesTheAccountLevelShowsItsRewardsOnce) {
  // This row is picked by the level to be reached, unlike BalanceTable, where the current level is
  // the index.
  const auto& next = Global::Static.UserBalanceTable[2];
  Put([&](User& u) {
    Rich(u);
    // One point short of level 2, so the account experience that comes with a single upgrade is
    // enough to cross the line.
    u.Account.Exp = next.RequiredExp - 1;
  });
  ASSERT_TRUE(OpenCurrent());
  // Read before the upgrade; the rewards must raise it, which the comparison with the server's
  // record alone would not show.
  const int32_t gem = Held(ItemType::Gem);
  ASSERT_TRUE(Press(At("Upgrade")));
  Settle();
  ASSERT_NE(Popup("UserLevelUpWindow"), nullptr);
  EXPECT_EQ(Record().Account.Lv, 2);
  EXPECT_EQ(PopupText("UserLevelUpWindow", "Window/Message"), "2");
  EXPECT_EQ(World().FindComponents<RewardItem>().size(), next.Rewards.size());
  // std::get throws when a Source is not an enum value, so a Reward event with another kind of
  // Source fails the test instead of being skipped.
  size_t reported = 0;
  for (const auto& e : services::Services::LocalAnalytics()->Events())
    if (e.name == "Reward")
      if (const auto* source = e.Find("Source"))
        reported += std::get<services::AnalyticsEnum>(*source).name == "UserLevelUp";
  EXPECT_EQ(reported, next.Rewards.size()) << "each reward once";
  EXPECT_EQ(Held(ItemType::Gem), Record().Storage.at(ItemType::Gem));
  EXPECT_GT(Held(ItemType::Gem), gem);
  EXPECT_EQ(TextAt(At("Level")), "2") << "the details refreshed after the popup opened";
  EXPECT_EQ(GoInstances::DemoTank()->Tank(), nullptr) << "the popup hides the preview";
  ASSERT_TRUE(Press("Canvas/UserLevelUpWindow(Clone)/Window/Ok"));
  EXPECT_EQ(Popup("UserLevelUpWindow"), nullptr);
  EXPECT_EQ(GoInstances::DemoTank()->Uid, Global::User.CurrentUid) << "and brings it back";
  EXPECT_EQ(TextAt("Canvas/Header/Level"), "2");
}

TEST_F(UnitWindowsTest, ASecondUpgradePressBeforeTheReplySendsNothing) {
  Put([&](User& u) { Rich(u); });
  // The server's own reply, held back for a while.
  User after = Record();
  // Only the level differs from the current record. The balances stay as they were, since the test
  // looks at the number of requests and the level shown.
  after.CurrentUnit().Lv = 2;
  UpgradeUnitAck ack;
  // Repeats the value the client already holds, so the scripted reply does not change it.
  ack.Ott = Global::User.Ott;
  ack.Account = after.Account;
  ack.Storage = after.Storage;
  ack.Achievements = after.Achievements;
  ack.Unit = after.CurrentUnit();
  LocalApiServer::Scripted slow;
  slow.body = nlohmann::json(ack).dump();
  // Long enough for the second press to come while the first request is still unanswered.
  slow.delay = std::chrono::milliseconds(300);
  server->Script("upgrade-unit", slow);
  ASSERT_TRUE(OpenCurrent());
  ASSERT_TRUE(Press(At("Upgrade")));
  ASSERT_TRUE(Find("ScreenLockCanvas/ScreenLock")->ActiveSelf());
  // Press has to return true here as well, so it is the request count below that shows the second
  // press was ignored.
  ASSERT_TRUE(Press(At("Upgrade")));
  Settle();
  EXPECT_EQ(Sent("upgrade-unit"), 1u);
  EXPECT_EQ(TextAt(At("Level")), "2");
}

// What the details show for a unit at each stage of its life.
TEST_F(UnitWindowsTest, LevelAndPromotionStatesShowTheirPricesAndButtons) {
  struct Case {
    int32_t lv, plv, points;
    const char* level;
    // upgradeShown is also the expectation for the Select button, as both appear only for an
    // activated unit.
    bool lock, upgradeShown, upgradeOn, promotionOn;
    const char* upgradeText;   // empty: the template's caption
    const char* promotionText;
    const char* promotionCostEnd;
  };
  const std::string activation = Lang::Get("activation"), promotion = Lang::Get("promotion");
  // Level 0 is a locked unit whose promotion button activates it: 0 points leave it off, 10 turn
  // it on. At level 1, 19 points are not enough. At level 30 the upgrade is off for good, while
  // promotion level 4 can still rise with 400 points. At promotion level 5 even 999 points leave
  // the button off, so the limit wins over the points.
  const Case cases[] = {
      {0, 0, 0, "-", true, false, false, false, "", "activation", " Free"},
      {0, 0, 10, "-", true, false, false, true, "", "activation", " Free"},
      {1, 0, 19, "1", false, true, true, false, "", "promotion", " 1,000"},
      {30, 4, 400, "30", false, true, false, true, "Max", "promotion", " 50,000"},
      {30, 5, 999, "30", false, true, false, false, "Max", "Max", " ---"},
  };
  const zorvo::UID uid = zorvo::UID::G_Tiger;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lv) + "/" + std::to_string(c.plv) + "/" + std::to_string(c.points));
    Put([&](User& u) {
      Rich(u);
      // The whole unit is replaced, so no level or points carry over from the case before.
      u.Units[uid] = ::Unit{uid, 0, c.lv, c.plv, c.points, zorvo::SID::NONE, zorvo::SID::NONE};
    });
    // Opening through the manager skips the garage, so the cases do not depend on its cards.
    engine::Object* popup = GoInstances::PopupManager()->Open(DETAIL, std::any(uid));
    ASSERT_NE(popup, nullptr);
    Frames(1);
    EXPECT_EQ(TextAt(At("Level")), c.level);
    EXPECT_EQ(Find(At("Lock"))->ActiveSelf(), c.lock);
    EXPECT_EQ(Find(At("Upgrade"))->ActiveSelf(), c.upgradeShown);
    EXPECT_EQ(Find(At("Select"))->ActiveSelf(), c.upgradeShown);
    EXPECT_EQ(Interactable(At("Upgrade")), c.upgradeOn);
    EXPECT_EQ(Interactable(At("Promotion")), c.promotionOn);
    EXPECT_EQ(Interactable(At("Skills/Skill0")), c.lv > 0);
    if (*c.upgradeText) {
      EXPECT_EQ(TextAt(At("Upgrade/Text")), c.upgradeText);
      // At the top level the price turns into dashes, but the icon still comes from row 30, so
      // that row must exist.
      EXPECT_EQ(RichTextAt(At("UpgradeCost")), Helper::SpriteName(Global::Static.BalanceTable[30].Unit.Cost.Type) + " ---");
      EXPECT_FALSE(Find(At("ExpBar"))->ActiveSelf());
    }
    const std::string text = std::string(c.promotionText) == "Max" ? "Max" : Lang::Get(c.promotionText);
    EXPECT_EQ(TextAt(At("Promotion/Text")), text);
    EXPECT_EQ(RichTextAt(At("PromotionCost")), Helper::SpriteName(ItemType::Gold) + c.promotionCostEnd);
    EXPECT_EQ(Find(At("PointBar"))->ActiveSelf(), c.plv < StaticData::PromotionLvMax);
    // Each case uses the same paths, so the old window has to be gone before the next one opens.
    popup->Get<PopupWindow>()->Close();
    Frames(1);
  }
}

TEST_F(UnitWindowsTest, ActivationAndPromotionSpendPointsAndCost) {
  const zorvo::UID uid = zorvo::UID::G_Tiger;
  const auto& promotions = Global::Static.PromotionTable;
  Put([&](User& u) {
    u.Storage[ItemType::Gold] = 100'000;
    // Row 0 is the activation and row 1 the first promotion. The unit gets exactly the sum of
    // both, so each press has enough points and the second leaves 0.
    u.Units[uid].Point = promotions[0].Point + promotions[1].Point;
  });
  ASSERT_TRUE(OpenFromGarage(uid));
  ASSERT_TRUE(Interactable(At("Promotion")));
  ASSERT_TRUE(Press(At("Promotion")));
  Settle();
  // Activation raises the level from 0 to 1 and leaves the promotion level alone; the second press
  // below raises that one.
  EXPECT_EQ(Record().Units.at(uid).Lv, 1);
  EXPECT_EQ(TextAt(At("Level")), "1");
  EXPECT_FALSE(Find(At("Lock"))->ActiveSelf());
  EXPECT_TRUE(Find(At("Upgrade"))->ActiveSelf());
  EXPECT_EQ(TextAt(At("Promotion/Text")), Lang::Get("promotion"));
  // The activation took only row 0's points, so those of row 1 are still there and the button
  // stays on.
  ASSERT_TRUE(Interactable(At("Promotion")));
  ASSERT_TRUE(Press(At("Promotion")));
  Settle();
  const User record = Record();
  EXPECT_EQ(record.Units.at(uid).Plv, 1);
  EXPECT_EQ(record.Units.at(uid).Point, 0);
  EXPECT_EQ(record.Storage.at(ItemType::Gold), 100'000 - promotions[0].Cost.Count - promotions[1].Cost.Count);
  EXPECT_EQ(Global::User.Units.at(uid), record.Units.at(uid));
  EXPECT_EQ(Find(At("Stars"))->Get<StarRating>()->Rating(), 1);
  EXPECT_FALSE(Interactable(At("Promotion"))) << "no points left";
}

TEST_F(UnitWindowsTest, TheSkillChooserKeepsTheSlotsSkillAndAChangeGoesOutOnClose) {
  const zorvo::UID uid = Global::User.CurrentUid;
  const auto& sids = GameImpl::GetTankSkill(uid)->sids;
  // Two skills sit in the slots, so a third is needed for the change further down.
  ASSERT_GE(sids.size(), 3u);
  // A copy, because the client's own unit changes once the update is answered.
  const ::Unit before = Global::User.CurrentUnit();
  ASSERT_TRUE(OpenCurrent());
  ASSERT_TRUE(Press(At("Skills/Skill0")));
  ASSERT_NE(Popup("SkillSelectWindow"), nullptr);
  auto elements = World().FindComponents<SkillElement>();
  ASSERT_EQ(elements.size(), sids.size());
  for (SkillElement* e : elements) {
    auto* toggle = e->Get<engine::Toggle>();
    // The first slot is being edited: the second slot's skill is shown but disabled, and the first
    // slot's own skill starts switched on.
    EXPECT_EQ(toggle->IsInteractable(), e->Sid() != before.Sid2) << zorvo::Name(e->Sid());
    EXPECT_EQ(toggle->IsOn(), e->Sid() == before.Sid1) << zorvo::Name(e->Sid());
  }
  // The other slot's skill cannot be chosen.
  for (SkillElement* e : elements) {
    if (e->Sid() == before.Sid2) {
      // Press must return true even on a disabled toggle; the check of Param after Ok shows that
      // it changed nothing.
      ASSERT_TRUE(Press(e->Owner()));
    }
  }
  // Confirming without a click keeps the slot's skill.
  ASSERT_TRUE(Press("Canvas/SkillSelectWindow(Clone)/Window/Ok"));
  EXPECT_EQ(Popup("SkillSelectWindow"), nullptr);
  // Param is the window's own copy of the unit, where a choice is kept until the window closes.
  EXPECT_EQ(Popup(DETAIL)->Get<UnitDetailWindow>()->Param().Sid1, before.Sid1);
  EXPECT_EQ(Popup(DETAIL)->Get<UnitDetailWindow>()->Param().Sid2, before.Sid2);

  // A new skill in the first slot reaches the server when the window closes.
  zorvo::SID chosen = zorvo::SID::NONE;
  // The loop does not stop at the first match, so the last skill that is in neither slot is taken.
  for (zorvo::SID sid : sids)
    if (sid != before.Sid1 && sid != before.Sid2) chosen = sid;
  ASSERT_TRUE(Press(At("Skills/Skill0")));
  // Searched again because the elements found earlier belonged to the chooser that was closed.
  for (SkillElement* e : World().FindComponents<SkillElement>()) {
    if (e->Sid() == chosen) {
      ASSERT_TRUE(Press(e->Owner()));
    }
  }
  ASSERT_TRUE(Press("Canvas/SkillSelectWindow(Clone)/Window/Ok"));
  EXPECT_EQ(Sent("update-unit"), 0u) << "the choice stays in the window until it closes";
  ASSERT_TRUE(Press(At("Close")));
  EXPECT_NE(Popup(DETAIL), nullptr) << "the window waits for the reply";
  Settle();
  EXPECT_EQ(Sent("update-unit"), 1u);
  EXPECT_EQ(Popup(DETAIL), nullptr);
  EXPECT_EQ(Record().Units.at(uid).Sid1, chosen);
  EXPECT_EQ(Record().Units.at(uid).Sid2, before.Sid2);
  EXPECT_EQ(Global::User.Units.at(uid).Sid1, chosen);
}

TEST_F(UnitWindowsTest, SelectingTheUnitInUseWithItsOwnSkillsSendsNothing) {
  ASSERT_TRUE(OpenCurrent());
  ASSERT_TRUE(Press(At("Select")));
  // Gives a request sent by mistake the time to arrive before the count is read.
  Settle();
  EXPECT_EQ(Popup(DETAIL), nullptr);
  EXPECT_EQ(Sent("update-unit"), 0u);
}

TEST_F(UnitWindowsTest, SelectingAnotherUnitMakesItTheUnitInUseAndAFailedUpdatePutsThePreviousBack) {
  const zorvo::UID first = Global::User.CurrentUid;
  const zorvo::UID other = zorvo::UID::U_Stuart;
  Put([&](User& u) { u.Units[other].Lv = 3; });
  LocalApiServer::Scripted broken;
  // The script answers each update-unit with this failure until ClearScript removes it.
  broken.status = 500;
  broken.body = "down";
  server->Script("update-unit", broken);
  ASSERT_TRUE(OpenFromGarage(other));
  ASSERT_TRUE(Press(At("Select")));
  Settle();
  EXPECT_EQ(Sent("update-unit"), 1u);
  EXPECT_EQ(Global::User.CurrentUid, first) << "the server never took the change";
  // The details stay open after the failure, so the same Select button can be pressed again below.
  EXPECT_NE(Popup(DETAIL), nullptr);
  EXPECT_FALSE(Find(At("CheckIcon"))->ActiveSelf());

  // With the script gone the server handles the request itself, which is why Record() can be
  // compared afterwards.
  server->ClearScript("update-unit");
  ASSERT_TRUE(Press(At("Select")));
  Settle();
  EXPECT_EQ(Popup(DETAIL), nullptr);
  EXPECT_EQ(Record().CurrentUid, other);
  EXPECT_EQ(Global::User.CurrentUid, other);
  // The garage's check mark moved to the new unit's card.
  EXPECT_TRUE(Card(other)->Owner().Find("Selected")->ActiveSelf());
  EXPECT_FALSE(Card(first)->Owner().Find("Selected")->ActiveSelf());
}

TEST_F(UnitWindowsTest, TheGarageHasACardPerUnitOfNationsUAndGOnly) {
  // The two added units miss a card for different reasons, so both halves of the condition in the
  // loop below are put to work.
  Put([](User& u) {
    u.Units[zorvo::UID::MGBunker] = ::Unit{zorvo::UID::MGBunker, 0, 1, 0, 0, {}, {}};      // another nation
    u.Units[zorvo::UID::U_Calliope] = ::Unit{zorvo::UID::U_Calliope, 0, 1, 0, 0, {}, {}};  // no tier
  });
  ASSERT_TRUE(OpenGarage());
  Frames(1);
  size_t expected = 0;
  for (const auto& [uid, unit] : Global::User.Units) {
    const auto nation = UIDExtensions::GetNation(uid);
    // Both parts are needed: MGBunker fails on the nation, U_Calliope on the missing tier.
    const bool card = (nation == zorvo::NATION::U || nation == zorvo::NATION::G) && Global::Static.UnitTier.count(uid);
    expected += card;
    EXPECT_EQ(Card(uid) != nullptr, card) << zorvo::Name(uid);
    if (!card) continue;
    const std::string parent = nation == zorvo::NATION::U ? "USA" : "German";
    // A card lies two levels below the object named after its nation.
    EXPECT_EQ(Card(uid)->Owner().Parent()->Parent()->Name(), parent);
  }
  // The loop cannot notice a unit with two cards, since Card returns the first match; the total
  // can.
  EXPECT_EQ(World().FindComponents<GarageUnitButton>().size(), expected);
  EXPECT_EQ(Logged("U_Calliope is not in the tier table"), 1u);
  // Tier, level and stars of an owned card; the lock of one not activated.
  GarageUnitButton* owned = Card(Global::User.CurrentUid);
  EXPECT_EQ(TextOf(*owned->Owner().Find("LevelObj/Level")), Lang::Get("lv") + " 1");
  EXPECT_EQ(TextOf(*owned->Owner().Find("Tier")), "Common");
  EXPECT_TRUE(owned->Owner().Find("Selected")->ActiveSelf());
  EXPECT_TRUE(Card(zorvo::UID::G_Tiger)->Owner().Find("Locked")->ActiveSelf());
  EXPECT_EQ(TextOf(*Card(zorvo::UID::G_Tiger)->Owner().Find("Tier")), "Epic");
  // The garage sets 3, which is the 7 of the details without the bit of value 4.
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), 3);
  ASSERT_TRUE(Press("Canvas/GarageWindow(Clone)/Window/Close"));
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), LobbyManager::LOBBY_PANELS);
}

TEST_F(UnitWindowsTest, TheCardsPointEffectComesWhenThePointsSufficeAndGoesWhenTheyDoNot) {
  const zorvo::UID uid = zorvo::UID::G_Tiger;
  const auto& promotions = Global::Static.PromotionTable;
  // One point below the first row's requirement, the closest value at which the effect must still
  // be absent.
  Put([&](User& u) { u.Units[uid].Point = promotions[0].Point - 1; });
  ASSERT_TRUE(OpenGarage());
  EXPECT_FALSE(Card(uid)->HasEffect());
  EXPECT_EQ(TextOf(*Card(uid)->Owner().Find("PointBar")), N0(promotions[0].Point - 1) + " / " + N0(promotions[0].Point));
  // The points change while the garage is already open, and the card is checked only after the
  // details were opened and closed over it.
  Put([&](User& u) { u.Units[uid].Point = promotions[0].Point; });
  ASSERT_TRUE(OpenFromGarage(uid));
  CloseDetail();
  EXPECT_TRUE(Card(uid)->HasEffect());
  // The activation uses the points up: the next row's are not there.
  ASSERT_TRUE(OpenFromGarage(uid));
  ASSERT_TRUE(Press(At("Promotion")));
  Settle();
  CloseDetail();
  EXPECT_FALSE(Card(uid)->HasEffect());
  EXPECT_FALSE(Card(uid)->Owner().Find("Locked")->ActiveSelf());
}

TEST_F(UnitWindowsTest, ADetailWindowForAnUnknownUnitLogsAndCloses) {
  // Put is not called here, so neither unit is in the account. U_Calliope has no tier either, as
  // the garage test shows.
  for (zorvo::UID uid : {zorvo::UID::U_Calliope, zorvo::UID::Tree01}) {
    // The returned popup is not kept, because the window is expected to close itself within the
    // next frame.
    GoInstances::PopupManager()->Open(DETAIL, std::any(uid));
    Frames(1);
    EXPECT_EQ(Popup(DETAIL), nullptr) << zorvo::Name(uid);
  }
  // One line for each of the two units, so neither window closed silently.
  EXPECT_EQ(Logged("unit detail: no unit"), 2u);
}

}  // namespace
}  // namespace t2::test
