/*
 * Plays the factory window, its cards and its confirmation popups through button presses and
 * compares what the screen shows with the server's record and the signed-in one. A test first puts
 * factories, storage, units or stages into a chosen state, opens the window, presses a button and
 * lets the replies settle before it looks. Jobs and upgrades run on the manual clock, so a start
 * time set in the past stands for waiting. Failures and replies with unusual rewards are scripted
 * on the server before the press that fetches them.
 */
#include "client/lobby/windows/factory_window.h"

#include <gtest/gtest.h>

#include "backend/static_data.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/economy_fixture.h"

namespace t2::test {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

constexpr const char* FW = "Canvas/FactoryWindow(Clone)/Window/";

// Reaches parts that sit directly in the window, such as the headquarters' Level and
// LevelUpButton. The cards have parts of the same names, which are reached through Card instead.
std::string At(const std::string& part) { return FW + part; }

class FactoryWindowsTest : public EconomyTest {
 protected:
  // Needs both halves: a press that is accepted but brings up no window counts as a failure too.
  bool Open() { return Press("Canvas/Buttons/Factory") && Popup("FactoryWindow") != nullptr; }
  void CloseFactory() {
    ASSERT_TRUE(Press(At("Close")));
    Frames(1);
    ASSERT_EQ(Popup("FactoryWindow"), nullptr);
  }
  // Looked up afresh on each call, because tests close and reopen the window and a kept pointer
  // would then refer to the old one. Null while the window is closed.
  static FactoryWindow* Window() {
    engine::Object* w = Popup("FactoryWindow");
    return w ? w->Get<FactoryWindow>() : nullptr;
  }
  // Null when the window is closed or shows no card for this factory, which the tests on granted
  // factories rely on.
  static FactoryItem* Card(FID fid) { return Window() ? Window()->Card(fid) : nullptr; }
  // Needs the window open, the card present and the part named correctly, since nothing is checked
  // on the way. CardOn has the same precondition.
  static std::string CardText(FID fid, const char* part) { return TextOf(*Card(fid)->Owner().Find(part)); }
  static bool CardOn(FID fid, const char* part) {
    return Card(fid)->Owner().Find(part)->Get<engine::Selectable>()->IsInteractable();
  }
  static DateTime Now() { return DateTime::UtcNow(); }
  // Replaces the whole element. A job's end is its start plus the table's duration, so a start of
  // now minus the duration minus one second gives a job that ended a second ago.
  void SetFactory(User& u, FID fid, int32_t lv, FactoryStatus status, DateTime start) {
    u.Factories[fid] = FactoryElement{fid, lv, start, status};
  }
  size_t Cards() const { return World().FindComponents<FactoryItem>().size(); }
  // The level is the index into the table, so the highest level is the table's size minus one. The
  // level itself is not range-checked.
  static const FactoryBalanceElement& Row(FactoryType type, int32_t lv) {
    return Global::Static.FactoryTable.at(type)[static_cast<size_t>(lv)];
  }
  // Each comparison adds 1 or 0. Root objects alone are looked at, so an effect placed under a
  // parent would not be counted.
  static size_t Effects() {
    size_t n = 0;
    for (engine::Object* root : World().Roots()) n += root->Name() == "PE_MagicNovaBlue";
    return n;
  }
};

// One button plays three parts here: it starts the job, shows the countdown while disabled, and
// collects the product once it reads Complete.
TEST_F(FactoryWindowsTest, AGoldMineStartsWithOnePressCountsDownAndIsCollectedAfterItsTime) {
  const auto& row = Row(FactoryType::GoldMine, 1);
  ASSERT_TRUE(Open());
  EXPECT_EQ(CardText(FID::GoldMine_1, "MakeButton"), Lang::Get("mining"));
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), 7);
  ASSERT_TRUE(Press(*Card(FID::GoldMine_1)->Owner().Find("MakeButton")));
  Settle();
  EXPECT_EQ(RequestsTo("update-factory"), 1u);
  EXPECT_EQ(Popup("FactoryMakeWindow"), nullptr) << "no confirmation for a gold mine";
  // Taken from the server's record, because the end of the job is worked out below from the start
  // time stored there.
  const FactoryElement started = Record().Factories.at(FID::GoldMine_1);
  ASSERT_EQ(started.Status, FactoryStatus::InProgress);
  EXPECT_FALSE(CardOn(FID::GoldMine_1, "MakeButton"));
  const std::string first = CardText(FID::GoldMine_1, "MakeButton");
  // The minutes alone are compared, as the seconds depend on how many frames passed while the
  // reply was awaited.
  EXPECT_EQ(first.substr(0, 3), "39m");
  // More than two whole seconds, so the text must change wherever within a second the first one
  // was read.
  Seconds(2.2);
  EXPECT_NE(CardText(FID::GoldMine_1, "MakeButton"), first) << "the countdown runs";

  // Three seconds before the end, with the window closed meanwhile.
  CloseFactory();
  const DateTime end = started.LastUpdated + row.Cost.Duration;
  // UnixMs gives milliseconds and the clock takes microseconds, hence the factor 1000. The jump
  // happens with the window closed, so the reopened window has to derive the time left from the
  // stored start.
  clock_->SetMicros((end - seconds(3)).UnixMs() * 1000);
  Frame();
  ASSERT_TRUE(Open());
  // Three seconds minus the frame just run leaves about 2.98 s, which is shown as whole seconds
  // rounded down.
  EXPECT_EQ(CardText(FID::GoldMine_1, "MakeButton"), "2s");
  Seconds(2.0);  // a second before its time
  EXPECT_NE(CardText(FID::GoldMine_1, "MakeButton"), "Complete");
  EXPECT_FALSE(CardOn(FID::GoldMine_1, "MakeButton"));
  // About 4.2 s have now passed of the 3 s that were left, so the job is past its end.
  Seconds(2.2);
  EXPECT_EQ(CardText(FID::GoldMine_1, "MakeButton"), "Complete");
  ASSERT_TRUE(CardOn(FID::GoldMine_1, "MakeButton"));
  // Read before the press, so that the checks below measure exactly one product added to the
  // server's record, the signed-in record and the resource bar alike.
  const int32_t gold = Held(ItemType::Gold);
  ASSERT_TRUE(Press(*Card(FID::GoldMine_1)->Owner().Find("MakeButton")));
  Settle();
  const User record = Record();
  EXPECT_EQ(record.Factories.at(FID::GoldMine_1).Status, FactoryStatus::Ready);
  EXPECT_EQ(record.Storage.at(ItemType::Gold), gold + row.Product.Count);
  EXPECT_EQ(Held(ItemType::Gold), gold + row.Product.Count);
  EXPECT_EQ(TextAt("Canvas/Resources/Gold/Text"), N0(gold + row.Product.Count));
  EXPECT_EQ(CardText(FID::GoldMine_1, "MakeButton"), Lang::Get("mining"));
  EXPECT_TRUE(CardOn(FID::GoldMine_1, "MakeButton"));
  const auto rewards = Events("Reward");
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(NameOf(rewards[0], "Source"), "GoldMine");
  EXPECT_EQ(IntOf(rewards[0], "Count"), row.Product.Count);
  CloseFactory();
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), LobbyManager::LOBBY_PANELS);
}

