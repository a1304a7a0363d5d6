// The HUD on the battle scene: texts, panels and their pulses, the kill log, the skill circles,
// the result and error windows through the popup manager; and the game-end rules.
#include <gtest/gtest.h>

#include <string>

#include "battle_fixture.h"
#include "client/battle/game_end_manager.h"
#include "client/battle/game_ui.h"
#include "client/battle/rich_name.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/common/scale_animation.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "sim/data/stat_util.h"
#include "sim/modes/user_tag.h"

using t2::engine::Object;
using zorvo::GAME_MISSION;
using zorvo::SIDE;

namespace {

// Drives the battle HUD through its setters in a scripted battle and reads back the texts, panels
// and windows it shows, then checks the game-end rules without a scene. The fixture starts the
// battle before each HUD test, and the helpers find objects by their path under the canvas.
// Pulses, skill circles and kill log ages advance only as frames are stepped, so a check's place
// in simulated time is part of what it tests. The rating and token tests share a builder that
// makes an end record with one user.
class GameUITest : public t2::test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    StartScripted();
    // A fatal failure in SetUp keeps the test body from running, so the tests use Hud() without a
    // null check of their own.
    ASSERT_NE(Hud(), nullptr);
  }
  static Object* Window(const char* name) { return Find(std::string("Canvas/") + name + "(Clone)"); }
  static int Windows(const char* name) { return WindowCount(name); }
  static Object* Find(const std::string& path) { return ClientTest::Find(path); }
  // The panel must exist under GameUI, because the result of Find is used without a check.
  static PopupScale* Pulse(const char* panel) { return Find(std::string("Canvas/GameUI/") + panel)->Get<PopupScale>(); }
  // Rows count from 1, the oldest, to 5. The whole sentence is held in the Attacker text; the Dead
  // text stays empty.
  std::string Row(int k) { return RichTextAt("Canvas/GameUI/KillLog/Log" + std::to_string(k) + "/Attacker"); }
  bool RowShown(int k) { return Find("Canvas/GameUI/KillLog/Log" + std::to_string(k))->ActiveSelf(); }
  // The dead unit's uid matters here only with an empty name: the row then shows the stat name of
  // that uid.
  void Kill(const std::string& attacker, const std::string& dead, uint16_t deadUid = 1) {
    Hud()->SetKillLog(1, attacker, 1, true, deadUid, dead, 2, false);
  }
};

TEST_F(GameUITest, TimeShowsMinutesAndTwoDigitSecondsAndMinusOneOnlyHides) {
  // Minutes are not padded and seconds are: 75 is 1 * 60 + 15, so "1:15", while 5 gives "0:05".
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{75, "1:15"}, {5, "0:05"}, {59, "0:59"}, {600, "10:00"}, {0, "0:00"}};
  for (const auto& c : cases) {
    Hud()->SetTime(c.seconds);
    EXPECT_EQ(Hud()->TimeText(), c.text) << c.seconds;
    EXPECT_TRUE(Hud()->TimeShown());
  }
  Hud()->SetTime(-1);
  EXPECT_FALSE(Hud()->TimeShown());
  // A valid time after -1 still updates the text but does not bring the clock back.
  Hud()->SetTime(42);
  EXPECT_EQ(Hud()->TimeText(), "0:42");
  EXPECT_FALSE(Hud()->TimeShown());
}

TEST_F(GameUITest, LifePanelPulsesOnAChangeAndNotOnARepeat) {
  Hud()->SetLife(3);
  EXPECT_EQ(Hud()->LifeText(), "Life: 3");
  EXPECT_TRUE(Pulse("LifeObj")->Running());
  // One second outlasts the pulse. Without this wait, a pulse left over from the first change
  // could not be told from one started by the repeat.
  StepSeconds(1);
  EXPECT_FALSE(Pulse("LifeObj")->Running());
  Hud()->SetLife(3);
  EXPECT_FALSE(Pulse("LifeObj")->Running());
  Hud()->SetLife(2);
  EXPECT_TRUE(Pulse("LifeObj")->Running());
  // -1 hides the life panel, as an absent text hides the mission panel below.
  Hud()->SetLife(-1);
  EXPECT_FALSE(Hud()->LifeShown());
  Hud()->SetMission(std::string("Kill Any Enemies: 0/1"));
  EXPECT_TRUE(Pulse("MissionBg")->Running());
  StepSeconds(1);
  Hud()->SetMission(std::string("Kill Any Enemies: 0/1"));
  EXPECT_FALSE(Pulse("MissionBg")->Running());
  Hud()->SetMission(std::nullopt);
  EXPECT_FALSE(Hud()->MissionShown());
}

