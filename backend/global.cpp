#include "backend/global.h"

#include "backend/data_manager.h"
#include "backend/http_request.h"
#include "platform/engine/platform.h"

StaticData Global::Static;
User Global::User;

namespace {

// A platform reset (tests, a fresh start) also forgets the player and the API client's state.
[[maybe_unused]] const int kResetHook = t2::engine::Platform::AddResetHook([] {
  Global::Reset();
  HttpRequest::Reset();
  DataManager::Reset();
});

}  // namespace

void Global::Reset() {
  Static = StaticData();
  User = ::User();
}
