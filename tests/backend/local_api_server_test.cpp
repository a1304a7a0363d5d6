#include "tools/local_api/local_api_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "api_fixture.h"
#include "backend/helper.h"

namespace {

using std::chrono::minutes;

class LocalApiTest : public ApiTest {
 protected:
  int refused = 0;

  void SetUp() override {
    ApiTest::SetUp();
    HttpRequest::LogicErrorHandler = [this] { ++refused; };
    SignUpAndIn();
  }

  // One lobby action with the current token; nothing when the server refuses it.
  template <class Ack, class Req>
  std::optional<Ack> Act(Req req) {
    req.Id = Global::User.Id;
    req.Ott = Global::User.Ott;
    const int before = refused;
    Outcome out = Exchange(req);
    if (refused != before) return std::nullopt;
    EXPECT_EQ(out.result, TransportResult::Success) << out.text;
    return Helper::Deserialize<Ack>(out.text);
  }

  User Stored() { return *server->State().Player(Global::User.Id); }
  void Store(const std::function<void(User&)>& change) {
    User u = Stored();
    change(u);
    ASSERT_TRUE(server->State().SetPlayer(u));
  }
  std::string ReportGame(zorvo::SIDE winner, std::vector<UserStat> stats = {}) {
    PostGameEndReq report;
    report.GameEnd.WinSide = winner;
    report.GameEnd.UserStats = std::move(stats);
    auto ack = Helper::Parse<PostGameEndAck>(Exchange(report).text);
    EXPECT_TRUE(ack.Result);
    return ack.GameEnd.Id;
  }
  // A kill mission's result in which the signed-in player fought on DOWN with `deaths`; DOWN's
  // count reaches the target when `success`.
  std::string ReportMission(bool success, int32_t deaths, zorvo::SIDE side = zorvo::SIDE::DOWN) {
    PostGameEndReq report;
    report.GameEnd.Mission = zorvo::GAME_MISSION::KILL_ENEMY;
    report.GameEnd.TotalCount = 10;
    report.GameEnd.DownCount = success ? 10 : 4;
    report.GameEnd.UpCount = success ? 0 : 10;
    report.GameEnd.WinSide = success ? zorvo::SIDE::DOWN : zorvo::SIDE::UP;
    report.GameEnd.UserStats = {UserStat{Global::User.Id, 5, side, 3, 0, 0, deaths, 0}};
    auto ack = Helper::Parse<PostGameEndAck>(Exchange(report).text);
    EXPECT_TRUE(ack.Result);
    return ack.GameEnd.Id;
  }
  // Starts stage 1-1 (rating 0 sent) with the current unit.
  std::optional<StartStageAck> StartFirstStage() {
    StartStageReq start;
    start.Current = StageElement{1001001, 0};
    start.Uid = Global::User.CurrentUid;
    return Act<StartStageAck>(start);
  }
  int32_t FirstStageCost() { return server->State().Tables().StageBalanceTable.at(1001001).Cost.Count; }
  // Starts stage 1-1 and claims it with `matchId`, sending the rating it had before (0).
  std::optional<EndStageAck> PlayFirstStage(const std::string& matchId) {
    StartStageReq start;
    start.Current = StageElement{1001001, Stored().Stages.at(1001001)};
    start.Uid = Global::User.CurrentUid;
    auto started = Act<StartStageAck>(start);
    if (!started) return std::nullopt;
    EndStageReq end;
    end.Current = start.Current;
    end.Iid = started->Energy.Iid;
    end.MatchId = matchId;
    return Act<EndStageAck>(end);
  }
};

TEST_F(LocalApiTest, EveryRouteAnswersOnlyItsOwnVerb) {
  httplib::Client api("127.0.0.1", server->Port());
  httplib::Client maintenance("127.0.0.1", server->MaintenancePort());
  auto send = [](httplib::Client& c, std::string_view verb, const std::string& path) {
    const std::string body = "{}";
    httplib::Result r = verb == "GET"    ? c.Get(path)
                        : verb == "POST" ? c.Post(path, body, "application/json")
                        : verb == "PUT"  ? c.Put(path, body, "application/json")
                                         : c.Delete(path, body, "application/json");
    return r ? r->status : -1;
  };
  for (const auto& route : ApiCatalogue()) {
    const std::string path = "/" + std::string(route.path);
    for (std::string_view verb : {"GET", "POST", "PUT", "DELETE"}) {
      const int status = send(api, verb, path);
      if (verb == Name(route.method))
        EXPECT_NE(status, 405) << verb << " " << path;
      else
        EXPECT_EQ(status, 405) << verb << " " << path;
    }
    EXPECT_EQ(send(maintenance, Name(route.method), path), route.path == "maintenance" ? 200 : 405)
        << path;
  }
  EXPECT_EQ(send(api, "POST", "/no-such-route"), 405);
  EXPECT_EQ(send(api, "POST", "/Sign-In"), 405);
  EXPECT_EQ(api.Patch("/sign-in", "{}", "application/json")->status, 405);
}

TEST_F(LocalApiTest, TheVersionCheckCarriesTheTablesAsABundle) {
  VerifyVersionReq req;
  req.VerNumer = 1;
  auto ack = Helper::Parse<VerifyVersionAck>(Exchange(req).text);
  ASSERT_TRUE(ack.Result);
  StaticData tables;
  tables.Init(DataBundle::Decode(ack.DataFiles));
  EXPECT_EQ(tables.StageBalanceTable.size(), server->State().Tables().StageBalanceTable.size());

  server->State().SetVersionAccepted(false, "https://updates.example.test/t2");
  auto refusedAck = Helper::Parse<VerifyVersionAck>(Exchange(req).text);
  EXPECT_FALSE(refusedAck.Result);
  EXPECT_EQ(refusedAck.Link, "https://updates.example.test/t2");
  EXPECT_EQ(refusedAck.DataFiles, "");
}

TEST_F(LocalApiTest, SignUpGivesAFullStartingRecordAndAKeyIsTakenOnce) {
  const User& u = Global::User;
  EXPECT_EQ(u.Account.Lv, 1);
  EXPECT_NE(u.Ott, 0);
  EXPECT_GT(u.CurrentUnit().Lv, 0);
  EXPECT_EQ(u.Stages.at(1001001), 0);
  EXPECT_EQ(u.Stages.at(1001002), StaticData::InvalidStage);
  EXPECT_EQ(u.Factories.at(FID::Headquarter).Lv, 1);
  EXPECT_EQ(u.Achievements.size(), 15u);
  EXPECT_GT(u.EnergyMax(server->State().Tables()), 0);

  SignUpReq again;
  again.UserKey = u.Id;
  Exchange(again);
  EXPECT_EQ(refused, 1);
  SignInReq stranger;
  stranger.Id = "nobody";
  Exchange(stranger);
  EXPECT_EQ(refused, 2);
}

TEST_F(LocalApiTest, ASignInRenewsTheTokenAndRefusesTheOldOne) {
  const int32_t old = Global::User.Ott;
  SignInReq in;
  in.Id = Global::User.Id;
  const int32_t renewed = Helper::Parse<SignInAck>(Exchange(in).text).User.Ott;
  EXPECT_NE(renewed, old);
  EXPECT_FALSE(Act<SetNameAck>(SetNameReq{}));
  Global::User.Ott = renewed;
  EXPECT_TRUE(Act<SetNameAck>(SetNameReq{}));
}

TEST_F(LocalApiTest, GameServersSeePreRegisteredPlayersAndTheirUnits) {
  ASSERT_TRUE(
      server->State().RegisterPlayer("bot-1", {Unit{zorvo::UID::G_Tiger, 0, 7, 2, 0, {}, {}}}));
  EXPECT_FALSE(server->State().RegisterPlayer("bot-1"));
  PutUserReq req;
  req.UserId = "bot-1";
  Outcome out = Exchange(req);
  ASSERT_EQ(out.result, TransportResult::Success);
  auto ack = Helper::Parse<PutUserAck>(out.text);
  EXPECT_EQ(ack.Id, "bot-1");
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Lv, 7);
  EXPECT_EQ(ack.Units.at(zorvo::UID::G_Tiger).Plv, 2);
  req.UserId = "unknown";
  out = Exchange(req);
  EXPECT_EQ(out.result, TransportResult::ProtocolError);
  EXPECT_EQ(server->Requests().back().path, "get-user");
}

