// A battle session from its first snapshot to its end: presenters by snapshot, the result and
// the game's removal, failures, a second battle in the same process and respawning.
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "client/lobby/common/runtime_data.h"
#include "net/io_pack.h"
#include "net/zorvo/game_end_data.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/data/map_loader.h"
#include "sim/units/base_unit.h"

namespace t2::test {
namespace {

using ioengine::MESSAGE_TYPE;

// Runs whole battle sessions step by step and checks the presenters, the HUD, the log and the
// requests sent. Tests begin in one of two ways. With StartScripted the test plays the server
// itself: it joins, sends hand-made snapshots and reads the session's frames. With StartLocal the
// in-process server runs a real mission and the API server answers the player check. In both,
// state moves only as the test steps, so most expectations are a condition that must come true
// within a number of steps.
constexpr uint16_t kGreyhound = static_cast<uint16_t>(zorvo::UID::U_Greyhound);
constexpr uint16_t kPuma = static_cast<uint16_t>(zorvo::UID::G_Puma);

class SessionFlowTest : public BattleTest {
 protected:
  // Both snapshots in one read, as TCP may deliver them.
  void SendTwoSnapshotsAtOnce(std::vector<ioengine::Unit> first, std::vector<ioengine::Unit> second) {
    // Each snapshot is packed in its own buffer and only its n used bytes are appended, so the two
    // frames lie back to back. SendRaw then queues them as one read, and the session has to split
    // them itself.
    std::vector<uint8_t> blob;
    for (auto* units : {&first, &second}) {
      std::vector<uint8_t> buf(2048);
      ByteStream ms(buf);
      ByteWriter writer(ms);
      ioengine::GameResponse res(MESSAGE_TYPE::GAME, NowMillis(), 0, *units);
      const int32_t n = IoPack::Pack(buf, ms, writer, res);
      blob.insert(blob.end(), buf.begin(), buf.begin() + n);
    }
    server->SendRaw(blob);
  }

