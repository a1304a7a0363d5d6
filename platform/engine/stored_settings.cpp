/*
 * Keeps integer and text settings in two in-memory maps and mirrors them to a JSON file. The
 * constructor loads the file once; after that the getters answer from the maps alone, while
 * setters and deletions change the maps first and then rewrite the whole file through Save.
 * Loading and saving share one shape, an object with an "ints" and a "strings" section.
 */
#include "platform/engine/stored_settings.h"


#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "net/log.h"
#include "platform/engine/atomic_file.h"

namespace t2::engine {

StoredSettings::StoredSettings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void StoredSettings::Load() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // Closed before parsing, since Windows refuses to rename a file that is still open and the
  // handler below may have to.
  in.close();
  try {
    // `at` and `get` throw as well, so a missing section or a text among the integers counts as
    // unreadable, just like broken JSON.
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    for (const auto& [key, value] : doc.at("ints").items()) ints_[key] = value.get<int32_t>();
    for (const auto& [key, value] : doc.at("strings").items()) strings_[key] = value.get<std::string>();
  } catch (const std::exception& e) {
    // Entries read before the failure are already in the maps; clearing them prevents a
    // half-loaded state.
    ints_.clear();
    strings_.clear();
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    Log::Error("stored settings unreadable, kept as " + aside.string() + ": " + e.what());
  }
}

bool StoredSettings::Save() const {
  // Both sections are created even when empty because Load requires them.
  nlohmann::json doc{{"ints", nlohmann::json::object()}, {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : ints_) doc["ints"][key] = value;
  for (const auto& [key, value] : strings_) doc["strings"][key] = value;
  const std::string text = doc.dump(1);

  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  if (!AtomicFile::Write(file_, text, 0600, why)) {
    Log::Error("stored settings not written: " + why);
    return false;
  }
  return true;
}

int32_t StoredSettings::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? defaultValue : it->second;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string(defaultValue) : it->second;
}

bool StoredSettings::HasKey(std::string_view key) const {
  return ints_.find(key) != ints_.end() || strings_.find(key) != strings_.end();
}

bool StoredSettings::SetInt(std::string_view key, int32_t value) {
  // A key holds one type at a time: setting an integer drops a text of the same name.
  if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it);
  ints_.insert_or_assign(std::string(key), value);
  return Save();
}

bool StoredSettings::SetString(std::string_view key, std::string_view value) {
  if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it);
  strings_.insert_or_assign(std::string(key), std::string(value));
  return Save();
}

bool StoredSettings::DeleteKey(std::string_view key) {
  bool removed = false;
  if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it), removed = true;
  if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it), removed = true;
  // Deleting an absent key succeeds without touching the disk.
  return removed ? Save() : true;
}

bool StoredSettings::DeleteAll() {
  ints_.clear();
  strings_.clear();
  return Save();
}

}  // namespace t2::engine
