/*
 * Plays the stage and unit stage windows from button press to reward: the press starts a battle,
 * the battle scene runs, and the lobby claims the result once it is back. The hand-over sits in
 * RuntimeData, where Current names the stage in play and GameEndRewardId the recorded match; for a
 * stage, neither alone leads to a claim. A test that wants a short battle swaps the battle scene's
 * builder before it presses a stage button. Results are compared between the server's Record, the
 * client's Global::User and what the window shows.
 */
#include "client/lobby/stage_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backend/helper.h"
#include "backend/persistent_data.h"
#include "client/battle/game_scene.h"
#include "client/battle/game_ui.h"
#include "client/battle/match_info.h"
#include "client/lobby/battle_claims.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_fixture.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/unit_stage_window.h"
#include "client/lobby/widgets.h"
#include "data/game_server_api.h"
#include "net/config.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "sim/data/game_impl.h"

namespace t2::test {
namespace {

constexpr int32_t STAGE_1_1 = 1001001;
constexpr int32_t STAGE_1_2 = 1001002;
constexpr const char* STAGE_POPUP = "Canvas/StageWindow(Clone)";
constexpr const char* REWARD_POPUP = "Canvas/RewardWindow(Clone)";

class StageWindowTest : public LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    // Puts the unchanged battle scene under its name. PlayShortDefences registers another builder
    // under the same name, so it has to come after this.
    GameScene::Register();
  }
  // The battle scene as it is, its game set up as ShortWinningDefence says before it starts.
  static void PlayShortDefences(int seconds) {
    // The builder runs when the scene loads, not here: ShortWinningDefence edits the config of the
    // stage just started, which must exist by then. The seconds are captured by value because the
    // builder outlives this call.
    engine::World::RegisterScene(GameScene::NAME, [seconds] {
      ShortWinningDefence(seconds);
      GameScene::Build();
    });
  }
  // Null while the popup is not open, so it also serves as the test for an open window.
  StageWindow* Window() const {
    engine::Object* o = Find(STAGE_POPUP);
    return o ? o->Get<StageWindow>() : nullptr;
  }
  bool OpenStages() {
    if (!Press("Canvas/Buttons/Stage")) return false;
    // The window gets a frame to build its buttons before they are counted.
    Frame();
    // The list is indexed by the minor stage number, which starts at 1, so it holds one entry more
    // than a chapter has stages.
    return Window() && Window()->Buttons().size() == static_cast<size_t>(StaticData::MinorStageMax) + 1;
  }
  // Needs an open window, so call it after OpenStages has returned true. A minor number past the
  // list throws from at().
  StageButton& Button(int32_t minor) const { return *Window()->Buttons().at(static_cast<size_t>(minor)).Get(); }
  static bool Interactable(const StageButton& b) { return b.Get<engine::Button>()->interactable; }