TEST_F(LocalApiTest, EachGameEndReportGetsANewResultId) {
  const std::string first = ReportGame(zorvo::SIDE::DOWN);
  const std::string second = ReportGame(zorvo::SIDE::UP);
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(server->State().Result(second)->WinSide, zorvo::SIDE::UP);
}

TEST_F(LocalApiTest, TheServerListHoldsTheServersThatPostedRecently) {
  PostServerInfoReq beat;
  beat.ServerInfo = ServerInfo{1, 1, "127.0.0.1", 7001, "Local 1", "Home", now};
  EXPECT_TRUE(Helper::Parse<PostServerInfoAck>(Exchange(beat).text).Result);
  beat.ServerInfo.Port = 7002;
  Exchange(beat);
  Exchange(beat);  // a repeated heartbeat is one server
  PutServerInfoListReq list;
  list.Type = list.Version = 1;
  auto ack = Helper::Parse<PutServerInfoListAck>(Exchange(list).text);
  ASSERT_EQ(ack.ServerInfoList.size(), 2u);
  EXPECT_EQ(ack.ServerInfoList[0].Name, "Local 1");
  now = now + minutes(4);
  EXPECT_TRUE(Helper::Parse<PutServerInfoListAck>(Exchange(list).text).ServerInfoList.empty());
  beat.ServerInfo.Port = 0;
  EXPECT_FALSE(Helper::Parse<PostServerInfoAck>(Exchange(beat).text).Result);
}