TEST_F(GameUITest, KillLogKeepsTheFiveNewestAndDropsExpiredRowsAtTheNextKill) {
  // Kills come at 0, 0.4 and so on up to 2.0 s. None has expired by the sixth, so p1 goes only
  // because there are five rows.
  for (int i = 1; i <= 6; ++i) {
    Kill("p" + std::to_string(i), "d" + std::to_string(i));
    StepSeconds(0.4);
  }
  ASSERT_EQ(Hud()->KillLogs().size(), 5u);
  EXPECT_EQ(Row(1), "p2 killed <color=yellow>d2</color>.");
  EXPECT_EQ(Row(5), "p6 killed <color=yellow>d6</color>.");
  // The newest kill, p6, is now 4.4 s old and past its time, yet its row stays up until the next
  // kill clears it.
  StepSeconds(4);
  EXPECT_TRUE(RowShown(5));  // rows change only at a kill
  Kill("late", "");
  ASSERT_EQ(Hud()->KillLogs().size(), 1u);
  EXPECT_TRUE(RowShown(1));
  for (int k = 2; k <= 5; ++k) EXPECT_FALSE(RowShown(k)) << k;
  EXPECT_EQ(Row(1), "late killed <color=yellow>" + StatUtil::GetName(uint16_t{1}) + "</color>.");
  EXPECT_EQ(RichTextAt("Canvas/GameUI/KillLog/Log1/Dead"), "");
}

// The entries live in fixed slots that swap places: through many kills at uneven gaps, the rows
// still show the newest five unexpired ones, oldest first, as a plain list of them would.
TEST_F(GameUITest, KillLogRowsFollowTheNewestUnexpiredKillsThroughManyKills) {
  struct Shown {
    double expires;
    std::string row;
  };
  std::vector<Shown> model;
  double now = 0;
  // The run of 0.1 s gaps overflows the five rows before they expire, and the long gaps let old
  // rows run out. 48 kills go through the list three times.
  const double gaps[] = {0.2, 0.5, 0.1, 1.4, 0.3, 3.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 2.9, 0.6, 4.0, 0.2};
  for (int i = 0; i < 48; ++i) {
    const double gap = gaps[i % std::size(gaps)];
    StepSeconds(gap);
    // Rounds the gap to whole frames at 60 a second, so the model's clock does not drift from the
    // stepped one: 1.4 s gives 84.5, cut to 84 frames.
    now += static_cast<double>(static_cast<int>(gap * 60 + 0.5)) / 60;
    // One attacker in three has a 40-letter name, forty d's at i = 3, so long and short texts
    // trade slots and a wrong swap shows up in a row.
    const std::string attacker = i % 3 == 0 ? std::string(40, static_cast<char>('a' + i % 26)) : "p" + std::to_string(i);
    Kill(attacker, "d" + std::to_string(i));
    model.push_back({now + GameUI::KILL_LOG_SECONDS, attacker + " killed <color=yellow>d" + std::to_string(i) + "</color>."});
    // Expired entries go before the cut to five. The small margin makes an entry that ends exactly
    // now count as expired despite rounding in the sums.
    std::erase_if(model, [&](const Shown& e) { return e.expires <= now + 1e-9; });
    // The oldest entries are at the front, so the surplus is cut there.
    if (model.size() > 5) model.erase(model.begin(), model.end() - 5);
    ASSERT_EQ(Hud()->KillLogs().size(), model.size()) << i;
    for (size_t k = 0; k < model.size(); ++k) {
      EXPECT_EQ(Row(static_cast<int>(k) + 1), model[k].row) << i << " row " << k + 1;
      EXPECT_TRUE(RowShown(static_cast<int>(k) + 1));
    }
    for (size_t k = model.size(); k < 5; ++k) EXPECT_FALSE(RowShown(static_cast<int>(k) + 1)) << i;
  }
}

