#pragma once
// The store behind the text settings (the next battle's unit and skills): enumeration members
// kept by name in the device's preferences. Until InitLocal every read gives its default and
// every write does nothing.

#include <string>
#include <string_view>

#include "net/log.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/platform.h"

class DataManager {
 public:
  enum class Mode { None, Local };

  static void InitLocal() { _mode = Mode::Local; }
  static void Reset() { _mode = Mode::None; }
  static Mode CurrentMode() { return _mode; }

  // The stored member name, or defaultValue when nothing is stored or the text names no member
  // (logged: a damaged setting must not stop the lobby).
  template <class T>
  static T GetEnum(std::string_view key, T defaultValue) {
    if (_mode != Mode::Local) return defaultValue;
    std::string text = t2::engine::Platform::Settings().GetString(key);
    if (text.empty()) return defaultValue;
    if (auto value = zorvo::ParseEnum<T>(text)) return *value;
    Log::Error("stored setting " + std::string(key) + " is not a member name: " + text);
    return defaultValue;
  }

  template <class T>
  static void SetEnum(std::string_view key, T value) {
    if (_mode != Mode::Local) return;
    using zorvo::Name;
    t2::engine::Platform::Settings().SetString(key, Name(value));
  }

 private:
  static inline Mode _mode = Mode::None;
};
