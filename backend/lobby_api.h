/*
 * Pairs each lobby request record with the record its reply is read into. Helper::NewReq fills the
 * inherited Id and Ott, the caller sets the remaining fields, and HttpRequest reads Uri and Method
 * and sends the record as JSON. The reply text then goes through Helper::Deserialize, which stores
 * the new Ott for the next request, so a reply must be read before the next request is built. The
 * T2_JSON_RECORD line after each struct names its JSON fields, inherited ones included, so a new
 * member has to be added there as well.
 */
#pragma once
// Requests of the lobby meta-game: every action is one request whose reply carries the
// parts of the player record that changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api_enums.h"
#include "backend/player_records.h"
#include "backend/user.h"
#include "data/envelope.h"

struct SetNameReq : BaseReq {
  // This is appended directly to HttpRequest::ApiServer, which ends in a slash, so the text has no
  // leading slash.
  static constexpr std::string_view Curi = "set-name";
  // The constant can be read without an object, while the override gives the same text through a
  // BaseReq reference.
  std::string_view Uri() const override { return Curi; }
  // The choice of POST or PUT does not affect the body: HttpRequest::Start sends the JSON for
  // every method except GET.
  HttpMethod Method() const override { return HttpMethod::POST; }

  std::string Name;
};
T2_JSON_RECORD(SetNameReq, Ott, Id, Name)

struct SetNameAck : BaseAck {
  // This is separate from IsLogicError. A reply with IsLogicError set goes to the process-wide
  // handler and never reaches the callback, but one with IsSuccess false does, so the callback has
  // to test it.
  bool IsSuccess = false;
  ::Account Account;
};
T2_JSON_RECORD(SetNameAck, Ott, IsLogicError, IsSuccess, Account)

struct AccountBindingReq : BaseReq {
  static constexpr std::string_view Curi = "account-binding";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  ::AccountPlatform AccountPlatform = ::AccountPlatform::None;
  std::string SocialId;
};
T2_JSON_RECORD(AccountBindingReq, Ott, Id, AccountPlatform, SocialId)

struct AccountBindingAck : BaseAck {
  ::AccountBinding Result = ::AccountBinding::None;
  // Helper::Deserialize copies only Ott into Global::User, so a caller that needs this id must
  // take it from the reply itself.
  std::string UserId;
};
T2_JSON_RECORD(AccountBindingAck, Ott, IsLogicError, Result, UserId)

struct UpdateUnitReq : BaseReq {
  static constexpr std::string_view Curi = "update-unit";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  // The ids start at NONE, so one that the caller leaves unset has a defined value instead of an
  // indeterminate one.
  zorvo::UID CurrentId = zorvo::UID::NONE;
  zorvo::UID Uid = zorvo::UID::NONE;
  zorvo::SID Sid1 = zorvo::SID::NONE;
  zorvo::SID Sid2 = zorvo::SID::NONE;
};
T2_JSON_RECORD(UpdateUnitReq, Ott, Id, CurrentId, Uid, Sid1, Sid2)

struct UpdateUnitAck : BaseAck {
  // The next member has the same name as its type. The leading :: is needed there, because a plain
  // type name may not change its meaning within a struct.
  zorvo::UID CurrentId = zorvo::UID::NONE;
  ::Unit Unit;
};
T2_JSON_RECORD(UpdateUnitAck, Ott, IsLogicError, CurrentId, Unit)

struct UpgradeUnitReq : BaseReq {
  static constexpr std::string_view Curi = "upgrade-unit";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  zorvo::UID Uid = zorvo::UID::NONE;
};
T2_JSON_RECORD(UpgradeUnitReq, Ott, Id, Uid)

struct UpgradeUnitAck : BaseAck {
  ::Account Account;
  // Parsing does not apply these parts to Global::User; the code that receives the reply has to do
  // that.
  StorageMap Storage;
  AchievementMap Achievements;
  ::Unit Unit;
  // These are ItemElement, while the stage, multiplay and ads replies list RewardElement, so code
  // that handles one list does not fit the other.
  std::vector<ItemElement> Rewards;
};
T2_JSON_RECORD(UpgradeUnitAck, Ott, IsLogicError, Account, Storage, Achievements, Unit, Rewards)

struct PromoteUnitReq : BaseReq {
  static constexpr std::string_view Curi = "promote-unit";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  zorvo::UID Uid = zorvo::UID::NONE;
};
T2_JSON_RECORD(PromoteUnitReq, Ott, Id, Uid)

struct PromoteUnitAck : BaseAck {
  // Unlike the upgrade reply, this one has neither an Account nor a reward list, so shared
  // handling cannot count on them.
  StorageMap Storage;
  AchievementMap Achievements;
  ::Unit Unit;
};
T2_JSON_RECORD(PromoteUnitAck, Ott, IsLogicError, Storage, Achievements, Unit)