TEST_F(GameUITest, ANameCanNeitherOpenNorCloseATag) {
  Kill("<color=red>x", "a</color><b>");
  const std::string row = Row(1);
  // Only the opening bracket of a name is replaced, which is enough to stop it from being read as
  // a tag. The row's own yellow tags stay real.
  EXPECT_EQ(row, std::string(RichName::LOOK_ALIKE) + "color=red>x killed <color=yellow>a" +
                     std::string(RichName::LOOK_ALIKE) + "/color>" + std::string(RichName::LOOK_ALIKE) +
                     "b></color>.");
}

TEST_F(GameUITest, SkillCircleRunsDownOverItsDuration) {
  auto* circle = Find("Canvas/GameUI/SkillCircle1")->Get<t2::engine::Image>();
  auto* other = Find("Canvas/GameUI/SkillCircle2")->Get<t2::engine::Image>();
  EXPECT_FALSE(circle->Enabled());
  Hud()->InvokeSkillCircle(1, 2);
  EXPECT_TRUE(circle->Enabled());
  EXPECT_FLOAT_EQ(circle->fillAmount, 1);
  StepSeconds(1);
  // One of two seconds has passed, so half is left. The tolerance of 0.02 is 0.04 s of this run, a
  // little over two frames.
  EXPECT_NEAR(circle->fillAmount, 0.5f, 0.02f);
  EXPECT_FALSE(other->Enabled());
  StepSeconds(1.1);
  EXPECT_FALSE(circle->Enabled());
  EXPECT_FLOAT_EQ(circle->fillAmount, 0);
  Hud()->InvokeSkillCircle(7, 1);  // any other index: the second circle
  EXPECT_TRUE(other->Enabled());
}

// The earlier run ending must not switch off the circle that the later run still counts down.
TEST_F(GameUITest, ASecondRunOnACircleStaysShownUntilItsOwnEnd) {
  auto* circle = Find("Canvas/GameUI/SkillCircle1")->Get<t2::engine::Image>();
  Hud()->InvokeSkillCircle(1, 2);
  StepSeconds(1);
  Hud()->InvokeSkillCircle(1, 4);  // ends at 5 s, after the first run's 2 s
  // At 2.5 s the first run is over and the second has used 1.5 of its 4 s, which leaves 2.5 / 4 =
  // 0.625.
  StepSeconds(1.5);
  EXPECT_TRUE(circle->Enabled());
  EXPECT_NEAR(circle->fillAmount, 2.5f / 4, 0.02f);
  StepSeconds(2);
  EXPECT_TRUE(circle->Enabled());
  EXPECT_NEAR(circle->fillAmount, 0.5f / 4, 0.02f);
  // The second run is now 4.5 s old, past its own 4 s, so the circle goes off.
  StepSeconds(1);
  EXPECT_FALSE(circle->Enabled());
  EXPECT_FLOAT_EQ(circle->fillAmount, 0);
}

TEST_F(GameUITest, GameEndOpensTheResultWindowStoresTheRecordAndLogsOnlyTheUsersTag) {
  zorvo::UserStat s;
  s.userId = "secret-user-key";
  s.id = 4;
  s.side = SIDE::DOWN;
  s.killSoldier = 3;
  s.killTank = 2;
  s.killBunker = 1;
  s.death = 1;
  s.life = 2;
  Hud()->SetGameEnd(true, s);
  Step();
  ASSERT_NE(Window("VictoryWindow"), nullptr);
  EXPECT_EQ(RuntimeData::UserStat, s);
  EXPECT_EQ(Hud()->CounterText("KillTank"), "2");
  // The raw user id must not reach the log; the line checked next carries its tag instead.
  EXPECT_EQ(Logged("secret-user-key"), 0u);
  // After the tag comes the id 4, and the line ends with the kills of soldiers, tanks and bunkers
  // 3 2 1, the death 1 and the life 2.
  EXPECT_EQ(Logged(">>>>> userStat: " + UserTag("secret-user-key") + " 4 1 3 2 1 1 2"), 1u);
  // An error afterwards opens nothing.
  Hud()->SetError("Disconnected By Server");
  Step();
  EXPECT_EQ(Windows("ErrorWindow"), 0);
  EXPECT_EQ(Logged(">>>>> errorMsg:Disconnected By Server"), 1u);
}