  // The stage's game becomes a defence of the player's bunkers that ends after `seconds` with
  // them standing, so the stage is won without a death.
  static void ShortWinningDefence(int seconds) {
    GameConfig& config = Config::gameConfigs.front();
    // The mission travels as JSON text inside the config, so it is decoded, changed and written
    // back as a whole at the end.
    auto mission = zorvo::FromJson<zorvo::GameMission>(*config.gameData);
    mission.mission = zorvo::GAME_MISSION::DEFENSE_BUNKER;
    mission.timeSec = seconds;
    auto bunkersOnly = [](std::vector<zorvo::GameMissionUnit>& units) {
      // Everything but bunkers goes, on both sides, so no other starting unit can bring a bunker
      // down before the time is up.
      std::erase_if(units, [](const zorvo::GameMissionUnit& u) { return u.tier != GameImpl::TIER_BUNKER; });
    };
    bunkersOnly(mission.downUnits);
    bunkersOnly(mission.upUnits);
    config.gameMode = static_cast<int32_t>(zorvo::GAME_MODE::DEFENSE);
    // The mode is held both in the config and in MatchInfo. Both change together, before the scene
    // is built, so that they agree.
    MatchInfo::gameMode = zorvo::GAME_MODE::DEFENSE;
    config.gameData = zorvo::ToJson(mission);
  }
  // The name alone is not enough: a load may still be pending while the scene already carries it.
  bool InBattle() const { return World().SceneName() == GameScene::NAME && !World().SceneLoadPending(); }
  // The control back to the lobby of whichever end window the battle shows.
  static engine::Object* LobbyControl() {
    // Gives the first control found, or null while the battle shows no end window; BackToLobby
    // polls for that change.
    for (const char* window : {GameUI::VICTORY_WINDOW, GameUI::DEFEAT_WINDOW, GameUI::GAME_END_WINDOW})
      if (engine::Object* w = Find(std::string("Canvas/") + window + "(Clone)"))
        if (engine::Object* b = w->FindInDescendants(GameUI::LOBBY_BUTTON)) return b;
    return nullptr;
  }
  // Starts stage 1-1 from its button and waits for the battle scene.
  bool StartFirstStage() {
    if (!OpenStages() || !Press(Button(1).Owner())) return false;
    // 300 frames are five seconds at 60 frames a second, enough for the start request and the
    // scene load.
    return FramesUntil([&] { return InBattle(); }, 300);
  }
  bool BackToLobby() {
    // Waits for the battle's own end, at most 60 * 30 = 1800 frames or 30 seconds, so the defence
    // has to be set shorter than that unless the test quits it.
    if (!FramesUntil([&] { return LobbyControl() != nullptr; }, 60 * 30)) return false;
    if (!Press(*LobbyControl())) return false;
    return FramesUntil([&] { return InLobby(); }, 60);
  }
};

