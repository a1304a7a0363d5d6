// The local-api executable on a store file: players, results, adverts and bindings survive a
// restart, bad files are refused untouched, and a process killed at any moment loses no change
// whose reply went out and keeps none whose request was refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/api_catalogue.h"
#include "backend/helper.h"
#include "local_api_process.h"
#include "platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using t2::test::LocalApiProcess;
using t2::test::ReadAll;

constexpr zorvo::UID STARTER = zorvo::UID::U_Greyhound;

// One player as a client holds it: the key and the rolling token.
struct Session {
  std::string key;
  int32_t ott = 0;
};

// A lobby request with the session's token: the reply text when it was accepted, nothing when
// refused; no reply at all fails the test.
template <class Req>
std::optional<std::string> Act(LocalApiProcess& api, Session& s, Req req) {
  req.Id = s.key;
  req.Ott = s.ott;
  auto reply = api.Call(req);
  EXPECT_TRUE(reply && reply->first == 200) << req.Uri();
  if (!reply || reply->first != 200) return std::nullopt;
  auto ack = Helper::Parse<BaseAck>(reply->second);
  s.ott = ack.Ott;
  if (ack.IsLogicError) return std::nullopt;
  return reply->second;
}

// The whole record of a sign-in, with the token blanked: what must survive byte for byte.
std::optional<std::string> SignIn(LocalApiProcess& api, Session& s) {
  SignInReq in;
  in.Id = s.key;
  auto reply = api.Call(in);
  if (!reply || reply->first != 200) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(reply->second);
  if (j.value("IsLogicError", false)) return std::nullopt;
  s.ott = j.at("Ott").get<int32_t>();
  j["User"]["Ott"] = 0;
  return j["User"].dump();
}

bool SignUp(LocalApiProcess& api, const std::string& key) {
  SignUpReq up;
  up.UserKey = key;
  auto reply = api.Call(up);
  return reply && reply->first == 200 && !Helper::Parse<BaseAck>(reply->second).IsLogicError;
}

std::string PostResult(LocalApiProcess& api, const std::string& player, int32_t kills) {
  PostGameEndReq report;
  report.GameEnd.Mode = zorvo::GAME_MODE::IO_MULTI;
  report.GameEnd.UserStats.push_back(UserStat{player, 1, zorvo::SIDE::DOWN, kills, 0, 0, 0, 1});
  auto reply = api.Call(report);
  if (!reply || reply->first != 200) return {};
  return Helper::Parse<PostGameEndAck>(reply->second).GameEnd.Id;
}

class LocalApiStoreTest : public ::testing::Test {
 protected:
  t2::test::TempDir dir;
  fs::path db = dir.Path() / "players.db";
  int runs = 0;

  std::unique_ptr<LocalApiProcess> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--port", "0", "--maintenance-port", "-1", "--db", db.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto api = std::make_unique<LocalApiProcess>(
        args, dir.Path() / ("run-" + std::to_string(runs++) + ".log"));
    EXPECT_NE(api->Listening(), 0) << api->Output();
    return api;
  }
};