TEST_F(LocalApiTest, AStageSpendsEnergyAndItsResultPaysOnceAndOpensTheNext) {
  StartStageReq start;
  start.Current = StageElement{1001001, 0};
  start.Uid = Global::User.CurrentUid;
  const int32_t energy = Global::User.Storage.at(ItemType::Energy);
  auto started = Act<StartStageAck>(start);
  ASSERT_TRUE(started);
  const int32_t cost = server->State().Tables().StageBalanceTable.at(1001001).Cost.Count;
  EXPECT_EQ(started->StorageEnergy, energy - cost);
  EXPECT_NE(started->Energy.Iid, 0);

  EndStageReq end;
  end.Current = StageElement{1001001, 0};
  end.Iid = started->Energy.Iid;
  end.MatchId = "unknown-match";
  EXPECT_FALSE(Act<EndStageAck>(end)) << "no such result";
  end.MatchId = ReportMission(true, 2);
  auto ended = Act<EndStageAck>(end);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->Current.Rating, 3);
  EXPECT_EQ(ended->Next, (StageElement{1001002, 0}));
  EXPECT_EQ(ended->Rewards.size(), 5u);  // two per-stage rewards and stars 1 to 3
  EXPECT_EQ(Stored().Stages.at(1001002), 0);
  EXPECT_EQ(ended->Achievements.at(AchievementType::ObtainStar).Count, 3);
  EXPECT_FALSE(Act<EndStageAck>(end)) << "a result pays once";

  start.Current = StageElement{1001005, 0};
  EXPECT_FALSE(Act<StartStageAck>(start)) << "a locked stage";
}

TEST_F(LocalApiTest, AStagesStarsComeFromThePlayersRowOfTheResult) {
  struct Case {
    bool success;
    int32_t deaths;
    int8_t stars;
    int8_t next;
  };
  for (const Case c : {Case{true, 0, 5, 0}, Case{true, 2, 3, 0}, Case{true, 7, 0, -1}, Case{false, 0, 0, -1}}) {
    SignUpAndIn("stage-player-" + std::to_string(c.deaths) + (c.success ? "-won" : "-lost"));
    auto ended = PlayFirstStage(ReportMission(c.success, c.deaths));
    ASSERT_TRUE(ended) << c.deaths;
    EXPECT_EQ(ended->Current.Rating, c.stars) << c.deaths;
    EXPECT_EQ(Stored().Stages.at(1001001), c.stars);
    EXPECT_EQ(Stored().Stages.at(1001002), c.next) << "the next stage opens only with stars";
    EXPECT_EQ(ended->Rewards.empty(), c.stars == 0);
  }
  // A result without the player pays nothing and keeps the energy claim open.
  const std::string stranger = ReportGame(zorvo::SIDE::DOWN, {UserStat{"someone else", 5, zorvo::SIDE::DOWN, 0, 0, 0, 0, 0}});
  EXPECT_FALSE(PlayFirstStage(stranger));
  EXPECT_TRUE(server->State().Result(stranger));
}

