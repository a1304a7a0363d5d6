/*
 * Runs the process-wide set-up behind two flags, so that repeated calls from different scenes do
 * the work once. GameInitializer applies the device and protocol settings first, then loads the
 * language table and the resource registry. A platform reset lowers both flags, and the next start
 * does it all again.
 */
#include "client/lobby/initializer.h"

#include <stdexcept>

#include "backend/helper.h"
#include "client/battle/res.h"
#include "client/lobby/lang.h"
#include "net/io_pack.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using t2::engine::AppInfo;
using Engine = t2::engine::Platform;

namespace {

[[maybe_unused]] const int kResetHook = Engine::AddResetHook([] { Initializer::Reset(); });

}  // namespace

void Initializer::SetUpProcess() {
  if (_setUp) return;
  _setUp = true;
  AppInfo& app = Engine::App();
  app.vSyncCount = 0;
  app.targetFrameRate = 60;
  app.sleepTimeout = AppInfo::SLEEP_NEVER;
  IoPack::EnableCipher(true);
}

void Initializer::Init() {
  if (_initialised) return;
  _initialised = true;
  // A missing resource becomes an empty text, which Lang::Init refuses, so it ends in the same
  // exception as a missing language column and Res::Load is not reached.
  const auto text = t2::engine::Resources::LoadText(Lang::RESOURCE);
  if (!Lang::Init(Lang::ENGLISH, text.value_or(std::string())))
    throw std::runtime_error("load from local langstr FAILED !!!");
  Res::Load();
}

// Lowers only the flags; Lang empties its table through its own reset hook.
void Initializer::Reset() {
  _setUp = false;
  _initialised = false;
}

::Platform ConstValues::CurrentPlatform() {
  return Engine::App().platform == t2::engine::RuntimePlatform::IPhone ? ::Platform::iOS : ::Platform::Android;
}

std::filesystem::path ConstValues::DataFile() { return Helper::UserKeyFile(); }

void GameInitializer::OnCreated() {
  Initializer::SetUpProcess();
  Initializer::Init();
}