TEST_F(GameUITest, ResultWindowByModeAndSuccessEvenWithoutAnOwnRecord) {
  Hud()->SetUserStat(zorvo::UserStat{});
  // With no record passed, the window still opens and the counters read 0.
  Hud()->SetGameEnd(false, std::nullopt);
  Step();
  EXPECT_NE(Window("DefeatWindow"), nullptr);
  EXPECT_EQ(Hud()->CounterText("KillSoldier"), "0");
  // The mode picks the window: in IO_MULTI even a success opens GameEndWindow, not VictoryWindow.
  // The defeat window opened above does not block it.
  MatchInfo::gameMode = zorvo::GAME_MODE::IO_MULTI;
  Hud()->SetGameEnd(true, std::nullopt);
  Step();
  EXPECT_NE(Window("GameEndWindow"), nullptr);
}

TEST_F(GameUITest, ErrorWindowOpensOnceAndItsControlLeadsToTheLobby) {
  bool built = false;
  t2::engine::World::RegisterScene(GameUI::LOBBY_SCENE, [&built] { built = true; });
  Hud()->SetError("a");
  Hud()->SetError("b");
  Step();
  EXPECT_EQ(Windows("ErrorWindow"), 1);
  Object* lobby = Window("ErrorWindow")->FindInDescendants(GameUI::LOBBY_BUTTON);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(Press(*lobby));
  // The press only asks for the change; the scene is checked after a further step.
  Step();
  EXPECT_TRUE(built);
  EXPECT_EQ(World().SceneName(), GameUI::LOBBY_SCENE);
}

TEST_F(GameUITest, QuitClearsTheStageInPlayAndSendsEndWithTheNextStep) {
  JoinAndStart(5, 1);
  SendSnapshot(1, {t2::test::SnapshotUnit(5, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, 0, 0)});
  // The quit has to happen in play, so wait until the loading panel is gone.
  ASSERT_TRUE(StepUntil([&] { return !Hud()->LoadingShown(); }, 60));
  // A stage that is not empty, so that clearing it can be seen.
  RuntimeData::Current = StageElement{1001001, 2};
  ASSERT_TRUE(Press(*Find("Canvas/GameUI/Quit")));
  EXPECT_EQ(RuntimeData::Current, StageElement{});
  EXPECT_TRUE(NextSent(ioengine::MESSAGE_TYPE::END, 12));
}

TEST_F(GameUITest, FramesAreCountedPerWholeSecond) {
  // Frames stepped during set-up are already in the total, so only the difference is compared: 2.5
  // s at 60 frames is 150.
  const int64_t before = Fps()->Total(FPSDisplay::FRAME_KEY);
  StepSeconds(2.5);
  EXPECT_EQ(Fps()->Counter(FPSDisplay::FRAME_KEY)->Get(), 60);
  EXPECT_EQ(Fps()->Total(FPSDisplay::FRAME_KEY) - before, 150);
  EXPECT_GT(Fps()->fixedDeltaTime, 0);
  FPS counter;
  // The step to 7 closes second 5, which had two updates. The three in second 4 are replaced, and
  // the skipped second 6 does not reset the count to 0.
  for (int64_t second : {4, 4, 4, 5, 5, 7}) counter.Update(second);
  EXPECT_EQ(counter.Get(), 2);  // the last completed second counted
}

// The single row belongs to "me" on side DOWN, so a look-up with another id finds nothing.
GameEnd Record(zorvo::GAME_MODE mode, GAME_MISSION mission, int down, int total, int deaths, int soldiers = 0,
               int tanks = 0, int bunkers = 0) {
  GameEnd g;
  g.Mode = mode;
  g.Mission = mission;
  g.DownCount = down;
  g.TotalCount = total;
  UserStat row;
  row.UserId = "me";
  row.Side = SIDE::DOWN;
  row.Death = deaths;
  row.KillSoldier = soldiers;
  row.KillTank = tanks;
  row.KillBunker = bunkers;
  g.UserStats.push_back(row);
  return g;
}

