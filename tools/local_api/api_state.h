#pragma once
// The local game API's players, battle results and battle servers, and the plausible rules it
// answers each route with: spend the cost, grant the item, hand out the next token. Players,
// results and bindings live in a store; a request's changes are committed before its reply.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api_catalogue.h"
#include "backend/static_data.h"
#include "backend/user.h"
#include "tools/local_api/api_store.h"

class ApiState {
 public:
  using Clock = std::function<DateTime()>;

  struct Reply {
    int status = 200;
    std::string body;
  };

  // `tables` are the texts that the version check bundles; they must load. The players come
  // from `store` (none: a new store in memory).
  ApiState(DataFiles tables, Clock clock = {}, uint32_t seed = std::random_device{}(),
           std::unique_ptr<ApiStore> store = nullptr);

  // Answers one request of the catalogue (path without the leading "/"); the caller has
  // checked the verb. What the request changes is committed before this returns; a refused or
  // failed request changes nothing.
  Reply Handle(std::string_view path, const std::string& body);

  // A new player with the starting record, plus the given units (owned at their levels).
  // Returns false when the key is taken; StoreError when the store cannot be written.
  bool RegisterPlayer(const std::string& userKey, const std::vector<Unit>& units = {});
  std::optional<User> Player(const std::string& userKey) const;
  // Replaces a player's record (tests put a player into a state directly).
  bool SetPlayer(const User& user);
  std::optional<GameEnd> Result(const std::string& resultId) const;
  const std::string& Bundle() const { return _bundle; }
  const StaticData& Tables() const { return _tables; }

  // The maintenance reply; {0} in the message stands for the end time.
  void SetMaintenance(DateTime end, std::string message);
  // Whether verify-version accepts the client, and where a refused client gets the update.
  void SetVersionAccepted(bool accepted, std::string link = {});
  // A battle server that has not posted for this long leaves the list.
  static constexpr std::chrono::minutes SERVER_TIMEOUT{3};

 private:
  struct PlayerState {
    User user;
    int32_t adsIid = 0;
    std::string adsPid;
  };
  struct ServerEntry {
    ServerInfo info;
    DateTime heard;
  };
  // What the request in progress changed, with the values before, so that it can be written in
  // one transaction or undone.
  struct Changes {
    std::map<std::string, std::optional<PlayerState>> players;
    std::map<std::string, std::optional<GameEnd>> results;
    std::vector<std::pair<int32_t, std::string>> bindings;  // added
    int32_t nextIid = 0;
    int32_t nextResult = 0;
    bool refused = false;
  };
  template <class Req, class Ack>
  void Lobby(std::string_view path, bool (ApiState::*rule)(PlayerState&, const Req&, Ack&));
  template <class Req, class Ack>
  void Open(std::string_view path, bool (ApiState::*rule)(const Req&, Ack&));

  void Begin();
  void TouchPlayer(const std::string& key);
  void TouchResult(const std::string& id);
  Reply Refuse(int32_t ott);
  // Writes the changes in one transaction; when that fails, undoes them and throws StoreError.
  void Commit();
  void Revert();

  DateTime Now() const { return _clock ? _clock() : DateTime::UtcNow(); }
  int32_t NewToken();
  int32_t NewIid();
  User NewUser(const std::string& key, int32_t utcOffset) const;
  bool Spend(User& user, const ItemElement& cost);
  void Grant(User& user, const ItemElement& item);
  void Count(User& user, AchievementType type, int32_t by);
  int32_t Energy(const User& user) const;
  static int32_t HqLevel(const User& user);
  GachaRewardItem DrawOnce(User& user, const UnitGachaGroup& group);
  // A new day (as the shop counts it) gives the whole advert quota back.
  void RefillAds(User& user);
  std::optional<GameEnd> TakeResult(const std::string& matchId);
  int32_t Roll(int32_t min, int32_t max);
  bool Chance(float rate);

  // Start-up and battle servers.
  bool Maintenance(const MaintenanceReq&, MaintenanceAck&);
  bool VerifyVersion(const VerifyVersionReq&, VerifyVersionAck&);
  bool SignUp(const SignUpReq&, SignUpAck&);
  bool SignIn(const SignInReq&, SignInAck&);
  bool ServerInfoList(const PutServerInfoListReq&, PutServerInfoListAck&);
  bool PostServerInfo(const PostServerInfoReq&, PostServerInfoAck&);
  bool GameEndReport(const PostGameEndReq&, PostGameEndAck&);
  // The lobby.
  bool SetName(PlayerState&, const SetNameReq&, SetNameAck&);
  bool AccountBind(PlayerState&, const AccountBindingReq&, AccountBindingAck&);
  bool UpdateUnit(PlayerState&, const UpdateUnitReq&, UpdateUnitAck&);
  bool UpgradeUnit(PlayerState&, const UpgradeUnitReq&, UpgradeUnitAck&);
  bool PromoteUnit(PlayerState&, const PromoteUnitReq&, PromoteUnitAck&);
  bool PurchaseMileage(PlayerState&, const PurchaseMileageReq&, PurchaseMileageAck&);
  bool StartStage(PlayerState&, const StartStageReq&, StartStageAck&);
  bool EndStage(PlayerState&, const EndStageReq&, EndStageAck&);
  bool StartUnitStage(PlayerState&, const StartUnitStageReq&, StartUnitStageAck&);
  bool EndUnitStage(PlayerState&, const EndUnitStageReq&, EndUnitStageAck&);
  bool EndMultiplay(PlayerState&, const EndMultiplayReq&, EndMultiplayAck&);
  bool DrawGacha(PlayerState&, const DrawGachaReq&, DrawGachaAck&);
  bool PurchaseItem(PlayerState&, const PurchaseItemReq&, PurchaseItemAck&);
  bool StartAds(PlayerState&, const StartAdsReq&, StartAdsAck&);
  bool EndAds(PlayerState&, const EndAdsReq&, EndAdsAck&);
  bool ClaimAchievement(PlayerState&, const ClaimAchievementReq&, ClaimAchievementAck&);
  bool ClaimTokenReward(PlayerState&, const ClaimTokenRewardReq&, ClaimTokenRewardAck&);
  bool UpdateHq(PlayerState&, const UpdateHqReq&, UpdateHqAck&);
  bool UpdateFactory(PlayerState&, const UpdateFactoryReq&, UpdateFactoryAck&);

  mutable std::recursive_mutex _mutex;
  StaticData _tables;
  std::string _bundle;
  Clock _clock;
  std::mt19937 _rng;
  std::unique_ptr<ApiStore> _store;
  Changes _changes;
  std::map<std::string, std::function<Reply(const std::string&)>, std::less<>> _routes;
  std::map<std::string, PlayerState> _players;
  std::map<std::pair<int32_t, std::string>, std::string> _bindings;  // platform account -> key
  std::map<std::string, GameEnd> _results;
  std::map<std::pair<std::string, int32_t>, ServerEntry> _servers;
  int32_t _nextIid = 1;
  int32_t _nextResult = 1;
  DateTime _maintenanceEnd;
  std::string _maintenanceMessage = "Maintenance until {0}.<br>Thank you for waiting.";
  bool _versionAccepted = true;
  std::string _updateLink;
};