TEST_F(LocalApiTest, AUnitStageIsWonOnlyByThePlayersOwnMission) {
  const auto& [id, row] = *server->State().Tables().StageUnit.begin();
  Store([&, id = id](User& u) {
    u.Stages[id] = 1;
    u.Storage[ItemType::Energy] = 100;
  });
  struct Case {
    std::string matchId;
    bool accepted, paid;
  };
  const std::vector<Case> cases = {
      {ReportMission(false, 0), true, false},
      {ReportMission(true, 0, zorvo::SIDE::UP), true, false},  // DOWN won; the player fought on UP
      {ReportGame(zorvo::SIDE::DOWN), false, false},
      {ReportMission(true, 3), true, true},
  };
  for (const Case& c : cases) {
    StartUnitStageReq start;
    start.Current = id;
    start.Uid = row.Uid;
    auto started = Act<StartUnitStageAck>(start);
    ASSERT_TRUE(started);
    EndUnitStageReq end;
    end.Current = id;
    end.Iid = started->Energy.Iid;
    end.MatchId = c.matchId;
    auto ended = Act<EndUnitStageAck>(end);
    ASSERT_EQ(ended.has_value(), c.accepted) << c.matchId;
    if (ended) {
      EXPECT_EQ(ended->UnitReward.Count > 0, c.paid) << c.matchId;
    }
  }
}

TEST_F(LocalApiTest, TheDailyTokenQuotaRefillsOnANewDay) {
  const std::string key = Global::User.Id;
  Store([&](User& u) {
    u.Storage[ItemType::TokenQuota] = 0;
    u.Daily.Token.LastUpdated = now;
  });
  EndMultiplayReq end;
  end.Iid = Global::User.Daily.Token.Iid;
  end.MatchId = ReportGame(zorvo::SIDE::UP, {UserStat{key, 5, zorvo::SIDE::UP, 4, 0, 0, 0, 0}});
  auto spent = Act<EndMultiplayAck>(end);
  ASSERT_TRUE(spent);
  EXPECT_EQ(spent->Storage.at(ItemType::Token), 0) << "used up today";
  now = now + std::chrono::hours(25);
  end.Iid = spent->Token.Iid;
  end.MatchId = ReportGame(zorvo::SIDE::UP, {UserStat{key, 5, zorvo::SIDE::UP, 4, 0, 0, 0, 0}});
  auto ack = Act<EndMultiplayAck>(end);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->Storage.at(ItemType::Token), 4);
  EXPECT_EQ(ack->Storage.at(ItemType::TokenQuota), StaticData::DailyTokenMax - 4);
  EXPECT_EQ(ack->Token.LastUpdated, now.Date());
}

TEST_F(LocalApiTest, EnergyRechargesBeforeAStageSpendsIt) {
  Store([&](User& u) {
    u.Storage[ItemType::Energy] = 0;
    u.Daily.Energy.LastUpdated = now - minutes(60);  // 12 points of recharge
  });
  auto started = StartFirstStage();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->StorageEnergy, 12 - FirstStageCost());
}

TEST_F(LocalApiTest, ASpendFromFullEnergyStartsTheRechargeThenInsteadOfRefillingAtOnce) {
  const int32_t max = Global::User.EnergyMax(server->State().Tables());
  Store([&](User& u) {
    u.Storage[ItemType::Energy] = max;
    u.Daily.Energy.LastUpdated = now - std::chrono::hours(24);
  });
  auto started = StartFirstStage();
  ASSERT_TRUE(started);
  const int32_t cost = FirstStageCost();
  ASSERT_GT(cost, 0);
  EXPECT_EQ(started->StorageEnergy, max - cost);
  const User record = Stored();
  EXPECT_EQ(Helper::GetEnergy(record, server->State().Tables(), now), max - cost) << "no refill at once";
  EXPECT_EQ(Helper::GetEnergy(record, server->State().Tables(), now + minutes(StaticData::EvergyChargeDuration)),
            max - cost + 1);
}

TEST_F(LocalApiTest, PurchasesSpendThePriceOrChangeNothing) {
  PurchaseItemReq buy;
  buy.Pid = "gold_1";
  const int32_t gems = Global::User.Storage.at(ItemType::Gem);
  const int32_t gold = Global::User.Storage.at(ItemType::Gold);
  auto ack = Act<PurchaseItemAck>(buy);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->Storage.at(ItemType::Gem), gems - 100);
  EXPECT_EQ(ack->Storage.at(ItemType::Gold), gold + 10000);
  Store([](User& u) { u.Storage[ItemType::Gem] = 99; });
  EXPECT_FALSE(Act<PurchaseItemAck>(buy));
  EXPECT_EQ(Stored().Storage.at(ItemType::Gem), 99);
  buy.Pid = "ads_gold";
  EXPECT_FALSE(Act<PurchaseItemAck>(buy)) << "advert products are not sold";
}

