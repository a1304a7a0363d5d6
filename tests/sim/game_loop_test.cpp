/*
 * Sends messages into the game loop and checks that they reach the right game, that games are
 * created or refused by the rules, and that removed games leave nothing behind. JOIN ties a peer
 * to a game id, and later messages are routed by that id; ping, list and create requests need no
 * JOIN. The loop is a single shared instance, so a test begins with the harness's Init, which
 * replaces the games of an earlier one. Games can come from the configuration passed to Init or
 * from CREATE_GAME, and the two ways have different limits.
 */
#include "sim/game_loop.h"

#include <gtest/gtest.h>

#include "net/io_error.h"
#include "net/io_timer.h"
#include "net/zorvo/game_info_data.h"
#include "sim/battle_harness.h"
#include "sim/game_logic.h"
#include "sim/modes/io_game_mode.h"
#include "sim/units/base_unit.h"
#include "sim/units/vuk_user_unit.h"
#include "sim/mission_builder.h"

namespace battle {
namespace {

using zorvo::UID;
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;
constexpr uint8_t kTurretCannon = 4;

class GameLoopRouting : public ::testing::Test {
 protected:
  void SetUp() override { h.Init({Harness::Config(1, TestMaps::kSmall, 5, Json(EmptyMission()))}); }
  Harness h;
};

TEST_F(GameLoopRouting, JoinRecordsTheGameIdAndTheGameAnswersWithMapAndMission) {
  h.Join(1);
  EXPECT_EQ(h.GameIds().at(1), "g1");
  auto res = h.Last<ioengine::JoinResponse>(1, MESSAGE_TYPE::JOIN);
  EXPECT_TRUE(res.result);
  EXPECT_EQ(res.mapId, TestMaps::kSmall);
  // The mission travels as JSON inside the JOIN answer. Its start time equals the current clock
  // because no tick has run since Init.
  auto mission = zorvo::FromJson<zorvo::GameMission>(res.gameData);
  EXPECT_EQ(mission.mission, zorvo::GAME_MISSION::KILL_TANK);
  EXPECT_EQ(mission.startTimestamp, h.Now());
}

TEST_F(GameLoopRouting, JoinRefusalsLeaveThePeerOutsideAnyGame) {
  struct Case {
    int version;
    std::string gameId;
    int code;
    std::string message;
  };
  // The first case names an existing game, so the version alone causes the refusal. For an unknown
  // game the error message repeats the id that was asked for.
  const Case cases[] = {{2, "g1", IoError::INVALID_VERSION_ERROR, ""},
                        {1, "nope", IoError::INVALID_GAME_ID_ERROR, "nope"},
                        {1, "", IoError::INVALID_GAME_ID_ERROR, ""}};
  // Each case gets its own peer, so the messages and counts read below can't stem from an earlier
  // one.
  int peer = 10;
  for (const Case& c : cases) {
    h.Send(peer, ioengine::JoinRequest(MESSAGE_TYPE::JOIN, c.version, c.gameId));
    auto err = h.Last<ioengine::ErrorEvent>(peer, MESSAGE_TYPE::ERROR_EVENT);
    EXPECT_EQ(err.errorCode, c.code) << c.gameId;
    EXPECT_EQ(err.errorMessage, c.message);
    EXPECT_EQ(h.GameIds().count(peer), 0u);
    EXPECT_EQ(h.Count(peer, MESSAGE_TYPE::JOIN), 0u);
    ++peer;
  }
}

// A second JOIN on one connection first takes the peer out of its game as a disconnect would.
TEST(GameLoopJoin, ASecondJoinLeavesNoUnitOfThePeerInEitherGame) {
  for (bool startsInB : {false, true}) {
    SCOPED_TRACE(startsInB ? "starts in B too" : "only joins B");
    Harness h;
    h.Init({Harness::Config(1, TestMaps::kNoBunkers, 4, Json(EmptyMission()), "A"),
            Harness::Config(1, TestMaps::kNoBunkers, 4, Json(EmptyMission()), "B")});
    h.Tick();
    // Walks a peer through the whole entry, player check included, and returns its unit id in that
    // game. Asking by game matters, as ids of different games are independent.
    auto start = [&](int peer, const std::string& game, const std::string& userId, zorvo::UID uid) {
      h.Api().AddPlayer(userId, uid, 1, 0);
      h.Join(peer, game);
      h.Start(peer, h.StartMsg(userId, uid));
      return h.Game(game).GetUnitIdByPeer(peer);
    };
    ASSERT_GT(start(9, "A", "other", zorvo::UID::G_Panzer4), 0);  // stays in A throughout
    // Baselines with peer 9 in A and peer 1 nowhere. Once peer 1 has passed through both games,
    // the counts must be back at these values.
    const int countA = h.Game("A").UserCount();
    const int countB = h.Game("B").UserCount();
    const size_t unitsA = h.Game("A").GetUnitList().size();

    int first = start(1, "A", "p1", zorvo::UID::U_Sherman);
    ASSERT_GT(first, 0);
    h.Join(1, "B");
    EXPECT_EQ(h.GameIds().at(1), "B");
    // Checked before any tick: the JOIN itself removes the unit from A, not a later clean-up.
    EXPECT_EQ(h.Game("A").GetUnitById(first), nullptr);
    EXPECT_EQ(h.Game("A").UserCount(), countA);
    if (startsInB) {
      h.Start(1, h.StartMsg("p1", zorvo::UID::U_Sherman));
      EXPECT_GT(h.Game("B").GetUnitIdByPeer(1), 0);
    }
    // Clears the answers to JOIN and START so that the counts below cover exactly one tick.
    h.ClearReceived();
    h.Tick();
    // A sends its snapshots to its own peer only.
    EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME), startsInB ? 1u : 0u);
    EXPECT_EQ(h.Count(9, MESSAGE_TYPE::GAME), 1u);

