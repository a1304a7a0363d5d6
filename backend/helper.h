#pragma once
// Lobby functions over the signed-in player: new requests and parsed replies that carry the
// rolling token, the user-key file, stage ids, time texts, currency tags and energy recharge.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/global.h"
#include "backend/lobby_enums.h"
#include "data/date_time.h"
#include "net/byte_stream.h"

// A stage id split into its parts: difficulty x 1000000 + major x 1000 + minor.
struct DetailedStageId {
  int32_t Difficulty = 0;
  int32_t Major = 0;
  int32_t Minor = 0;

  DetailedStageId() = default;
  explicit DetailedStageId(int32_t id) { *this = Parse(id); }
  static DetailedStageId Parse(int32_t id) { return {id / 1000000, (id / 1000) % 1000, id % 1000}; }

 private:
  DetailedStageId(int32_t d, int32_t ma, int32_t mi) : Difficulty(d), Major(ma), Minor(mi) {}
};

class Helper {
 public:
  static constexpr const char* USER_KEY_FILE = "data.dat";

  // A request with the signed-in player's user key and current token.
  template <class T>
  static T NewReq() {
    T req;
    req.Id = Global::User.Id;
    req.Ott = Global::User.Ott;
    return req;
  }

  // Parses a reply and keeps its token for the next request. A text that is not a readable
  // T throws InvalidDataError and leaves the token alone.
  template <class T>
  static T Deserialize(std::string_view text) {
    T ack = Parse<T>(text);
    Global::User.Ott = ack.Ott;
    return ack;
  }

  // Parses a JSON object into T without touching the token; InvalidDataError when unreadable.
  template <class T>
  static T Parse(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw InvalidDataError("reply is not a JSON object");
    try {
      return j.get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw InvalidDataError(std::string("reply not readable: ") + e.what());
    }
  }

  // The user-key file in the data folder. Reading gives nothing when the file is missing,
  // unreadable or corrupt (logged without its content); writing replaces it atomically with an
  // owner-only file and reports failure as false.
  static std::filesystem::path UserKeyFile();
  static std::optional<std::string> UserId();
  static bool UserId(std::string_view key);
  static std::optional<std::string> ReadUserId(const std::filesystem::path& file);
  static bool WriteUserId(const std::filesystem::path& file, std::string_view key);

  // A new random user key, 36 characters: 32 lower-case hex digits grouped 8-4-4-4-12,
  // from a cryptographically secure source.
  static std::string NewGuid();

  static int32_t MakeStageId(int32_t difficulty, int32_t major, int32_t minor) {
    return difficulty * 1000000 + major * 1000 + minor;
  }

  static std::string TimeFormat(int64_t seconds, TimeFormatType type);
  static std::string SpriteName(ItemType type);

  // More than 24 hours from `last` to now (both UTC).
  static bool IsOneDayAfter(const ::User& user, DateTime last);
  static bool IsOneDayAfter(const ::User& user, DateTime last, DateTime now);

  // The energy held now, counting the recharge since Daily.Energy.LastUpdated; a device clock
  // behind that time counts no recharge.
  static int32_t GetEnergy(const ::User& user);
  static int32_t GetEnergy(const ::User& user, const StaticData& tables, DateTime now);
};