TEST_F(FactoryWindowsTest, AJobThatEndedWhileTheWindowWasClosedShowsCompleteAtOnce) {
  const auto& row = Row(FactoryType::GoldMine, 1);
  // The time left is already minus one second when the window opens, so no countdown ever runs in
  // it.
  Put([&](User& u) { SetFactory(u, FID::GoldMine_1, 1, FactoryStatus::InProgress, Now() - row.Cost.Duration - seconds(1)); });
  ASSERT_TRUE(Open());
  Frames(1);
  EXPECT_EQ(CardText(FID::GoldMine_1, "MakeButton"), "Complete");
  EXPECT_TRUE(CardOn(FID::GoldMine_1, "MakeButton"));
}

TEST_F(FactoryWindowsTest, ATrainingCampAsksFirstAndItsButtonNeedsTheCost) {
  const auto& row = Row(FactoryType::TrainingCamp, 1);
  // With a free job, one less than the cost would be negative and the case of too little could not
  // be set up.
  ASSERT_GT(row.Cost.Item.Count, 0);
  Put([&](User& u) {
    SetFactory(u, FID::TrainingCamp_1, 1, FactoryStatus::Ready, Now());
    // One short of the cost: the popup still opens, but its confirm button must be disabled.
    u.Storage[row.Cost.Item.Type] = row.Cost.Item.Count - 1;
  });
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Press(*Card(FID::TrainingCamp_1)->Owner().Find("MakeButton")));
  ASSERT_NE(Popup("FactoryMakeWindow"), nullptr);
  // Opening the confirmation must not start the job; the request belongs to the popup's own
  // button.
  EXPECT_EQ(RequestsTo("update-factory"), 0u);
  EXPECT_FALSE(Interactable("Canvas/FactoryMakeWindow(Clone)/Window/MakeButton"));
  EXPECT_EQ(PopupRich("FactoryMakeWindow", "Window/Reward"), Helper::SpriteName(ItemType::Exp) + " " + N0(row.Product.Count));
  ASSERT_TRUE(Press("Canvas/FactoryMakeWindow(Clone)/Window/Close"));
  // Exactly the cost, the smallest amount that must enable the button. The start then leaves zero,
  // which is checked on the server's record below.
  Put([&](User& u) { u.Storage[row.Cost.Item.Type] = row.Cost.Item.Count; });
  ASSERT_TRUE(Press(*Card(FID::TrainingCamp_1)->Owner().Find("MakeButton")));
  ASSERT_TRUE(Interactable("Canvas/FactoryMakeWindow(Clone)/Window/MakeButton"));
  ASSERT_TRUE(Press("Canvas/FactoryMakeWindow(Clone)/Window/MakeButton"));
  Settle();
  EXPECT_EQ(Popup("FactoryMakeWindow"), nullptr);
  EXPECT_EQ(Record().Factories.at(FID::TrainingCamp_1).Status, FactoryStatus::InProgress);
  EXPECT_EQ(Record().Storage.at(row.Cost.Item.Type), 0);
  EXPECT_EQ(CardText(FID::TrainingCamp_1, "MakeButton").substr(0, 3), "39m");
}

