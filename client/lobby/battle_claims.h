#pragma once
// What the lobby's battle windows share around a finished battle: whether a result is waiting to
// be claimed, the play time, the player's result in the analytics form, and the battle start.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/player_records.h"
#include "data/api_records.h"
#include "net/zorvo/user_stat.h"

namespace battle_claims {

// The match id of the last battle when a result is waiting, and forgets it; nothing for a battle
// that was left or ended in an error (no match id). With `needsStage`, the stage in play must be
// set too, and it is forgotten as well.
std::optional<std::string> TakeMatchId(bool needsStage);
// Whole seconds since RuntimeData::ModeStart.
int32_t PlaySeconds();
::UserStat ToRecord(const zorvo::UserStat& stat);
// The stage number that the in-process server plays for a stage id: (major - 1) x 30 + minor.
int32_t BattleStage(int32_t stageId);
// Loads the battle scene for a stage: the in-process server, the current unit and its skills,
// `window` reopened afterwards. False (logged, nothing loaded) when no battle exists for it.
bool StartStageBattle(int32_t stageId, const std::string& window);

}  // namespace battle_claims
