/*
 * Converts typed game data into named analytics events. Each reporting method builds a list of key
 * and value pairs, using Enum and Int for the typed values, and Send hands the finished event to
 * the analytics service. No state is kept between calls, so the methods need no particular order.
 * The event names and keys are plain strings that whoever reads the events has to match exactly,
 * including their case.
 */
#include "backend/analytics.h"

#include <utility>

#include "backend/helper.h"
#include "platform/services/services.h"

using t2::services::AnalyticsEnum;
using t2::services::AnalyticsEvent;
using t2::services::AnalyticsValue;

// The switch has no default, which lets compilers warn when a new enumerator lacks a name. A
// number outside the enumeration, such as one cast from an integer, gives an empty text.
std::string_view Name(GameModeId value) {
  switch (value) {
    case GameModeId::None: return "None";
    case GameModeId::Stage: return "Stage";
    case GameModeId::UnitStage: return "UnitStage";
    case GameModeId::Multiplay: return "Multiplay";
  }
  return "";
}

// Works like the overload for GameModeId, with the same empty text for an unlisted number.
std::string_view Name(PlayStatus value) {
  switch (value) {
    case PlayStatus::None: return "None";
    case PlayStatus::Start: return "Start";
    case PlayStatus::Cancel: return "Cancel";
    case PlayStatus::End: return "End";
    case PlayStatus::Win: return "Win";
    case PlayStatus::Lose: return "Lose";
  }
  return "";
}

namespace {

// Packs an enumerator as its type name, number and text, so Enum("GameModeId",
// GameModeId::Multiplay) carries "GameModeId", 3 and "Multiplay". The type name is passed by hand
// and nothing checks it against E. The two using declarations bring the overloads of both
// namespaces into one set, from which the type of `value` selects.
template <class E>
AnalyticsValue Enum(const char* type, E value) {
  using zorvo::Name;
  using ::Name;
  return AnalyticsEnum{type, static_cast<int64_t>(value), std::string(Name(value))};
}

// The parameter fixes the number as int32_t before it becomes an AnalyticsValue, whatever integer
// type the caller's field has.
AnalyticsValue Int(int32_t v) { return v; }

// Takes the list by value and moves it into the event, so the pairs reach the service in the order
// they were written.
void Send(const char* name, std::vector<std::pair<std::string, AnalyticsValue>> values) {
  t2::services::Services::Analytics().CustomEvent(AnalyticsEvent{name, std::move(values)});
}

}  // namespace

// The promotion level travels under the key "PLevel", as it does in Promotion.
void Analytics::UpgradeUnit(zorvo::UID uid, int32_t level, int32_t promotionLv, int32_t goldBalance,
                            int32_t expBalance) {
  Send("UpgradeUnit", {{"Uid", Enum("UID", uid)},
                       {"Level", Int(level)},
                       {"PLevel", Int(promotionLv)},
                       {"GoldBalance", Int(goldBalance)},
                       {"ExpBalance", Int(expBalance)}});
}

void Analytics::Reward(RewardSource source, const ItemElement& item) {
  // Filters here so that callers may report a reward without testing its source first.
  if (source == RewardSource::None) return;
  Send("Reward", {{"Source", Enum("RewardSource", source)},
                  {"ItemType", Enum("ItemType", item.Type)},
                  {"Count", Int(item.Count)}});
}

void Analytics::UnitReward(RewardSource source, zorvo::UID uid, int32_t count) {
  Send("UnitReward", {{"Source", Enum("RewardSource", source)}, {"Uid", Enum("UID", uid)}, {"Count", Int(count)}});
}

// The balance goes out as "PointBalance", so pass points here and not gold.
void Analytics::Promotion(zorvo::UID uid, int32_t level, int32_t promotionLv, int32_t balance) {
  Send("Promotion", {{"Uid", Enum("UID", uid)},
                     {"Level", Int(level)},
                     {"PLevel", Int(promotionLv)},
                     {"PointBalance", Int(balance)}});
}

