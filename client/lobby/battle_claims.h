#pragma once
// What the lobby's battle windows share: the header panels they show and give back, whether a
// result is waiting to be claimed, counting a claimed battle, the play time, the player's result
// in the analytics form, and the stage battle start.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/analytics.h"
#include "backend/player_records.h"
#include "data/api_records.h"
#include "net/zorvo/user_stat.h"

namespace t2::engine {
class Component;
}

namespace battle_claims {

// Shows the header `panels` while a battle window is open and puts the demo unit away; returns
// the panels to give back.
int32_t EnterWindow(int32_t panels);
// Gives the header its `panels` back, shows the current unit again and closes `window`.
void LeaveWindow(const t2::engine::Component& window, int32_t panels);

// The match id of the last battle when a result is waiting, and forgets it; nothing for a battle
// that was left or ended in an error (no match id). With `needsStage`, the stage in play must be
// set too, and it is forgotten as well.
std::optional<std::string> TakeMatchId(bool needsStage);
// The stage in play and its match id when a stage result is waiting; both are forgotten either way.
struct StageClaim {
  StageElement stage;
  std::string matchId;
};
std::optional<StageClaim> TakeStageClaim();
// A claimed battle of `mode`: its end reported, and one more battle toward the next advert.
void CountClaim(GameModeId mode);
// Whole seconds since RuntimeData::ModeStart.
int32_t PlaySeconds();
::UserStat ToRecord(const zorvo::UserStat& stat);
// The stage number that the in-process server plays for a stage id: (major - 1) x 30 + minor.
int32_t BattleStage(int32_t stageId);
// Loads the battle scene for a stage: the in-process server, the current unit and its skills,
// `window` reopened afterwards. False (logged, nothing loaded) when no battle exists for it.
bool StartStageBattle(int32_t stageId, const std::string& window);

}  // namespace battle_claims
