/*
 * Drives the lobby's multiplayer window against real game server processes, a local API server and
 * a socket that listens but stays mute. Servers enter the API server's list by their own heartbeat
 * or by a posted entry; the window loads that list, asks the servers for games and pings, and the
 * tests compare its rows with what the same servers answer directly. Game servers run on real time
 * while the client advances by frames, so waits come in two kinds, by frame count and by wall
 * clock. The last two tests follow a finished battle's reward, whose id travels in
 * RuntimeData::GameEndRewardId until the window claims it.
 */
#include "client/lobby/multiplay_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "backend/helper.h"
#include "client/battle/game_scene.h"
#include "client/battle/game_ui.h"
#include "client/battle/match_info.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/lobby_fixture.h"
#include "client/lobby/multiplay_manager.h"
#include "client/lobby/reward_window.h"
#include "data/game_server_api.h"
#include "net/api.h"
#include "net/messages/game_info_list.h"
#include "net/tcp_socket.h"
#include "net/zorvo/game_info_data.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "server/game_server_process.h"

namespace t2::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* POPUP = "Canvas/MultiplayWindow(Clone)";

class MultiplayTest : public LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    // Pressing a row loads the battle scene, so it has to be registered before a test leaves the
    // lobby.
    GameScene::Register();
  }

  // A game server with one online game, its heartbeat posting to the lobby's API server.
  std::unique_ptr<ChildProcess> StartServer(const std::string& name, const std::string& region, int timeSec = -1) {
    // One folder per server name, so two servers started by the same test do not share files.
    const fs::path dir = data_.Path() / name;
    fs::create_directories(dir);
    GameServerSetup setup;
    setup.name = name;
    setup.region = region;
    setup.port = FreePort();
    setup.apiUri = server->BaseUrl();
    setup.statusReport = true;
    setup.logLevel = "info";
    setup.gameMode = static_cast<int>(zorvo::GAME_MODE::IO_MULTI);
    // With the default of -1 gameData stays unset; a positive time gives the game a mission that
    // ends after that many seconds.
    if (timeSec > 0) {
      zorvo::GameMission m;
      m.mission = zorvo::GAME_MISSION::KILL_TANK;
      m.totalCount = -1;
      m.timeSec = timeSec;
      m.downNations = {zorvo::NATION::U};
      m.upNations = {zorvo::NATION::G};
      m.downRatio = m.upRatio = 0.5f;
      m.life = -1;
      setup.gameData = zorvo::ToJson(m);
    }
    std::unique_ptr<ChildProcess> child;
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failed start the method goes on and may return null.
    EXPECT_TRUE(StartGameServer(child, dir, setup)) << (child ? child->Output() : "");
    ports[name] = setup.port;
    return child;
  }
  // The servers the API server lists now.
  std::vector<ServerInfo> Listed() {
    PutServerInfoListReq req;
    // The same pair of ones that Post() writes into its entries.
    req.Type = req.Version = 1;
    const auto reply = server->State().Handle("server-info-list", nlohmann::json(req).dump());
    return Helper::Parse<PutServerInfoListAck>(reply.body).ServerInfoList;
  }
  // Polls on the wall clock, as heartbeats come from other processes. It accepts more than `count`
  // servers, so entries a test has already posted count too.
  bool WaitListed(size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Listed().size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Puts a server into the API server's list as a heartbeat would.
  void Post(const std::string& host, int port, const std::string& name, const std::string& region) {
    PostServerInfoReq req;
    req.ServerInfo = ServerInfo{1, 1, host, port, name, region, DateTime::UtcNow()};
    server->State().Handle("server-info", nlohmann::json(req).dump());
  }
  // The server's own answer for its games.
  static ioengine::GameInfoListResponse GamesOf(int port) {
    // A small blocking client outside the frame loop: the routine is stepped until it reports its
    // end, and `res` is filled on the way. The request and response live in this scope for as long
    // as the call runs.
    API api;
    ioengine::GameInfoListRequest req(ioengine::MESSAGE_TYPE::GAME_INFO_LIST);
    ioengine::GameInfoListResponse res;
    API::Routine call = api.Call("127.0.0.1", port, req, res);
    while (call.Step()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return res;
  }
  // True once the popup exists, which says nothing about its list. Callers wait for LoadingShown()
  // to turn false before they read rows.
  bool OpenWindow() {
    if (!Press("Canvas/Buttons/Multiplay")) return false;
    return Find(POPUP) != nullptr;
  }
  // Also false when the popup is missing, so a wait for `!LoadingShown()` proves a finished load
  // only after OpenWindow() succeeded.
  static bool LoadingShown() {
    engine::Object* o = Find(std::string(POPUP) + "/Window/Loading");
    return o && o->ActiveSelf();
  }
  static std::vector<engine::Object*> Rows(const std::string& panel) {
    return ChildrenAt(std::string(POPUP) + "/Window/" + panel + "/Viewport/Content");
  }
  // A row is titled by the server's name and the first five characters of the game id: "Alpha" and
  // "1234567" give "Alpha - 12345".
  static std::string Expected(const std::string& name, const std::string& id) { return name + " - " + id.substr(0, 5); }
  // Keeps three outcomes apart: "Ping: 12ms" gives 12, "Ping: -1ms" gives -1, and a text of
  // another form gives -2. A check for at least 0 therefore rejects both an unmeasured ping and a
  // malformed label.
  static int64_t PingShown(const engine::Object& row) {
    std::smatch m;
    // A named string, since the match results point into it and are read after the match.
    const std::string text = TextOf(*row.Find("Ping"));
    return std::regex_match(text, m, std::regex("Ping: (-?[0-9]+)ms")) ? std::stoll(m[1]) : -2;
  }
  // Frames paced in real time, since the game servers run on the wall clock.
  bool RealTimeUntil(const std::function<bool()>& done, int seconds = 20) {
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Port by server name, filled by StartServer(). Reading an unknown name with [] would insert
  // port 0.
  std::map<std::string, int> ports;
};

TEST_F(MultiplayTest, EachRegionListsItsServersGamesWithSideCountsAndPings) {
  auto europe = StartServer("Alpha", "europe");
  auto asia = StartServer("Beta", "asia");
  // Has to come before the posts below: WaitListed() counts posted entries as well and would
  // return before both heartbeats arrived.
  ASSERT_TRUE(WaitListed(2));
  // A listening socket that never answers, a region without a panel, and a server by name.
  TcpSocket silent;
  // Port 0 lets the system choose. The system completes connections to a listening socket by
  // itself, so calls to it end by timeout and not by refusal.
  ASSERT_TRUE(silent.Listen(0, "127.0.0.1"));
  Post("127.0.0.1", silent.LocalPort(), "Silent", "europe");
  const int nowhere = FreePort();
  Post("127.0.0.1", nowhere, "Faraway", "mars");
  // Reaches the Alpha process under another host, name and region, so its row in Asia must carry
  // Alpha's game id.
  Post("localhost", ports["Alpha"], "Named<b>", "asia");
  const auto alphaGames = GamesOf(ports["Alpha"]);
  const auto betaGames = GamesOf(ports["Beta"]);
  ASSERT_EQ(alphaGames.games.size(), 1u);
  ASSERT_EQ(betaGames.games.size(), 1u);

  ASSERT_TRUE(OpenWindow());
  EXPECT_TRUE(LoadingShown());
  ASSERT_TRUE(FramesUntil([&] { return !LoadingShown(); }, 60 * 10)) << Log();
  // A lower bound, because a repeated call to the silent server may log further timeouts.
  EXPECT_GE(Logged("call failed: TimedOut"), 2u) << "the silent server's games and ping";
  // The entry with the unknown region is logged once with its fields in order, and gets no row.
  EXPECT_EQ(Logged("invalid parent: 1 1 127.0.0.1 " + std::to_string(nowhere) + " Faraway mars"), 1u);

  const auto europeRows = Rows("SVEurope");
  ASSERT_EQ(europeRows.size(), 1u);
  EXPECT_EQ(TextOf(*europeRows[0]->Find("Name")), Expected("Alpha", alphaGames.games[0].id));
  // The counts travel as JSON text inside the game entry and have to be parsed before they can be
  // compared with the labels.
  const auto info = zorvo::FromJson<zorvo::GameInfoData>(alphaGames.games[0].infoData);
  // The path names a row by its clone name, which is unambiguous here because Europe has a single
  // row. With 2 of 8 players the label reads "Alles: 2/<color=grey>8</color>".
  EXPECT_EQ(RichTextAt(std::string(POPUP) + "/Window/SVEurope/Viewport/Content/MultiplayRoom(Clone)/AlliesCount"),
            "Alles: " + std::to_string(info.alliesUserCount) + "/<color=grey>" +
                std::to_string(info.alliesTotalUserCount) + "</color>");
  EXPECT_EQ(RichTextAt(std::string(POPUP) + "/Window/SVEurope/Viewport/Content/MultiplayRoom(Clone)/AxisCount"),
            "Axis: " + std::to_string(info.axisUserCount) + "/<color=grey>" + std::to_string(info.axisTotalUserCount) +
                "</color>");

  const auto asiaRows = Rows("SVAsia");
  ASSERT_EQ(asiaRows.size(), 2u) << Log();
  EXPECT_EQ(TextOf(*asiaRows[0]->Find("Name")), Expected("Beta", betaGames.games[0].id));
  // The name from the server stays letters, never a tag.
  EXPECT_EQ(TextOf(*asiaRows[1]->Find("Name")), Expected("Named<b>", alphaGames.games[0].id));
  EXPECT_EQ(asiaRows[1]->Get<MultiplayRoom>()->Server().Host, "localhost");
  EXPECT_TRUE(Rows("SVAmerica").empty());

  // Within 5 s every row shows a measured round trip.
  Seconds(5.1);
  for (engine::Object* row : {europeRows[0], asiaRows[0], asiaRows[1]}) EXPECT_GE(PingShown(*row), 0) << row->Name();
  EXPECT_GE(MultiplayManager::Instance->GetPing(asiaRows[1]->Get<MultiplayRoom>()->Server()), 0);
  ServerInfo never{1, 1, "127.0.0.1", silent.LocalPort(), "Silent", "europe", {}};
  // A server that has not answered a ping reports -1, which keeps it apart from a fast reply of 0
  // ms.
  EXPECT_EQ(MultiplayManager::Instance->GetPing(never), -1);

  // Tabs: the first shown; another shows its panel and whitens its label.
  EXPECT_TRUE(Find(std::string(POPUP) + "/Window/SVEurope")->ActiveSelf());
  EXPECT_FALSE(Find(std::string(POPUP) + "/Window/SVAsia")->ActiveSelf());
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Tabs/Asia"));
  EXPECT_TRUE(Find(std::string(POPUP) + "/Window/SVAsia")->ActiveSelf());
  EXPECT_FALSE(Find(std::string(POPUP) + "/Window/SVEurope")->ActiveSelf());
  EXPECT_EQ(Find(std::string(POPUP) + "/Window/Tabs/Asia/Text")->Get<engine::Text>()->color, engine::Color::White());
  EXPECT_EQ(Find(std::string(POPUP) + "/Window/Tabs/Europe/Text")->Get<engine::Text>()->color,
            (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

// Closes the window while its calls are still running, then lets those calls time out and checks
// that the late results cause no row errors and leave the lobby scene in place.
TEST_F(MultiplayTest, AWindowClosedBeforeItsRefreshEndsIsNotCalled) {
  TcpSocket silent;
  ASSERT_TRUE(silent.Listen(0, "127.0.0.1"));
  Post("127.0.0.1", silent.LocalPort(), "Silent", "europe");
  ASSERT_TRUE(OpenWindow());
  // Closed while the silent server holds the refresh.
  ASSERT_TRUE(FramesUntil([&] {
    // The list request must have reached the API server and the screen lock must be gone, or the
    // lock would take the press on Close.
    return RequestsTo("server-info-list") > 0 && !Find("ScreenLockCanvas/ScreenLock")->ActiveSelf();
  }));
  // Proves that the refresh is still running at the moment of closing; without it the test could
  // pass on a finished load.
  ASSERT_TRUE(LoadingShown());
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Close"));
  EXPECT_EQ(Find(POPUP), nullptr);
  ASSERT_TRUE(FramesUntil([&] { return Logged("call failed: TimedOut") >= 2; }, 60 * 10));
  // A few more frames, so that whatever follows the timeouts has run before the log is checked.
  Frames(5);
  EXPECT_EQ(Logged("invalid parent"), 0u);
  EXPECT_EQ(World().SceneName(), "LobbyUI");
}

TEST_F(MultiplayTest, ARowJoinsItsGameAndTheReopenedWindowClaimsTheBattleOnce) {
  // Three seconds of battle, so the match reaches its time limit within the wait below.
  auto europe = StartServer("Alpha", "europe", 3);
  ASSERT_TRUE(WaitListed(1));
  const std::string gameId = GamesOf(ports["Alpha"]).games.at(0).id;
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(FramesUntil([&] { return !LoadingShown(); }, 60 * 10)) << Log();
  const auto rows = Rows("SVEurope");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(Press(*rows[0]));
  // These values are set by the press itself, before the battle scene loads and reads where to
  // connect.
  EXPECT_EQ(IoServerInfo::host, "127.0.0.1");
  EXPECT_EQ(IoServerInfo::port, ports["Alpha"]);
  EXPECT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::IO_MULTI);
  EXPECT_EQ(MatchInfo::gameId, gameId);
  EXPECT_EQ(MatchInfo::myUid(), Global::User.CurrentUid);
  EXPECT_EQ(RuntimeData::LastWindow, "MultiplayWindow");
  ASSERT_TRUE(RealTimeUntil([&] { return World().SceneName() == GameScene::NAME; }));

  // The battle joins over TCP, runs to its time limit and is reported.
  ASSERT_TRUE(RealTimeUntil([&] { return !RuntimeData::GameEndRewardId.empty(); }, 30)) << europe->Output();
  EXPECT_GE(RequestsTo("get-user"), 1u);
  EXPECT_GE(RequestsTo("game-end"), 1u);
  // Copied, because the client clears the id when it claims the reward and the later checks still
  // need it.
  const std::string matchId = RuntimeData::GameEndRewardId;
  ASSERT_TRUE(server->State().Result(matchId));
  engine::Object* lobby = nullptr;
  // The outcome is not fixed, so whichever of the three end windows appears is accepted, once its
  // lobby button can be found.
  ASSERT_TRUE(RealTimeUntil([&] {
    for (const char* w : {GameUI::VICTORY_WINDOW, GameUI::DEFEAT_WINDOW, GameUI::GAME_END_WINDOW})
      if (engine::Object* o = Find(std::string("Canvas/") + w + "(Clone)"))
        if ((lobby = o->FindInDescendants(GameUI::LOBBY_BUTTON))) return true;
    return false;
  }));
  ASSERT_TRUE(Press(*lobby));
  ASSERT_TRUE(RealTimeUntil([&] { return InLobby() && Find(POPUP) != nullptr; }));
  // Two signs of a claim: the request arrived, and the server no longer holds a result for the
  // match.
  ASSERT_TRUE(RealTimeUntil([&] { return RequestsTo("end-multiplay") == 1 && !server->State().Result(matchId); }));
  // The outcome of this wait is not checked; it and the frames after it give a second claim time
  // to show up before the count.
  RealTimeUntil([&] { return !LoadingShown(); });
  Frames(10);
  EXPECT_EQ(RequestsTo("end-multiplay"), 1u);
  EXPECT_TRUE(RuntimeData::GameEndRewardId.empty());
  // No kill, no token: the record changed, and no popup.
  EXPECT_EQ(Find("Canvas/RewardWindow(Clone)"), nullptr);
  EXPECT_EQ(Global::User.Storage, Record().Storage);
  EXPECT_EQ(Global::User.Daily.Token, Record().Daily.Token);
}

TEST_F(MultiplayTest, AClaimThatPaysTokensShowsThemAndTheHeaderFollowsTheRecord) {
  PostGameEndReq report;
  report.GameEnd.Mode = zorvo::GAME_MODE::IO_MULTI;
  // This report is what earns the tokens checked below: 3 + 3 * 2 = 9.
  report.GameEnd.UserStats = {UserStat{Key(), 5, zorvo::SIDE::DOWN, 3, 2, 0, 1, 0}};
  const auto reply = server->State().Handle("game-end", nlohmann::json(report).dump());
  const std::string matchId = Helper::Parse<PostGameEndAck>(reply.body).GameEnd.Id;
  ASSERT_FALSE(matchId.empty());
  // Takes the place of a played battle. It must be set before the window opens, since opening is
  // what starts the claim.
  RuntimeData::GameEndRewardId = matchId;
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/RewardWindow(Clone)") != nullptr; }));
  const auto entries = ChildrenAt("Canvas/RewardWindow(Clone)/Window/Parent");
  ASSERT_EQ(entries.size(), 1u);
  const RewardElement& r = entries[0]->Get<RewardItem>()->Element();
  EXPECT_EQ(r.Item, (ItemElement{ItemType::Token, 3 + 3 * 2}));
  const ::User record = Record();
  EXPECT_EQ(Global::User.Storage, record.Storage);
  // The balance equals the reward of 9, so the player held no tokens before the claim.
  EXPECT_EQ(record.Storage.at(ItemType::Token), 9);
  // The server list still loading holds the screen lock, which would take the press.
  ASSERT_TRUE(FramesUntil([&] { return !LoadingShown(); }, 60 * 10)) << Log();
  ASSERT_TRUE(Press("Canvas/RewardWindow(Clone)/Window/Ok"));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/RewardWindow(Clone)") == nullptr; }));
  EXPECT_EQ(TextAt("Canvas/Resources/Gold/Text"), N0(record.Storage.at(ItemType::Gold)));
  EXPECT_EQ(RichTextAt("Canvas/Quota"), N0(record.Storage.at(ItemType::TokenQuota)) + "<color=grey>/" +
                                            N0(StaticData::DailyTokenMax) + "</color>");
  // Reopened, the window claims nothing more.
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Close"));
  ASSERT_TRUE(OpenWindow());
  // Enough frames for a repeated claim to be sent, so that the unchanged count of one means
  // something.
  Frames(30);
  EXPECT_EQ(RequestsTo("end-multiplay"), 1u);
}

}  // namespace
}  // namespace t2::test
