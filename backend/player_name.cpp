/*
 * Checks player names by walking their UTF-8 text one code point at a time, so length and
 * character class do not depend on byte counts.
 */
#include "backend/player_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "backend/static_data.h"

namespace {

// Calls `fn` with each code point; false when the text is not valid UTF-8.
template <class F>
bool EachCodePoint(std::string_view utf8, F&& fn) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  // U8_NEXT works with 32-bit offsets, so a text whose size does not fit is rejected.
  if (static_cast<size_t>(length) != utf8.size()) return false;
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
    // Stopping early still returns true, and the remaining bytes are not checked as UTF-8.
    if (!fn(c)) return true;
  }
  return true;
}

}  // namespace

std::optional<size_t> PlayerName::CodePoints(std::string_view utf8) {
  size_t n = 0;
  if (!EachCodePoint(utf8, [&](UChar32) { return ++n, true; })) return std::nullopt;
  return n;
}

bool PlayerName::IsLetterOrDigitOnly(std::string_view utf8) {
  // Stays true for an empty text; IsValid rejects that through the minimum length.
  bool ok = true;
  if (!EachCodePoint(utf8, [&](UChar32 c) { return ok = u_isalnum(c) != 0; })) return false;
  return ok;
}

bool PlayerName::IsValid(std::string_view utf8) {
  const auto n = CodePoints(utf8);
  return n && *n >= static_cast<size_t>(StaticData::NameLengthMin) &&
         *n <= static_cast<size_t>(StaticData::NameLengthMax) && IsLetterOrDigitOnly(utf8);
}
