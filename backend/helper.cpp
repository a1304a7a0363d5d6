/*
 * Keeps the player's key on disk, makes new keys, and turns lobby values into display text and
 * energy amounts. The short UserId overloads resolve the file path and pass it to ReadUserId or
 * WriteUserId, which decrypt or encrypt through IoPack. The day and energy functions are split the
 * same way: the short overload supplies the current UTC time, and the energy one also the global
 * tables, while the long overload computes from its arguments alone and so repeats for a fixed
 * clock.
 */
#include "backend/helper.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "net/io_pack.h"
#include "net/log.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/platform.h"

std::filesystem::path Helper::UserKeyFile() {
  return t2::engine::Platform::App().PersistentDataPath() / USER_KEY_FILE;
}

std::optional<std::string> Helper::UserId() { return ReadUserId(UserKeyFile()); }

bool Helper::UserId(std::string_view key) { return WriteUserId(UserKeyFile(), key); }

std::optional<std::string> Helper::ReadUserId(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("user key file missing or unreadable: " + file.string());
    return std::nullopt;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("user key file unreadable: " + file.string());
    return std::nullopt;
  }
  // An exception while decrypting becomes an empty optional, so a caller sees a damaged file just
  // as it sees a missing one; only the log tells them apart.
  try {
    std::vector<uint8_t> plain = IoPack::Decrypt(blob);
    return std::string(plain.begin(), plain.end());
  } catch (const std::exception&) {
    // The reason may quote sums of the key's bytes; the file name is enough.
    Log::Error("user key file corrupt: " + file.string());
    return std::nullopt;
  }
}

bool Helper::WriteUserId(const std::filesystem::path& file, std::string_view key) {
  std::vector<uint8_t> blob =
      IoPack::Encrypt(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()));
  std::string why;
  if (!t2::engine::AtomicFile::Write(file, std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()),
                                     0600, why)) {
    Log::Error("user key file not written: " + why);
    return false;
  }
  return true;
}

std::string Helper::NewGuid() {
  uint8_t b[16];
  // Without this check a failed call would build the key from an unfilled buffer.
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("secure random source failed");
  // The high half is replaced and the low half stays random: 0xa7 becomes 0x47.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  // Only the top two bits are fixed, so 0xff becomes 0xbf.
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0x0f];
  }
  return out;
}

std::string Helper::TimeFormat(int64_t seconds, TimeFormatType type) {
  // 93784 seconds split into 1, 2, 3 and 4: Simple gives "1d 2h", Full1 "1d 2h 3m 4s" and Full2
  // "1d 2:3:4", with no zero padding.
  const int64_t d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60,
                s = seconds % 60;
  auto n = [](int64_t v) { return std::to_string(v); };
  switch (type) {
    case TimeFormatType::Simple:
      if (d != 0) return n(d) + "d " + n(h) + "h";
      if (h != 0) return n(h) + "h " + n(m) + "m";
      if (m != 0) return n(m) + "m " + n(s) + "s";
      return n(s) + "s";
    case TimeFormatType::Full1:
      if (d != 0) return n(d) + "d " + n(h) + "h " + n(m) + "m " + n(s) + "s";
      if (h != 0) return n(h) + "h " + n(m) + "m " + n(s) + "s";
      if (m != 0) return n(m) + "m " + n(s) + "s";
      return n(s) + "s";
    case TimeFormatType::Full2:
      break;
  }
  return n(d) + "d " + n(h) + ":" + n(m) + ":" + n(s);
}

std::string Helper::SpriteName(ItemType type) {
  std::string_view name = Name(type);
  if (type == ItemType::Box1) name = "Box";
  if (type == ItemType::DailyAds) name = "Ads";
  return "<sprite name=\"" + std::string(name) + "\">";
}

bool Helper::IsOneDayAfter(const ::User& user, DateTime last) {
  return IsOneDayAfter(user, last, DateTime::UtcNow());
}

bool Helper::IsOneDayAfter(const ::User& user, DateTime last, DateTime now) {
  // Both shifted into the player's zone; the shift cancels, but keeps the comparison in the
  // same frame as the day boundaries the lobby shows.
  const std::chrono::hours offset(user.Account.UtcOffset);
  // The comparison is strict: exactly 24 hours still gives false.
  return (now + offset) - (last + offset) > std::chrono::hours(24);
}

int32_t Helper::GetEnergy(const ::User& user) {
  return GetEnergy(user, Global::Static, DateTime::UtcNow());
}

int32_t Helper::GetEnergy(const ::User& user, const StaticData& tables, DateTime now) {
  auto it = user.Storage.find(ItemType::Energy);
  const int64_t energy = it == user.Storage.end() ? 0 : it->second;
  const int64_t max = user.EnergyMax(tables);
  // An amount already above the maximum is returned unchanged, because the min below would cut it
  // down.
  if (energy > max) return static_cast<int32_t>(energy);
  const auto elapsed = now - user.Daily.Energy.LastUpdated;
  const int64_t minutes =
      std::max<int64_t>(0, std::chrono::floor<std::chrono::minutes>(elapsed).count());
  // Integer division drops a part-finished charge. With 3 held, a maximum of 10 and 4 full periods
  // the result is 7; with 9 periods it stops at 10.
  const int64_t charged = minutes / StaticData::EvergyChargeDuration;
  return static_cast<int32_t>(std::min(energy + charged, max));
}
