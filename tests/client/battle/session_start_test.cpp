// Joining, starting and the send rates of a battle session, against the real in-process
// server and against a test-owned server end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle_fixture.h"
#include "client/battle/joystick.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "core/tile.h"
#include "sim/data/game_impl.h"
#include "sim/data/map_loader.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/units/base_unit.h"

namespace t2::test {
namespace {

using ioengine::MESSAGE_TYPE;

// Drives a battle session from its start to the first snapshot and on into steady play, and checks
// what goes over the connection and at what rate. Some tests use the in-process server, so its
// tiles, ids and tick count can be compared directly with the client's. The others play the server
// by hand: they read the client's frames with Drain or NextSent and answer with join, start and
// snapshot messages. The answers have to come in that order, because the client holds its game
// requests back until a snapshot has arrived.
class SessionStartTest : public BattleTest {};

TEST_F(SessionStartTest, SinglePlayStartsTheInProcessServerWhichChecksThePlayerAndTheFirstSnapshotHidesTheCover) {
  StartLocal(QuietMission());
  ASSERT_NE(Session(), nullptr);
  ASSERT_NE(Server(), nullptr);
  EXPECT_TRUE(Hud()->LoadingShown());
  ASSERT_TRUE(ReachFirstSnapshot());
  EXPECT_FALSE(Hud()->LoadingShown());
  EXPECT_EQ(Session()->State(), GameManager::STATE::GAME);
  EXPECT_GT(Session()->MyId(), 0);

  // The server asked the game API server about this player's unit.
  bool sawKey = false;
  for (const auto& r : Api().Requests()) {
    if (r.path != "get-user") continue;
    // With exceptions turned off, a malformed body parses to a discarded value. That is not an
    // object, so the check below skips it instead of ending the test with an exception.
    auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_object() && body.value("UserId", std::string()) == PLAYER_KEY) sawKey = true;
  }
  EXPECT_TRUE(sawKey);

  // The join reply built the collision map and the obstacles of map 1.
  auto map = MapLoader::LoadMap(1);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(LocalTileMap::Instance()->Ready());
  engine::Object* obstacles = World().FindRoot("ObstacleParent");
  ASSERT_NE(obstacles, nullptr);
  // The parent has one child for each unit entry of the map file, so a skipped or doubled obstacle
  // shows up as a wrong count.
  EXPECT_EQ(obstacles->ChildCount(), map->unitInfos.size());
  // And one ground mesh as large as the map.
  engine::Object* ground = World().FindRoot("Ground");
  ASSERT_NE(ground, nullptr);
  const auto header = GameImpl::LoadHeader(1);
  ASSERT_TRUE(header.has_value());
  // Map sizes are in hundredths of a world unit. A map 5000 wide, for example, needs a ground
  // scale of 50.
  EXPECT_FLOAT_EQ(ground->LocalScale().x, header->mapWidth / 100.0f);
  EXPECT_FLOAT_EQ(ground->LocalScale().z, header->mapHeight / 100.0f);
  ASSERT_NE(ground->Get<engine::MeshRenderer>(), nullptr);
}

TEST_F(SessionStartTest, ClientAndServerHoldOneMapUnderTheSameObstacleIdsAndClosedSides) {
  StartLocal(QuietMission());
  ASSERT_TRUE(ReachFirstSnapshot());
  // The server's game lives in the same process, so the test reads its state directly instead of
  // going through messages.
  GameLogic* game = GameLoop::Instance().FindGame(MatchInfo::GAME_ID_LOCAL);
  ASSERT_NE(game, nullptr);
  LocalTileMap* map = LocalTileMap::Instance();
  const auto& obstacles = game->GetObstacles();
  ASSERT_FALSE(obstacles.empty());
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const t2::Unit& server = *obstacles[i];
    // Obstacle ids count up from 512 in list order: the first is 512, the third 514. Client and
    // server number them separately, so both must keep the same order for an id to mean the same
    // obstacle.
    EXPECT_EQ(server._id, 512 + static_cast<int32_t>(i));
    const LocalUnit* client = map->Find(server._id);
    ASSERT_NE(client, nullptr) << server._id;
    ASSERT_NE(server._tile, nullptr);
    ASSERT_NE(client->_tile, nullptr);
    EXPECT_EQ(client->_tile->X(), server._tile->X()) << server._id;
    EXPECT_EQ(client->_tile->Y(), server._tile->Y()) << server._id;
  }
  t2::TileMap& serverTiles = game->GetTileMap();
  // The sizes are asserted first because the loop below uses the server's bounds to index the
  // client's tiles.
  ASSERT_EQ(map->Tiles().TileX(), serverTiles.TileX());
  ASSERT_EQ(map->Tiles().TileY(), serverTiles.TileY());
  int closed = 0;
  for (int32_t x = 0; x < serverTiles.TileX(); ++x) {
    for (int32_t y = 0; y < serverTiles.TileY(); ++y) {
      EXPECT_EQ(map->Tiles().GetTile(x, y)->_closed, serverTiles.GetTile(x, y)->_closed) << x << "," << y;
      if (serverTiles.GetTile(x, y)->_closed != 0) ++closed;
    }
  }
  // Without a closed tile the comparison above would also pass on two empty maps.
  EXPECT_GT(closed, 0);
}