    // The recorded id is "B" by now, so this call reaches B alone. A unit left behind in A would
    // stay there, which is why both games are searched next.
    GameLoop::Instance().DestroyUser(1, h.GameIds().at(1));
    for (const char* id : {"A", "B"}) {
      for (const BaseUnit* unit : h.Game(id).GetUnitList()) EXPECT_NE(unit->PeerKey(), 1) << id;
    }
    EXPECT_EQ(h.Game("A").UserCount(), countA);
    EXPECT_EQ(h.Game("B").UserCount(), countB);
    EXPECT_EQ(h.Game("A").GetUnitList().size(), unitsA);
    EXPECT_TRUE(h.Game("B").GetUnitList().empty());
    auto infoA = zorvo::FromJson<zorvo::GameInfoData>(h.Game("A").GetInfoData());
    // Both sides together hold one user, peer 9. The sum is used so that the check doesn't depend
    // on which side that player is on.
    EXPECT_EQ(infoA.alliesUserCount + infoA.axisUserCount, 1);
  }
}

TEST_F(GameLoopRouting, PingIsEchoedWithItsTimestamp) {
  // The peer has joined no game, and the value needs more than 32 bits, so a shortened timestamp
  // would show up.
  h.Send(1, ioengine::PingMessage(MESSAGE_TYPE::PING, 123456789012345));
  EXPECT_EQ(h.Last<ioengine::PingMessage>(1, MESSAGE_TYPE::PING).timestamp, 123456789012345);
}

TEST_F(GameLoopRouting, GameEndAndUpdateBeforeTheUnitExistsAreIgnored) {
  h.Join(1);
  h.ClearReceived();
  h.Send(1, ioengine::GameRequest(MESSAGE_TYPE::GAME, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0));
  h.Send(1, ioengine::EndRequest(MESSAGE_TYPE::END));
  // The peer has joined but not started, so it has no unit id yet. The handlers have to stop there
  // instead of looking up a unit that doesn't exist, which would log the error checked below.
  h.Send(1, ioengine::UpdateRequest(MESSAGE_TYPE::UPDATE, {1, 2}));
  h.Tick();
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::ERROR_EVENT), 0u);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_END_EVENT), 0u);
  EXPECT_FALSE(h.LoggedError("cannot find unit"));
}

