/*
 * Works out where the application keeps its data and turns numbers and instants into text with the
 * separators and pattern held in AppInfo. FormatLocalDateTime shifts the instant by the zone
 * offset and hands the sum to FormatDateTime, which does UTC calendar arithmetic only. A folder or
 * offset set by the caller wins over the environment and the system zone; those are asked again on
 * each call, as nothing is cached.
 */
#include "platform/engine/app_info.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
  // A variable that is set but empty counts as unset, so the next choice is tried.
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
  // The error code overload keeps this from throwing; the path is returned whether or not the
  // folder could be made.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

int AppInfo::UtcOffsetMinutes(int64_t unixMs) const {
  if (utcOffsetMinutes_) return *utcOffsetMinutes_;
  const std::time_t t = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  // tm_gmtoff is in seconds east of UTC, so a zone two hours ahead gives 7200 / 60 = 120.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string AppInfo::FormatNumber(double value, int decimals, bool grouped) const {
  if (!std::isfinite(value)) return "0";
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  char buf[64];
  // Formats the magnitude only, so grouping below counts digits and never a minus sign.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string digits(buf);
  const size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  const std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // Separates where the digits left are a multiple of three: 1234567 breaks before indexes 1 and
    // 4, giving 1,234,567.
    if (grouped && i > 0 && (whole.size() - i) % 3 == 0) out += groupSeparator;
    out += whole[i];
  }
  if (!frac.empty()) out += decimalSeparator + frac;
  // No sign for a value that rounds to zero.
  const bool zero = out.find_first_not_of("0" + groupSeparator + decimalSeparator) == std::string::npos;
  return value < 0 && !zero ? "-" + out : out;
}

namespace {

std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  // Width is a minimum: 7 at width 2 becomes 07, while longer numbers stay whole.
  return s.size() >= static_cast<size_t>(width) ? s : std::string(width - s.size(), '0') + s;
}

}  // namespace

std::string AppInfo::FormatDateTime(int64_t unixMs) const {
  // Rounds down rather than towards zero, so -1 ms falls in second -1 (23:59:59 on the last day of
  // 1969), not in second 0.
  const int64_t secs = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return std::string();
  std::string out;
  const std::string& p = dateTimePattern;
  for (size_t i = 0; i < p.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < p.size() && p[i + n] == c) ++n;
      return n;
    };
    const char c = p[i];
    // At least 1, because the run includes p[i] itself; that keeps the loop moving.
    const size_t n = run(c);
    switch (c) {
      // Four or more letters give the full year, fewer give its last two digits: 2005 becomes 05.
      case 'y': out += n >= 4 ? Pad(tm.tm_year + 1900, 4) : Pad((tm.tm_year + 1900) % 100, 2); break;
      case 'M': out += Pad(tm.tm_mon + 1, n >= 2 ? 2 : 1); break;
      case 'd': out += Pad(tm.tm_mday, n >= 2 ? 2 : 1); break;
      case 'H': out += Pad(tm.tm_hour, n >= 2 ? 2 : 1); break;
      case 'm': out += Pad(tm.tm_min, n >= 2 ? 2 : 1); break;
      case 's': out += Pad(tm.tm_sec, n >= 2 ? 2 : 1); break;
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

std::string AppInfo::FormatLocalDateTime(int64_t unixMs) const {
  return FormatDateTime(unixMs + int64_t(UtcOffsetMinutes(unixMs)) * 60'000);
}

}  // namespace t2::engine
