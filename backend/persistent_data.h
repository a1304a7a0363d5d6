#pragma once
// The player's stored preferences: the music and effects switches, the stage tab last shown
// and whether the account is bound to the platform's games service.

#include <cstdint>

class PersistentData {
 public:
  static constexpr const char* BGM_KEY = "BGM";
  static constexpr const char* FX_EFFECT_KEY = "FX_EFFECT";
  static constexpr const char* SELECTED_STAGE_KEY = "SELECTED_STAGE";
  static constexpr const char* GOOGLE_PLAY_SERVICE_KEY = "GOOGLE_PLAY_SERVICE";

  static bool BGM();
  static void BGM(bool on);
  static bool FxEffect();
  static void FxEffect(bool on);
  static int32_t LastSelectedStageTab();
  static void LastSelectedStageTab(int32_t tab);
  static bool GooglePlayService();
  static void GooglePlayService(bool on);
};
