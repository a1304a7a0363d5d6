// The lobby's quick single-player battle, end to end through the scenes: a signed-in player
// presses the button, the battle runs against the in-process server and the real local API
// server, and quitting leads back to the lobby.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/global.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/game_ui.h"
#include "client/battle/io_server_local.h"
#include "client/battle/match_info.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/shell_fixture.h"
#include "net/config.h"
#include "net/io_http.h"
#include "sim/modes/stage_generator.h"

namespace t2::test {
namespace {

class QuickBattleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MatchInfo::ApiServer = server->BaseUrl();  // the in-process server checks the player there
    ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
    Frames(2);
  }
  // Frames of 1/60 s, each once no HTTP exchange is in flight, so the manual clock never runs
  // ahead of a reply; true when `done` came to hold within `budget` frames.
  bool BattleFramesUntil(const std::function<bool()>& done, int budget) {
    for (int i = 0; i < budget; ++i) {
      if (done()) return true;
      WaitForHttp();
      Frame();
    }
    return done();
  }
  static void WaitForHttp() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((IoHttp::Instance().InWorkCount() > 0 || engine::Platform::Http().Pending() > 0) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static bool InBattle() {
    return World().SceneName() == GameScene::NAME && !World().SceneLoadPending() && GameManager::Instance();
  }
};

TEST_F(QuickBattleTest, TheSingleButtonStartsStageOneWithTheCurrentUnitAndQuittingReturnsToTheLobby) {
  const ::Unit unit = Global::User.Units.at(Global::User.CurrentUid);
  IoServerInfo::host = "left.over.example";
  IoServerInfo::port = 9999;

  ASSERT_TRUE(Press("Canvas/Buttons/Single"));
  ASSERT_TRUE(BattleFramesUntil(InBattle, 10));
  EXPECT_EQ(MatchInfo::gameId, MatchInfo::GAME_ID_LOCAL);
  EXPECT_EQ(MatchInfo::myUid(), Global::User.CurrentUid);
  EXPECT_EQ(MatchInfo::skillId1(), unit.Sid1);
  EXPECT_EQ(MatchInfo::skillId2(), unit.Sid2);
  EXPECT_TRUE(IoServerLocal::IsLocalMode);
  EXPECT_TRUE(IoServerInfo::host.empty());
  EXPECT_EQ(IoServerInfo::port, -1);
  // One generated game (its mode is drawn) on the stage map.
  ASSERT_EQ(Config::gameConfigs.size(), 1u);
  EXPECT_EQ(Config::gameConfigs.front().gameId, MatchInfo::GAME_ID_LOCAL);
  EXPECT_EQ(Config::gameConfigs.front().mapId, StageGenerator::STAGE_MAP_ID);
  EXPECT_EQ(static_cast<int32_t>(MatchInfo::gameMode), Config::gameConfigs.front().gameMode);

  // The battle runs: the own unit appears beside the stage's computer units and stays alive.
  ASSERT_TRUE(BattleFramesUntil([] { return GameManager::Instance()->MyUnit() != nullptr; }, 600));
  EXPECT_EQ(GameManager::Instance()->State(), GameManager::STATE::GAME);
  EXPECT_EQ(RequestsTo("get-user"), 1u);
  ASSERT_TRUE(BattleFramesUntil([] { return GameManager::Instance()->PresenterCount() > 1; }, 600));
  BattleFramesUntil([] { return false; }, 120);
  EXPECT_FALSE(GameManager::Instance()->IsDestroyed());
  EXPECT_GT(GameManager::Instance()->PresenterCount(), 1u);

  // Quit: the game ends, its window leads back to the lobby.
  ASSERT_TRUE(Press("Canvas/GameUI/Quit"));
  ASSERT_TRUE(BattleFramesUntil([] { return !GameUI::Instance()->OpenedWindow().empty(); }, 600));
  const std::string window = "Canvas/" + GameUI::Instance()->OpenedWindow() + "(Clone)";
  ASSERT_NE(Find(window), nullptr) << window;
  engine::Object* back = Find(window)->FindInDescendants(GameUI::LOBBY_BUTTON);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(Press(*back));
  ASSERT_TRUE(BattleFramesUntil([&] { return InLobby(); }, 10));
  Frames(2);
  EXPECT_EQ(IoServerLocal::Instance(), nullptr);
  EXPECT_EQ(TextAt("Canvas/Header/Name"), Global::User.Account.Name);
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);

  // A second quick battle starts as cleanly as the first.
  ASSERT_TRUE(Press("Canvas/Buttons/Single"));
  ASSERT_TRUE(BattleFramesUntil(InBattle, 10));
  ASSERT_TRUE(BattleFramesUntil([] { return GameManager::Instance()->MyUnit() != nullptr; }, 600));
}

}  // namespace
}  // namespace t2::test
