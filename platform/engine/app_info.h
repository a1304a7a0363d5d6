#pragma once
// Facts about the running application and the requests it makes of the device. On this headless
// engine the frame rate, sleep time-out, vertical sync and opened addresses are only recorded.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace t2::engine {

enum class RuntimePlatform { Linux, Windows, Mac, Android, IPhone };

const char* RuntimePlatformName(RuntimePlatform platform);

class AppInfo {
 public:
#ifdef NDEBUG
  static constexpr bool DEBUG_BUILD = false;
#else
  static constexpr bool DEBUG_BUILD = true;
#endif

  static constexpr int SLEEP_NEVER = -1;
  static constexpr const char* DATA_DIR_ENV = "T2_DATA_DIR";

  std::string version = "1.0.0";
  RuntimePlatform platform = RuntimePlatform::Linux;
  int targetFrameRate = -1;
  int sleepTimeout = -2;  // system default
  int vSyncCount = 1;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  // A debug build (from the build type); tests may set it.
  bool debugBuild = DEBUG_BUILD;

  // Device culture: the thousands group separator, the decimal mark and the date-time pattern
  // (yyyy MM dd HH mm ss).
  std::string groupSeparator = ",";
  std::string decimalSeparator = ".";
  std::string dateTimePattern = "yyyy-MM-dd HH:mm:ss";
  // The device's offset from UTC at `unixMs`, in minutes: the injected one, else the system's.
  int UtcOffsetMinutes(int64_t unixMs) const;
  void SetUtcOffsetMinutes(std::optional<int> minutes) { utcOffsetMinutes_ = minutes; }

  // "N<decimals>": grouped thousands and that many decimals; "0.0"-style without groups.
  std::string FormatNumber(double value, int decimals, bool grouped = true) const;
  // An instant in the device's zone and pattern.
  std::string FormatLocalDateTime(int64_t unixMs) const;
  // An instant as given (no zone applied), in the device's pattern.
  std::string FormatDateTime(int64_t unixMs) const;

  // The folder for files that outlive the process (stored settings, the user key). Chosen, in this
  // order, by SetDataFolder, the T2_DATA_DIR environment variable, $XDG_DATA_HOME/t2 and
  // $HOME/.local/share/t2. Created on first use.
  std::filesystem::path PersistentDataPath() const;
  void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

  void OpenUrl(std::string url) { openedUrls.push_back(std::move(url)); }

 private:
  std::filesystem::path dataFolder_;
  std::optional<int> utcOffsetMinutes_;
};

}  // namespace t2::engine