TEST_F(LocalApiStoreTest, APlayerKeepsRecordResultAdvertAndBindingAcrossARestart) {
  const std::string key = "0f8fad5b-d9cb-469f-a165-70867728950e";
  std::string before;
  std::string resultId;
  int32_t openAdvert = 0;
  std::set<int32_t> tokens;
  std::string logs;
  {
    auto api = Start({"--player", "bot-1=G_Tiger:3"});
    ASSERT_TRUE(SignUp(*api, key));
    Session s{key};
    ASSERT_TRUE(SignIn(*api, s));
    tokens.insert(s.ott);
    UpgradeUnitReq upgrade;
    upgrade.Uid = STARTER;
    ASSERT_TRUE(Act(*api, s, upgrade));
    StartAdsReq ads;
    ads.Pid = "ads_gem";
    auto started = Act(*api, s, ads);
    ASSERT_TRUE(started);
    EndAdsReq watched;
    watched.Iid = Helper::Parse<StartAdsAck>(*started).Iid;
    watched.Pid = "ads_gem";
    ASSERT_TRUE(Act(*api, s, watched));  // gems given
    AccountBindingReq bind;
    bind.AccountPlatform = AccountPlatform::GooglePlayStore;
    bind.SocialId = "g-account-1";
    ASSERT_TRUE(Act(*api, s, bind));
    resultId = PostResult(*api, key, 2);
    ASSERT_FALSE(resultId.empty());
    ads.Pid = "ads_gold";
    started = Act(*api, s, ads);  // watched after the restart
    ASSERT_TRUE(started);
    openAdvert = Helper::Parse<StartAdsAck>(*started).Iid;
    auto record = SignIn(*api, s);
    ASSERT_TRUE(record);
    before = *record;
    tokens.insert(s.ott);
    api->Signal(SIGTERM);
    EXPECT_EQ(api->Wait(), 0);
    logs += api->Output();
  }
  struct stat st {};
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The pre-registration names a player already stored: it stays as it was.
  auto api = Start({"--player", key + "=G_Tiger:9", "--player", "bot-1=G_Tiger:7"});
  Session s{key};
  auto after = SignIn(*api, s);
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, before);
  tokens.insert(s.ott);
  PutUserReq bot;
  bot.UserId = "bot-1";
  auto botReply = api->Call(bot);
  ASSERT_TRUE(botReply && botReply->first == 200);
  EXPECT_EQ(Helper::Parse<PutUserAck>(botReply->second).Units.at(zorvo::UID::G_Tiger).Lv, 3);

  EndAdsReq watched;
  watched.Iid = openAdvert;
  watched.Pid = "ads_gold";
  EXPECT_TRUE(Act(*api, s, watched));
  EndMultiplayReq claim;
  claim.Iid = nlohmann::json::parse(*after).get<User>().Daily.Token.Iid;
  claim.MatchId = resultId;
  auto claimed = Act(*api, s, claim);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(Helper::Parse<EndMultiplayAck>(*claimed).Score, 2);
  claim.Iid = Helper::Parse<EndMultiplayAck>(*claimed).Token.Iid;
  EXPECT_FALSE(Act(*api, s, claim)) << "a result is claimed once";

  ASSERT_TRUE(SignUp(*api, "second-player"));
  Session other{"second-player"};
  ASSERT_TRUE(SignIn(*api, other));
  AccountBindingReq bind;
  bind.AccountPlatform = AccountPlatform::GooglePlayStore;
  bind.SocialId = "g-account-1";
  auto bound = Act(*api, other, bind);
  ASSERT_TRUE(bound);
  auto bindAck = Helper::Parse<AccountBindingAck>(*bound);
  EXPECT_EQ(bindAck.Result, AccountBinding::AlreadyExist);
  EXPECT_EQ(bindAck.UserId, key);

  api->Signal(SIGTERM);
  EXPECT_EQ(api->Wait(), 0);
  logs += api->Output();
  EXPECT_NE(logs.find("local-api store " + db.string()), std::string::npos) << logs;
  EXPECT_EQ(logs.find(key), std::string::npos) << "the user key is never logged";
  for (int32_t token : tokens)
    EXPECT_EQ(logs.find(std::to_string(token)), std::string::npos) << "a token is never logged";
}