TEST(GameEndManagerTest, MissionSuccessTitleAndResultLineByMission) {
  // A kill mission needs its own side's count to reach a total above zero: 3 of 3 succeeds, 3 of 0
  // fails with no line. Side UP reads the up count, hence 0/1. A defence can succeed short of its
  // total, as 2 of 3 does. NONE fails even at 5 of 5.
  const struct {
    GAME_MISSION mission;
    int down, up, total;
    SIDE side;
    bool success;
    const char* line;
  } cases[] = {
      {GAME_MISSION::KILL_TANK, 3, 0, 3, SIDE::DOWN, true, "Killed 3/3 Enemy Tanks"},
      {GAME_MISSION::KILL_TANK, 2, 0, 3, SIDE::DOWN, false, "Killed 2/3 Enemy Tanks"},
      {GAME_MISSION::KILL_TANK, 3, 0, 0, SIDE::DOWN, false, ""},
      {GAME_MISSION::KILL_BUNKER, 0, 2, 2, SIDE::UP, true, "Killed 2/2 Enemy Bunkers"},
      {GAME_MISSION::KILL_ENEMY, 1, 0, 1, SIDE::DOWN, true, "Killed 1/1 Enemies"},
      {GAME_MISSION::KILL_ENEMY, 1, 0, 1, SIDE::UP, false, "Killed 0/1 Enemies"},
      {GAME_MISSION::DEFENSE_BUNKER, 0, 0, 3, SIDE::DOWN, false, "Defended 0/3 Bunkers"},
      {GAME_MISSION::DEFENSE_BUNKER, 2, 0, 3, SIDE::DOWN, true, "Defended 2/3 Bunkers"},
      {GAME_MISSION::NONE, 5, 5, 5, SIDE::DOWN, false, ""},
  };
  for (const auto& c : cases) {
    zorvo::GameEndData d;
    d.mission = c.mission;
    d.downCount = c.down;
    d.upCount = c.up;
    d.totalCount = c.total;
    EXPECT_EQ(GameEndManager::GetMissionSuccess(c.side, d), c.success) << c.line;
    EXPECT_EQ(GameEndManager::GetTitle(c.side, d), c.success ? "Mission Success" : "Mission Failed");
    EXPECT_EQ(GameEndManager::GetResultString(c.side, d), c.line);
  }
}

TEST(GameEndManagerTest, StageRatingIsFiveLessTheDeathsOnASuccess) {
  using zorvo::GAME_MODE;
  EXPECT_EQ(GameEndManager::GetStageRatings("me", Record(GAME_MODE::IO, GAME_MISSION::KILL_TANK, 3, 3, 0)), 5);
  EXPECT_EQ(GameEndManager::GetStageRatings("me", Record(GAME_MODE::IO, GAME_MISSION::KILL_TANK, 3, 3, 2)), 3);
  // 5 - 7 would be -2; the rating stops at 0.
  EXPECT_EQ(GameEndManager::GetStageRatings("me", Record(GAME_MODE::IO, GAME_MISSION::KILL_TANK, 3, 3, 7)), 0);
  // One tank of three is a failed mission, which rates 0 even without a death.
  EXPECT_EQ(GameEndManager::GetStageRatings("me", Record(GAME_MODE::IO, GAME_MISSION::KILL_TANK, 1, 3, 0)), 0);
  EXPECT_EQ(GameEndManager::GetStageRatings("other", Record(GAME_MODE::IO, GAME_MISSION::KILL_TANK, 3, 3, 0)), 0);
}

TEST(GameEndManagerTest, TokensByScoreBetweenTheBounds) {
  using zorvo::GAME_MODE;
  const auto multi = GAME_MODE::IO_MULTI;
  const auto stage = GAME_MODE::IO;
  // With no kills, multi play pays nothing, while a stage still pays the lower bound of 10.
  EXPECT_EQ(GameEndManager::GetIoMultiToken("me", Record(multi, GAME_MISSION::NONE, 0, 0, 0), 10, 50), 0);
  EXPECT_EQ(GameEndManager::GetIoMultiToken("me", Record(stage, GAME_MISSION::NONE, 0, 0, 0), 10, 50), 10);
  EXPECT_EQ(GameEndManager::GetIoMultiToken("me", Record(multi, GAME_MISSION::NONE, 0, 0, 0, 0, 20), 10, 50), 50);
  // Ten tank kills land halfway between the bounds: 10 + 40 / 2 = 30. Twenty reach the upper
  // bound.
  EXPECT_EQ(GameEndManager::GetIoMultiToken("me", Record(multi, GAME_MISSION::NONE, 0, 0, 0, 0, 10), 10, 50), 30);
  // A user without a row gets 0, not the lower bound.
  EXPECT_EQ(GameEndManager::GetIoMultiToken("nobody", Record(stage, GAME_MISSION::NONE, 0, 0, 0), 10, 50), 0);
}

}  // namespace