TEST_F(LocalApiTest, AnAdvertPaysOnlyForItsOwnStart) {
  StartAdsReq start;
  start.Pid = "ads_gold";
  auto started = Act<StartAdsAck>(start);
  ASSERT_TRUE(started);
  EndAdsReq end;
  end.Pid = "ads_gold";
  end.Iid = started->Iid + 1;
  EXPECT_FALSE(Act<EndAdsAck>(end));
  end.Iid = started->Iid;
  const int32_t gold = Stored().Storage.at(ItemType::Gold);
  auto ended = Act<EndAdsAck>(end);
  ASSERT_TRUE(ended);
  ASSERT_EQ(ended->Rewards.size(), 1u);
  const auto& r = ended->Rewards[0];
  EXPECT_EQ(ended->Storage.at(ItemType::Gold), gold + r.Item.Count * r.Multiple);
  EXPECT_EQ(ended->Storage.at(ItemType::DailyAds), StaticData::DailyAdsMax - 1);
  EXPECT_EQ(ended->Achievement.Count, 1);
  EXPECT_FALSE(Act<EndAdsAck>(end)) << "one advert, one reward";
}

TEST_F(LocalApiTest, FactoryJobsAndLevelUpsFinishOnlyAfterTheirTime) {
  UpdateFactoryReq req;
  req.Fid = FID::GoldMine_1;
  req.Command = FactoryStatus::InProgress;
  ASSERT_TRUE(Act<UpdateFactoryAck>(req));
  req.Command = FactoryStatus::CompleteMake;
  EXPECT_FALSE(Act<UpdateFactoryAck>(req)) << "the job is still running";
  const auto& row = server->State().Tables().FactoryTable.at(FactoryType::GoldMine)[1];
  now = now + row.Cost.Duration;
  const int32_t gold = Stored().Storage.at(ItemType::Gold);
  auto made = Act<UpdateFactoryAck>(req);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Reward, row.Product);
  EXPECT_EQ(made->Storage.at(ItemType::Gold), gold + row.Product.Count);
  EXPECT_EQ(made->Factory.Status, FactoryStatus::Ready);

  req.Command = FactoryStatus::InUpgrade;
  Store([](User& u) { u.Storage[ItemType::Gold] = 1000000; });
  EXPECT_FALSE(Act<UpdateFactoryAck>(req)) << "a factory grows only below the headquarters level";
  EXPECT_EQ(Stored().Storage.at(ItemType::Gold), 1000000);
  Store([](User& u) { u.Factories[FID::Headquarter].Lv = 2; });
  ASSERT_TRUE(Act<UpdateFactoryAck>(req));
  req.Command = FactoryStatus::CompleteUpgrade;
  now = now + row.Upgrade.Duration;
  auto upgraded = Act<UpdateFactoryAck>(req);
  ASSERT_TRUE(upgraded);
  EXPECT_EQ(upgraded->Factory.Lv, 2);
  req.Fid = FID::GoldMine_9;
  EXPECT_FALSE(Act<UpdateFactoryAck>(req)) << "a factory the player lacks";
}

