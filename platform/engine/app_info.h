#pragma once
// Facts about the running application and the requests it makes of the device. On this headless
// engine the frame rate, sleep time-out, vertical sync and opened addresses are only recorded.
#include <filesystem>
#include <string>
#include <vector>

namespace t2::engine {

enum class RuntimePlatform { Linux, Windows, Mac, Android, IPhone };

const char* RuntimePlatformName(RuntimePlatform platform);

class AppInfo {
 public:
  static constexpr int SLEEP_NEVER = -1;
  static constexpr const char* DATA_DIR_ENV = "T2_DATA_DIR";

  std::string version = "1.0.0";
  RuntimePlatform platform = RuntimePlatform::Linux;
  int targetFrameRate = -1;
  int sleepTimeout = -2;  // system default
  int vSyncCount = 1;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;

  // The folder for files that outlive the process (stored settings, the user key). Chosen, in this
  // order, by SetDataFolder, the T2_DATA_DIR environment variable, $XDG_DATA_HOME/t2 and
  // $HOME/.local/share/t2. Created on first use.
  std::filesystem::path PersistentDataPath() const;
  void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

  void OpenUrl(std::string url) { openedUrls.push_back(std::move(url)); }

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace t2::engine