TEST_F(SessionStartTest, JoinAndStartCarryTheMatchParametersAndNothingGoesOutBeforeTheFirstSnapshot) {
  struct Case {
    zorvo::GAME_MODE mode;
    uint8_t side;
  };
  for (Case c : {Case{zorvo::GAME_MODE::IO, 0}, Case{zorvo::GAME_MODE::DEFENSE, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Restart();
    // Frames collected in the previous case are dropped, so that NextSent cannot answer with one
    // of them.
    sent.clear();
    StartScripted(c.mode, zorvo::SID::SMOKE, zorvo::SID::NONE);

    // The first step after connecting sends the join request.
    std::vector<SentFrame> first;
    // The frame limit turns a client that sends nothing into a failed size check below instead of
    // an endless loop.
    while (first.empty() && Session()->Frame() < 5) {
      Step();
      first = server->Drain();
    }
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].type, MESSAGE_TYPE::JOIN);
    EXPECT_EQ(Session()->Frame(), 1);
    auto join = first[0].As<ioengine::JoinRequest>();
    EXPECT_EQ(join.version, 1);
    EXPECT_EQ(join.gameId, MatchInfo::GAME_ID_LOCAL);

    server->Send(ioengine::JoinResponse(MESSAGE_TYPE::JOIN, true, 1, zorvo::ToJson(QuietMission())));
    auto start = NextSent(MESSAGE_TYPE::START);
    ASSERT_TRUE(start);
    auto req = start->As<ioengine::StartRequest>();
    EXPECT_EQ(req.userId, PLAYER_KEY);
    EXPECT_EQ(req.uid, static_cast<uint16_t>(zorvo::UID::U_Greyhound));
    EXPECT_EQ(req.side, c.side);
    EXPECT_EQ(req.name, "driver");
    EXPECT_EQ(req.level, 1);
    // The last two entries are the skill ids of slots 1 and 2. Slot 2 was started with NONE, which
    // goes out as 0.
    EXPECT_EQ(req.userData, (std::vector<int32_t>{0, static_cast<int32_t>(zorvo::SID::SMOKE), 0}));

    // The join reply set up the skill sticks: slot 1 with its icon and cooldown, slot 2 off.
    SkillJoystick* s1 = Session()->SkillJoystick1();
    SkillJoystick* s2 = Session()->SkillJoystick2();
    ASSERT_NE(s1, nullptr);
    EXPECT_TRUE(s1->Owner().ActiveSelf());
    EXPECT_EQ(s1->Icon().name, "SMOKE");
    EXPECT_GT(s1->Cooldown(), 0);
    EXPECT_FALSE(s2->Owner().ActiveSelf());

    server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 7, 1));
    // The start reply alone moves the session to GAME, but it must stay silent and keep the cover
    // up. The 30 steps give a premature request time to show.
    Steps(30);
    EXPECT_EQ(Session()->State(), GameManager::STATE::GAME);
    EXPECT_TRUE(server->Drain().empty()) << "sent before the first snapshot";
    EXPECT_TRUE(Hud()->LoadingShown());

    SendSnapshot(0, {SnapshotUnit(7, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, 100, 200)});
    ASSERT_TRUE(ReachFirstSnapshot(10));
    EXPECT_FALSE(Hud()->LoadingShown());
    auto game = NextSent(MESSAGE_TYPE::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->As<ioengine::GameRequest>().seq, 0u);
    // The ping may already be there or may follow a little later, so a failed first look is
    // followed by a more patient one.
    EXPECT_TRUE(NextSent(MESSAGE_TYPE::PING, 0) || NextSent(MESSAGE_TYPE::PING, 3));
  }
}