// The row of the current level holds the upgrade's requirements, cost, time and factory.
TEST_F(LocalApiTest, TheHeadquartersUpgradeReadsTheRowOfItsLevelAndGrantsItsFactory) {
  const auto& tables = server->State().Tables();
  const auto& row = tables.HqTable[1];
  EXPECT_EQ(Stored().Factories.count(FID::GoldMine_1), 1u) << "the first factory comes with the account";
  EXPECT_EQ(Stored().Factories.count(row.Reward), 0u);
  UpdateHqReq req;
  req.Command = FactoryStatus::InUpgrade;
  EXPECT_FALSE(Act<UpdateHqAck>(req)) << "one unit owned, " << row.UnitCount << " needed";
  // Level 1's row: units owned and one at the required level; its stage id 0 asks nothing.
  Store([&](User& u) {
    u.Storage[ItemType::Gold] = row.Cost.Item.Count;
    int32_t owned = 0;
    for (auto& [uid, unit] : u.Units)
      if (owned < row.UnitCount) unit.Lv = ++owned == 1 ? row.RequiredLv : std::max(unit.Lv, 1);
  });
  ASSERT_EQ(row.StageId, 0);
  auto started = Act<UpdateHqAck>(req);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->Storage.at(ItemType::Gold), 0);
  EXPECT_EQ(started->Headquarter.Status, FactoryStatus::InUpgrade);
  req.Command = FactoryStatus::CompleteUpgrade;
  now = now + row.Cost.Duration - minutes(1);
  EXPECT_FALSE(Act<UpdateHqAck>(req)) << "a minute left";
  now = now + minutes(1);
  auto done = Act<UpdateHqAck>(req);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Headquarter.Lv, 2);
  EXPECT_EQ(done->Reward.Fid, row.Reward);
  EXPECT_EQ(Stored().Factories.at(row.Reward).Lv, 1);

  // Level 2 needs its own row's stage cleared.
  const auto& second = tables.HqTable[2];
  Store([&](User& u) {
    u.Storage[ItemType::Gold] = 10000000;
    for (auto& [uid, unit] : u.Units) unit.Lv = std::max(unit.Lv, 30);
  });
  req.Command = FactoryStatus::InUpgrade;
  EXPECT_FALSE(Act<UpdateHqAck>(req)) << "stage " << second.StageId << " not cleared";
  Store([&](User& u) { u.Stages[second.StageId] = 1; });
  EXPECT_TRUE(Act<UpdateHqAck>(req));

  // The top level upgrades no further.
  Store([](User& u) { u.Factories[FID::Headquarter] = {FID::Headquarter, StaticData::HqLvMax, {}, FactoryStatus::Ready}; });
  EXPECT_FALSE(Act<UpdateHqAck>(req));
}

TEST_F(LocalApiTest, UnitsUpgradePromoteAndTakeOnlyTheirOwnSkills) {
  const zorvo::UID uid = Global::User.CurrentUid;
  const auto& skills = server->State().Tables().TankSkillTable.at(uid).sids;
  UpdateUnitReq update;
  update.CurrentId = uid;
  update.Uid = uid;
  update.Sid1 = skills.back();
  update.Sid2 = skills.front();
  auto updated = Act<UpdateUnitAck>(update);
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->Unit.Sid1, skills.back());
  update.Sid2 = zorvo::SID::ROCKETBARRAGE;
  EXPECT_FALSE(Act<UpdateUnitAck>(update));

  UpgradeUnitReq upgrade;
  upgrade.Uid = uid;
  auto upgraded = Act<UpgradeUnitAck>(upgrade);
  ASSERT_TRUE(upgraded);
  EXPECT_EQ(upgraded->Unit.Lv, 2);
  EXPECT_EQ(upgraded->Achievements.at(AchievementType::UpgradeUnit).Count, 1);

  // Activation needs the points of promotion row 0.
  PromoteUnitReq promote;
  promote.Uid = zorvo::UID::G_Tiger;
  EXPECT_FALSE(Act<PromoteUnitAck>(promote));
  Store([](User& u) { u.Storage[ItemType::Mileage] = 100; });
  PurchaseMileageReq mileage;
  mileage.Uid = zorvo::UID::G_Tiger;
  mileage.Count = 1;
  auto bought = Act<PurchaseMileageAck>(mileage);
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->Storage.at(ItemType::Mileage), 0);
  auto promoted = Act<PromoteUnitAck>(promote);
  ASSERT_TRUE(promoted);
  EXPECT_EQ(promoted->Unit.Lv, 1);
  EXPECT_EQ(promoted->Unit.Plv, 0);
}

TEST_F(LocalApiTest, AchievementsPayEachLevelOnceItsTargetIsReached) {
  ClaimAchievementReq claim;
  claim.Type = AchievementType::WatchAds;
  EXPECT_FALSE(Act<ClaimAchievementAck>(claim));
  Store([](User& u) { u.Achievements[AchievementType::WatchAds].Count = 5; });
  auto first = Act<ClaimAchievementAck>(claim);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Achievement.Lv, 1);
  auto second = Act<ClaimAchievementAck>(claim);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Achievement.Lv, 2);
  EXPECT_FALSE(Act<ClaimAchievementAck>(claim)) << "level 3 needs 10";
}