TEST_F(FactoryWindowsTest, AFactoryLevelUpNeedsAHigherHeadquartersAndItsCost) {
  const auto& row = Row(FactoryType::GoldMine, 1);
  struct Case {
    int32_t hq, gold;
    bool checked, on;
  };
  // For a level 1 mine: a level 1 headquarters fails despite ample gold, a level 2 one passes its
  // check box but one gold is missing, and level 2 with the exact cost enables the button.
  const Case cases[] = {{1, 1'000'000, false, false}, {2, row.Upgrade.Item.Count - 1, true, false}, {2, row.Upgrade.Item.Count, true, true}};
  ASSERT_TRUE(Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hq);
    Put([&](User& u) {
      // Changes the level alone and leaves the rest of the headquarters' element as it was.
      u.Factories[FID::Headquarter].Lv = c.hq;
      u.Storage[ItemType::Gold] = c.gold;
    });
    ASSERT_TRUE(Press(*Card(FID::GoldMine_1)->Owner().Find("LevelUpButton")));
    ASSERT_NE(Popup("FactoryLevelUpWindow"), nullptr);
    EXPECT_EQ(Find("Canvas/FactoryLevelUpWindow(Clone)/Window/HqLevel")->Get<CheckBox>()->Checked(), c.checked);
    EXPECT_EQ(Interactable("Canvas/FactoryLevelUpWindow(Clone)/Window/LevelUpButton"), c.on);
    // The right-hand value is the product of the next level, so it comes from row 2 while the
    // costs come from row 1.
    EXPECT_EQ(PopupText("FactoryLevelUpWindow", "Window/Items/Item1/Right"), std::to_string(Row(FactoryType::GoldMine, 2).Product.Count));
    // A disabled case ends here with its popup closed, so the next round can open a fresh one from
    // the same card.
    if (!c.on) {
      ASSERT_TRUE(Press("Canvas/FactoryLevelUpWindow(Clone)/Window/Close"));
      continue;
    }
    ASSERT_TRUE(Press("Canvas/FactoryLevelUpWindow(Clone)/Window/LevelUpButton"));
    Settle();
  }
  // Counted over all three rounds: the two disabled cases must have sent nothing.
  EXPECT_EQ(RequestsTo("update-factory"), 1u);
  EXPECT_EQ(Record().Factories.at(FID::GoldMine_1).Status, FactoryStatus::InUpgrade);
  EXPECT_FALSE(CardOn(FID::GoldMine_1, "LevelUpButton"));
  EXPECT_EQ(CardText(FID::GoldMine_1, "LevelUpButton").substr(0, 3), "59m");
  // An upgrade blocks production as well, so both buttons of the card are off.
  EXPECT_FALSE(CardOn(FID::GoldMine_1, "MakeButton"));
}