  // Returns a reference instead of a pointer so that it can still be compared and tested after the
  // presenter's object is destroyed. It is null when the id has no presenter.
  engine::ObjectRef PresenterObject(int32_t id) {
    UnitController* c = Session()->GetUnitCtrl(id);
    return c ? c->Owner().Ref() : engine::ObjectRef();
  }
};

TEST_F(SessionFlowTest, OnePresenterPerListedUnitRemovedInTheStepItIsMissingAndNewWhenItReturns) {
  StartScripted();
  JoinAndStart(7, 1);
  const auto own = SnapshotUnit(7, kGreyhound, 1, 0, 0);
  const auto a = SnapshotUnit(1, kPuma, 2, 300, 300);
  const auto b = SnapshotUnit(2, kPuma, 2, -300, 300);

  SendSnapshot(0, {own, a, b});
  ASSERT_TRUE(ReachFirstSnapshot(10));
  // The ids come back ascending, although the snapshot listed 7, 1, 2.
  EXPECT_EQ(Session()->PresenterIds(), (std::vector<int32_t>{1, 2, 7}));
  ASSERT_NE(Session()->MyUnit(), nullptr);
  EXPECT_EQ(Session()->MyUnit()->Id(), 7);
  EXPECT_TRUE(Session()->MyUnit()->IsMe());
  // Kept to tell a presenter that survived from a new one made under the same id.
  const engine::ObjectRef firstB = PresenterObject(2);

  struct Step {
    const char* what;
    std::vector<ioengine::Unit> units;
    std::vector<int32_t> expected;
    bool mine;
  };
  // The rows run in order on one session: the own unit can only return because the row before
  // dropped it. Unit 2 is in every row, which the check after the loop relies on.
  const Step steps[] = {
      {"own unit missing", {a, b}, {1, 2}, false},
      {"own unit returns", {a, b, own}, {1, 2, 7}, true},
      {"new unit", {a, b, own, SnapshotUnit(3, kPuma, 2, 0, 400)}, {1, 2, 3, 7}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    SendSnapshot(0, s.units);
    Steps(4);
    EXPECT_EQ(Session()->PresenterIds(), s.expected);
    EXPECT_EQ(Session()->MyUnit() != nullptr, s.mine);
  }
  EXPECT_EQ(PresenterObject(2), firstB) << "a listed unit keeps its presenter";

  // Two snapshots in one step: a unit missing from the second goes, one missing only from the
  // first comes back with a new presenter.
  SendTwoSnapshotsAtOnce({a, own, SnapshotUnit(3, kPuma, 2, 0, 400)}, {a, b});
  // From 1, 2, 3, 7 the first snapshot leaves 1, 3, 7 and the second leaves 1 and a new 2.
  // Applying only the later snapshot would give the same ids but keep the old presenter of 2,
  // which the comparison with firstB would catch.
  Steps(4);
  EXPECT_EQ(Session()->PresenterIds(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Session()->MyUnit(), nullptr);
  EXPECT_NE(PresenterObject(2), firstB);
  EXPECT_TRUE(firstB.IsNull() || firstB.Get() == nullptr);
  EXPECT_EQ(Logged("invalid message type"), 0u);
}

TEST_F(SessionFlowTest, InputSamplesAreDrainedWhileThereIsNoOwnUnit) {
  StartScripted();
  JoinAndStart(7, 1);
  SendSnapshot(0, {SnapshotUnit(1, kPuma, 2, 300, 300)});  // the own unit is not listed
  ASSERT_TRUE(ReachFirstSnapshot(10));
  StepSeconds(2);
  // Two seconds of sampling would pile up far more than three inputs if they were kept until an
  // own unit appears.
  EXPECT_LE(Session()->PendingInputs(), 3u);
  // The samples must be dropped, not sent: without an own unit no GAME request may reach the
  // server.
  for (const SentFrame& f : server->Drain()) EXPECT_NE(f.type, MESSAGE_TYPE::GAME);
}

TEST_F(SessionFlowTest, AShortGameEndsWithTheResultTheApiRecordedAndIsRemovedFourSecondsLater) {
  StartLocal(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 3, 2));
  ASSERT_TRUE(ReachFirstSnapshot());
  ASSERT_TRUE(StepUntil([&] { return Session()->State() == GameManager::STATE::END; }, 60 * 6));
  // Taken before the wait for the reward id, so that wait counts towards the four seconds measured
  // below.
  const int64_t endedAt = NowMillis();
  EXPECT_EQ(Hud()->OpenedWindow(), "DefeatWindow");
  EXPECT_FALSE(Hud()->GameEndMissionSuccess());  // no tank killed
  // The reward id may arrive some steps after the END state, so it gets its own wait. It is also
  // the key under which the API holds the result.
  ASSERT_TRUE(StepUntil([&] { return !RuntimeData::GameEndRewardId.empty(); }, 60));
  EXPECT_TRUE(Api().State().Result(RuntimeData::GameEndRewardId).has_value());
  EXPECT_EQ(Logged(PLAYER_KEY), 0u) << "a user id reached the log";

  ASSERT_TRUE(StepUntil([&] { return Session()->IsDestroyed(); }, 60 * 6));
  EXPECT_NEAR(static_cast<double>(NowMillis() - endedAt), 4000.0, 250.0);
  EXPECT_EQ(Logged(">>>>> ProcessGameDestroyEvent:" + std::string(MatchInfo::GAME_ID_LOCAL)), 1u);
  const int32_t steps = Session()->Frame();
  Steps(30);
  EXPECT_GT(Session()->Frame(), steps);  // steps still count, nothing is read or sent
  EXPECT_EQ(Hud()->OpenedWindow(), "DefeatWindow");
}

TEST_F(SessionFlowTest, ARefusedPlayerCheckEndsTheBattleWithItsStatus) {
  // Scripted before the start, because starting the battle is what sends the player check.
  Api().Script("get-user", {404, "no such player", {}, {}});
  StartLocal(QuietMission());
  ASSERT_TRUE(StepUntil([&] { return Session()->IsDestroyed(); }, 600));
  EXPECT_EQ(Logged("ProcessErrorEvent:404/"), 1u);
  EXPECT_EQ(Hud()->ErrorMessage(), "Internal Server Error");
  EXPECT_EQ(Hud()->OpenedWindow(), "ErrorWindow");
  // Still -1: the battle ended before a server time was taken.
  EXPECT_EQ(Session()->FirstServerTimestamp(), -1);
  // Two more seconds show that the failure is handled once: no second window and no repeated
  // request.
  StepSeconds(2);
  EXPECT_EQ(WindowCount("ErrorWindow"), 1);
  EXPECT_EQ(RequestsTo("get-user").size(), 1u);
}

TEST_F(SessionFlowTest, QuittingASinglePlayBattleClearsTheStageSendsEndWithTheNextStepAndTheResultFollows) {
  StartLocal(QuietMission(zorvo::GAME_MISSION::KILL_TANK, 3));
  ASSERT_TRUE(ReachFirstSnapshot());
  StepSeconds(0.5);
  // A stage that is not the default, so that the clearing by the quit button can be seen.
  RuntimeData::Current = StageElement{1001001, 2};
  auto& input = World().GetInput();
  const auto at = Centre(*Find("Canvas/GameUI/Quit"));
  ASSERT_TRUE(at);
  input.PressTouch(TOUCH, *at);
  Step();
  input.ReleaseTouch(TOUCH);
  Step();  // the release presses the button
  EXPECT_EQ(RuntimeData::Current, StageElement{});
  // Quitting opens no window by itself; the result window waits for the server's answer.
  EXPECT_EQ(Hud()->OpenedWindow(), "");
  // The session sends every 50 ms: the END is gone within three frames of 1/60 s.
  ASSERT_TRUE(StepUntil([&] { return ViewImpl::Instance()->QueuedRequests() == 0; }, 3));
  // The in-process server ticks every 100 ms and answers with the player's result.
  ASSERT_TRUE(StepUntil([&] { return !Hud()->OpenedWindow().empty(); }, 20)) << LogText();
  EXPECT_EQ(Hud()->OpenedWindow(), "DefeatWindow");
  EXPECT_EQ(WindowCount("DefeatWindow"), 1);
  EXPECT_EQ(Session()->State(), GameManager::STATE::END);
  EXPECT_TRUE(Hud()->IsEnded());
  EXPECT_EQ(RuntimeData::Current, StageElement{});
}

TEST_F(SessionFlowTest, ACorruptedFrameStopsTheInProcessServerWithOneInternalError) {
  StartLocal(QuietMission());
  ASSERT_TRUE(ReachFirstSnapshot());
  // A frame whose checksum does not match, queued towards the server end.
  LocalSocket intruder;
  // The socket must have joined the client side, otherwise its frame would not travel towards the
  // server.
  ASSERT_FALSE(intruder.IsServerEnd());
  intruder.Send(std::vector<uint8_t>{3, 0, 0, 0, 9, 0x55, 1, 2, 3});
  ASSERT_TRUE(StepUntil([&] { return Session()->IsDestroyed(); }, 60));
  EXPECT_TRUE(Server()->Failed());
  // Read after the failure. At one tick every 100 ms a running server would add about twenty in
  // the two seconds that follow.
  const int64_t ticks = Server()->Ticks();
  StepSeconds(2);
  EXPECT_EQ(Server()->Ticks(), ticks);
  EXPECT_EQ(Logged("ProcessErrorEvent:-500/"), 1u);
  EXPECT_EQ(Hud()->ErrorMessage(), "Internal Server Error");
}

TEST_F(SessionFlowTest, ASecondBattleStartsCleanAndALateReplyOfTheFirstChangesNothing) {
  engine::World::RegisterScene("Elsewhere", [] { engine::World::Get().CreateObject("nothing"); });
  // The first battle's player check is still on its way when the scene goes.
  Api().Script("get-user", {200, "", std::chrono::milliseconds(300), {}});
  StartLocal(QuietMission());
  // Frames that do not wait for HTTP, until the API server holds the check.
  for (int i = 0; i < 600 && RequestsTo("get-user").empty(); ++i) {
    Frame();
    // Real time has to pass here for the request to reach the API server. The loop gives up after
    // 600 rounds and the assertion below then fails.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(RequestsTo("get-user").size(), 1u);
  World().LoadScene("Elsewhere");
  Frame();
  EXPECT_TRUE(GameLoop::Instance().Games().empty());
  {
    // Both queues are empty and the ids start again.
    LocalSocket serverEnd;
    LocalSocket clientEnd;
    EXPECT_EQ(serverEnd.Id(), 0);
    EXPECT_FALSE(serverEnd.PollRecv());
    EXPECT_FALSE(clientEnd.PollRecv());
    // The two probe sockets used up ids. Without this the next battle's server end would not get
    // id 0, which is checked below.
    LocalSocket::Destroy();
  }

  // Removes the 300 ms delay, so that the second battle's own check is answered normally.
  Api().ClearScript("get-user");
  StartLocal(QuietMission());
  ASSERT_NE(Server(), nullptr);
  ASSERT_TRUE(ReachFirstSnapshot()) << LogText();
  EXPECT_EQ(Server()->SocketId(), 0);
  ASSERT_EQ(GameLoop::Instance().Games().size(), 1u);
  EXPECT_EQ(GameLoop::Instance().Games()[0]->PeerUnits().size(), 1u);
  StepSeconds(1);
  EXPECT_FALSE(Session()->IsDestroyed());
  EXPECT_EQ(Logged("ProcessErrorEvent"), 0u);
}

TEST_F(SessionFlowTest, RespawnAsksForANewUnitFromSequenceZeroAndKeepsTheServerClock) {
  StartScripted();
  JoinAndStart(7, 1);
  const auto own = SnapshotUnit(7, kGreyhound, 1, 0, 0);
  SendSnapshot(0, {own});
  ASSERT_TRUE(ReachFirstSnapshot(10));
  Steps(30);
  // Both the frames already collected and those still queued are dropped. Otherwise an earlier
  // START or GAME request could satisfy the searches below.
  sent.clear();
  server->Drain();
  // The sequence must have moved on, or finding 0 after the respawn would prove nothing.
  ASSERT_GT(Session()->Seq(), 3u);
  const int64_t clock = Session()->FirstServerTimestamp();

  Session()->SetRespawn();
  // The own unit is gone at once, before the server has answered.
  EXPECT_EQ(Session()->MyUnit(), nullptr);
  auto start = NextSent(MESSAGE_TYPE::START, 5);
  ASSERT_TRUE(start);
  server->Send(ioengine::StartResponse(MESSAGE_TYPE::START, 9, 1));
  SendSnapshot(0, {SnapshotUnit(9, kGreyhound, 1, 0, 0)});
  auto game = NextSent(MESSAGE_TYPE::GAME, 20);
  ASSERT_TRUE(game);
  // The server gave the new unit id 9 in place of 7, and the first GAME request for it counts from
  // 0 again, while the server clock taken at the first snapshot stays.
  EXPECT_EQ(game->As<ioengine::GameRequest>().seq, 0u);
  EXPECT_EQ(Session()->FirstServerTimestamp(), clock);
  EXPECT_EQ(Session()->MyId(), 9);

  // After the end a respawn would start into an ended game: nothing happens.
  zorvo::GameEndData end;
  server->Send(ioengine::GameEndEvent(MESSAGE_TYPE::GAME_END_EVENT, MatchInfo::GAME_ID_LOCAL, zorvo::ToJson(end)));
  ASSERT_TRUE(StepUntil([&] { return Session()->State() == GameManager::STATE::END; }, 10));
  Session()->SetRespawn();
  EXPECT_EQ(Session()->State(), GameManager::STATE::END);
  Steps(10);
  for (const SentFrame& f : server->Drain()) EXPECT_NE(f.type, MESSAGE_TYPE::START);
}

}  // namespace
}  // namespace t2::test
