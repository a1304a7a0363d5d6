#pragma once
// The device's key-value preferences: integers and texts under text keys, kept in one file in the
// application's data folder. Every change is written through at once, atomically (a temporary
// file renamed over the old one), so a crash never leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace t2::engine {

class StoredSettings {
 public:
  static constexpr const char* FILE_NAME = "settings.json";

  // Reads `file` when it exists. A file that cannot be parsed is kept aside as FILE + ".bad" and
  // the settings start empty, so the next write does not destroy what it held.
  explicit StoredSettings(std::filesystem::path file);

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  // False (and a log line) when the file could not be written; the value is still held in memory.
  bool SetInt(std::string_view key, int32_t value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  bool Save() const;

  std::filesystem::path file_;
  std::map<std::string, int32_t, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace t2::engine
