#pragma once
// A date and time as API records carry it: a UTC instant to the millisecond, written as
// ISO 8601 text. A new one is the earliest date, 0001-01-01T00:00:00Z.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
  using Clock = std::chrono::system_clock;
  using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

  TimePoint time = MinValue();

  DateTime() = default;
  explicit DateTime(TimePoint t) : time(t) {}

  static constexpr TimePoint MinValue() {
    return std::chrono::sys_days{std::chrono::year{1} / 1 / 1};
  }
  static DateTime UtcNow();
  static DateTime FromUnixMs(int64_t ms) {
    return DateTime(TimePoint(std::chrono::milliseconds(ms)));
  }

  int64_t UnixMs() const { return time.time_since_epoch().count(); }
  // Midnight (UTC) of this instant's day.
  DateTime Date() const;
  DateTime operator+(std::chrono::milliseconds d) const { return DateTime(time + d); }
  DateTime operator-(std::chrono::milliseconds d) const { return DateTime(time - d); }
  std::chrono::milliseconds operator-(const DateTime& other) const { return time - other.time; }
  auto operator<=>(const DateTime&) const = default;

  // "2026-12-26T05:05:26.123Z" (the fraction only when there is one).
  std::string ToIso8601() const;
  // Accepts "YYYY-MM-DD", optionally "THH:MM[:SS[.fraction]]" and a zone "Z" or "+HH:MM" /
  // "-HH:MM" (a text without a zone is UTC); a space may stand for the "T".
  static std::optional<DateTime> Parse(std::string_view text);
};

void to_json(nlohmann::json& j, const DateTime& value);
// A null keeps the value; anything but a readable date text is invalid data.
void from_json(const nlohmann::json& j, DateTime& value);