TEST_F(StageWindowTest, AWonStagePaysItsStarsOnceAndUnlocksTheNextAfterThePopupCloses) {
  // Taken from the server's record before the battle, because the cost is later checked as a
  // difference.
  const int32_t energy = Record().Storage.at(ItemType::Energy);
  const int32_t cost = Global::Static.StageBalanceTable.at(STAGE_1_1).Cost.Count;
  ASSERT_TRUE(OpenStages());
  EXPECT_TRUE(Interactable(Button(1)));
  EXPECT_FALSE(Interactable(Button(2)));
  EXPECT_TRUE(Button(2).Owner().Find("Locked")->ActiveSelf());
  EXPECT_EQ(TextOf(*Button(1).Owner().Find("Name")), "1 - 1");
  PlayShortDefences(3);
  ASSERT_TRUE(Press(Button(1).Owner()));
  ASSERT_TRUE(FramesUntil([&] { return InBattle(); }, 300)) << Log();
  EXPECT_EQ(RuntimeData::LastWindow, "StageWindow");
  EXPECT_EQ(RuntimeData::Current.Id, STAGE_1_1);
  // The energy is paid when the stage starts; no result exists yet at this point.
  EXPECT_EQ(Record().Storage.at(ItemType::Energy), energy - cost);
  ASSERT_TRUE(FramesUntil([&] { return Find(std::string("Canvas/") + GameUI::VICTORY_WINDOW + "(Clone)"); }, 60 * 30)) << Log();
  EXPECT_EQ(RequestsTo("get-user"), 1u);
  EXPECT_EQ(RequestsTo("game-end"), 1u);
  // The match id has to outlive the change of scene, since the lobby makes the claim. It is empty
  // again once the claim is done.
  const std::string matchId = RuntimeData::GameEndRewardId;
  ASSERT_FALSE(matchId.empty());

  ASSERT_TRUE(BackToLobby());
  ASSERT_TRUE(FramesUntil([&] { return Find(REWARD_POPUP) != nullptr; }));
  EXPECT_EQ(RequestsTo("end-stage"), 1u);
  // Nothing is requested after the claim, so the stars and balances checked below cannot come from
  // a later fetch of the user.
  EXPECT_EQ(server->Requests().back().path, "end-stage");
  EXPECT_TRUE(RuntimeData::GameEndRewardId.empty());
  EXPECT_EQ(RuntimeData::Current.Id, 0);
  // No death in a won defence: five stars, from the recorded result.
  EXPECT_EQ(Record().Stages.at(STAGE_1_1), 5);
  // 0 stars means open but not yet won; a locked stage holds StaticData::InvalidStage instead.
  EXPECT_EQ(Record().Stages.at(STAGE_1_2), 0);
  EXPECT_EQ(Global::User.Stages.at(STAGE_1_1), 5);
  EXPECT_FALSE(ChildrenAt(std::string(REWARD_POPUP) + "/Window/Parent").empty());
  EXPECT_EQ(Global::User.Storage, Record().Storage);

  // The unlock burst plays where the next button shows, 1 s after the popup closes; the bursts
  // ending the rewards' flights play at the balances, not there.
  const engine::Vec3 at2 = LobbyManager::ShownAt(Button(2).Owner()), at3 = LobbyManager::ShownAt(Button(3).Owner());
  // Counts the live bursts less than half a unit away in both x and y, which separates those at a
  // button from those at the balances.
  auto burstsAt = [](engine::Vec3 at) {
    size_t n = 0;
    for (const engine::Object* e : Effects(nullptr, "MagicNovaBlue"))
      n += std::abs(e->Position().x - at.x) < 0.5f && std::abs(e->Position().y - at.y) < 0.5f;
    return n;
  };
  ASSERT_TRUE(Press(std::string(REWARD_POPUP) + "/Window/Ok"));
  // Start of the unlock delay; the recorded start times further down are measured from here.
  const double closedAt = World().Time().time;
  // The won stage's stars are there right after the popup closes; just the next stage's unlock
  // waits.
  EXPECT_EQ(Button(1).Owner().Find("Stars")->Get<StarRating>()->Rating(), 5);
  // The two waits look at 0.5 s and about 1.1 s, one on either side of the 1 s delay. Before it
  // the next button must still be locked.
  Seconds(0.5);
  EXPECT_EQ(burstsAt(at2), 0u);
  EXPECT_FALSE(Interactable(Button(2)));
  Seconds(0.6);
  EXPECT_EQ(burstsAt(at2), 1u);
  EXPECT_TRUE(Interactable(Button(2)));
  EXPECT_EQ(burstsAt(at3), 0u);
  size_t unlocks = 0;
  // The journal records when a burst started and how often, which counting live objects at two
  // moments cannot tell. A start from about 0.983 s up to 1.05 s after closing passes.
  for (const engine::PlaybackEntry* e : Starts("PE_MagicNovaBlue"))
    if (std::abs(e->position.x - at2.x) < 0.5f && std::abs(e->position.y - at2.y) < 0.5f) {
      ++unlocks;
      EXPECT_GE(e->time - closedAt, 1.0 - 1.0 / 60 - 1e-6);  // the timer counts the frame it starts in
      EXPECT_LT(e->time - closedAt, 1.05);
    }
  EXPECT_EQ(unlocks, 1u);
  const float novaLife = ParticleEffectsLibrary::GlobalAccess->ParticleEffectLifetimes.at(
      static_cast<size_t>(EffectId::MagicNovaBlue));
  // About 1.1 s have passed since closing and the burst began near 1 s, so its lifetime plus 0.1 s
  // reaches past its end.
  Seconds(novaLife + 0.1);
  EXPECT_EQ(burstsAt(at2), 0u) << "the burst goes after its lifetime";
  EXPECT_EQ(RequestsTo("end-stage"), 1u) << "a claim goes out once";

  // A restart signs in with the new ratings.
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  EXPECT_EQ(Global::User.Stages.at(STAGE_1_1), 5);
  EXPECT_EQ(Global::User.Stages.at(STAGE_1_2), 0);
}