TEST_F(GameLoopRouting, MessagesOfAPeerWithoutGameAreDropped) {
  // Peer 7 never joined, so there is no game id to route by. The messages vanish without an error
  // reply.
  h.Send(7, ioengine::EndRequest(MESSAGE_TYPE::END));
  h.Send(7, ioengine::GameRequest(MESSAGE_TYPE::GAME, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(h.Count(7, MESSAGE_TYPE::ERROR_EVENT), 0u);
}

TEST(GameLoopList, GameInfoListReportsEveryGameInOrder) {
  Harness h;
  h.Init({Harness::Config(1, TestMaps::kSmall, 5, Json(EmptyMission()), "a"),
          Harness::Config(4, TestMaps::kSmall, 6, Json(EmptyMission()), "b")});
  h.Send(3, ioengine::GameInfoListRequest(MESSAGE_TYPE::GAME_INFO_LIST));
  auto res = h.Last<ioengine::GameInfoListResponse>(3, MESSAGE_TYPE::GAME_INFO_LIST);
  EXPECT_TRUE(res.result);
  EXPECT_EQ(res.version, 1);
  ASSERT_EQ(res.games.size(), 2u);
  EXPECT_EQ(res.games[0].id, "a");
  EXPECT_EQ(res.games[0].mode, 1);
  EXPECT_EQ(res.games[0].maxUserCount, 5);
  EXPECT_EQ(res.games[0].userCount, 0);
  auto info = zorvo::FromJson<zorvo::GameInfoData>(res.games[0].infoData);
  EXPECT_EQ(info.gameId, "a");
  // A limit of 5 is split into 2 places for each side, rounded down, so the two totals add up to 4
  // and not to the maxUserCount above.
  EXPECT_EQ(info.alliesTotalUserCount, 2);
  EXPECT_EQ(info.axisTotalUserCount, 2);
  EXPECT_EQ(res.games[1].id, "b");
  EXPECT_EQ(res.games[1].mode, 4);
}

TEST(GameLoopCreate, CreateGameIsRefusedUnlessTheConfigurationAllowsIt) {
  Harness h;
  h.Init({});
  ioengine::CreateGameRequest req(MESSAGE_TYPE::CREATE_GAME, 1, TestMaps::kSmall, {"u1", "u2"},
                                  Json(EmptyMission()));
  // Creating games is off unless switched on, and Init alone doesn't do that. The refusal is still
  // answered, with result false and no game added.
  h.Send(1, req);
  auto refused = h.Last<ioengine::CreateGameResponse>(1, MESSAGE_TYPE::CREATE_GAME);
  EXPECT_FALSE(refused.result);
  EXPECT_EQ(refused.gameId, "");
  EXPECT_TRUE(GameLoop::Instance().Games().empty());
}

TEST(GameLoopCreate, AllowedCreateGameNamesTheNewGameAndValidatesItsConfiguration) {
  Harness h;
  h.Init({});
  GameLoop::Instance().SetAllowCreateGame(true);
  struct Case {
    int map;
    std::vector<std::string> userIds;
    std::string gameData;
    bool created;
  };
  std::vector<std::string> crowd(60, "u");
  auto tooMany = EmptyMission();
  tooMany.downUnits = {Fixed(10, 1, 60)};
  // Each refused row breaks one thing: an unknown map, too many users, too many units in the
  // mission, text that is not JSON, or a map number beyond one byte. The good row comes first, so
  // the refusals are also shown to leave an existing game in place.
  const Case cases[] = {{TestMaps::kSmall, {"u1", "u2", "u3"}, Json(EmptyMission()), true},
                        {99, {"u1"}, Json(EmptyMission()), false},
                        {TestMaps::kSmall, crowd, Json(EmptyMission()), false},
                        {TestMaps::kSmall, {"u1"}, Json(tooMany), false},
                        {TestMaps::kSmall, {"u1"}, "{not json", false},
                        {300, {"u1"}, Json(EmptyMission()), false}};
  int peer = 1;
  for (const Case& c : cases) {
    size_t before = GameLoop::Instance().Games().size();
    h.Send(peer, ioengine::CreateGameRequest(MESSAGE_TYPE::CREATE_GAME, 1, c.map, c.userIds, c.gameData));
    auto res = h.Last<ioengine::CreateGameResponse>(peer, MESSAGE_TYPE::CREATE_GAME);
    EXPECT_EQ(res.result, c.created) << "map " << c.map;
    EXPECT_EQ(GameLoop::Instance().Games().size(), before + (c.created ? 1 : 0));
    if (c.created) {
      // The length of a UUID in its usual text form with hyphens.
      EXPECT_EQ(res.gameId.size(), 36u);
      ASSERT_NE(GameLoop::Instance().FindGame(res.gameId), nullptr);
      // The user limit of a created game is the number of ids in the request, 3 here.
      EXPECT_EQ(GameLoop::Instance().FindGame(res.gameId)->MaxUserCount(), static_cast<int>(c.userIds.size()));
    } else {
      EXPECT_EQ(res.gameId, "");
    }
    ++peer;
  }
}

TEST(GameLoopCreate, AFifthGameIsCreatedAndASixthRefused) {
  Harness h;
  std::vector<GameConfig> four;
  for (int i = 0; i < 4; ++i) four.push_back(Harness::Config(1, TestMaps::kSmall, 2, Json(EmptyMission()), "c" + std::to_string(i)));
  h.Init(four);
  GameLoop::Instance().SetAllowCreateGame(true);
  ioengine::CreateGameRequest req(MESSAGE_TYPE::CREATE_GAME, 1, TestMaps::kSmall, {"a", "b"}, Json(EmptyMission()));
  h.Send(1, req);
  EXPECT_TRUE(h.Last<ioengine::CreateGameResponse>(1, MESSAGE_TYPE::CREATE_GAME).result);
  // Four configured games and one created make five, the most that CREATE_GAME will fill up to.
  // Last then returns this second answer, as it is the newer of the two.
  h.Send(1, req);
  EXPECT_FALSE(h.Last<ioengine::CreateGameResponse>(1, MESSAGE_TYPE::CREATE_GAME).result);
  EXPECT_EQ(GameLoop::Instance().Games().size(), 5u);
}

TEST(GameLoopInit, AConfigurationMayStartMoreGamesThanCreateGameAllows) {
  Harness h;
  std::vector<GameConfig> six;
  // Six is one more than CREATE_GAME would reach: the limit is applied to requests, not to the
  // games passed to Init.
  for (int i = 0; i < 6; ++i) six.push_back(Harness::Config(1, TestMaps::kSmall, 2, Json(EmptyMission()), "c" + std::to_string(i)));
  h.Init(six);
  EXPECT_EQ(GameLoop::Instance().Games().size(), 6u);
}

TEST(GameLoopInit, UnplayableConfigurationsAreNotStarted) {
  Harness h;
  // The first differs from "fine" just in its user limit of 0 and the second just in its map, so
  // each shows one reason for being left out. The remaining game moves up to index 0.
  h.Init({Harness::Config(1, TestMaps::kSmall, 0, "", "no-limit"),
          Harness::Config(1, TestMaps::kNoUpSpawn, 4, "", "no-up-spawn"),
          Harness::Config(1, TestMaps::kSmall, 4, "", "fine")});
  ASSERT_EQ(GameLoop::Instance().Games().size(), 1u);
  EXPECT_EQ(GameLoop::Instance().Games()[0]->Id(), "fine");
  EXPECT_TRUE(h.LoggedError("lacks spawn points"));
}

TEST(GameLoopRemoval, MessagesGoToTheFirstGameOfAnIdAndToTheNextOnceTheFirstIsRemoved) {
  Harness h;
  h.Init({Harness::Config(1, TestMaps::kNoBunkers, 4, Json(EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 1)), "twin"),
          Harness::Config(1, TestMaps::kNoBunkers, 4, Json(EmptyMission()), "twin"),
          Harness::Config(1, TestMaps::kNoBunkers, 4, Json(EmptyMission()), "other")});
  h.Tick();
  GameLoop& loop = GameLoop::Instance();
  ASSERT_EQ(loop.Games().size(), 3u);
  // The loop owns the games and these are plain pointers. Once the first game has been removed,
  // its pointer must not be dereferenced again; the other two stay valid until the next Init.
  GameLogic* first = loop.Games()[0].get();
  GameLogic* second = loop.Games()[1].get();
  GameLogic* other = loop.Games()[2].get();
  EXPECT_EQ(loop.FindGame("twin"), first);
  EXPECT_EQ(loop.FindGame("other"), other);
  EXPECT_EQ(loop.FindGame("none"), nullptr);
  // The first game ends on a kill and is removed a while later.
  static const std::vector<int32_t> userData{0, 0, 0};
  const std::string a = "a", t = "t";
  int attacker = first->CreateUnit(static_cast<uint16_t>(UID::U_Sherman), kDown, "Pa", 1, &a, &userData,
                                   first->Acquire<VukUserUnit>(), -450, -450, 9000);
  int target = first->CreateUnit(static_cast<uint16_t>(UID::G_Panzer4), kUp, "Pt", 1, &t, &userData,
                                 first->Acquire<VukUserUnit>(), 450, 450, 9000);
  first->EnqueueDamage(*first->GetUnitById(attacker), kTurretCannon, 2000, 1000, 0, 10, target, 0, 0, false, false);
  h.Tick(10);
  ASSERT_TRUE(first->GetGameMode().IsEnded());
  // DESTROY_TIME is in milliseconds and a tick is 100 ms, so the division turns it into ticks;
  // five more give some margin.
  h.Tick(static_cast<int>(IoGameMode::DESTROY_TIME / 100) + 5);
  ASSERT_EQ(loop.Games().size(), 2u);
  // The id must now lead to the second twin. A lookup still holding the first would hand out a
  // freed game.
  EXPECT_EQ(loop.FindGame("twin"), second);
  EXPECT_EQ(loop.FindGame("other"), other);
  h.Init({});
  // Replacing the games has to clear the lookup by id as well as the list.
  EXPECT_EQ(loop.FindGame("twin"), nullptr);
}

TEST(GameLoopInit, ReinitialisingDestroysTheReplacedGamesAndTheirTimers) {
  Harness h;
  // The multiplayer rules keep a repeating refill timer for the life of the game.
  h.Init({Harness::Config(4, TestMaps::kSmall, 4, "", "multi")});
  ASSERT_EQ(GameLoop::Instance().Games().size(), 1u);
  // Confirms that a timer is really pending; otherwise the count of 0 after the second Init would
  // prove nothing.
  EXPECT_GT(IoTimer::Instance().PendingCount(), 0u);
  h.Init({});
  EXPECT_TRUE(GameLoop::Instance().Games().empty());
  EXPECT_EQ(IoTimer::Instance().PendingCount(), 0u);
  h.Tick(60);  // nothing left to fire into freed games
}

}  // namespace
}  // namespace battle