TEST_F(LocalApiTest, TheRandomBoxCostsItsTokens) {
  EXPECT_FALSE(Act<ClaimTokenRewardAck>(ClaimTokenRewardReq{}));
  Store([](User& u) { u.Storage[ItemType::Token] = StaticData::RandomBoxToken + 5; });
  auto box = Act<ClaimTokenRewardAck>(ClaimTokenRewardReq{});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Storage.at(ItemType::Token), 5);
}

// The cost names the number of draws (one or ten) at the server's price each.
TEST_F(LocalApiTest, AGachaDrawChargesItsGemsPerDrawAndGrantsOneRewardEach) {
  struct Case {
    zorvo::UID group;
    ItemElement cost;
    int32_t gems;
    bool drawn;
  };
  const Case cases[] = {
      {zorvo::UID::U_Sherman, {ItemType::Gem, 1}, 300, true},
      {zorvo::UID::NONE, {ItemType::Gem, 1}, 299, false},
      {zorvo::UID::NONE, {ItemType::Gem, 10}, 3000, true},
      {zorvo::UID::NONE, {ItemType::Gem, 10}, 2999, false},
      {zorvo::UID::NONE, {ItemType::Gem, 300}, 100000, false},
      {zorvo::UID::NONE, {ItemType::Gem, 2}, 100000, false},
      {zorvo::UID::NONE, {ItemType::Gold, 1}, 100000, false},
      {zorvo::UID::U_Lee, {ItemType::Gem, 1}, 100000, false},  // no such group
  };
  for (const Case& c : cases) {
    Store([&](User& u) { u.Storage[ItemType::Gem] = c.gems; });
    const User before = Stored();
    DrawGachaReq draw;
    draw.Uid = c.group;
    draw.Cost = c.cost;
    auto ack = Act<DrawGachaAck>(draw);
    const std::string what = std::string(zorvo::Name(c.group)) + " x" + std::to_string(c.cost.Count);
    ASSERT_EQ(ack.has_value(), c.drawn) << what;
    if (!ack) {
      EXPECT_EQ(Stored(), before) << what;
      continue;
    }
    EXPECT_EQ(ack->Cost, c.cost);
    ASSERT_EQ(ack->Rewards.size(), static_cast<size_t>(c.cost.Count)) << what;
    EXPECT_EQ(ack->Storage.at(ItemType::Gem), c.gems - c.cost.Count * StaticData::GachaGemCost);
    EXPECT_EQ(ack->Units, Stored().Units) << "the whole unit map";
    EXPECT_EQ(ack->Units.size(), before.Units.size());
    EXPECT_EQ(ack->Achievements.at(AchievementType::DrawGacha).Count,
              before.Achievements.at(AchievementType::DrawGacha).Count + c.cost.Count);
    const auto& items = server->State().Tables().GachaTable.at(c.group).Items;
    for (const auto& r : ack->Rewards)
      EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.Uid == r.Uid; }));
  }
  // A featured group whose offer is over draws no more.
  const DateTime end = server->State().Tables().GachaTable.at(zorvo::UID::G_Tiger).EndDate;
  Store([&](User& u) { u.Storage[ItemType::Gem] = 1000; });
  DrawGachaReq draw;
  draw.Uid = zorvo::UID::G_Tiger;
  draw.Cost = {ItemType::Gem, 1};
  now = end - minutes(1);
  EXPECT_TRUE(Act<DrawGachaAck>(draw));
  now = end + minutes(1);
  EXPECT_FALSE(Act<DrawGachaAck>(draw));
}

// A new day gives the advert quota back on the server as the shop counts it.
TEST_F(LocalApiTest, TheAdvertQuotaRefillsOnANewDay) {
  Store([&](User& u) {
    u.Storage[ItemType::DailyAds] = 0;
    u.Daily.Ads.LastUpdated = now;
  });
  StartAdsReq start;
  start.Pid = "ads_gem";
  EXPECT_FALSE(Act<StartAdsAck>(start)) << "quota used up";
  now = now + std::chrono::hours(24);
  EXPECT_FALSE(Act<StartAdsAck>(start)) << "exactly one day is not more than one day";
  now = now + minutes(1);
  auto started = Act<StartAdsAck>(start);
  ASSERT_TRUE(started);
  EndAdsReq end;
  end.Pid = start.Pid;
  end.Iid = started->Iid;
  auto ended = Act<EndAdsAck>(end);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->Storage.at(ItemType::DailyAds), StaticData::DailyAdsMax - 1);
}