TEST_F(StageWindowTest, QuittingABattleClaimsNothing) {
  // 30 seconds keep the battle running until the quit; a 3 second defence could be won before the
  // cover is gone.
  PlayShortDefences(30);
  ASSERT_TRUE(StartFirstStage());
  // Quit once the battle shows (its cover gone with the first snapshot).
  ASSERT_TRUE(FramesUntil([&] { return GameUI::Instance() && !GameUI::Instance()->LoadingShown(); }, 60 * 20)) << Log();
  ASSERT_TRUE(Press("Canvas/GameUI/Quit"));
  // Quitting itself clears the stage in play, before the lobby is back, so the reopened window
  // finds nothing to claim.
  EXPECT_EQ(RuntimeData::Current.Id, 0);
  ASSERT_TRUE(BackToLobby());
  // Gives a wrong claim time to go out; checking at once would pass too early.
  Frames(30);
  EXPECT_NE(Window(), nullptr) << "the stage window reopens";
  EXPECT_EQ(RequestsTo("end-stage"), 0u);
  EXPECT_TRUE(RuntimeData::GameEndRewardId.empty());
  EXPECT_EQ(Find(REWARD_POPUP), nullptr);
}

TEST_F(StageWindowTest, ABattleWithoutAResultClaimsNothingAndTheWindowOpenedFromTheLobbyNeither) {
  // A stage in play but no match id (the battle ended in an error): nothing goes out.
  RuntimeData::Current = StageElement{STAGE_1_1, 0};
  RuntimeData::GameEndRewardId.clear();
  ASSERT_TRUE(OpenStages());
  Frames(10);
  // Opening the window uses up the stage in play even when there is no match to claim, so it
  // cannot pair with a later match id.
  EXPECT_EQ(RuntimeData::Current.Id, 0);
  EXPECT_EQ(RequestsTo("end-stage"), 0u);
  EXPECT_EQ(InLobby(), true) << "no refusal throws the player out";
  // A match id without a stage in play (an online battle's) is not claimed as a stage either.
  ASSERT_TRUE(Press(std::string(STAGE_POPUP) + "/Window/Close"));
  RuntimeData::GameEndRewardId = "some-match";
  ASSERT_TRUE(OpenStages());
  Frames(10);
  EXPECT_EQ(RequestsTo("end-stage"), 0u);
  // The unclaimed id is dropped too; kept, it could be claimed for the next stage played.
  EXPECT_TRUE(RuntimeData::GameEndRewardId.empty());
}