TEST_F(FactoryWindowsTest, TheLastRowOfATableAndTheTopHeadquartersLevelShowMax) {
  // Rows are indexed by level, so this is the last level with a row and there is none to upgrade
  // to.
  const int32_t top = static_cast<int32_t>(Global::Static.FactoryTable.at(FactoryType::GoldMine).size()) - 1;
  Put([&](User& u) {
    SetFactory(u, FID::GoldMine_1, top, FactoryStatus::Ready, Now());
    SetFactory(u, FID::Headquarter, StaticData::HqLvMax, FactoryStatus::Ready, Now());
  });
  ASSERT_TRUE(Open());
  EXPECT_EQ(CardText(FID::GoldMine_1, "LevelUpButton"), "Max");
  EXPECT_FALSE(CardOn(FID::GoldMine_1, "LevelUpButton"));
  // This is the headquarters' own button, not the card's button of the same name checked above.
  EXPECT_EQ(TextAt(At("LevelUpButton")), "Max");
  EXPECT_FALSE(Interactable(At("LevelUpButton")));
  EXPECT_EQ(TextAt(At("Level")), "Headquarter Lv. 20 / 20");
}

TEST_F(FactoryWindowsTest, TheHeadquartersButtonNeedsEveryRequirementAndTheGoldBeforeAnyRequest) {
  // The row of the current level holds what the step to the next one needs, so row 2 describes the
  // upgrade from level 2 to 3.
  const auto& second = Global::Static.HqTable[2];
  // A row without a stage hides its stage line, and the stage case below would then test nothing.
  ASSERT_NE(second.StageId, 0);
  // Walks the units in map order: the first atLevel get the required level, those up to owned get
  // level 1, the rest level 0, which counts as not owned. With owned 3 and atLevel 1 the levels
  // are required, 1, 1, 0 and so on. atLevel must not exceed owned.
  auto setUnits = [&](User& u, int32_t owned, int32_t atLevel) {
    int32_t n = 0;
    for (auto& [uid, unit] : u.Units) {
      unit.Lv = n < atLevel ? second.RequiredLv : n < owned ? 1 : 0;
      ++n;
    }
  };
  struct Case {
    const char* what;
    int32_t owned, atLevel;
    bool stage;
    int32_t gold;
    bool on;
    const char* toast;
  };
  // The first three cases each break one requirement with plenty of gold, which disables the
  // button. The last meets all three but lacks one gold: the button stays on and the press is
  // answered with a toast.
  const Case cases[] = {
      {"units short", second.UnitCount - 1, 1, true, 1'000'000, false, ""},
      {"stage not cleared", second.UnitCount, 1, false, 1'000'000, false, ""},
      {"no unit at the level", second.UnitCount, 0, true, 1'000'000, false, ""},
      {"all met, gold short", second.UnitCount, 1, true, second.Cost.Item.Count - 1, true, "Insufficient Gold"},
  };
  ASSERT_TRUE(Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put([&](User& u) {
      u.Factories[FID::Headquarter].Lv = 2;
      setUnits(u, c.owned, c.atLevel);
      u.Stages[second.StageId] = c.stage ? 1 : 0;
      u.Storage[ItemType::Gold] = c.gold;
    });
    ASSERT_TRUE(Press(At("LevelUpButton")));
    ASSERT_NE(Popup("HQUpgradeWindow"), nullptr);
    Frames(1);
    EXPECT_EQ(TextAt("Canvas/HQUpgradeWindow(Clone)/Window/Level"), "Lv. 2 \u2192 Lv. 3");
    EXPECT_EQ(Interactable("Canvas/HQUpgradeWindow(Clone)/Window/UpgradeButton"), c.on);
    auto boxes = Find("Canvas/HQUpgradeWindow(Clone)/Window/Parent")->Children();
    // The third box is the stage line; the order of the children matters for the index used below.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2]->Get<CheckBox>()->Checked(), c.stage);
    const DetailedStageId id(second.StageId);
    EXPECT_EQ(TextOf(*boxes[2]->Find("Text")), "Clear stage " + std::to_string(id.Major) + "-" + std::to_string(id.Minor));
    if (c.on) {
      ASSERT_TRUE(Press("Canvas/HQUpgradeWindow(Clone)/Window/UpgradeButton"));
      EXPECT_EQ(Toast(), c.toast);
    }
    // The count runs over the whole test, so it also proves that the press with too little gold
    // sent nothing.
    EXPECT_EQ(RequestsTo("update-hq"), 0u);
    ASSERT_TRUE(Press("Canvas/HQUpgradeWindow(Clone)/Window/Close"));
    // Otherwise a toast still on screen could be taken for the answer to a later press.
    ToastsGone();
  }
  // The first level's row names no stage: its line is left out and the two others decide.
  Put([&](User& u) {
    u.Factories[FID::Headquarter].Lv = 1;
    setUnits(u, Global::Static.HqTable[1].UnitCount, 1);
    u.Storage[ItemType::Gold] = 1'000'000;
  });
  ASSERT_TRUE(Press(At("LevelUpButton")));
  Frames(1);
  // The stage line is still a child, merely inactive, so index 2 remains valid.
  EXPECT_FALSE(Find("Canvas/HQUpgradeWindow(Clone)/Window/Parent")->Children()[2]->ActiveSelf());
  ASSERT_TRUE(Interactable("Canvas/HQUpgradeWindow(Clone)/Window/UpgradeButton"));
  ASSERT_TRUE(Press("Canvas/HQUpgradeWindow(Clone)/Window/UpgradeButton"));
  Settle();
  EXPECT_EQ(Popup("HQUpgradeWindow"), nullptr);
  EXPECT_EQ(Record().Factories.at(FID::Headquarter).Status, FactoryStatus::InUpgrade);
  EXPECT_FALSE(Interactable(At("LevelUpButton")));
  EXPECT_EQ(TextAt(At("LevelUpButton")).substr(0, 3), "29m");
}

