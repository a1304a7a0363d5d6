/*
 * Answers the requests of players and battle servers from state in memory and keeps each request
 * all or nothing. Handle locks, finds the route and runs its rule; a refusal or an error leads to
 * Revert, anything else to Commit, which writes the change to the store. Open routes need no
 * token, while Lobby routes check the player's current one and replace it. A rule must touch a
 * player or result before changing it, or the change is neither undone nor saved. Battle results
 * arrive through GameEndReport and are used up by the rules that end a stage or match.
 */
#include "tools/local_api/api_state.h"

#include <algorithm>

#include "backend/helper.h"
#include "backend/player_name.h"
#include "data/game_end_rules.h"
#include "net/log.h"

namespace {

using std::chrono::minutes;

constexpr zorvo::UID STARTER_UNIT = zorvo::UID::U_Greyhound;
constexpr int32_t FIRST_STAGE = 1001001;
constexpr int32_t GACHA_POINTS = 10;
constexpr FID STARTER_FACTORY = FID::GoldMine_1;

// A refusal is an ordinary answer with the logic error flag set. Its token is 0 when no player is
// known.
std::string Refusal(int32_t ott) {
  BaseAck ack;
  ack.Ott = ott;
  ack.IsLogicError = true;
  return nlohmann::json(ack).dump();
}

// Reads without adding an entry, which operator[] would do; an item that was never stored counts
// as 0.
int32_t Held(const User& user, ItemType type) {
  auto it = user.Storage.find(type);
  return it == user.Storage.end() ? 0 : it->second;
}

}  // namespace

// Without a store the state lives in an in-memory one. The tables must be loaded before requests
// come in, since the rules and NewUser read them, and the bundle is encoded once here for
// VerifyVersion to hand out.
ApiState::ApiState(DataFiles tables, Clock clock, uint32_t seed, std::unique_ptr<ApiStore> store)
    : _clock(std::move(clock)), _rng(seed), _store(store ? std::move(store) : ApiStore::InMemory()) {
  _tables.Init(tables);
  _bundle = DataBundle::Encode(tables);
  _maintenanceEnd = Now() + std::chrono::hours(1);
  ApiStore::Contents kept = _store->Load();
  for (auto& row : kept.players) {
    // The key is copied out first, because the move in the next statement may empty row.user.
    std::string key = row.user.Id;
    _players.emplace(std::move(key), PlayerState{std::move(row.user), row.adsIid, row.adsPid});
  }
  for (auto& b : kept.bindings) _bindings[{b.platform, b.socialId}] = b.userKey;
  for (auto& [id, result] : kept.openResults) _results.emplace(id, std::move(result));
  // The counters go on from the stored values, so that ids given out before a restart are not
  // given out again.
  _nextIid = kept.nextIid;
  _nextResult = kept.nextResult;
  Log::Info("local api store " + _store->Location() + ": " + std::to_string(_players.size()) +
            " players, " + std::to_string(_results.size()) + " unclaimed results");

  Open("maintenance", &ApiState::Maintenance);
  Open("verify-version", &ApiState::VerifyVersion);
  Open("sign-up", &ApiState::SignUp);
  Open("sign-in", &ApiState::SignIn);
  Open("server-info-list", &ApiState::ServerInfoList);
  Open("server-info", &ApiState::PostServerInfo);
  Open("game-end", &ApiState::GameEndReport);
  // Written by hand because an unknown player gets a 404 here, not a refusal. It only reads, so it
  // touches nothing and Commit has nothing to write.
  _routes["get-user"] = [this](const std::string& body) -> Reply {
    auto req = Helper::Parse<PutUserReq>(body);
    auto it = _players.find(req.UserId);
    if (it == _players.end()) return {404, "no such player"};
    PutUserAck ack;
    ack.Id = it->second.user.Id;
    ack.Units = it->second.user.Units;
    return {200, nlohmann::json(ack).dump()};
  };
  Lobby("set-name", &ApiState::SetName);
  Lobby("account-binding", &ApiState::AccountBind);
  Lobby("update-unit", &ApiState::UpdateUnit);
  Lobby("upgrade-unit", &ApiState::UpgradeUnit);
  Lobby("promote-unit", &ApiState::PromoteUnit);
  Lobby("purchase-mileage", &ApiState::PurchaseMileage);
  Lobby("start-stage", &ApiState::StartStage);
  Lobby("end-stage", &ApiState::EndStage);
  Lobby("StartUnitStageReq", &ApiState::StartUnitStage);
  Lobby("EndUnitStageReq", &ApiState::EndUnitStage);
  Lobby("end-multiplay", &ApiState::EndMultiplay);
  Lobby("draw-gacha", &ApiState::DrawGacha);
  Lobby("purchase-item", &ApiState::PurchaseItem);
  Lobby("start-ads", &ApiState::StartAds);
  Lobby("end-ads", &ApiState::EndAds);
  Lobby("claim-achievement", &ApiState::ClaimAchievement);
  Lobby("claim-token-reward", &ApiState::ClaimTokenReward);
  Lobby("update-hq", &ApiState::UpdateHq);
  Lobby("update-factory", &ApiState::UpdateFactory);
}

template <class Req, class Ack>
void ApiState::Open(std::string_view path, bool (ApiState::*rule)(const Req&, Ack&)) {
  // An empty body stands for a request with default values. There is no player whose token could
  // be returned, so a refusal carries 0.
  _routes[std::string(path)] = [this, rule](const std::string& body) -> Reply {
    Req req = body.empty() ? Req{} : Helper::Parse<Req>(body);
    Ack ack;
    if (!(this->*rule)(req, ack)) return Refuse(0);
    return {200, nlohmann::json(ack).dump()};
  };
}

template <class Req, class Ack>
void ApiState::Lobby(std::string_view path,
                     bool (ApiState::*rule)(PlayerState&, const Req&, Ack&)) {
  // Wraps a rule with the steps common to all player actions: find the player, compare the token,
  // take the snapshot, run the rule, renew the token. The rule sees the player only after the
  // token has matched.
  _routes[std::string(path)] = [this, rule,
                                name = std::string(path)](const std::string& body) -> Reply {
    Req req = Helper::Parse<Req>(body);
    auto it = _players.find(req.Id);
    if (it == _players.end()) return Refuse(0);
    PlayerState& player = it->second;
    // Each accepted action replaces the token, so a second copy of the same request no longer
    // matches and is not applied twice.
    if (req.Ott != player.user.Ott) {
      Log::Info("stale token refused on " + name);
      return Refuse(player.user.Ott);
    }
    Ack ack;
    TouchPlayer(req.Id);
    // A refused action changes nothing: Handle undoes it.
    if (!(this->*rule)(player, req, ack)) return Refuse(player.user.Ott);
    // Renewed only after the rule has accepted; a refused request leaves the player's token as it
    // was.
    player.user.Ott = NewToken();
    ack.Ott = player.user.Ott;
    return {200, nlohmann::json(ack).dump()};
  };
}