TEST_F(StageWindowTest, ClearingAChaptersLastStagePlaysNoUnlockInTheShownTab) {
  const int32_t last = Helper::MakeStageId(1, 1, StaticData::MinorStageMax);
  const int32_t next = Helper::MakeStageId(1, 2, 1);
  ASSERT_TRUE(Global::Static.StageBalanceTable.count(next));
  // The last stage is open without stars and the next chapter is locked, so this win is what opens
  // it.
  Change([&](::User& u) {
    u.Stages[last] = 0;
    u.Stages[next] = StaticData::InvalidStage;
    u.Daily.Energy.Iid = 77;
  });
  // A won defence recorded for the player, waiting to be claimed for the chapter's last stage.
  PostGameEndReq report;
  report.GameEnd.Mode = zorvo::GAME_MODE::DEFENSE;
  report.GameEnd.Mission = zorvo::GAME_MISSION::DEFENSE_BUNKER;
  report.GameEnd.DownCount = 1;
  report.GameEnd.UserStats = {UserStat{Key(), 5, zorvo::SIDE::DOWN, 0, 0, 0, 0, 1}};
  // Handing the report straight to the server's state yields a match id it knows, without playing
  // a battle.
  const auto reply = server->State().Handle("game-end", nlohmann::json(report).dump());
  RuntimeData::GameEndRewardId = Helper::Parse<PostGameEndAck>(reply.body).GameEnd.Id;
  ASSERT_FALSE(RuntimeData::GameEndRewardId.empty());
  RuntimeData::Current = StageElement{last, 0};
  // The first chapter's tab is shown, so the newly opened stage has no button on screen for a
  // burst to play at.
  PersistentData::LastSelectedStageTab(1);
  ASSERT_TRUE(OpenStages());
  ASSERT_TRUE(FramesUntil([&] { return Find(REWARD_POPUP) != nullptr; }));
  EXPECT_EQ(Global::User.Stages.at(next), 0) << "the next chapter opens";
  ASSERT_TRUE(Press(std::string(REWARD_POPUP) + "/Window/Ok"));
  World().Journal().Clear();
  // Runs well past the 1 s unlock delay, so a wrong burst would be in the journal by now.
  Seconds(1.5);
  EXPECT_EQ(Button(StaticData::MinorStageMax).Owner().Find("Stars")->Get<StarRating>()->Rating(), 5);
  // Bursts play only at the balances the rewards flew to, never at a stage button.
  EXPECT_FALSE(Starts("PE_MagicNovaBlue").empty());
  for (const engine::PlaybackEntry* e : Starts("PE_MagicNovaBlue"))
    for (int32_t minor = 1; minor <= StaticData::MinorStageMax; ++minor) {
      const engine::Vec3 at = LobbyManager::ShownAt(Button(minor).Owner());
      EXPECT_FALSE(std::abs(e->position.x - at.x) < 0.5f && std::abs(e->position.y - at.y) < 0.5f) << minor;
    }
  EXPECT_EQ(RequestsTo("end-stage"), 1u);
}