TEST_F(SessionStartTest, TwentyGameRequestsASecondWithConsecutiveSequenceNumbersAndOnePingInFlight) {
  StartScripted();
  JoinAndStart(7, 1);
  const auto unit = SnapshotUnit(7, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, 100, 200);
  SendSnapshot(0, {unit});
  ASSERT_TRUE(ReachFirstSnapshot(10));

  std::vector<uint32_t> seqs;
  int pings = 0;
  int pingsInFlight = 0;
  int maxInFlight = 0;
  uint32_t lastSeq = 0;
  const int64_t start = NowMillis();
  // The counter is cumulative and has been running since the join, so the rate is taken from the
  // difference.
  const int64_t steps = Fps()->Total(FPSDisplay::CLIENT_STEP_KEY);
  int64_t nextSnapshot = start + 100;
  while (NowMillis() - start < 10000) {
    for (const SentFrame& f : server->Drain()) {
      if (f.type == MESSAGE_TYPE::GAME) {
        lastSeq = f.As<ioengine::GameRequest>().seq;
        seqs.push_back(lastSeq);
      } else if (f.type == MESSAGE_TYPE::PING) {
        ++pings;
        maxInFlight = std::max(maxInFlight, ++pingsInFlight);
        // Echoed at once, as the server does.
        server->Send(f.As<ioengine::PingMessage>());
        --pingsInFlight;
      }
    }
    if (NowMillis() >= nextSnapshot) {
      // The snapshot carries the newest sequence number received, as a server that keeps up with
      // the client would do.
      SendSnapshot(lastSeq, {unit});
      // Adding to the planned time rather than to the current one keeps the average at ten
      // snapshots a second, even when a frame comes late.
      nextSnapshot += 100;
    }
    Step();
  }
  // Ten seconds at twenty a second give 200. The margin of one covers where the window starts and
  // ends between two sends.
  EXPECT_NEAR(static_cast<double>(seqs.size()), 200.0, 1.0);
  // The numbers must equal their index, so the first request has 0 and none is skipped, repeated
  // or out of order.
  for (size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], i);
  EXPECT_LE(maxInFlight, 1);
  EXPECT_GT(pings, 10);  // one per round trip, not one per step
  EXPECT_LT(pings, 200);
  EXPECT_FALSE(Fps()->Value("rtt").empty());
  EXPECT_FALSE(Fps()->Value("ping").empty());
  // The client step count matches the request count, so one request goes out per client step.
  EXPECT_NEAR(static_cast<double>(Fps()->Total(FPSDisplay::CLIENT_STEP_KEY) - steps), 200.0, 1.0);
}

TEST_F(SessionStartTest, TheInProcessServerTicksTenTimesASecondWhateverTheFixedStepRate) {
  StartLocal(QuietMission());
  ASSERT_TRUE(ReachFirstSnapshot());
  const int64_t ticks = Server()->Ticks();
  const int64_t counted = Fps()->Total(FPSDisplay::SERVER_TICK_KEY);
  StepSeconds(10);
  // Ten ticks a second over ten seconds make 100, with one tick of margin for the edges of the
  // window.
  EXPECT_NEAR(static_cast<double>(Server()->Ticks() - ticks), 100.0, 1.0);
  // There is no margin here: the display and the server count the same ticks, so the two
  // differences must be equal.
  EXPECT_EQ(Fps()->Total(FPSDisplay::SERVER_TICK_KEY) - counted, Server()->Ticks() - ticks);
  EXPECT_NE(Fps()->Value("ping"), "");
}

}  // namespace
}  // namespace t2::test