TEST_F(FactoryWindowsTest, AHeadquartersUpgradeCountsDownTheWholeRemainingTime) {
  // Two hours, thirty minutes and fifteen seconds left.
  const auto& row = Global::Static.HqTable[6];
  // 151 minutes are 9060 s, more than the 9015 s to be left, so the start computed below lies in
  // the past.
  ASSERT_GT(row.Cost.Duration, minutes(151));
  Put([&](User& u) { SetFactory(u, FID::Headquarter, 6, FactoryStatus::InUpgrade, Now() - row.Cost.Duration + seconds(9015)); });
  ASSERT_TRUE(Open());
  // The range of one second allows for the frames that pass while the window opens.
  EXPECT_GT(Window()->Remain(), 9014.0);
  EXPECT_LE(Window()->Remain(), 9015.0);
  EXPECT_EQ(TextAt(At("LevelUpButton")), "2h 30m");
  // 9015 s less 16.5 s leaves 8998.5 s, or 2 h 29 min 58.5 s, so the minute shown must drop by
  // one.
  Seconds(16.5);
  EXPECT_EQ(TextAt(At("LevelUpButton")), "2h 29m");
  EXPECT_FALSE(Interactable(At("LevelUpButton")));
}

TEST_F(FactoryWindowsTest, TheHeadquartersCompletionAddsTheGrantedFactorysCardWithItsEffect) {
  const auto& row = Global::Static.HqTable[1];
  Put([&](User& u) { SetFactory(u, FID::Headquarter, 1, FactoryStatus::InUpgrade, Now() - row.Cost.Duration - seconds(1)); });
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextAt(At("LevelUpButton")), "Complete");
  const size_t before = Cards();
  // The factory must not be on show yet, or the card found after completion would prove nothing.
  ASSERT_EQ(Card(row.Reward), nullptr);
  ASSERT_TRUE(Press(At("LevelUpButton")));
  // Waits for the reply alone, without the two further frames of Settle, which would use up part
  // of the delay before the effect.
  ASSERT_TRUE(FramesUntil([] { return HttpRequest::PendingCount() == 0; }));
  ASSERT_NE(Card(row.Reward), nullptr);
  EXPECT_EQ(Cards(), before + 1);
  EXPECT_EQ(Effects(), 0u) << "the effect comes 0.1 s after the card";
  Seconds(0.15);
  EXPECT_EQ(Effects(), 1u);
  const User record = Record();
  EXPECT_EQ(record.Factories.at(FID::Headquarter).Lv, 2);
  EXPECT_EQ(record.Factories.at(row.Reward).Lv, 1);
  // Compares the whole maps, so the signed-in record must have taken over both the new
  // headquarters level and the granted factory.
  EXPECT_EQ(Global::User.Factories, record.Factories);
  EXPECT_EQ(TextAt(At("Level")), "Headquarter Lv. 2 / 20");
  EXPECT_EQ(TextAt(At("LevelUpButton")), "Level Up");
  const auto reports = Events("UpgradeFactory");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(NameOf(reports[0], "Type"), "Headquarter");
  EXPECT_EQ(IntOf(reports[0], "Level"), 2);
}