TEST_F(StageWindowTest, ButtonsShowLocksStarsCostsAndUnitStagesAndTheChapterTabIsRemembered) {
  Change([](::User& u) {
    u.Stages[STAGE_1_1] = 3;
    // Opens 2-5 for the second half of the test, while 2-6 stays locked for comparison.
    u.Stages[Helper::MakeStageId(1, 2, 5)] = 0;
  });
  ASSERT_TRUE(OpenStages());
  const StageButton& cleared = Button(1);
  EXPECT_TRUE(Interactable(cleared));
  EXPECT_TRUE(cleared.Owner().Find("Stars")->ActiveSelf());
  EXPECT_EQ(cleared.Owner().Find("Stars")->Get<StarRating>()->Rating(), 3);
  EXPECT_FALSE(cleared.Owner().Find("Locked")->ActiveSelf());
  const int32_t cost = Global::Static.StageBalanceTable.at(STAGE_1_1).Cost.Count;
  EXPECT_EQ(cleared.Owner().Find("Cost")->Get<engine::Text>()->text,
            Helper::SpriteName(ItemType::Energy) + " " + N0(cost));
  // A stage that has a unit stage and no stars yet carries the special mark.
  const int32_t unitStage = Global::Static.StageUnit.begin()->first;
  // The first chapter's buttons are showing, so looking the unit stage up by its minor number is
  // right only if it belongs to chapter 1.
  ASSERT_EQ(DetailedStageId(unitStage).Major, 1);
  EXPECT_TRUE(Button(DetailedStageId(unitStage).Minor).Owner().Find("SpecialStageObj")->ActiveSelf());
  EXPECT_FALSE(Button(2).Owner().Find("SpecialStageObj")->ActiveSelf());

  // Chapter 2: stage 2-5 plays battle stage 35; the tab survives a restart.
  ASSERT_TRUE(Press(std::string(STAGE_POPUP) + "/Window/Tabs/Tab2"));
  EXPECT_EQ(PersistentData::LastSelectedStageTab(), 2);
  EXPECT_EQ(Button(5).StageId(), Helper::MakeStageId(1, 2, 5));
  EXPECT_EQ(battle_claims::BattleStage(Button(5).StageId()), 35);
  EXPECT_TRUE(Interactable(Button(5)));
  EXPECT_FALSE(Interactable(Button(6)));
  // Pressing the tab already shown keeps the same buttons.
  const engine::Object* before = &Button(5).Owner();
  ASSERT_TRUE(Press(std::string(STAGE_POPUP) + "/Window/Tabs/Tab2"));
  EXPECT_EQ(&Button(5).Owner(), before);
  EXPECT_TRUE(Find(std::string(STAGE_POPUP) + "/Window/Tabs/Tab2")->Get<engine::Toggle>()->IsOn());
  Restart();
  ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
  Frames(2);
  ASSERT_TRUE(OpenStages());
  // The window opens on chapter 2 without a press on its tab, so the choice came from the stored
  // setting.
  EXPECT_EQ(Button(1).StageId(), Helper::MakeStageId(1, 2, 1));
  EXPECT_TRUE(Find(std::string(STAGE_POPUP) + "/Window/Tabs/Tab2")->Get<engine::Toggle>()->IsOn());
  EXPECT_FALSE(Find(std::string(STAGE_POPUP) + "/Window/Tabs/Tab1")->Get<engine::Toggle>()->IsOn());

  // A stored chapter that does not exist shows the last one there is.
  ASSERT_TRUE(Press(std::string(STAGE_POPUP) + "/Window/Close"));
  // 99 lies past the last chapter, so the window falls back to ChapterCount().
  PersistentData::LastSelectedStageTab(99);
  ASSERT_TRUE(OpenStages());
  EXPECT_EQ(DetailedStageId(Button(1).StageId()).Major, StageWindow::ChapterCount());
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(StageWindowTest, TooLittleEnergyToastsAndSendsNothing) {
  Change([](::User& u) {
    u.Storage[ItemType::Energy] = 0;
    // Stamped as of now, so that no energy is credited for time gone by since an older stamp and
    // the balance stays at 0.
    u.Daily.Energy.LastUpdated = DateTime::UtcNow();
  });
  ASSERT_TRUE(OpenStages());
  ASSERT_TRUE(Press(Button(1).Owner()));
  Frames(3);
  EXPECT_EQ(Toast(), Lang::Get("insufficient energy"));
  // The client refuses by itself; the server is not asked to start the stage.
  EXPECT_EQ(RequestsTo("start-stage"), 0u);
}

}  // namespace
}  // namespace t2::test

namespace t2::test {
namespace {

// Adds the unit stage list to the stage window's helpers. The list follows the order of the
// StageUnit table, so Item(0) is its first row and Item(1) the stage OpenStage names.
class UnitStageTest : public StageWindowTest {
 protected:
  static constexpr const char* POPUP = "Canvas/StageUnitWindow(Clone)";
  static constexpr const char* LIST = "Canvas/StageUnitWindow(Clone)/Window/SVContents/Viewport/Content";