// A file that is no store of this server, or one it must not write: refused untouched.
TEST_F(LocalApiStoreTest, ABadFileIsRefusedWithAClearMessageAndLeftUnchanged) {
  // A real store from a newer server: the schema version is raised by hand.
  {
    auto api = Start();
    api->Signal(SIGTERM);
    ASSERT_EQ(api->Wait(), 0);
  }
  const fs::path newer = dir.Path() / "newer.db";
  fs::copy_file(db, newer);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  const fs::path foreign = dir.Path() / "foreign.db";
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE notes(text TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const fs::path readOnly = dir.Path() / "read-only.db";
  fs::copy_file(db, readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);

  struct Case {
    std::string name;
    std::string content;  // written when not empty or when the file is made here
    bool make;
    fs::path file;
    std::string message;
  };
  std::vector<Case> cases{
      {"empty", "", true, dir.Path() / "empty.db", "is not a local-api store"},
      {"text", "players:\n  alice: 3\n", true, dir.Path() / "notes.txt",
       "is not a local-api store"},
      {"another program's database", "", false, foreign, "is not a local-api store"},
      {"newer schema", "", false, newer, "has schema version 7, newer than this local-api's 1"},
      {"read-only", "", false, readOnly, "is read-only"},
  };
  for (auto& c : cases) {
    if (c.make) {
      std::ofstream out(c.file, std::ios::binary);
      out << c.content;
    }
    const std::string content = ReadAll(c.file);
    const auto perms = fs::status(c.file).permissions();
    LocalApiProcess api({"--port", "0", "--db", c.file.string()}, dir.Path() / (c.name + ".log"));
    EXPECT_EQ(api.Wait(), 1) << c.name;
    const std::string output = api.Output();
    EXPECT_NE(output.find("local-api: "), std::string::npos) << c.name << ": " << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
    EXPECT_EQ(output.find("listening"), std::string::npos) << c.name;
    EXPECT_EQ(ReadAll(c.file), content) << c.name;
    EXPECT_EQ(fs::status(c.file).permissions(), perms) << c.name;
    EXPECT_FALSE(fs::exists(c.file.string() + "-wal")) << c.name;
  }
}

TEST_F(LocalApiStoreTest, ASecondServerOnTheSameStoreIsRefused) {
  auto first = Start();
  ASSERT_TRUE(SignUp(*first, "held-player"));
  LocalApiProcess second({"--port", "0", "--db", db.string()}, dir.Path() / "second.log");
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(second.Output().find("is in use by another process"), std::string::npos)
      << second.Output();
  Session s{"held-player"};
  EXPECT_TRUE(SignIn(*first, s)) << "the first server keeps serving";
}

// ---- crash ----

struct CrashCounts {
  int kills = 0;
  std::map<std::string, int> accepted, refused, lost;  // by route; lost: no reply came
  int inFlightApplied = 0, inFlightNotApplied = 0;
  int playersChecked = 0;
};

// The client's own copy of each player, updated from the parts that each reply carries, as the
// lobby does; after every restart the server's record must equal it, except for the effect of
// the one request whose reply was lost.
class CrashModel {
 public:
  struct Player {
    Session session;
    std::optional<User> user;  // known once signed in
    bool gone = false;         // its sign-up's reply was lost, and it did not land
  };
  struct Pending {
    std::string route;
    size_t player = 0;
    std::string result;  // of a claim
    bool owner = false;  // the claimer is the result's player
  };

  std::vector<Player> players;
  std::vector<std::pair<std::string, size_t>> openResults;  // id, owner
  std::optional<Pending> inFlight;
  CrashCounts counts;

  static std::string Comparable(User u) {
    u.Ott = 0;
    return nlohmann::json(u).dump();
  }

  // After a restart: every player's record against the copy; the lost request's effect decides
  // between the two states it allows.
  void Check(LocalApiProcess& api) {
    for (size_t i = 0; i < players.size(); ++i) {
      Player& p = players[i];
      if (p.gone) continue;
      SignInReq in;
      in.Id = p.session.key;
      auto reply = api.Call(in);
      ASSERT_TRUE(reply && reply->first == 200);
      auto ack = Helper::Parse<SignInAck>(reply->second);
      const bool lost = inFlight && inFlight->player == i;
      if (ack.IsLogicError) {
        // Only a sign-up whose reply was lost may be missing.
        ASSERT_TRUE(lost && inFlight->route == "sign-up" && !p.user) << "player " << i;
        p.gone = true;
        continue;
      }
      p.session.ott = ack.Ott;
      ++counts.playersChecked;
      if (!p.user) {
        p.user = ack.User;
        continue;
      }
      if (Comparable(ack.User) == Comparable(*p.user)) {
        if (lost && inFlight->route != "sign-in" && inFlight->route != "sign-up")
          ++counts.inFlightNotApplied;
        p.user = ack.User;
        continue;
      }
      ASSERT_TRUE(lost) << "player " << i << " changed without an accepted request";
      const User& was = *p.user;
      const User& now = ack.User;
      if (inFlight->route == "upgrade-unit") {
        EXPECT_EQ(now.Units.at(STARTER).Lv, was.Units.at(STARTER).Lv + 1);
      } else if (inFlight->route == "purchase-item") {
        EXPECT_EQ(now.Storage.at(ItemType::Gem), was.Storage.at(ItemType::Gem) - 100);
        EXPECT_EQ(now.Storage.at(ItemType::Gold), was.Storage.at(ItemType::Gold) + 10000);
      } else if (inFlight->route == "end-multiplay") {
        EXPECT_NE(now.Daily.Token.Iid, was.Daily.Token.Iid);
        EXPECT_TRUE(inFlight->owner) << "only the result's player may claim it";
        std::erase_if(openResults, [&](auto& r) { return r.first == inFlight->result; });
      } else {
        ADD_FAILURE() << inFlight->route << " changed the record";
      }
      ++counts.inFlightApplied;
      p.user = now;
    }
    inFlight.reset();
  }
};

void Apply(User& u, const UpgradeUnitAck& a) {
  u.Account = a.Account;
  u.Storage = a.Storage;
  u.Achievements = a.Achievements;
  u.Units[a.Unit.Uid] = a.Unit;
}

TEST_F(LocalApiStoreTest, KilledTwentyTimesTheStoreKeepsEveryAnsweredChangeAndNoRefusedOne) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  CrashModel model;
  CrashCounts& counts = model.counts;
  int nextKey = 0;

  for (int round = 0; round <= 20; ++round) {
    auto api = Start();
    ASSERT_NE(api->Port(), 0);
    model.Check(*api);
    if (HasFatalFailure() || HasFailure()) return;
    if (round == 20) {
      api->Signal(SIGTERM);
      EXPECT_EQ(api->Wait(), 0);
      break;
    }
    std::atomic<bool> killed{false};
    std::thread killer([&, delay = std::uniform_int_distribution<int>(20, 400)(rng)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      api->Signal(SIGKILL);
      killed = true;
    });
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    // Sends one request; false when no reply came (the process is gone).
    auto send = [&](const std::string& route, size_t player, auto req, std::string result = {},
                    bool owner = false) -> std::optional<std::string> {
      model.inFlight = CrashModel::Pending{route, player, result, owner};
      auto& s = model.players[player].session;
      req.Id = s.key;
      req.Ott = s.ott;
      auto reply = api->Call(req);
      if (!reply) {
        ++counts.lost[route];
        return std::nullopt;
      }
      model.inFlight.reset();
      EXPECT_EQ(reply->first, 200) << route;
      auto ack = Helper::Parse<BaseAck>(reply->second);
      if (route != "sign-up" && route != "game-end") s.ott = ack.Ott;  // theirs carry none
      ++(ack.IsLogicError ? counts.refused : counts.accepted)[route];
      return ack.IsLogicError ? std::string() : reply->second;
    };
    bool alive = true;
    while (alive) {
      const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
      if (model.players.empty() || roll < 5) {
        // A new player, signed in at once.
        model.players.push_back({Session{"crash-" + std::to_string(nextKey++)}, std::nullopt});
        const size_t i = model.players.size() - 1;
        SignUpReq up;
        up.UserKey = model.players[i].session.key;
        auto r = send("sign-up", i, up);
        if (!(alive = r.has_value())) break;
        EXPECT_FALSE(r->empty()) << "a new key is accepted";
        SignInReq in;
        auto signedIn = send("sign-in", i, in);
        if (!(alive = signedIn.has_value())) break;
        auto ack = Helper::Parse<SignInAck>(*signedIn);
        model.players[i].user = ack.User;
        continue;
      }
      const size_t i = pick(model.players.size());
      auto& p = model.players[i];
      if (!p.user) continue;
      if (roll < 8) {
        SignUpReq again;
        again.UserKey = p.session.key;
        auto r = send("sign-up", i, again);
        if (!(alive = r.has_value())) break;
        EXPECT_TRUE(r->empty()) << "a taken key is refused";
      } else if (roll < 45) {
        UpgradeUnitReq req;
        req.Uid = STARTER;
        auto r = send("upgrade-unit", i, req);
        if (!(alive = r.has_value())) break;
        if (!r->empty()) Apply(*p.user, Helper::Parse<UpgradeUnitAck>(*r));
      } else if (roll < 65) {
        PurchaseItemReq req;
        req.Pid = "gold_1";
        auto r = send("purchase-item", i, req);
        if (!(alive = r.has_value())) break;
        if (!r->empty()) {
          auto ack = Helper::Parse<PurchaseItemAck>(*r);
          p.user->Storage = ack.Storage;
          p.user->Daily = ack.Daily;
        }
      } else if (roll < 80) {
        PostGameEndReq report;
        report.GameEnd.Mode = zorvo::GAME_MODE::IO_MULTI;
        report.GameEnd.UserStats.push_back(
            UserStat{p.session.key, 1, zorvo::SIDE::DOWN, 1, 0, 0, 0, 1});
        auto r = send("game-end", i, report);
        if (!(alive = r.has_value())) break;
        model.openResults.emplace_back(Helper::Parse<PostGameEndAck>(*r).GameEnd.Id, i);
      } else if (!model.openResults.empty()) {
        // The owner's claim is accepted; anyone else's is refused and leaves the result.
        const auto [id, owner] = model.openResults[pick(model.openResults.size())];
        const size_t claimer = roll < 90 ? owner : pick(model.players.size());
        auto& c = model.players[claimer];
        if (!c.user) continue;
        EndMultiplayReq req;
        req.Iid = c.user->Daily.Token.Iid;
        req.MatchId = id;
        auto r = send("end-multiplay", claimer, req, id, claimer == owner);
        if (!(alive = r.has_value())) break;
        EXPECT_EQ(r->empty(), claimer != owner) << "claim of " << id;
        if (!r->empty()) {
          auto ack = Helper::Parse<EndMultiplayAck>(*r);
          c.user->Daily.Token = ack.Token;
          c.user->Storage = ack.Storage;
          c.user->Achievements[ack.Achievement.Type] = ack.Achievement;
          std::erase_if(model.openResults, [&](auto& r) { return r.first == id; });
        }
      }
    }
    killer.join();
    EXPECT_TRUE(killed);
    EXPECT_EQ(api->Wait(), 128 + SIGKILL);
    ++counts.kills;
  }

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(raw);

  std::string summary = "kills " + std::to_string(counts.kills) + ", players " +
                        std::to_string(model.players.size()) + ", records checked " +
                        std::to_string(counts.playersChecked) + "; lost in flight: applied " +
                        std::to_string(counts.inFlightApplied) + ", not applied " +
                        std::to_string(counts.inFlightNotApplied) + "\n";
  for (const auto& route : {"sign-up", "sign-in", "upgrade-unit", "purchase-item", "game-end",
                            "end-multiplay"})
    summary += std::string("  ") + route + ": accepted " + std::to_string(counts.accepted[route]) +
               ", refused " + std::to_string(counts.refused[route]) + ", no reply " +
               std::to_string(counts.lost[route]) + "\n";
  std::printf("%s", summary.c_str());
  EXPECT_EQ(counts.kills, 20);
  EXPECT_GT(counts.accepted["upgrade-unit"], 0);
  EXPECT_GT(counts.refused["upgrade-unit"], 0);
  EXPECT_GT(counts.accepted["end-multiplay"], 0);
}

}  // namespace