TEST_F(LocalApiTest, AUnitStageWinPaysTheUnitsPoints) {
  const auto& [id, row] = *server->State().Tables().StageUnit.begin();
  Store([&, id = id](User& u) { u.Stages[id] = 1; });
  StartUnitStageReq start;
  start.Current = id;
  start.Uid = row.Uid;
  auto started = Act<StartUnitStageAck>(start);
  ASSERT_TRUE(started);
  EndUnitStageReq end;
  end.Current = id;
  end.Iid = started->Energy.Iid;
  end.MatchId = ReportMission(true, 0);
  auto ended = Act<EndUnitStageAck>(end);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->UnitReward, (GachaRewardItem{row.Uid, true, 0, row.Count + row.FirstReward}));
  EXPECT_EQ(ended->Daily.Idx, 1);
  EXPECT_EQ(ended->Daily.History, std::vector<bool>{true});
}

TEST_F(LocalApiTest, AnOnlineBattlePaysTokensWithinTheDailyQuota) {
  const std::string key = Global::User.Id;
  EndMultiplayReq end;
  end.Iid = Global::User.Daily.Token.Iid;
  end.MatchId = ReportGame(zorvo::SIDE::UP, {UserStat{key, 5, zorvo::SIDE::UP, 2, 3, 1, 0, 0}});
  auto ack = Act<EndMultiplayAck>(end);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->Score, 2 + 9 + 5);
  EXPECT_EQ(ack->Storage.at(ItemType::Token), 16);
  EXPECT_EQ(ack->Storage.at(ItemType::TokenQuota), StaticData::DailyTokenMax - 16);
  EXPECT_NE(ack->Token.Iid, end.Iid);
  end.Iid = ack->Token.Iid;
  end.MatchId =
      ReportGame(zorvo::SIDE::UP, {UserStat{"someone else", 5, zorvo::SIDE::UP, 2, 3, 1, 0, 0}});
  EXPECT_FALSE(Act<EndMultiplayAck>(end)) << "the player was not in that game";
}

TEST_F(LocalApiTest, AClaimRefusedToAnotherPlayerLeavesTheResultForItsOwn) {
  const std::string owner = Global::User.Id;
  const std::string id =
      ReportGame(zorvo::SIDE::UP, {UserStat{owner, 5, zorvo::SIDE::UP, 4, 0, 0, 0, 0}});
  const User ownerRecord = Global::User;
  SignUpAndIn("another-player-key");
  EndMultiplayReq end;
  end.Iid = Global::User.Daily.Token.Iid;
  end.MatchId = id;
  EXPECT_FALSE(Act<EndMultiplayAck>(end));
  EXPECT_TRUE(server->State().Result(id)) << "a refused claim changes nothing";

  Global::User = ownerRecord;
  Global::User.Ott = server->State().Player(owner)->Ott;
  end.Iid = Global::User.Daily.Token.Iid;
  auto ack = Act<EndMultiplayAck>(end);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->Score, 4);
  EXPECT_FALSE(server->State().Result(id));
}

TEST_F(LocalApiTest, NamesAndAccountBindings) {
  SetNameReq name;
  name.Name = "abc";
  EXPECT_FALSE(Act<SetNameAck>(name)->IsSuccess) << "too short";
  name.Name = "Commander";
  auto named = Act<SetNameAck>(name);
  EXPECT_TRUE(named->IsSuccess);
  EXPECT_EQ(named->Account.Name, "Commander");
  Store([](User& u) { u.Storage[ItemType::Gem] = 0; });
  name.Name = "Second";
  EXPECT_FALSE(Act<SetNameAck>(name)->IsSuccess) << "a second change costs gems";

  AccountBindingReq bind;
  bind.AccountPlatform = AccountPlatform::GooglePlayStore;
  bind.SocialId = "player-42";
  EXPECT_EQ(Act<AccountBindingAck>(bind)->Result, AccountBinding::Success);
  const std::string first = Global::User.Id;
  SignUpAndIn("second-device-key");
  auto taken = Act<AccountBindingAck>(bind);
  EXPECT_EQ(taken->Result, AccountBinding::AlreadyExist);
  EXPECT_EQ(taken->UserId, first);
}

}  // namespace