  bool OpenUnitStages() {
    if (!Press("Canvas/Buttons/UnitStage")) return false;
    Frame();
    // One entry per table row is expected, locked stages included, so a missing row counts as a
    // failed opening.
    return ChildrenAt(LIST).size() == Global::Static.StageUnit.size();
  }
  bool CloseUnitStages() { return Press(std::string(POPUP) + "/Window/Close"); }
  // Looks the entry up anew at each call, so it also works after the window has been closed and
  // reopened. The list must be open, or at() throws.
  static UnitStageItem& Item(size_t i) { return *ChildrenAt(LIST).at(i)->Get<UnitStageItem>(); }
  static bool Startable(const UnitStageItem& item) {
    return item.Owner().Find("UnitButton")->Get<engine::Button>()->interactable;
  }
  static std::string Level(const UnitStageItem& item) { return TextOf(*item.Owner().Find("Level")); }
  // The second unit stage, opened by clearing its stage.
  int32_t OpenStage() const { return std::next(Global::Static.StageUnit.begin())->first; }
};

TEST_F(UnitStageTest, TriesLocksAndANewDayShowBeforeAnyReply) {
  const int32_t locked = Global::Static.StageUnit.begin()->first;
  const int32_t open = OpenStage();
  Change([&](::User& u) {
    u.Stages[locked] = StaticData::InvalidStage;
    u.Stages[open] = 1;
    // Every try is used up today, so 3 - 3 leaves "0/3" and the button stays off although the
    // stage itself is open.
    u.DailyStages[open] = DailyStage{open, StaticData::StageUnitTryMax, false, DateTime::UtcNow(), {true, true, true}};
  });
  ASSERT_TRUE(OpenUnitStages());
  const UnitStageItem& first = Item(0);
  EXPECT_EQ(first.Element().Id, locked);
  const DetailedStageId stage(locked);
  // A locked entry shows the stage to clear in the place where an open one shows its tries.
  EXPECT_EQ(Level(first), "Clear " + std::to_string(stage.Major) + "-" + std::to_string(stage.Minor));
  EXPECT_FALSE(Startable(first));
  EXPECT_TRUE(first.Owner().Find("Locked")->ActiveSelf());
  EXPECT_FALSE(first.Owner().Find("Info")->ActiveSelf());
  EXPECT_EQ(first.Owner().Find("Background")->Get<engine::Image>()->sprite.path, "Textures/Btn_Weapon_null");
  EXPECT_EQ(TextOf(*first.Owner().Find("Name")), Lang::Get("unit_" + std::string(zorvo::Name(first.Element().Uid))));
  EXPECT_EQ(Level(Item(1)), "0/3");
  EXPECT_FALSE(Startable(Item(1)));
  EXPECT_EQ(Item(1).Owner().Find("Background")->Get<engine::Image>()->sprite.path, "Textures/Btn_ThirdMenu2");
  // An open stage shows its energy cost beside its tries.
  EXPECT_EQ(Item(1).Owner().Find("Info/Cost")->Get<engine::Text>()->text,
            Helper::SpriteName(ItemType::Energy) + " " + N0(Item(1).Element().Cost.Count));

  // The next day, on both sides: three tries again before anything is asked.
  ASSERT_TRUE(CloseUnitStages());
  // 25 hours cross midnight whatever the time of day the test starts at.
  clock_->AdvanceSeconds(25 * 3600);
  Frame();
  ASSERT_TRUE(OpenUnitStages());
  EXPECT_EQ(Level(Item(1)), "3/3");
  EXPECT_TRUE(Startable(Item(1)));
  // No start was requested, so the fresh tries come from comparing dates and not from a reply to
  // one.
  EXPECT_EQ(RequestsTo("StartUnitStageReq"), 0u);

  // A stage without today's entry counts as a fresh one.
  ASSERT_TRUE(CloseUnitStages());
  Change([&](::User& u) { u.DailyStages.erase(open); });
  ASSERT_TRUE(OpenUnitStages());
  EXPECT_EQ(Level(Item(1)), "3/3");
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(UnitStageTest, TooLittleEnergyToastsAndSendsNothing) {
  const int32_t open = OpenStage();
  Change([&](::User& u) {
    u.Stages[open] = 1;
    u.Storage[ItemType::Energy] = 0;
    u.Daily.Energy.LastUpdated = DateTime::UtcNow();
  });
  ASSERT_TRUE(OpenUnitStages());
  ASSERT_TRUE(Press(*Item(1).Owner().Find("UnitButton")));
  Frames(3);
  EXPECT_EQ(Toast(), Lang::Get("insufficient energy"));
  EXPECT_EQ(RequestsTo("StartUnitStageReq"), 0u);
}

TEST_F(UnitStageTest, AWonUnitStagePaysOnlyPointsAndStillShowsThem) {
  const int32_t open = OpenStage();
  const StageUnitElement& row = Global::Static.StageUnit.at(open);
  Change([&](::User& u) { u.Stages[open] = 1; });
  // Units may already hold points, so the reward is checked as the difference to this value.
  const int32_t pointsBefore = Record().Units.at(row.Uid).Point;
  PlayShortDefences(3);
  ASSERT_TRUE(OpenUnitStages());
  ASSERT_TRUE(Press(*Item(1).Owner().Find("UnitButton")));
  ASSERT_TRUE(FramesUntil([&] { return InBattle(); }, 300)) << Log();
  EXPECT_EQ(RuntimeData::LastWindow, "StageUnitWindow");
  EXPECT_EQ(RuntimeData::Current.Id, open);
  ASSERT_TRUE(BackToLobby()) << Log();
  ASSERT_TRUE(FramesUntil([&] { return Find(REWARD_POPUP) != nullptr; })) << Log();
  EXPECT_EQ(RequestsTo("EndUnitStageReq"), 1u);
  const ::User record = Record();
  const int32_t paid = record.Units.at(row.Uid).Point - pointsBefore;
  // It is the first win of this stage, so the first-time reward comes on top of the regular
  // points.
  EXPECT_EQ(paid, row.Count + row.FirstReward);
  const auto entries = ChildrenAt(std::string(REWARD_POPUP) + "/Window/Parent");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->Get<UnitRewardItem>()->Item(), (GachaRewardItem{row.Uid, true, 0, paid}));
  EXPECT_EQ(TextOf(*entries[0]->Find("CountObj/Count")), "x" + N0(paid));
  EXPECT_EQ(Global::User.DailyStages.at(open), record.DailyStages.at(open));
  // The items keep what they showed when the popup opened.
  EXPECT_EQ(Level(Item(1)), "3/3");
  // More frames with the window open must not send the claim again.
  Frames(10);
  EXPECT_EQ(RequestsTo("EndUnitStageReq"), 1u);
}

TEST_F(UnitStageTest, ALostUnitStageOpensNoPopup) {
  const int32_t open = OpenStage();
  Change([&](::User& u) { u.Stages[open] = 1; });
  // The battle is left at once: lost, no points, no rewards.
  engine::World::RegisterScene(GameScene::NAME, [] {
    // Starts from the bunkers-only game and then turns it into a battle the player cannot win.
    ShortWinningDefence(3);
    auto mission = zorvo::FromJson<zorvo::GameMission>(*Config::gameConfigs.front().gameData);
    // Takes the player's bunkers as well, so that side begins with nothing at all.
    mission.downUnits.clear();
    mission.mission = zorvo::GAME_MISSION::KILL_ENEMY;
    mission.totalCount = 99;
    Config::gameConfigs.front().gameMode = static_cast<int32_t>(zorvo::GAME_MODE::IO);
    // As in ShortWinningDefence, MatchInfo and the config must name the same mode before the scene
    // is built.
    MatchInfo::gameMode = zorvo::GAME_MODE::IO;
    Config::gameConfigs.front().gameData = zorvo::ToJson(mission);
    GameScene::Build();
  });
  ASSERT_TRUE(OpenUnitStages());
  ASSERT_TRUE(Press(*Item(1).Owner().Find("UnitButton")));
  ASSERT_TRUE(FramesUntil([&] { return InBattle(); }, 300)) << Log();
  ASSERT_TRUE(BackToLobby()) << Log();
  // A lost battle is still reported, unlike a stage that was quit, because the server has to count
  // the try.
  ASSERT_TRUE(FramesUntil([&] { return RequestsTo("EndUnitStageReq") == 1; })) << Log();
  Frames(10);
  EXPECT_EQ(Find(REWARD_POPUP), nullptr);
  // One try is used and its history holds a single loss, although no popup told the player.
  EXPECT_EQ(Record().DailyStages.at(open).Idx, 1);
  EXPECT_EQ(Record().DailyStages.at(open).History, std::vector<bool>{false});
}

}  // namespace
}  // namespace t2::test