// Replies the tables do not ship: a level that grants nothing, a factory already held.
TEST_F(FactoryWindowsTest, ACompletionGrantingNothingOrAFactoryHeldAddsNoCard) {
  const auto& row = Global::Static.HqTable[1];
  Put([&](User& u) { SetFactory(u, FID::Headquarter, 1, FactoryStatus::InUpgrade, Now() - row.Cost.Duration - seconds(1)); });
  ASSERT_TRUE(Open());
  const size_t before = Cards();
  // First an empty element, then a gold mine the player already has, but at level 3.
  for (FactoryElement reward : {FactoryElement{}, FactoryElement{FID::GoldMine_1, 3, Now(), FactoryStatus::Ready}}) {
    UpdateHqAck ack;
    ack.Ott = Global::User.Ott;
    // The reply leaves the headquarters in an upgrade that has already ended, so the button can be
    // pressed again in the second round.
    ack.Headquarter = FactoryElement{FID::Headquarter, 1, Now() - row.Cost.Duration - seconds(1), FactoryStatus::InUpgrade};
    ack.Reward = reward;
    ack.Storage = Global::User.Storage;
    LocalApiServer::Scripted reply;
    reply.body = nlohmann::json(ack).dump();
    server->Script("update-hq", reply);
    ASSERT_TRUE(Press(At("LevelUpButton")));
    Settle();
    EXPECT_EQ(Cards(), before) << Name(reward.Fid);
  }
  // The reward for a factory already held updates the existing card and the signed-in record
  // instead of adding a second card.
  EXPECT_EQ(CardText(FID::GoldMine_1, "Level"), "Lv. 3");
  EXPECT_EQ(Global::User.Factories.at(FID::GoldMine_1).Lv, 3);
  // The empty reward must not leave an entry under FID::None in the player's factories.
  EXPECT_EQ(Global::User.Factories.count(FID::None), 0u);
}

}  // namespace
}  // namespace t2::test