// The lock is held for the whole request, including the store's work, so requests run one after
// another and share the single _changes record. Unknown paths leave before Begin.
ApiState::Reply ApiState::Handle(std::string_view path, const std::string& body) {
  std::lock_guard lock(_mutex);
  auto route = _routes.find(path);
  if (route == _routes.end()) return {405, "Method Not Allowed"};
  Begin();
  Reply reply;
  try {
    // Unreadable input becomes 400 and other exceptions 500. Neither is 200, so whatever the rule
    // had changed by then is taken back below.
    reply = route->second(body);
  } catch (const InvalidDataError& e) {
    reply = {400, std::string("bad request: ") + e.what()};
  } catch (const std::exception& e) {
    Log::Error("local api " + std::string(path) + " failed: " + e.what());
    reply = {500, "Internal Server Error"};
  }
  // Refusals have status 200 too, so the status alone cannot tell them apart; the flag set by
  // Refuse does.
  if (reply.status != 200 || _changes.refused) {
    Revert();
    return reply;
  }
  try {
    // Commit has already put the memory back when it throws. The reply of the rule is dropped, so
    // no client is told of a change that was not stored.
    Commit();
  } catch (const StoreError& e) {
    Log::Error("local api " + std::string(path) + " not stored: " + e.what());
    return {500, "Internal Server Error"};
  }
  return reply;
}

// Besides building the answer this marks the request for Revert, so a route must return through
// here and not call Refusal directly.
ApiState::Reply ApiState::Refuse(int32_t ott) {
  _changes.refused = true;
  return {200, Refusal(ott)};
}

// Starts a clean record with the present counters, which Revert restores and Commit compares to
// see whether they moved.
void ApiState::Begin() {
  _changes = Changes{};
  _changes.nextIid = _nextIid;
  _changes.nextResult = _nextResult;
}

// Keeps the state from before the request. Only the first call for a key counts, as a later one
// would save a half-changed player. An empty value means that the player did not exist, and Revert
// then erases it.
void ApiState::TouchPlayer(const std::string& key) {
  if (_changes.players.count(key) != 0) return;
  auto it = _players.find(key);
  _changes.players.emplace(key, it == _players.end() ? std::nullopt
                                                     : std::optional<PlayerState>(it->second));
}

// The same rule for results; needed both before one is added and before one is removed.
void ApiState::TouchResult(const std::string& id) {
  if (_changes.results.count(id) != 0) return;
  auto it = _results.find(id);
  _changes.results.emplace(
      id, it == _results.end() ? std::nullopt : std::optional<GameEnd>(it->second));
}

// Writes the touched entries as they are now, within one store transaction. Requests that changed
// nothing, such as a version check, leave without opening one.
void ApiState::Commit() {
  const bool counters = _nextIid != _changes.nextIid || _nextResult != _changes.nextResult;
  if (_changes.players.empty() && _changes.results.empty() && _changes.bindings.empty() &&
      !counters)
    return;
  try {
    _store->Begin();
    for (const auto& [key, before] : _changes.players)
      if (auto it = _players.find(key); it != _players.end())
        _store->SavePlayer({it->second.user, it->second.adsIid, it->second.adsPid});
    for (const auto& [id, before] : _changes.results) {
      // Still present means new or changed, so it is saved. Gone but there before means a player
      // used it up, so it is claimed in the store. Added and removed within one request leaves
      // nothing to write.
      if (auto it = _results.find(id); it != _results.end())
        _store->SaveResult(id, it->second);
      else if (before)
        _store->ClaimResult(id);
    }
    for (const auto& binding : _changes.bindings)
      _store->SaveBinding({binding.first, binding.second, _bindings.at(binding)});
    if (counters) _store->SaveCounters(_nextIid, _nextResult);
    _store->Commit();
  } catch (const StoreError&) {
    // Store and memory go back together, so they still agree when the exception reaches the
    // caller.
    _store->Rollback();
    Revert();
    throw;
  }
  _changes = Changes{};
}

// Returns players, results, bindings and counters to their state at Begin. Server entries and the
// random generator are not part of the record: a token or roll drawn for a failed request stays
// used.
void ApiState::Revert() {
  for (auto& [key, before] : _changes.players) {
    if (before)
      _players[key] = std::move(*before);
    else
      _players.erase(key);
  }
  for (auto& [id, before] : _changes.results) {
    if (before)
      _results[id] = std::move(*before);
    else
      _results.erase(id);
  }
  // Only bindings added by this request are listed, so erasing them is the full undo.
  for (const auto& binding : _changes.bindings) _bindings.erase(binding);
  _nextIid = _changes.nextIid;
  _nextResult = _changes.nextResult;
  _changes = Changes{};
}

// Starts at 1 because 0 is the token of a refusal without a player.
int32_t ApiState::NewToken() {
  return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(1, INT32_MAX)(_rng));
}

// Hands out the id that ties the end of an action to its start. The advance of the counter is
// saved by Commit and undone by Revert.
int32_t ApiState::NewIid() { return _nextIid++; }

// Both ends are included. An empty or reversed range gives min without a draw, since the
// distribution requires min not to exceed max.
int32_t ApiState::Roll(int32_t min, int32_t max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int32_t>(min, max)(_rng);
}

// The draw starts at 0 and the comparison is strict, so a rate of 0 never succeeds.
bool ApiState::Chance(float rate) {
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng) < rate;
}