struct PurchaseMileageReq : BaseReq {
  static constexpr std::string_view Curi = "purchase-mileage";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  zorvo::UID Uid = zorvo::UID::NONE;
  // Starts at 0 and is not range-checked here, so the caller must set it.
  int32_t Count = 0;
};
T2_JSON_RECORD(PurchaseMileageReq, Ott, Id, Uid, Count)

struct PurchaseMileageAck : BaseAck {
  ::Unit Unit;
  StorageMap Storage;
};
T2_JSON_RECORD(PurchaseMileageAck, Ott, IsLogicError, Unit, Storage)

struct StartStageReq : BaseReq {
  static constexpr std::string_view Curi = "start-stage";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  StageElement Current;
  zorvo::UID Uid = zorvo::UID::NONE;
};
T2_JSON_RECORD(StartStageReq, Ott, Id, Current, Uid)

struct StartStageAck : BaseAck {
  StageElement Current;
  zorvo::UID Uid = zorvo::UID::NONE;
  TimeEvent Energy;
  // Helper::GetEnergy adds recharge since a last update time to a stored amount, so this and
  // Energy belong together. If 3 held and 4 recharged were stored as 7 with the old time left in
  // place, the same 4 would be counted again.
  int32_t StorageEnergy = 0;
  AchievementElement Achievement;
};
T2_JSON_RECORD(StartStageAck, Ott, IsLogicError, Current, Uid, Energy, StorageEnergy, Achievement)

struct EndStageReq : BaseReq {
  static constexpr std::string_view Curi = "end-stage";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  StageElement Current;
  // StartStageAck has neither Iid nor MatchId, so the caller has to get both from somewhere other
  // than the reply that opened the stage.
  int32_t Iid = 0;
  std::string MatchId;
};
T2_JSON_RECORD(EndStageReq, Ott, Id, Current, Iid, MatchId)

struct EndStageAck : BaseAck {
  StageElement Current;
  StageElement Next;
  StorageMap Storage;
  std::vector<RewardElement> Rewards;
  // A single record outside the Rewards list; code that only walks Rewards will miss it.
  GachaRewardItem UnitReward;
  AchievementMap Achievements;
};
T2_JSON_RECORD(EndStageAck, Ott, IsLogicError, Current, Next, Storage, Rewards, UnitReward,
               Achievements)

struct StartUnitStageReq : BaseReq {
  static constexpr std::string_view Curi = "StartUnitStageReq";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  // A plain number here and in the three related unit-stage records, where the ordinary stage
  // records use a StageElement, so the two families are not interchangeable.
  int32_t Current = 0;
  zorvo::UID Uid = zorvo::UID::NONE;
};
T2_JSON_RECORD(StartUnitStageReq, Ott, Id, Current, Uid)

struct StartUnitStageAck : BaseAck {
  int32_t Current = 0;
  zorvo::UID Uid = zorvo::UID::NONE;
  TimeEvent Energy;
  int32_t StorageEnergy = 0;
  // A map, whereas StartStageAck has a single AchievementElement.
  AchievementMap Achievements;
};
T2_JSON_RECORD(StartUnitStageAck, Ott, IsLogicError, Current, Uid, Energy, StorageEnergy,
               Achievements)

struct EndUnitStageReq : BaseReq {
  static constexpr std::string_view Curi = "EndUnitStageReq";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  int32_t Current = 0;
  int32_t Iid = 0;
  std::string MatchId;
};
T2_JSON_RECORD(EndUnitStageReq, Ott, Id, Current, Iid, MatchId)

struct EndUnitStageAck : BaseAck {
  int32_t Current = 0;
  DailyStage Daily;
  StorageMap Storage;
  std::vector<RewardElement> Rewards;
  GachaRewardItem UnitReward;
  AchievementMap Achievements;
};
T2_JSON_RECORD(EndUnitStageAck, Ott, IsLogicError, Current, Daily, Storage, Rewards, UnitReward,
               Achievements)

struct EndMultiplayReq : BaseReq {
  static constexpr std::string_view Curi = "end-multiplay";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  int32_t Iid = 0;
  std::string MatchId;
};
T2_JSON_RECORD(EndMultiplayReq, Ott, Id, Iid, MatchId)

struct EndMultiplayAck : BaseAck {
  int32_t Score = 0;
  // This is a TimeEvent of the game and has nothing to do with Ott, the token that authorises the
  // next request.
  TimeEvent Token;
  StorageMap Storage;
  std::vector<RewardElement> Rewards;
  AchievementElement Achievement;
};
T2_JSON_RECORD(EndMultiplayAck, Ott, IsLogicError, Score, Token, Storage, Rewards, Achievement)

struct DrawGachaReq : BaseReq {
  static constexpr std::string_view Curi = "draw-gacha";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  zorvo::UID Uid = zorvo::UID::NONE;
  ItemElement Cost;
};
T2_JSON_RECORD(DrawGachaReq, Ott, Id, Uid, Cost)

