// Seeds of the reply fuzz target: every reply record as the server writes it, empty and
// filled with a signed-in player, units, rewards and a game result.
#include <string>

#include "backend/data_bundle.h"
#include "tests/fuzz/api_replies.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

::User Player() {
  ::User user;
  user.Id = "3f2a9c1e-5b7d-4e21-9a0c-6d8f1b2e3c4a";
  user.Ott = 41;
  user.CurrentUid = static_cast<zorvo::UID>(14);
  user.Account.Lv = 7;
  user.Account.Name = "Ann";
  user.Account.Created = DateTime::FromUnixMs(1700000000123);
  user.Storage[ItemType::Gem] = 300;
  ::Unit unit;
  unit.Uid = static_cast<zorvo::UID>(14);
  unit.Lv = 5;
  unit.Plv = 2;
  // Keyed by the unit's own uid, the same 14 as CurrentUid, so the player's current unit is one it
  // owns.
  user.Units[unit.Uid] = unit;
  user.Stages[1001001] = 3;
  return user;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  uint8_t index = 0;
// The leading byte of each seed is the record's place in the shared list, which the fuzz target
// uses to pick the parser: SignInAck is fifth, so its seed starts with 4.
#define T2_SEED_EMPTY(T) seeds.Write(index++, nlohmann::json(T{}).dump());
  T2_API_REPLIES(T2_SEED_EMPTY)

  // Filled replies, by their index in the list.
  index = 0;
  uint8_t signIn = 0, putUser = 0, gameEnd = 0, verify = 0, gacha = 0, servers = 0;
// Finds a record's index by comparing its type name as text. The names must match the list
// exactly: an unmatched one leaves its index at 0, and its filled seed would go to BaseAck.
#define T2_SEED_INDEX(T)                                  \
  if (std::string_view(#T) == "SignInAck") signIn = index;         \
  if (std::string_view(#T) == "PutUserAck") putUser = index;       \
  if (std::string_view(#T) == "PostGameEndAck") gameEnd = index;   \
  if (std::string_view(#T) == "VerifyVersionAck") verify = index;  \
  if (std::string_view(#T) == "DrawGachaAck") gacha = index;       \
  if (std::string_view(#T) == "PutServerInfoListAck") servers = index; \
  ++index;
  T2_API_REPLIES(T2_SEED_INDEX)

  SignInAck in;
  in.Ott = 42;
  in.User = Player();
  seeds.Write(signIn, nlohmann::json(in).dump());

  PutUserAck user;
  user.Id = in.User.Id;
  user.Units = in.User.Units;
  seeds.Write(putUser, nlohmann::json(user).dump());

  PostGameEndAck end;
  end.Result = true;
  end.GameEnd.Id = "match-1";
  // The values are positional, so they must follow the member order of UserStat. The first is the
  // signed-in player's id.
  end.GameEnd.UserStats.push_back(::UserStat{in.User.Id, 17, static_cast<zorvo::SIDE>(1), 1, 2, 0, 1, 2});
  end.GameEnd.LastUpdated = DateTime::FromUnixMs(1700000000123);
  seeds.Write(gameEnd, nlohmann::json(end).dump());

  VerifyVersionAck verifyAck;
  verifyAck.Result = true;
  DataFiles files;
  files.Files["unit_tier.txt"] = "uid\ttier\nUID\tTier\n";
  // The table files travel as one encoded string inside the JSON reply, here holding a single
  // small file.
  verifyAck.DataFiles = DataBundle::Encode(files);
  seeds.Write(verify, nlohmann::json(verifyAck).dump());

  DrawGachaAck draw;
  draw.Units = in.User.Units;
  draw.Storage = in.User.Storage;
  // One default reward is enough to make the list non-empty, so the seed carries an element as
  // well as the array.
  draw.Rewards.push_back(GachaRewardItem{});
  seeds.Write(gacha, nlohmann::json(draw).dump());

  PutServerInfoListAck list;
  ServerInfo server;
  server.Type = 1;
  server.Version = 1;
  server.Host = "127.0.0.1";
  server.Port = 7777;
  server.Name = "local";
  list.ServerInfoList.push_back(server);
  seeds.Write(servers, nlohmann::json(list).dump());

  // With 28 records in the list this counts 34 seeds: one empty reply each, plus the six filled
  // ones.
  seeds.Report();
  return 0;
}