// Builds a full account from the tables without adding it to _players. The daily times start at
// now and the daily allowances at their maximum, so a new player has no refill waiting.
User ApiState::NewUser(const std::string& key, int32_t utcOffset) const {
  const DateTime now = Now();
  User u;
  u.Id = key;
  u.Account.Lv = 1;
  u.Account.UtcOffset = utcOffset;
  u.Account.Created = now;
  u.Daily.Free.LastUpdated = u.Daily.Ads.LastUpdated = u.Daily.Energy.LastUpdated =
      u.Daily.Token.LastUpdated = now;
  u.Storage = {{ItemType::Gold, 5000},
               {ItemType::Gem, 500},
               {ItemType::Energy, 30},
               {ItemType::Mileage, 0},
               {ItemType::Exp, 1000},
               {ItemType::Token, 0},
               {ItemType::TokenQuota, StaticData::DailyTokenMax},
               {ItemType::DailyAds, StaticData::DailyAdsMax}};
  // Every unit of the tier table gets an entry, owned or not. Level 0 means not owned, which lets
  // points gather on a unit before PromoteUnit activates it.
  for (const auto& [uid, tier] : _tables.UnitTier) u.Units[uid] = Unit{uid, 0, 0, 0, 0, {}, {}};
  Unit& starter = u.Units[STARTER_UNIT];
  starter.Uid = STARTER_UNIT;
  starter.Lv = 1;
  // The starter gets the first two skills of its row, or fewer if the row is shorter or absent.
  if (auto skills = _tables.TankSkillTable.find(STARTER_UNIT);
      skills != _tables.TankSkillTable.end()) {
    const auto& sids = skills->second.sids;
    if (sids.size() > 0) starter.Sid1 = sids[0];
    if (sids.size() > 1) starter.Sid2 = sids[1];
  }
  u.CurrentUid = STARTER_UNIT;
  // A rating of 0 means open without stars, InvalidStage means closed. Only the first stage starts
  // open; EndStage opens the others one by one.
  for (const auto& [id, stage] : _tables.StageBalanceTable)
    u.Stages[id] = id == FIRST_STAGE ? 0 : StaticData::InvalidStage;
  // The true marks the first win as still to come, which EndUnitStage pays extra for.
  for (const auto& [id, stage] : _tables.StageUnit)
    u.DailyStages[id] = DailyStage{id, 0, true, now, {}};
  for (const auto& [type, list] : _tables.AchievementTable)
    u.Achievements[type] = AchievementElement{0, 0, type};
  u.Factories[FID::Headquarter] = FactoryElement{FID::Headquarter, 1, now, FactoryStatus::Ready};
  // Each headquarters row grants the factory of the upgrade from that level; the first factory
  // comes with the account.
  u.Factories[STARTER_FACTORY] = FactoryElement{STARTER_FACTORY, 1, now, FactoryStatus::Ready};
  return u;
}

// Adds a player without a sign-up request, taking the lock and running Begin and Commit itself.
// The given units replace the new account's entries with the same Uid and the rest stay. An empty
// or known key returns false, and a store failure throws after the memory has been put back.
bool ApiState::RegisterPlayer(const std::string& userKey, const std::vector<Unit>& units) {
  std::lock_guard lock(_mutex);
  if (userKey.empty() || _players.count(userKey) != 0) return false;
  Begin();
  TouchPlayer(userKey);
  PlayerState state{NewUser(userKey, 0), 0, {}};
  for (const Unit& unit : units) state.user.Units[unit.Uid] = unit;
  _players.emplace(userKey, std::move(state));
  Commit();
  return true;
}

// Returns a copy, so the caller can use it after the lock is released.
std::optional<User> ApiState::Player(const std::string& userKey) const {
  std::lock_guard lock(_mutex);
  auto it = _players.find(userKey);
  if (it == _players.end()) return std::nullopt;
  return it->second.user;
}

// Replaces the whole user, token included, so a client keeps working only if user carries the
// token it holds. The open advertisement is kept beside the user and stays. An unknown id returns
// false and adds nothing.
bool ApiState::SetPlayer(const User& user) {
  std::lock_guard lock(_mutex);
  auto it = _players.find(user.Id);
  if (it == _players.end()) return false;
  Begin();
  TouchPlayer(user.Id);
  it->second.user = user;
  Commit();
  return true;
}

// Looks at a result without using it up, unlike TakeResult.
std::optional<GameEnd> ApiState::Result(const std::string& resultId) const {
  std::lock_guard lock(_mutex);
  auto it = _results.find(resultId);
  if (it == _results.end()) return std::nullopt;
  return it->second;
}

// Kept in memory only: after a restart the end is again one hour from the start.
void ApiState::SetMaintenance(DateTime end, std::string message) {
  std::lock_guard lock(_mutex);
  _maintenanceEnd = end;
  _maintenanceMessage = std::move(message);
}

void ApiState::SetVersionAccepted(bool accepted, std::string link) {
  std::lock_guard lock(_mutex);
  _versionAccepted = accepted;
  _updateLink = std::move(link);
}

// Takes the cost if the balance covers it; a cost of no type or of zero and less is free. A failed
// energy payment may still have settled the recharge, and an earlier payment in the same rule is
// not returned here. Rules therefore return false on failure and leave the undoing to Handle.
bool ApiState::Spend(User& user, const ItemElement& cost) {
  if (cost.Type == ItemType::None || cost.Count <= 0) return true;
  if (cost.Type == ItemType::Energy) {
    // The recharge since the last settlement counts before the cost.
    const int32_t max = user.EnergyMax(_tables);
    const int32_t held = Held(user, ItemType::Energy);
    const int32_t now = Energy(user);
    if (held >= max) {
      // A full store recharges nothing: the recharge starts with this spend, not with the
      // settlement before it (else a spend after a long rest refilled at once).
      user.Daily.Energy.LastUpdated = Now();
    } else {
      // The time moves on by whole charges only, so a part already waited still counts. With 10
      // held and 12 now, it advances by two charge periods, not to the present. Once the store is
      // full there is no part to keep.
      const int32_t charged = now - held;
      user.Daily.Energy.LastUpdated =
          now >= max
              ? Now()
              : user.Daily.Energy.LastUpdated + minutes(charged * StaticData::EvergyChargeDuration);
    }
    user.Storage[ItemType::Energy] = now;
  }
  // An item without an entry is created at 0 and so cannot pay.
  int32_t& held = user.Storage[cost.Type];
  if (held < cost.Count) return false;
  held -= cost.Count;
  return true;
}