namespace t2::test {
namespace {

TEST_F(FactoryWindowsTest, AFailedHeadquartersCompletionClosesTheWindowAndChangesNothing) {
  const auto& row = Global::Static.HqTable[1];
  Put([&](User& u) { SetFactory(u, FID::Headquarter, 1, FactoryStatus::InUpgrade, Now() - row.Cost.Duration - seconds(1)); });
  // A copy made before the failing press, so that a change to the signed-in record would show.
  const auto factories = Global::User.Factories;
  LocalApiServer::Scripted broken;
  broken.status = 503;
  server->Script("update-hq", broken);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Press(At("LevelUpButton")));
  Settle();
  EXPECT_EQ(Popup("FactoryWindow"), nullptr);
  EXPECT_EQ(Logged("error UpdateHqReq"), 1u);
  EXPECT_EQ(Global::User.Factories, factories);
  // The window closed by the failure must hand the lobby's panels back, just as one closed by its
  // button does.
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), LobbyManager::LOBBY_PANELS);
}

TEST_F(FactoryWindowsTest, AFailedStartClosesEitherConfirmationAndLeavesTheCardReady) {
  struct Case {
    FID fid;
    const char* cardButton;
    const char* popup;
    const char* confirm;
  };
  // Starting a job and starting an upgrade use different popups but the same request, so both
  // failure paths are played.
  const Case cases[] = {{FID::TrainingCamp_1, "MakeButton", "FactoryMakeWindow", "MakeButton"},
                        {FID::GoldMine_1, "LevelUpButton", "FactoryLevelUpWindow", "LevelUpButton"}};
  Put([&](User& u) {
    SetFactory(u, FID::TrainingCamp_1, 1, FactoryStatus::Ready, Now());
    // A level 1 mine needs a level 2 headquarters, and the amounts below are ample, so that the
    // confirm buttons are enabled and the scripted failure is what stops the start.
    u.Factories[FID::Headquarter].Lv = 2;
    u.Storage[ItemType::Gold] = 1'000'000;
    u.Storage[ItemType::Exp] = 1'000'000;
  });
  ASSERT_TRUE(Open());
  size_t failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    const User before = Global::User;
    LocalApiServer::Scripted broken;
    broken.status = 503;
    server->Script("update-factory", broken);
    ASSERT_TRUE(Press(*Card(c.fid)->Owner().Find(c.cardButton)));
    ASSERT_NE(Popup(c.popup), nullptr);
    ASSERT_TRUE(Press(std::string("Canvas/") + c.popup + "(Clone)/Window/" + c.confirm));
    Settle();
    EXPECT_EQ(Popup(c.popup), nullptr);
    // The log is counted over the whole test, so 1 is expected after the first round and 2 after
    // the second.
    EXPECT_EQ(Logged("error update factory"), ++failures);
    EXPECT_EQ(Global::User.Factories, before.Factories);
    EXPECT_EQ(Global::User.Storage, before.Storage);
    // Unlike a failed headquarters completion, this leaves the factory window open: the card is
    // still there, and the next round uses it without reopening.
    EXPECT_EQ(Card(c.fid)->Factory().Status, FactoryStatus::Ready);
    EXPECT_TRUE(CardOn(c.fid, c.cardButton)) << "nothing started, so the card stays ready";
  }
}

}  // namespace
}  // namespace t2::test
