/*
 * Links battles with the lobby: it starts local stage battles and hands their results to the claim
 * windows. The exchange runs through RuntimeData, where StartStageBattle notes the start time and
 * return window and the Take functions collect the match id left by the battle. Taking also
 * clears, so one result is not claimed twice.
 */
#include "client/lobby/battle_claims.h"

#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/analytics.h"
#include "client/battle/match_info.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "platform/engine/world.h"

namespace battle_claims {

int32_t EnterWindow(int32_t panels) {
  // Without a lobby there are no flags to read, so the caller gets its own panels back.
  int32_t before = panels;
  if (LobbyManager* lobby = LobbyManager::Instance) {
    before = lobby->GameUiFlags();
    lobby->GameUiFlags(panels);
  }
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  return before;
}

void LeaveWindow(const t2::engine::Component& window, int32_t panels) {
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->GameUiFlags(panels);
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  window_kit::Close(window);
}

std::optional<std::string> TakeMatchId(bool needsStage) {
  // Read before the reset below, which would make the stage look unset.
  const bool stageSet = RuntimeData::Current.Id != 0;
  std::string matchId = std::move(RuntimeData::GameEndRewardId);
  // A moved-from string has no guaranteed content, so it is cleared explicitly.
  RuntimeData::GameEndRewardId.clear();
  // The stage is dropped even when the claim fails, so it cannot be paired with a later match id.
  if (needsStage) RuntimeData::Current = StageElement{};
  if (matchId.empty() || (needsStage && !stageSet)) return std::nullopt;
  return matchId;
}

std::optional<StageClaim> TakeStageClaim() {
  // Copied first, because TakeMatchId(true) resets the current stage.
  const StageElement stage = RuntimeData::Current;
  std::optional<std::string> matchId = TakeMatchId(true);
  if (!matchId) return std::nullopt;
  return StageClaim{stage, std::move(*matchId)};
}

void CountClaim(GameModeId mode) {
  Analytics::ModeStatus(mode, PlayStatus::End, Global::User.CurrentUid);
  ++RuntimeData::AdsCount;
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->CheckAds();
}

int32_t PlaySeconds() {
  const auto elapsed = DateTime::UtcNow() - RuntimeData::ModeStart;
  // Counts from the moment StartStageBattle set, with fractions cut off: 59.9 seconds gives 59.
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

::UserStat ToRecord(const zorvo::UserStat& s) {
  return ::UserStat{s.userId, s.id, s.side, s.killSoldier, s.killTank, s.killBunker, s.death, s.life};
}

int32_t BattleStage(int32_t stageId) {
  const DetailedStageId stage(stageId);
  // Numbers stages consecutively across majors: major 1, minor 3 is 3, and major 2, minor 3 is
  // MinorStageMax + 3.
  return (stage.Major - 1) * StaticData::MinorStageMax + stage.Minor;
}

bool StartStageBattle(int32_t stageId, const std::string& window) {
  const ::User& user = Global::User;
  auto unit = user.Units.find(user.CurrentUid);
  // A current unit missing from the player's units goes into battle without skills.
  const zorvo::SID sid1 = unit == user.Units.end() ? zorvo::SID::NONE : unit->second.Sid1;
  const zorvo::SID sid2 = unit == user.Units.end() ? zorvo::SID::NONE : unit->second.Sid2;
  IoServerInfo::host.clear();
  IoServerInfo::port = -1;
  // The in-process server checks the player with, and reports to, the lobby's own API server.
  MatchInfo::ApiServer = HttpRequest::ApiServer;
  if (!MatchInfo::InitLocalStage(BattleStage(stageId), user.CurrentUid, sid1, sid2)) {
    RuntimeData::Current = StageElement{};
    return false;
  }
  // Set only once the local stage is ready, and before the scene change; a failed start leaves
  // both values untouched.
  RuntimeData::LastWindow = window;
  RuntimeData::ModeStart = DateTime::UtcNow();
  t2::engine::World::Get().LoadScene("Game01UI");
  return true;
}

}  // namespace battle_claims
