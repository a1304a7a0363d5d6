/*
 * Converts between UTC instants and ISO 8601 text and connects both to JSON. Parse walks the text
 * once with a shared position that Digits and Expect advance on success, then subtracts the zone
 * offset to reach UTC. A malformed text yields nullopt there, which from_json turns into
 * InvalidDataError.
 */
#include "data/date_time.h"

#include <charconv>
#include <cstdio>

#include "core/util.h"
#include "net/byte_stream.h"

namespace {

using namespace std::chrono;

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t width, int& out) {
  // On failure neither the position nor the output changes, and signs or blanks do not count as
  // digits.
  if (pos + width > text.size()) return false;
  int value = 0;
  for (size_t i = 0; i < width; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += width;
  out = value;
  return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// The engine's one clock (through Util), so that a test's clock moves every "now".
DateTime DateTime::UtcNow() { return FromUnixMs(Util::GetTimestamp()); }

DateTime DateTime::Date() const { return DateTime(TimePoint(floor<days>(time))); }

std::string DateTime::ToIso8601() const {
  // Rounding down, not toward zero, keeps the time of day non-negative for instants before 1970.
  const auto day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> tod{time - day};
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", int(ymd.year()),
                        unsigned(ymd.month()), unsigned(ymd.day()), int(tod.hours().count()),
                        int(tod.minutes().count()), int(tod.seconds().count()));
  std::string out(buf, static_cast<size_t>(n));
  // The fraction has three digits with leading zeros, so 5 ms is written .005.
  if (auto ms = tod.subseconds().count(); ms != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", int(ms));
    out += buf;
  }
  out += 'Z';
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, d))
    return std::nullopt;
  const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  // Rejects dates the calendar lacks, such as 2023-02-29.
  if (!ymd.ok()) return std::nullopt;
  milliseconds tod{0};
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi))
      return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!Digits(text, pos, 2, s)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int ms = 0, scale = 100, count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          // The scale runs 100, 10, 1, then 0, so .5 adds 500 ms and .1239 adds 123, dropping
          // further digits.
          ms += (text[pos] - '0') * scale;
          scale /= 10;
          ++pos;
          ++count;
        }
        if (count == 0) return std::nullopt;
        tod += milliseconds(ms);
      }
    }
    // Two digits can reach 99, so the ranges are checked here; a leap second of 60 is refused.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    tod += hours(h) + minutes(mi) + seconds(s);
  }
  minutes offset{0};
  // The zone is read outside the time branch, so a bare date may carry one too.
  if (pos < text.size()) {
    char c = text[pos++];
    if (c == 'Z') {
    } else if (c == '+' || c == '-') {
      int oh = 0, om = 0;
      if (!Digits(text, pos, 2, oh)) return std::nullopt;
      if (pos < text.size() && text[pos] == ':') ++pos;
      if (!Digits(text, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
      offset = hours(oh) + minutes(om);
      if (c == '-') offset = -offset;
    } else {
      return std::nullopt;
    }
  }
  // Anything left after the zone makes the whole text invalid.
  if (pos != text.size()) return std::nullopt;
  // Local time less its offset is UTC: 05:00+09:00 becomes 20:00 on the previous day.
  return DateTime(TimePoint(sys_days{ymd}) + tod - offset);
}

void to_json(nlohmann::json& j, const DateTime& value) { j = value.ToIso8601(); }

void from_json(const nlohmann::json& j, DateTime& value) {
  if (j.is_null()) return;
  if (!j.is_string()) throw InvalidDataError("date and time: not a text");
  auto parsed = DateTime::Parse(j.get_ref<const std::string&>());
  if (!parsed) throw InvalidDataError("date and time: not ISO 8601: " + j.get<std::string>());
  value = *parsed;
}