void ApiState::Grant(User& user, const ItemElement& item) {
  if (item.Type == ItemType::None || item.Count == 0) return;
  // Summed in 64 bits and then limited: 2147483640 plus 100 stays at the 32-bit maximum, where a
  // plain sum would overflow. A negative count cannot take the balance below 0.
  int64_t total = int64_t(user.Storage[item.Type]) + item.Count;
  user.Storage[item.Type] = static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

// Adds to a running total that ClaimAchievement compares with its targets. The type is set because
// the entry may have just been created.
void ApiState::Count(User& user, AchievementType type, int32_t by) {
  auto& a = user.Achievements[type];
  a.Type = type;
  a.Count += by;
}

int32_t ApiState::HqLevel(const User& user) {
  auto hq = user.Factories.find(FID::Headquarter);
  return hq == user.Factories.end() ? 0 : hq->second.Lv;
}

// Works out the energy including the recharge up to now, but writes nothing; Spend stores it.
int32_t ApiState::Energy(const User& user) const { return Helper::GetEnergy(user, _tables, Now()); }

// Removes the result as it hands it over, so one battle pays once. It is touched before the erase,
// so a rule that refuses afterwards puts it back and an accepted one has it claimed in the store.
std::optional<GameEnd> ApiState::TakeResult(const std::string& matchId) {
  auto it = _results.find(matchId);
  if (it == _results.end()) return std::nullopt;
  TouchResult(matchId);
  GameEnd result = it->second;
  _results.erase(it);
  return result;
}

// ---- start-up and battle servers ----

bool ApiState::Maintenance(const MaintenanceReq&, MaintenanceAck& ack) {
  ack.End = _maintenanceEnd;
  ack.Message = _maintenanceMessage;
  return true;
}

// A version that is not accepted is still a normal answer: Result is false, the link is sent and
// the data bundle is left out.
bool ApiState::VerifyVersion(const VerifyVersionReq& req, VerifyVersionAck& ack) {
  ack.Result = _versionAccepted && req.VerNumer == 1;
  ack.Link = _updateLink;
  if (ack.Result) ack.DataFiles = _bundle;
  return true;
}

// A key has 1 to 64 bytes and must be new. The answer holds no token; the player gets one from
// SignIn.
bool ApiState::SignUp(const SignUpReq& req, SignUpAck& ack) {
  if (req.UserKey.empty() || req.UserKey.size() > 64 || _players.count(req.UserKey) != 0)
    return false;
  TouchPlayer(req.UserKey);
  _players.emplace(req.UserKey, PlayerState{NewUser(req.UserKey, req.UtcOffset), 0, {}});
  ack.UserKey = req.UserKey;
  Log::Info("signed up a new player");
  return true;
}

bool ApiState::SignIn(const SignInReq& req, SignInAck& ack) {
  auto it = _players.find(req.Id);
  if (it == _players.end()) return false;
  TouchPlayer(req.Id);
  // A new sign-in makes the token of an earlier session stale, so that client's next lobby request
  // is refused. It is set before the user is copied, so both tokens in the answer agree.
  it->second.user.Ott = NewToken();
  ack.User = it->second.user;
  ack.Ott = ack.User.Ott;
  return true;
}

bool ApiState::ServerInfoList(const PutServerInfoListReq&, PutServerInfoListAck& ack) {
  const DateTime now = Now();
  for (auto it = _servers.begin(); it != _servers.end();) {
    // Servers not heard from within the timeout are removed while the list is built, so there is
    // no separate clean-up. The iterator moves on before its entry is used, or comes back from
    // erase, and so stays valid.
    if (now - it->second.heard > SERVER_TIMEOUT)
      it = _servers.erase(it);
    else
      ack.ServerInfoList.push_back((it++)->second.info);
  }
  return true;
}

bool ApiState::PostServerInfo(const PostServerInfoReq& req, PostServerInfoAck& ack) {
  const auto& info = req.ServerInfo;
  // A bad address is answered with Result false, not with a refusal.
  if (info.Host.empty() || info.Port <= 0 || info.Port > 65535) {
    ack.Result = false;
    return true;
  }
  auto key = std::pair(info.Host, info.Port);
  if (_servers.count(key) == 0)
    Log::Info("battle server " + info.Host + ":" + std::to_string(info.Port) + " reported");
  // Host and port together name a server, so a repeated report renews its time instead of adding a
  // second entry. The list is not stored; after a restart servers appear again with their next
  // report.
  _servers[key] = ServerEntry{info, Now()};
  ack.Result = true;
  return true;
}

// Keeps a finished battle under a new id such as "r7", which the answer returns and a player later
// sends as MatchId. The touch before the insert records that the id was free, so a failed Commit
// removes the result again.
bool ApiState::GameEndReport(const PostGameEndReq& req, PostGameEndAck& ack) {
  std::string id = "r" + std::to_string(_nextResult++);
  GameEnd stored = req.GameEnd;
  TouchResult(id);
  _results[id] = stored;
  ack.Result = true;
  ack.GameEnd = std::move(stored);
  ack.GameEnd.Id = id;
  return true;
}

// ---- lobby ----

bool ApiState::SetName(PlayerState& p, const SetNameReq& req, SetNameAck& ack) {
  // Letters and digits of any script, counted in code points, as the client checks.
  ack.IsSuccess = PlayerName::IsValid(req.Name) &&
                  (p.user.Account.Count == 0 || Spend(p.user, StaticData::NameChangeCost));
  // Account.Count is the number of names set so far, so the first is free. An invalid name is
  // never charged, as the condition stops before Spend. Failure is reported in IsSuccess, so the
  // request still counts as accepted and the token changes.
  if (ack.IsSuccess) {
    p.user.Account.Name = req.Name;
    ++p.user.Account.Count;
  }
  ack.Account = p.user.Account;
  return true;
}

bool ApiState::AccountBind(PlayerState& p, const AccountBindingReq& req, AccountBindingAck& ack) {
  if (req.SocialId.empty() || req.AccountPlatform == AccountPlatform::None) {
    ack.Result = AccountBinding::Failure;
    return true;
  }
  // An existing binding is never overwritten. Binding the same account again succeeds, while one
  // held by another player gives AlreadyExist, with UserId naming the holder.
  auto [it, added] = _bindings.emplace(std::pair(int32_t(req.AccountPlatform), req.SocialId), p.user.Id);
  // Only a new binding may be listed: Revert erases all that are, and would delete an older one.
  if (added) _changes.bindings.push_back(it->first);
  ack.Result =
      added || it->second == p.user.Id ? AccountBinding::Success : AccountBinding::AlreadyExist;
  ack.UserId = it->second;
  return true;
}

bool ApiState::UpdateUnit(PlayerState& p, const UpdateUnitReq& req, UpdateUnitAck& ack) {
  // CurrentId is the unit to play with and must be owned; Uid is the unit whose skills change.
  // They may differ.
  auto current = p.user.Units.find(req.CurrentId);
  auto unit = p.user.Units.find(req.Uid);
  if (current == p.user.Units.end() || current->second.Lv <= 0 || unit == p.user.Units.end())
    return false;
  auto skills = _tables.TankSkillTable.find(req.Uid);
  // NONE empties a slot and is always allowed. A unit without a skill row can have nothing else.
  auto allowed = [&](zorvo::SID sid) {
    return sid == zorvo::SID::NONE ||
           (skills != _tables.TankSkillTable.end() &&
            std::find(skills->second.sids.begin(), skills->second.sids.end(), sid) !=
                skills->second.sids.end());
  };
  // The same skill cannot fill both slots, but both may be empty.
  if (!allowed(req.Sid1) || !allowed(req.Sid2) ||
      (req.Sid1 == req.Sid2 && req.Sid1 != zorvo::SID::NONE))
    return false;
  unit->second.Sid1 = req.Sid1;
  unit->second.Sid2 = req.Sid2;
  p.user.CurrentUid = req.CurrentId;
  ack.CurrentId = req.CurrentId;
  ack.Unit = unit->second;
  return true;
}

bool ApiState::UpgradeUnit(PlayerState& p, const UpgradeUnitReq& req, UpgradeUnitAck& ack) {
  auto unit = p.user.Units.find(req.Uid);
  if (unit == p.user.Units.end() || unit->second.Lv <= 0 ||
      unit->second.Lv >= StaticData::UnitLevelMax ||
      static_cast<size_t>(unit->second.Lv) >= _tables.BalanceTable.size())
    return false;
  // The row at the current level holds the price of leaving it: level 1 pays row 1 to reach level
  // 2.
  const auto& row = _tables.BalanceTable[static_cast<size_t>(unit->second.Lv)];
  // If the experience is enough but the second cost is not, the experience is already taken at
  // this point; returning false brings it back.
  if (!Spend(p.user, ItemElement{ItemType::Exp, row.Unit.RequiredExp}) ||
      !Spend(p.user, row.Unit.Cost))
    return false;
  ++unit->second.Lv;
  Count(p.user, AchievementType::UpgradeUnit, 1);
  // Levels rise one at a time, so each equality is met once per unit and the milestone counts
  // once.
  if (unit->second.Lv == 10) Count(p.user, AchievementType::UpgradeUnitLv10, 1);
  if (unit->second.Lv == 20) Count(p.user, AchievementType::UpgradeUnitLv20, 1);
  if (unit->second.Lv == 30) Count(p.user, AchievementType::UpgradeUnitLv30, 1);
  Account& account = p.user.Account;
  account.Exp += row.Unit.RewardUserExp + row.RewardUserExp;
  // Account experience is not used up, so RequiredExp is compared with the running total. One
  // upgrade may pass several levels, and each pays the rewards of its own row. The size test stops
  // at the last row of the table.
  while (static_cast<size_t>(account.Lv + 1) < _tables.UserBalanceTable.size() &&
         account.Exp >= _tables.UserBalanceTable[static_cast<size_t>(account.Lv + 1)].RequiredExp) {
    ++account.Lv;
    for (const auto& item : _tables.UserBalanceTable[static_cast<size_t>(account.Lv)].Rewards) {
      Grant(p.user, item);
      ack.Rewards.push_back(item);
    }
  }
  ack.Account = account;
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  ack.Unit = unit->second;
  return true;
}

bool ApiState::PromoteUnit(PlayerState& p, const PromoteUnitReq& req, PromoteUnitAck& ack) {
  auto unit = p.user.Units.find(req.Uid);
  if (unit == p.user.Units.end()) return false;
  Unit& u = unit->second;
  // Level 0: the activation row 0; otherwise the row of the next promotion level.
  const size_t rowIndex = u.Lv == 0 ? 0 : static_cast<size_t>(u.Plv + 1);
  // Only owned units can be at the promotion limit; activation of a level 0 unit passes.
  if (u.Lv > 0 && u.Plv >= StaticData::PromotionLvMax) return false;
  if (rowIndex >= _tables.PromotionTable.size()) return false;
  const auto& row = _tables.PromotionTable[rowIndex];
  // Points are tested before the cost is paid. A unit at promotion level 2 uses row 3 and needs
  // the points and the price written there.
  if (u.Point < row.Point || !Spend(p.user, row.Cost)) return false;
  u.Point -= row.Point;
  // Activation makes the unit owned at level 1 and leaves its promotion level alone; later calls
  // raise that level by one.
  if (u.Lv == 0) {
    u.Lv = 1;
    Count(p.user, AchievementType::ObtainUnit, 1);
  } else {
    ++u.Plv;
    if (u.Plv == 1) Count(p.user, AchievementType::PromotionLv1, 1);
    if (u.Plv == 3) Count(p.user, AchievementType::PromotionLv3, 1);
    if (u.Plv == 5) Count(p.user, AchievementType::PromotionLv5, 1);
  }
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  ack.Unit = u;
  return true;
}

bool ApiState::PurchaseMileage(PlayerState& p, const PurchaseMileageReq& req,
                               PurchaseMileageAck& ack) {
  auto unit = p.user.Units.find(req.Uid);
  // The limit of 1000 also keeps the products below small.
  if (unit == p.user.Units.end() || req.Count <= 0 || req.Count > 1000 ||
      _tables.PromotionTable.empty())
    return false;
  if (!Spend(p.user, ItemElement{ItemType::Mileage, req.Count * StaticData::MileageUnitCost}))
    return false;
  // One purchase gives as many points as row 0 asks for, which is what activating a unit takes.
  unit->second.Point += req.Count * _tables.PromotionTable[0].Point;
  ack.Unit = unit->second;
  ack.Storage = p.user.Storage;
  return true;
}

bool ApiState::StartStage(PlayerState& p, const StartStageReq& req, StartStageAck& ack) {
  auto stage = _tables.StageBalanceTable.find(req.Current.Id);
  auto rating = p.user.Stages.find(req.Current.Id);
  auto unit = p.user.Units.find(req.Uid);
  // The stage must exist and be open for this player, and the chosen unit must be owned.
  if (stage == _tables.StageBalanceTable.end() || rating == p.user.Stages.end() ||
      rating->second == StaticData::InvalidStage || unit == p.user.Units.end() ||
      unit->second.Lv <= 0)
    return false;
  if (!Spend(p.user, stage->second.Cost)) return false;
  // EndStage must bring this id back. Starting another stage replaces it, so only the last one
  // started can be ended.
  p.user.Daily.Energy.Iid = NewIid();
  Count(p.user, AchievementType::UseEnergy, stage->second.Cost.Count);
  ack.Current = StageElement{req.Current.Id, rating->second};
  ack.Uid = req.Uid;
  ack.Energy = p.user.Daily.Energy;
  ack.StorageEnergy = Held(p.user, ItemType::Energy);
  ack.Achievement = p.user.Achievements[AchievementType::UseEnergy];
  return true;
}

bool ApiState::EndStage(PlayerState& p, const EndStageReq& req, EndStageAck& ack) {
  auto stage = _tables.StageBalanceTable.find(req.Current.Id);
  auto rating = p.user.Stages.find(req.Current.Id);
  // An id of 0 means that no stage is running, so it must not match the stored 0.
  if (stage == _tables.StageBalanceTable.end() || rating == p.user.Stages.end() ||
      rating->second == StaticData::InvalidStage || req.Iid == 0 ||
      req.Iid != p.user.Daily.Energy.Iid)
    return false;
  // The stars come from the recorded result, never from the client, which sends the rating the
  // stage had before the battle.
  auto result = TakeResult(req.MatchId);
  // A result in which the player has no row is refused, and the refusal puts it back for the
  // players it belongs to.
  if (!result || !GameEndRules::PlayerRow(p.user.Id, *result)) return false;
  const auto earned = static_cast<int8_t>(GameEndRules::StageRating(p.user.Id, *result));
  // Closes the run, so the same start cannot be ended a second time.
  p.user.Daily.Energy.Iid = 0;
  const int8_t before = rating->second;
  const int8_t after = std::max(before, earned);
  if (earned > 0) {
    for (const RewardElement& reward : stage->second.Rewards) {
      // A negative rating marks a reward paid on each success. The others are paid once, when
      // their rating is first reached: going from 1 to 3 stars pays those for 2 and 3, but not the
      // one for 1 again.
      const bool growing = reward.Rating < 0;
      if (!growing && (reward.Rating > earned || reward.Rating <= before)) continue;
      RewardElement granted = reward;
      granted.IsFirst = !growing;
      // The balance gets the count times the multiplier, while the answer carries the two apart.
      Grant(p.user, ItemElement{reward.Item.Type, reward.Item.Count * reward.Multiple});
      ack.Rewards.push_back(granted);
    }
  }
  rating->second = after;
  // Only the gain counts, so going from 1 to 3 adds 2 and a worse replay adds nothing.
  if (after > before) Count(p.user, AchievementType::ObtainStar, after - before);
  ack.Current = StageElement{req.Current.Id, after};
  // The next stage is the one with the next higher id in the table; after the last there is none
  // and ack.Next stays as it was.
  auto next = _tables.StageBalanceTable.upper_bound(req.Current.Id);
  if (next != _tables.StageBalanceTable.end()) {
    int8_t& nextRating = p.user.Stages[next->first];
    // Opened by the first star. A next stage that already has a rating keeps it.
    if (after > 0 && nextRating == StaticData::InvalidStage) nextRating = 0;
    ack.Next = StageElement{next->first, nextRating};
  }
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  return true;
}

bool ApiState::StartUnitStage(PlayerState& p, const StartUnitStageReq& req,
                              StartUnitStageAck& ack) {
  auto stage = _tables.StageUnit.find(req.Current);
  auto rating = p.user.Stages.find(req.Current);
  // A unit stage also needs an open entry in Stages, besides its row in StageUnit.
  if (stage == _tables.StageUnit.end() || rating == p.user.Stages.end() ||
      rating->second == StaticData::InvalidStage)
    return false;
  DailyStage& daily = p.user.DailyStages[req.Current];
  daily.Id = req.Current;
  // The first start on a new day clears the tries and their history. IsFirst is left alone, so the
  // extra reward for the first win does not come back each day.
  if (Helper::IsOneDayAfter(p.user, daily.LastUpdated, Now())) {
    daily.Idx = 0;
    daily.History.clear();
    daily.LastUpdated = Now().Date();
  }
  // The lower of the general limit and the stage's own applies. Tries are counted in EndUnitStage,
  // so a battle that is started and left costs energy but no try.
  if (daily.Idx >= std::min(StaticData::StageUnitTryMax, stage->second.Try)) return false;
  if (!Spend(p.user, stage->second.Cost)) return false;
  // Shares its field with StartStage, so starting either kind of stage ends the claim of the
  // other.
  p.user.Daily.Energy.Iid = NewIid();
  Count(p.user, AchievementType::UseEnergy, stage->second.Cost.Count);
  ack.Current = req.Current;
  ack.Uid = req.Uid;
  ack.Energy = p.user.Daily.Energy;
  ack.StorageEnergy = Held(p.user, ItemType::Energy);
  ack.Achievements = p.user.Achievements;
  return true;
}

bool ApiState::EndUnitStage(PlayerState& p, const EndUnitStageReq& req, EndUnitStageAck& ack) {
  auto stage = _tables.StageUnit.find(req.Current);
  if (stage == _tables.StageUnit.end() || req.Iid == 0 || req.Iid != p.user.Daily.Energy.Iid)
    return false;
  auto result = TakeResult(req.MatchId);
  // The row points into result, which must stay alive while it is used.
  const UserStat* row = result ? GameEndRules::PlayerRow(p.user.Id, *result) : nullptr;
  if (!row) return false;
  p.user.Daily.Energy.Iid = 0;
  DailyStage& daily = p.user.DailyStages[req.Current];
  const bool won = GameEndRules::MissionSuccess(row->Side, *result);
  // A lost battle uses up a try as well.
  ++daily.Idx;
  daily.History.push_back(won);
  if (won) {
    // With a count of 5 and a first reward of 20, the first win gives 25 points and later ones 5.
    int32_t points = stage->second.Count + (daily.IsFirst ? stage->second.FirstReward : 0);
    daily.IsFirst = false;
    // The entry may have just been created by operator[], so its id is set first. The points also
    // go to a unit that is not owned yet, and count towards its activation.
    p.user.Units[stage->second.Uid].Uid = stage->second.Uid;
    p.user.Units[stage->second.Uid].Point += points;
    ack.UnitReward = GachaRewardItem{stage->second.Uid, true, 0, points};
  }
  ack.Current = req.Current;
  ack.Daily = daily;
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  return true;
}

bool ApiState::EndMultiplay(PlayerState& p, const EndMultiplayReq& req, EndMultiplayAck& ack) {
  // A match has no start request here. The id comes with the player's data or the previous answer,
  // and each accepted call issues the next one.
  if (req.Iid != p.user.Daily.Token.Iid) return false;
  auto result = TakeResult(req.MatchId);
  if (!result) return false;
  auto line = std::find_if(result->UserStats.begin(), result->UserStats.end(),
                           [&](const UserStat& s) { return s.UserId == p.user.Id; });
  if (line == result->UserStats.end()) return false;
  // The daily quota refills on a new day, as the lobby shows it.
  if (Helper::IsOneDayAfter(p.user, p.user.Daily.Token.LastUpdated, Now())) {
    p.user.Daily.Token.LastUpdated = Now().Date();
    int32_t& quota = p.user.Storage[ItemType::TokenQuota];
    // Raises the quota to the daily maximum but never lowers a larger one.
    quota = std::max(quota, StaticData::DailyTokenMax);
  }
  // 4 soldiers, 2 tanks and 1 bunker score 4 + 6 + 5 = 15. With a quota of 10 left the player gets
  // 10 tokens, though the score still reads 15.
  ack.Score = std::max(0, line->KillSoldier + 3 * line->KillTank + 5 * line->KillBunker);
  const int32_t tokens = std::min(ack.Score, Held(p.user, ItemType::TokenQuota));
  p.user.Storage[ItemType::TokenQuota] -= tokens;
  Grant(p.user, ItemElement{ItemType::Token, tokens});
  Count(p.user, AchievementType::ObtainToken, tokens);
  p.user.Daily.Token.Iid = NewIid();
  ack.Token = p.user.Daily.Token;
  ack.Storage = p.user.Storage;
  ack.Rewards.push_back(RewardElement{false, ItemElement{ItemType::Token, tokens}, -1, 1});
  ack.Achievement = p.user.Achievements[AchievementType::ObtainToken];
  return true;
}

bool ApiState::DrawGacha(PlayerState& p, const DrawGachaReq& req, DrawGachaAck& ack) {
  // The cost names the number of draws; the price of each is the server's.
  auto group = _tables.GachaTable.find(req.Uid);
  const int32_t draws = req.Cost.Count;
  // Count must be 1 or 10 and is the number of draws, not of gems; ten cost ten times the price of
  // one. A group is still open at the exact moment of its end date.
  if (group == _tables.GachaTable.end() || group->second.Items.empty() ||
      req.Cost.Type != ItemType::Gem || (draws != 1 && draws != 10) ||
      group->second.EndDate < Now() ||
      !Spend(p.user, ItemElement{ItemType::Gem, draws * StaticData::GachaGemCost}))
    return false;
  for (int32_t i = 0; i < draws; ++i) ack.Rewards.push_back(DrawOnce(p.user, group->second));
  Count(p.user, AchievementType::DrawGacha, draws);
  ack.Uid = req.Uid;
  ack.Cost = req.Cost;
  ack.Units = p.user.Units;
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  return true;
}

// Draws one item by weight and books it at once, so within ten draws a second copy of a new unit
// already counts as owned.
GachaRewardItem ApiState::DrawOnce(User& user, const UnitGachaGroup& group) {
  float total = 0;
  for (const auto& item : group.Items) total += item.UnitRate + item.PointRate;
  float pick = std::uniform_real_distribution<float>(0.0f, total)(_rng);
  // Used when rounding carries the pick past the last weight: the draw then ends as points for the
  // last item.
  const UnitGachaElement* chosen = &group.Items.back();
  bool asPoints = true;
  // Each item takes up two stretches, first its unit and then its points. With weights 1 and 9,
  // then 2 and 8, a pick of 11 drops to 10, then to 1, and falls within the second item's unit.
  // Dividing by a total is not needed, as the pick is drawn from the sum.
  for (const auto& item : group.Items) {
    if (pick < item.UnitRate) {
      chosen = &item;
      asPoints = false;
      break;
    }
    pick -= item.UnitRate;
    if (pick < item.PointRate) {
      chosen = &item;
      break;
    }
    pick -= item.PointRate;
  }
  // The unit may be missing from the player's map; the entry is then created and needs its id.
  Unit& unit = user.Units[chosen->Uid];
  unit.Uid = chosen->Uid;
  GachaRewardItem reward{chosen->Uid, asPoints, 0, 1};
  if (asPoints) {
    unit.Point += GACHA_POINTS;
    reward.Count = GACHA_POINTS;
  } else if (unit.Lv > 0) {
    // A unit already owned pays out mileage instead.
    reward.Mileage = StaticData::MileageUnitCost;
    reward.Count = 0;
    Grant(user, ItemElement{ItemType::Mileage, StaticData::MileageUnitCost});
  } else {
    unit.Lv = 1;
    Count(user, AchievementType::ObtainUnit, 1);
  }
  return reward;
}

bool ApiState::PurchaseItem(PlayerState& p, const PurchaseItemReq& req, PurchaseItemAck& ack) {
  auto product = _tables.ProductTable.find(req.Pid);
  // The request only names the product; price and reward come from the table. Products of other
  // categories, such as advertisements, cannot be bought here.
  if (product == _tables.ProductTable.end() || product->second.Category != Category::Item ||
      !Spend(p.user, product->second.Price))
    return false;
  Grant(p.user, product->second.Reward);
  ack.Pid = req.Pid;
  ack.Reward = product->second.Reward;
  ack.Daily = p.user.Daily;
  ack.Storage = p.user.Storage;
  return true;
}

// Sets the allowance to the maximum on a new day; views left from the day before are not added.
void ApiState::RefillAds(User& user) {
  if (!Helper::IsOneDayAfter(user, user.Daily.Ads.LastUpdated, Now())) return;
  user.Daily.Ads.LastUpdated = Now().Date();
  user.Storage[ItemType::DailyAds] = StaticData::DailyAdsMax;
}

bool ApiState::StartAds(PlayerState& p, const StartAdsReq& req, StartAdsAck& ack) {
  RefillAds(p.user);
  auto product = _tables.ProductTable.find(req.Pid);
  // A view must be left, but it is not taken yet: EndAds does that, so a broken-off advertisement
  // costs nothing.
  if (product == _tables.ProductTable.end() || product->second.Category != Category::Ads ||
      Held(p.user, ItemType::DailyAds) <= 0)
    return false;
  // One advertisement is open at a time, and a new start replaces it. Both values are saved with
  // the player and so outlast a restart.
  p.adsIid = NewIid();
  p.adsPid = req.Pid;
  ack.Iid = p.adsIid;
  return true;
}

bool ApiState::EndAds(PlayerState& p, const EndAdsReq& req, EndAdsAck& ack) {
  if (req.Iid == 0 || req.Iid != p.adsIid || req.Pid != p.adsPid) return false;
  // Repeated because the day may have changed since StartAds.
  RefillAds(p.user);
  // StartAds found this product before storing its id. If the table has no such row, at() throws
  // and Handle undoes the request and answers 500.
  const auto& product = _tables.ProductTable.at(req.Pid);
  auto range = _tables.AdsTable.find(product.Reward.Type);
  if (range == _tables.AdsTable.end() || !Spend(p.user, ItemElement{ItemType::DailyAds, 1}))
    return false;
  p.adsIid = 0;
  const RandomElement& r = range->second;
  // The amount is rolled first and the multiplier second. A roll of 40 with a multiplier of 2 adds
  // 80 to the balance, while the answer shows 40 and 2.
  RewardElement reward{false, ItemElement{r.Type, Roll(r.Min, r.Max)}, -1,
                       Chance(r.MultipleRate) ? r.Multiple : 1};
  Grant(p.user, ItemElement{r.Type, reward.Item.Count * reward.Multiple});
  Count(p.user, AchievementType::WatchAds, 1);
  p.user.Daily.Ads.LastUpdated = Now();
  ack.Ads = p.user.Daily.Ads;
  ack.Rewards.push_back(reward);
  ack.Storage = p.user.Storage;
  ack.Achievement = p.user.Achievements[AchievementType::WatchAds];
  return true;
}

bool ApiState::ClaimAchievement(PlayerState& p, const ClaimAchievementReq& req,
                                ClaimAchievementAck& ack) {
  auto list = _tables.AchievementTable.find(req.Type);
  auto element = p.user.Achievements.find(req.Type);
  if (list == _tables.AchievementTable.end() || element == p.user.Achievements.end()) return false;
  AchievementElement& a = element->second;
  // Lv is the index of the next reward to claim, so the size of the list means that all are
  // claimed.
  if (a.Lv < 0 || static_cast<size_t>(a.Lv) >= list->second.Rewards.size()) return false;
  const AchievementRewardElement& reward = list->second.Rewards[static_cast<size_t>(a.Lv)];
  // The count is not reduced by a claim, so targets are running totals. With a count of 12 and
  // targets of 5 and 10, two calls succeed, one for each reward.
  if (a.Count < reward.Target) return false;
  ++a.Lv;
  Grant(p.user, reward.Reward);
  ack.Reward = reward;
  ack.Achievement = a;
  ack.Storage = p.user.Storage;
  return true;
}

bool ApiState::ClaimTokenReward(PlayerState& p, const ClaimTokenRewardReq&,
                                ClaimTokenRewardAck& ack) {
  // Row 0 is never used, so two rows are needed. This also keeps the upper limit of the clamp at 1
  // or more.
  if (_tables.RandomBoxTable.size() < 2 ||
      !Spend(p.user, ItemElement{ItemType::Token, StaticData::RandomBoxToken}))
    return false;
  // Accounts above the table use its last row: with 6 rows, level 3 opens row 3 and level 9 row 5.
  const size_t level = std::clamp<size_t>(static_cast<size_t>(std::max(1, p.user.Account.Lv)), 1,
                                          _tables.RandomBoxTable.size() - 1);
  for (const auto& [type, r] : _tables.RandomBoxTable[level].RandomItems) {
    // Each item is decided on its own, so a box can hold several or none; the tokens are spent
    // either way.
    if (!Chance(r.Rate)) continue;
    RewardElement reward{false, ItemElement{type, Roll(r.Min, r.Max)}, -1,
                         Chance(r.MultipleRate) ? r.Multiple : 1};
    Grant(p.user, ItemElement{type, reward.Item.Count * reward.Multiple});
    ack.Rewards.push_back(reward);
  }
  p.user.Daily.Token.LastUpdated = Now();
  ack.Token = p.user.Daily.Token;
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  return true;
}

bool ApiState::UpdateHq(PlayerState& p, const UpdateHqReq& req, UpdateHqAck& ack) {
  // A missing headquarters is created here at level 0, which the next test refuses, and Handle
  // then removes it again.
  FactoryElement& hq = p.user.Factories[FID::Headquarter];
  hq.Fid = FID::Headquarter;
  // The row of the current level holds the upgrade from it, as the client reads it.
  if (hq.Lv <= 0 || hq.Lv >= StaticData::HqLvMax || static_cast<size_t>(hq.Lv) >= _tables.HqTable.size())
    return false;
  const HeadquarterBalanceElement& row = _tables.HqTable[static_cast<size_t>(hq.Lv)];
  if (req.Command == FactoryStatus::InUpgrade) {
    if (hq.Status != FactoryStatus::Ready) return false;
    int32_t owned = 0, atLevel = 0;
    for (const auto& [uid, unit] : p.user.Units) {
      owned += unit.Lv > 0;
      atLevel += unit.Lv >= row.RequiredLv;
    }
    auto stage = p.user.Stages.find(row.StageId);
    // A stage id of 0 means that the upgrade asks for no stage; otherwise at least one star is
    // needed.
    const bool stageCleared =
        row.StageId == 0 || (stage != p.user.Stages.end() && stage->second > 0);
    if (owned < row.UnitCount || atLevel < row.RequiredLvCount || !stageCleared ||
        !Spend(p.user, row.Cost.Item))
      return false;
    hq.Status = FactoryStatus::InUpgrade;
    hq.LastUpdated = Now();
  } else if (req.Command == FactoryStatus::CompleteUpgrade) {
    // The level has not changed since the start, so this is the row that was paid for. The wait is
    // measured by the server's clock.
    if (hq.Status != FactoryStatus::InUpgrade || Now() < hq.LastUpdated + row.Cost.Duration)
      return false;
    ++hq.Lv;
    hq.Status = FactoryStatus::Ready;
    hq.LastUpdated = Now();
    if (row.Reward != FID::None) {
      FactoryElement& granted = p.user.Factories[row.Reward];
      // A factory the player already has keeps its level and its work; the answer then shows it as
      // it is.
      if (granted.Lv == 0) granted = FactoryElement{row.Reward, 1, Now(), FactoryStatus::Ready};
      ack.Reward = granted;
    }
  } else {
    return false;
  }
  ack.Headquarter = hq;
  ack.Storage = p.user.Storage;
  return true;
}

bool ApiState::UpdateFactory(PlayerState& p, const UpdateFactoryReq& req, UpdateFactoryAck& ack) {
  auto factory = p.user.Factories.find(req.Fid);
  const ::FactoryType type = FIDExtensions::FactoryType(req.Fid);
  auto table = _tables.FactoryTable.find(type);
  if (factory == p.user.Factories.end() || table == _tables.FactoryTable.end() ||
      factory->second.Lv <= 0 || static_cast<size_t>(factory->second.Lv) >= table->second.size())
    return false;
  FactoryElement& f = factory->second;
  // Production and upgrade both read the row of the current level. The level rises only in
  // CompleteUpgrade, so the row is the same at the start and at the end.
  const FactoryBalanceElement& row = table->second[static_cast<size_t>(f.Lv)];
  const DateTime now = Now();
  switch (req.Command) {
    case FactoryStatus::InProgress:
      // Paid on starting. A factory does one thing at a time: each start needs Ready and each
      // completion returns to it.
      if (f.Status != FactoryStatus::Ready || !Spend(p.user, row.Cost.Item)) return false;
      f.Status = FactoryStatus::InProgress;
      f.LastUpdated = now;
      break;
    case FactoryStatus::CompleteMake:
      if (f.Status != FactoryStatus::InProgress || now < f.LastUpdated + row.Cost.Duration)
        return false;
      Grant(p.user, row.Product);
      ack.Reward = row.Product;
      // Whatever is not a gold mine counts as an experience harvest.
      Count(p.user,
            type == FactoryType::GoldMine ? AchievementType::HarvestGold
                                          : AchievementType::HarvestExp,
            1);
      f.Status = FactoryStatus::Ready;
      f.LastUpdated = now;
      break;
    // The factory must be below the headquarters level: under a level 3 headquarters a level 2
    // factory may grow, one at level 3 may not. The next level needs a row too, as it is read
    // right after the upgrade. Payment comes last, when nothing else can refuse.
    case FactoryStatus::InUpgrade:
      // A factory grows only up to the headquarters level, the client's own condition.
      if (f.Status != FactoryStatus::Ready || f.Lv >= HqLevel(p.user) ||
          static_cast<size_t>(f.Lv + 1) >= table->second.size() || !Spend(p.user, row.Upgrade.Item))
        return false;
      f.Status = FactoryStatus::InUpgrade;
      f.LastUpdated = now;
      break;
    case FactoryStatus::CompleteUpgrade:
      if (f.Status != FactoryStatus::InUpgrade || now < f.LastUpdated + row.Upgrade.Duration)
        return false;
      ++f.Lv;
      f.Status = FactoryStatus::Ready;
      f.LastUpdated = now;
      break;
    // Ready and other states are not commands.
    default:
      return false;
  }
  ack.Factory = f;
  ack.Daily = p.user.Daily;
  ack.Storage = p.user.Storage;
  ack.Achievements = p.user.Achievements;
  return true;
}
