// A whole single-player stage played through the sticks by a scripted player, against the
// in-process server and the game API server, to the result window the recorded result calls for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "battle_fixture.h"
#include "client/battle/game_end_manager.h"
#include "client/battle/joystick.h"
#include "client/lobby/common/runtime_data.h"
#include "net/local_socket.h"
#include "sim/data/game_impl.h"
#include "sim/modes/stage_generator.h"

namespace t2::test {
namespace {

using engine::Vec2;

constexpr int MOVE_FINGER = 1;
constexpr int AIM_FINGER = 2;

// Plays as a player would from what the screen shows: drives toward the nearest enemy unit with
// the move stick held at 1.5 radii, and aims the fire stick at it, letting go now and then so
// that weapons firing on release fire.
class ScriptedPlayer {
 public:
  void Play(GameManager& session, engine::Input& input) {
    ++_frame;
    UnitController* own = session.MyUnit();
    UnitController* target = own ? NearestEnemy(session, *own) : nullptr;
    if (!target) {
      Release(input);
      return;
    }
    float dx = static_cast<float>(target->X() - own->X());
    float dy = static_cast<float>(target->Y() - own->Y());
    const float dist = std::hypot(dx, dy);
    if (dist <= 0) return;
    // On side UP the session turns the sticks round, so the finger points the other way.
    const float turn = session.MySide() == 2 ? -1.0f : 1.0f;
    const Vec2 dir{turn * dx / dist, turn * dy / dist};

    Joystick* move = session.LeftJoystick();
    const zorvo::Stat* stat = GameImpl::GetStat(own->Uid());
    const float range = stat ? static_cast<float>(stat->range) : 600.0f;
    if (move && dist > 0.6f * range) {
      if (!_moveHeld) {
        _moveAt = Centre(*move);
        input.PressTouch(MOVE_FINGER, _moveAt);
        _moveHeld = true;
      } else {
        input.MoveTouch(MOVE_FINGER, _moveAt + dir * (1.5f * Radius(*move)));
      }
    } else if (_moveHeld) {
      input.ReleaseTouch(MOVE_FINGER);
      _moveHeld = false;
    }

    Joystick* fire = session.RightJoystick();
    if (!fire) return;
    const bool aimPhase = _frame % 30 < 24;
    const Vec2 aimAt = Centre(*fire) + dir * (1.5f * Radius(*fire));
    if (aimPhase && !_aimHeld) {
      input.PressTouch(AIM_FINGER, aimAt);
      _aimHeld = true;
    } else if (aimPhase) {
      input.MoveTouch(AIM_FINGER, aimAt);
    } else if (_aimHeld) {
      input.ReleaseTouch(AIM_FINGER);
      _aimHeld = false;
    }
  }

  void Release(engine::Input& input) {
    if (_moveHeld) input.ReleaseTouch(MOVE_FINGER);
    if (_aimHeld) input.ReleaseTouch(AIM_FINGER);
    _moveHeld = _aimHeld = false;
  }

 private:
  static Vec2 Centre(const Joystick& s) { return *s.BackgroundRect()->PivotScreenPoint(); }
  static float Radius(const Joystick& s) { return s.BackgroundRect()->Size().x / 2; }

  static UnitController* NearestEnemy(GameManager& session, const UnitController& own) {
    UnitController* best = nullptr;
    double bestDist = std::numeric_limits<double>::max();
    for (int32_t id : session.PresenterIds()) {
      UnitController* c = session.GetUnitCtrl(id);
      if (!c || c->Side() == own.Side() || c->Hp() == 0) continue;
      const double d = std::hypot(double(c->X() - own.X()), double(c->Y() - own.Y()));
      if (d < bestDist) {
        bestDist = d;
        best = c;
      }
    }
    return best;
  }

  int _frame = 0;
  bool _moveHeld = false;
  bool _aimHeld = false;
  Vec2 _moveAt{};
};

class StagePlayTest : public BattleTest {};

TEST_F(StagePlayTest, StageOnePlayedThroughTheSticksEndsInTheWindowTheRecordedResultCallsFor) {
  bool lobbyBuilt = false;
  engine::World::RegisterScene(GameUI::LOBBY_SCENE, [&lobbyBuilt] { lobbyBuilt = true; });
  ASSERT_TRUE(MatchInfo::InitLocalStage(1, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE));
  ASSERT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::IO);
  RuntimeData::GameEndRewardId.clear();
  LoadScene(GameScene::NAME);
  ASSERT_NE(Hud(), nullptr);
  EXPECT_TRUE(Hud()->LoadingShown());
  ASSERT_TRUE(ReachFirstSnapshot()) << LogText();
  EXPECT_FALSE(Hud()->LoadingShown());
  ASSERT_TRUE(StepUntil([&] { return Hud()->MissionShown() && Hud()->TimeShown(); }, 30));
  EXPECT_EQ(Hud()->MissionText(), "Kill Any Enemies: 0/1");

  // The timer counts down from the stage's 300 s, never up.
  auto seconds = [&] {
    const std::string t = Hud()->TimeText();
    const size_t colon = t.find(':');
    return colon == std::string::npos ? -1 : std::stoi(t.substr(0, colon)) * 60 + std::stoi(t.substr(colon + 1));
  };
  const int firstTime = seconds();
  EXPECT_LE(firstTime, 300);
  EXPECT_GE(firstTime, 298);

