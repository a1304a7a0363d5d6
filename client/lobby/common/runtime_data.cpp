/*
 * Defines the values that outlive scene loads and registers, during static initialisation, a hook
 * that restores them on a platform reset.
 */
#include "client/lobby/common/runtime_data.h"

#include "platform/engine/platform.h"

std::string RuntimeData::LastWindow;
StageElement RuntimeData::Current;
std::string RuntimeData::GameEndRewardId;
int32_t RuntimeData::AdsCount = 0;
DateTime RuntimeData::ModeStart;
zorvo::UserStat RuntimeData::UserStat;
bool RuntimeData::FirstGoogleLoginFlag = false;

namespace {

[[maybe_unused]] const int kResetHook = t2::engine::Platform::AddResetHook([] { RuntimeData::Reset(); });

}  // namespace

// A field added to the class needs a line here, or its value survives the reset.
void RuntimeData::Reset() {
  LastWindow.clear();
  Current = StageElement();
  GameEndRewardId.clear();
  AdsCount = 0;
  ModeStart = DateTime();
  UserStat = zorvo::UserStat();
  FirstGoogleLoginFlag = false;
}
