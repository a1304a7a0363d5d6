#include "platform/engine/app_info.h"

#include <cstdlib>
#include <system_error>

namespace t2::engine {

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Linux: return "Linux";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::Mac: return "Mac";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhone: return "IPhone";
  }
  return "?";
}

namespace {

std::filesystem::path DefaultDataFolder() {
  if (const char* dir = std::getenv(AppInfo::DATA_DIR_ENV); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "t2";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "t2";
  return std::filesystem::current_path() / "t2-data";
}

}  // namespace

std::filesystem::path AppInfo::PersistentDataPath() const {
  std::filesystem::path folder = dataFolder_.empty() ? DefaultDataFolder() : dataFolder_;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace t2::engine