  ScriptedPlayer player;
  auto& input = World().GetInput();
  const int64_t startedAt = NowMillis();
  int lastTime = firstTime;
  bool timeRan = true;
  size_t mostKillRows = 0;
  bool ownKillRow = false;  // a row on screen naming the player as the attacker
  const int frameBudget = 60 * 320;
  for (int i = 0; i < frameBudget && Session()->State() != GameManager::STATE::END; ++i) {
    player.Play(*Session(), input);
    Step();
    const int now = seconds();
    if (now > lastTime) timeRan = false;
    lastTime = now;
    mostKillRows = std::max(mostKillRows, Hud()->KillLogs().size());
    for (int k = 1; k <= GameUI::MAX_KILL_LOG && !ownKillRow; ++k) {
      const std::string row = "Canvas/GameUI/KillLog/Log" + std::to_string(k);
      const engine::Object* o = Find(row);
      ownKillRow = o && o->ActiveInHierarchy() && TextAt(row + "/Attacker").starts_with(std::string(PLAYER_NAME) + " killed ");
    }
  }
  player.Release(input);
  ASSERT_EQ(Session()->State(), GameManager::STATE::END) << LogText();
  const double playedSeconds = static_cast<double>(NowMillis() - startedAt) / 1000.0;
  EXPECT_TRUE(timeRan);
  EXPECT_LT(lastTime, firstTime);

  // The window is the one the API server's record calls for.
  ASSERT_TRUE(StepUntil([&] { return !RuntimeData::GameEndRewardId.empty(); }, 60));
  const std::optional<GameEnd> recorded = Api().State().Result(RuntimeData::GameEndRewardId);
  ASSERT_TRUE(recorded);
  const auto mySide = static_cast<zorvo::SIDE>(Session()->MySide());
  const bool success = GameEndManager::GetMissionSuccess(mySide, *recorded);
  const char* window = success ? GameUI::VICTORY_WINDOW : GameUI::DEFEAT_WINDOW;
  EXPECT_EQ(Hud()->OpenedWindow(), window);
  EXPECT_EQ(WindowCount(window), 1);
  std::printf("stage 1 ended in %s after %.1f s of play (down %d, up %d of %d)\n", window, playedSeconds,
              recorded->DownCount, recorded->UpCount, recorded->TotalCount);

  // The counters and the stored record are the player's row of that result.
  const UserStat* row = nullptr;
  for (const UserStat& s : recorded->UserStats)
    if (s.UserId == PLAYER_KEY) row = &s;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(RuntimeData::UserStat.userId, PLAYER_KEY);
  EXPECT_EQ(RuntimeData::UserStat.killSoldier, row->KillSoldier);
  EXPECT_EQ(RuntimeData::UserStat.killTank, row->KillTank);
  EXPECT_EQ(RuntimeData::UserStat.killBunker, row->KillBunker);
  EXPECT_EQ(Hud()->CounterText("KillSoldier"), std::to_string(row->KillSoldier));
  EXPECT_EQ(Hud()->CounterText("KillTank"), std::to_string(row->KillTank));
  EXPECT_EQ(Hud()->CounterText("KillBunker"), std::to_string(row->KillBunker));
  EXPECT_EQ(Hud()->CounterText("Death"), std::to_string(row->Death));
  // A side that reached the count killed someone, and every kill goes through the kill log.
  if (recorded->DownCount + recorded->UpCount > 0) {
    EXPECT_GE(mostKillRows, 1u);
  }
  // Only players' kills count, and the player is the only one on its side.
  if (success) {
    EXPECT_TRUE(ownKillRow);
    EXPECT_GE(row->KillSoldier + row->KillTank + row->KillBunker, recorded->TotalCount);
  }
  // A stage ends by the count, by the player's last life, or when the time runs out.
  if (recorded->DownCount >= recorded->TotalCount || recorded->UpCount >= recorded->TotalCount) {
    EXPECT_LT(playedSeconds, 300.5);
  } else if (row->Life == 0) {
    EXPECT_FALSE(success);
    EXPECT_EQ(row->Death, StageGenerator::STAGE_LIFE);
    EXPECT_LT(playedSeconds, 300.5);
  } else {
    EXPECT_EQ(Hud()->TimeText(), "0:00");
  }

  // A failure afterwards (a frame that breaks the in-process server) opens nothing.
  LocalSocket intruder;
  intruder.Send(std::vector<uint8_t>{3, 0, 0, 0, 9, 0x55, 1, 2, 3});
  ASSERT_TRUE(StepUntil([&] { return Logged("ProcessErrorEvent") > 0; }, 60)) << LogText();
  Steps(10);
  EXPECT_EQ(WindowCount(GameUI::ERROR_WINDOW), 0);
  EXPECT_EQ(Hud()->OpenedWindow(), window);

  engine::Object* lobby = Find(std::string("Canvas/") + window + "(Clone)");
  ASSERT_NE(lobby, nullptr);
  lobby = lobby->FindInDescendants(GameUI::LOBBY_BUTTON);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(Press(*lobby));
  Step();
  EXPECT_TRUE(lobbyBuilt);
  EXPECT_EQ(World().SceneName(), GameUI::LOBBY_SCENE);
}

}  // namespace
}  // namespace t2::test