struct DrawGachaAck : BaseAck {
  zorvo::UID Uid = zorvo::UID::NONE;
  // The reply repeats Uid and Cost from the request, so a handler can tell what was drawn and at
  // what price without keeping the request.
  ItemElement Cost;
  std::vector<GachaRewardItem> Rewards;
  UnitMap Units;
  StorageMap Storage;
  AchievementMap Achievements;
};
T2_JSON_RECORD(DrawGachaAck, Ott, IsLogicError, Uid, Cost, Rewards, Units, Storage, Achievements)

struct PurchaseItemReq : BaseReq {
  static constexpr std::string_view Curi = "purchase-item";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  std::string Pid;
};
T2_JSON_RECORD(PurchaseItemReq, Ott, Id, Pid)

struct PurchaseItemAck : BaseAck {
  std::string Pid;
  // One element, not a list, unlike the Rewards of the draw and ads replies.
  ItemElement Reward;
  DailyEvent Daily;
  StorageMap Storage;
};
T2_JSON_RECORD(PurchaseItemAck, Ott, IsLogicError, Pid, Reward, Daily, Storage)

struct StartAdsReq : BaseReq {
  static constexpr std::string_view Curi = "start-ads";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  std::string Pid;
};
T2_JSON_RECORD(StartAdsReq, Ott, Id, Pid)

struct StartAdsAck : BaseAck {
  // EndAdsReq has an Iid of the same type, so this value can be carried from the opening reply to
  // the closing request, along with the Pid that both requests hold.
  int32_t Iid = 0;
};
T2_JSON_RECORD(StartAdsAck, Ott, IsLogicError, Iid)

struct EndAdsReq : BaseReq {
  static constexpr std::string_view Curi = "end-ads";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  int32_t Iid = 0;
  std::string Pid;
};
T2_JSON_RECORD(EndAdsReq, Ott, Id, Iid, Pid)

struct EndAdsAck : BaseAck {
  TimeEvent Ads;
  std::vector<RewardElement> Rewards;
  StorageMap Storage;
  AchievementElement Achievement;
};
T2_JSON_RECORD(EndAdsAck, Ott, IsLogicError, Ads, Rewards, Storage, Achievement)

struct ClaimAchievementReq : BaseReq {
  static constexpr std::string_view Curi = "claim-achievement";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  // None is only the starting value; the caller picks the achievement to claim.
  AchievementType Type = AchievementType::None;
};
T2_JSON_RECORD(ClaimAchievementReq, Ott, Id, Type)

struct ClaimAchievementAck : BaseAck {
  AchievementRewardElement Reward;
  AchievementElement Achievement;
  StorageMap Storage;
};
T2_JSON_RECORD(ClaimAchievementAck, Ott, IsLogicError, Reward, Achievement, Storage)

struct ClaimTokenRewardReq : BaseReq {
  static constexpr std::string_view Curi = "claim-token-reward";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }
};
// The request adds no fields of its own, yet its body is still a JSON object holding the token and
// the user key.
T2_JSON_RECORD(ClaimTokenRewardReq, Ott, Id)

struct ClaimTokenRewardAck : BaseAck {
  TimeEvent Token;
  StorageMap Storage;
  std::vector<RewardElement> Rewards;
  AchievementMap Achievements;
};
T2_JSON_RECORD(ClaimTokenRewardAck, Ott, IsLogicError, Token, Storage, Rewards, Achievements)

struct UpdateHqReq : BaseReq {
  static constexpr std::string_view Curi = "update-hq";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  // The default is Ready, not a neutral None, so a forgotten assignment still yields a real
  // status.
  FactoryStatus Command = FactoryStatus::Ready;
};
T2_JSON_RECORD(UpdateHqReq, Ott, Id, Command)

struct UpdateHqAck : BaseAck {
  FactoryElement Headquarter;
  // Reward has the same type as Headquarter here, while UpdateFactoryAck gives its reward as an
  // ItemElement.
  FactoryElement Reward;
  StorageMap Storage;
};
T2_JSON_RECORD(UpdateHqAck, Ott, IsLogicError, Headquarter, Reward, Storage)

struct UpdateFactoryReq : BaseReq {
  static constexpr std::string_view Curi = "update-factory";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  // Unlike Command, this starts at None, so the caller has to choose the factory.
  FID Fid = FID::None;
  FactoryStatus Command = FactoryStatus::Ready;
};
T2_JSON_RECORD(UpdateFactoryReq, Ott, Id, Fid, Command)

struct UpdateFactoryAck : BaseAck {
  FactoryElement Factory;
  ItemElement Reward;
  // PurchaseItemAck carries the same DailyEvent type, so one routine can apply both.
  DailyEvent Daily;
  StorageMap Storage;
  AchievementMap Achievements;
};
T2_JSON_RECORD(UpdateFactoryAck, Ott, IsLogicError, Factory, Reward, Daily, Storage, Achievements)
