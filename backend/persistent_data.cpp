/*
 * Keeps the player's preferences in the platform's settings store and holds no copy, so a getter
 * sees the last value set.
 */
#include "backend/persistent_data.h"

#include "platform/engine/platform.h"

namespace {

t2::engine::StoredSettings& Settings() { return t2::engine::Platform::Settings(); }

}  // namespace

// Switches are stored as 1 or 0; any other number reads as off. Music and effects default to on.
bool PersistentData::BGM() { return Settings().GetInt(BGM_KEY, 1) == 1; }
void PersistentData::BGM(bool on) { Settings().SetInt(BGM_KEY, on ? 1 : 0); }
bool PersistentData::FxEffect() { return Settings().GetInt(FX_EFFECT_KEY, 1) == 1; }
void PersistentData::FxEffect(bool on) { Settings().SetInt(FX_EFFECT_KEY, on ? 1 : 0); }
int32_t PersistentData::LastSelectedStageTab() { return Settings().GetInt(SELECTED_STAGE_KEY, 1); }
void PersistentData::LastSelectedStageTab(int32_t tab) {
  Settings().SetInt(SELECTED_STAGE_KEY, tab);
}
// Unlike the sound switches, this defaults to 0, so a fresh install counts as not bound.
bool PersistentData::GooglePlayService() {
  return Settings().GetInt(GOOGLE_PLAY_SERVICE_KEY, 0) == 1;
}
void PersistentData::GooglePlayService(bool on) {
  Settings().SetInt(GOOGLE_PLAY_SERVICE_KEY, on ? 1 : 0);
}