// The item type and count describe the price paid; the unit is identified by `uid` alone.
void Analytics::Gacha(zorvo::UID uid, const ItemElement& cost) {
  Send("Gacha", {{"Uid", Enum("UID", uid)}, {"ItemType", Enum("ItemType", cost.Type)}, {"Count", Int(cost.Count)}});
}

void Analytics::Achievement(const std::string& id, int32_t level) {
  Send("Achievement", {{"Id", AnalyticsValue(id)}, {"Level", Int(level)}});
}

void Analytics::StartStage(int32_t stageId, bool retry, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  // The packed stage id is split so that the event carries the major and minor parts as separate
  // numbers; EndStage does the same, which lets the two events be matched by stage.
  const DetailedStageId stage(stageId);
  Send("StartStage", {{"Major", Int(stage.Major)},
                      {"Minor", Int(stage.Minor)},
                      {"Retry", AnalyticsValue(retry)},
                      {"Uid", Enum("UID", uid)},
                      {"Sid1", Enum("SID", sid1)},
                      {"Sid2", Enum("SID", sid2)}});
}

void Analytics::EndStage(int32_t stageId, const UserStat& stats, int32_t rating, zorvo::UID uid, int32_t playtime) {
  const DetailedStageId stage(stageId);
  Send("EndStage", {{"Major", Int(stage.Major)},
                    {"Minor", Int(stage.Minor)},
                    {"Rating", Int(rating)},
                    {"Uid", Enum("UID", uid)},
                    {"KillSoldier", Int(stats.KillSoldier)},
                    {"KillTank", Int(stats.KillTank)},
                    {"KillBunker", Int(stats.KillBunker)},
                    {"Life", Int(stats.Life)},
                    {"Death", Int(stats.Death)},
                    {"playtime", Int(playtime)}});
}

// Carries the server name in place of the stage numbers and the retry flag that StartStage sends.
void Analytics::StartMultiplay(const std::string& server, zorvo::UID uid, zorvo::SID sid1, zorvo::SID sid2) {
  Send("StartStage", {{"Server", AnalyticsValue(server)},
                      {"Uid", Enum("UID", uid)},
                      {"Sid1", Enum("SID", sid1)},
                      {"Sid2", Enum("SID", sid2)}});
}

// The same battle counters as EndStage, but with the server instead of the stage and without a
// rating.
void Analytics::EndMultiplay(const std::string& server, zorvo::UID uid, const UserStat& stats, int32_t playtime) {
  Send("EndMultiplay", {{"Server", AnalyticsValue(server)},
                        {"Uid", Enum("UID", uid)},
                        {"KillSoldier", Int(stats.KillSoldier)},
                        {"KillTank", Int(stats.KillTank)},
                        {"KillBunker", Int(stats.KillBunker)},
                        {"Life", Int(stats.Life)},
                        {"Death", Int(stats.Death)},
                        {"Playtime", Int(playtime)}});
}

void Analytics::LevelUpUser(int32_t level, int32_t goldBalance, int32_t gemBalance, int32_t expBalance) {
  Send("LevelUpUser", {{"Level", Int(level)},
                       {"GoldBalance", Int(goldBalance)},
                       {"GemBalance", Int(gemBalance)},
                       {"ExpBalance", Int(expBalance)}});
}

void Analytics::UpgradeFactory(FactoryType type, int32_t level) {
  Send("UpgradeFactory", {{"Type", Enum("FactoryType", type)}, {"Level", Int(level)}});
}

// Sends both enumerations declared with this class, so their numbers as well as their names end up
// in the event.
void Analytics::ModeStatus(GameModeId mode, PlayStatus status, zorvo::UID uid) {
  Send("ModeStatus", {{"Mode", Enum("GameModeId", mode)}, {"Status", Enum("PlayStatus", status)}, {"Uid", Enum("UID", uid)}});
}
