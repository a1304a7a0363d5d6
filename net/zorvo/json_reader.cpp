/*
 * Walks a JSON object's text with one cursor, _at, that only moves forward, so a member can't be
 * read twice. Begin comes first, then NextMember and one value read in turn until NextMember
 * returns false, then End. The value readers share String, Number, Word and Null, which check the
 * grammar as they advance. A fault sets _failed, which stays set and makes the later NextMember,
 * End and value reads return false. Output handed over before a fault may be incomplete, so it
 * counts only when the read succeeded.
 */
#include "net/zorvo/json_reader.h"

namespace zorvo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit's value from 0 to 15, or -1 for a character that is no hex digit, which hex4 turns
// into a fault.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// May stop at the end of the text, so callers check _at against the size again before they look at
// a character.
void JsonReader::SkipSpace() {
  while (_at < _text.size()) {
    const char c = _text[_at];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++_at;
  }
}

// Doesn't rewind _at, so a reader serves one pass over one text.
bool JsonReader::Begin() {
  SkipSpace();
  if (_at >= _text.size() || _text[_at] != '{') return Fail();
  ++_at;
  _firstMember = true;
  return true;
}

// The previous member's value must have been consumed, since the cursor has to stand at a comma or
// the closing brace here.
bool JsonReader::NextMember(std::string_view& name) {
  if (_failed) return false;
  SkipSpace();
  if (_at >= _text.size()) return Fail();
  if (_text[_at] == '}') {
    ++_at;
    return false;
  }
  // A comma is required between members and refused before the first. After it a quote must
  // follow, so {"a":1,} fails.
  if (!_firstMember) {
    if (_text[_at] != ',') return Fail();
    ++_at;
    SkipSpace();
  }
  if (_at >= _text.size() || _text[_at] != '"') return Fail();
  ++_at;
  size_t length = 0;
  _nameTooLong = false;
  // Bytes past the room are dropped but still decoded, so the cursor reaches the closing quote and
  // the value can be read or skipped. A name of exactly 32 bytes fits, because the view needs no
  // terminator.
  const bool read = String([&](char c) {
    if (length < NAME_ROOM) _name[length++] = c;
    else _nameTooLong = true;
  });
  if (!read) return false;
  SkipSpace();
  if (_at >= _text.size() || _text[_at] != ':') return Fail();
  ++_at;
  _firstMember = false;
  // The view points into _name, so the next NextMember call overwrites it.
  name = _nameTooLong ? std::string_view() : std::string_view(_name, length);
  return true;
}

// NextMember returns false both at the brace and on a fault; this call tells the two apart.
bool JsonReader::End() {
  if (_failed) return false;
  SkipSpace();
  return _at == _text.size() || Fail();
}

// Expects the cursor just past the opening quote and leaves it just past the closing one. Escapes
// are turned into UTF-8 and raw bytes are checked as UTF-8, so put receives bytes and not whole
// characters.
template <class Put>
bool JsonReader::String(Put put) {
  auto next = [this](unsigned char& c) {
    if (_at >= _text.size()) return false;
    c = static_cast<unsigned char>(_text[_at++]);
    return true;
  };
  // Takes exactly four hex digits: 00e9 gives 0xE9.
  auto hex4 = [&](uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      unsigned char c = 0;
      if (!next(c)) return false;
      const int h = HexValue(static_cast<char>(c));
      if (h < 0) return false;
      unit = unit * 16 + static_cast<uint32_t>(h);
    }
    return true;
  };
  auto continuation = [&](unsigned char low, unsigned char high) {
    unsigned char c = 0;
    if (!next(c) || c < low || c > high) return false;
    put(static_cast<char>(c));
    return true;
  };
  for (;;) {
    unsigned char c = 0;
    if (!next(c)) return Fail();
    if (c == '"') return true;
    // JSON allows control characters in a string only as escapes.
    if (c < 0x20) return Fail();
    if (c == '\\') {
      if (!next(c)) return Fail();
      switch (c) {
        case '"': case '\\': case '/': put(static_cast<char>(c)); break;
        case 'b': put('\b'); break;
        case 'f': put('\f'); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return Fail();
          // A low surrogate has meaning only after a high one, so one that comes first is a fault.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned char slash = 0, u = 0;
            uint32_t low = 0;
            if (!next(slash) || slash != '\\' || !next(u) || u != 'u' || !hex4(low)) return Fail();
            if (low < 0xDC00 || low > 0xDFFF) return Fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (cp < 0x80) {
            put(static_cast<char>(cp));
          } else if (cp < 0x800) {
            put(static_cast<char>(0xC0 | (cp >> 6)));
            put(static_cast<char>(0x80 | (cp & 0x3F)));
          } else if (cp < 0x10000) {
            put(static_cast<char>(0xE0 | (cp >> 12)));
            put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            put(static_cast<char>(0x80 | (cp & 0x3F)));
          } else {
            put(static_cast<char>(0xF0 | (cp >> 18)));
            put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            put(static_cast<char>(0x80 | (cp & 0x3F)));
          }
          break;
        }
        default: return Fail();
      }
      continue;
    }
    if (c < 0x80) {
      put(static_cast<char>(c));
      continue;
    }
    // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
    put(static_cast<char>(c));
    // The lead byte has already gone to put, so a bad sequence leaves a partial character in the
    // output before the failure.
    bool ok = false;
    if (c >= 0xC2 && c <= 0xDF) ok = continuation(0x80, 0xBF);
    else if (c == 0xE0) ok = continuation(0xA0, 0xBF) && continuation(0x80, 0xBF);
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) ok = continuation(0x80, 0xBF) && continuation(0x80, 0xBF);
    else if (c == 0xED) ok = continuation(0x80, 0x9F) && continuation(0x80, 0xBF);
    else if (c == 0xF0) ok = continuation(0x90, 0xBF) && continuation(0x80, 0xBF) && continuation(0x80, 0xBF);
    else if (c >= 0xF1 && c <= 0xF3)
      ok = continuation(0x80, 0xBF) && continuation(0x80, 0xBF) && continuation(0x80, 0xBF);
    else if (c == 0xF4) ok = continuation(0x80, 0x8F) && continuation(0x80, 0xBF) && continuation(0x80, 0xBF);
    if (!ok) return Fail();
  }
}

// Returns true for any well-formed number; integer tells whether value holds it in full. Callers
// must test integer before they use value.
bool JsonReader::Number(bool& integer, int64_t& value) {
  // Integers of up to 18 digits are read; longer ones, fractions and exponents only checked.
  constexpr int MAX_DIGITS = 18;
  const bool negative = _at < _text.size() && _text[_at] == '-';
  if (negative) ++_at;
  if (_at >= _text.size() || !IsDigit(_text[_at])) return Fail();
  int digits = 0;
  value = 0;
  // A leading zero stands alone: in 012 the cursor stops at the 1, which the next step refuses as
  // neither a comma nor a closing bracket.
  if (_text[_at] == '0') {
    ++_at;
    digits = 1;
  } else {
    for (; _at < _text.size() && IsDigit(_text[_at]); ++_at, ++digits)
      if (digits < MAX_DIGITS) value = value * 10 + (_text[_at] - '0');
  }
  // With 19 digits, value holds just the first 18, so integer turns false.
  integer = digits <= MAX_DIGITS;
  if (_at < _text.size() && _text[_at] == '.') {
    ++_at;
    if (_at >= _text.size() || !IsDigit(_text[_at])) return Fail();
    while (_at < _text.size() && IsDigit(_text[_at])) ++_at;
    integer = false;
  }
  if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
    ++_at;
    if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) ++_at;
    if (_at >= _text.size() || !IsDigit(_text[_at])) return Fail();
    while (_at < _text.size() && IsDigit(_text[_at])) ++_at;
    integer = false;
  }
  // Eighteen digits stay below 10^18, well inside int64_t, so neither the sum nor the negation can
  // overflow.
  if (negative) value = -value;
  return true;
}

// substr shortens at the end of the text, so a cut-off word compares unequal instead of reading
// past it.
bool JsonReader::Word(std::string_view word) {
  if (_text.substr(_at, word.size()) != word) return Fail();
  _at += word.size();
  return true;
}

// Returns true with isNull false when the value starts with something other than n, leaving the
// cursor on it for the caller.
bool JsonReader::Null(bool& isNull) {
  SkipSpace();
  isNull = _at < _text.size() && _text[_at] == 'n';
  return !isNull || Word("null");
}

bool JsonReader::ReadInteger(int64_t min, int64_t max, int64_t& value, bool& isNull) {
  if (_failed || !Null(isNull)) return false;
  if (isNull) return true;
  if (_at >= _text.size() || (_text[_at] != '-' && !IsDigit(_text[_at]))) return Fail();
  bool integer = false;
  if (!Number(integer, value)) return false;
  return (integer && value >= min && value <= max) || Fail();
}

bool JsonReader::ReadBool(bool& value, bool& isNull) {
  if (_failed || !Null(isNull)) return false;
  if (isNull) return true;
  // Whatever doesn't start with t must spell false, so a number or a string fails in Word.
  value = _at < _text.size() && _text[_at] == 't';
  return Word(value ? "true" : "false");
}

bool JsonReader::ReadString(std::string& out, bool& isNull) {
  if (_failed || !Null(isNull)) return false;
  out.clear();
  if (isNull) return true;
  if (_at >= _text.size() || _text[_at] != '"') return Fail();
  ++_at;
  return String([&out](char c) { out.push_back(c); });
}

// Uses a loop and one bit per open container instead of recursion, so nesting costs no stack. In
// {"a":[1,{"b":2}]} the bits reach binary 101: object, array, object. After the 2 they call for },
// then ], then }.
bool JsonReader::SkipValue() {
  constexpr int MAX_DEPTH = 64;
  uint64_t objects = 0;  // bit d: the container at depth d is an object
  int depth = 0;
  auto memberName = [this] {
    SkipSpace();
    if (_at >= _text.size() || _text[_at] != '"') return Fail();
    ++_at;
    if (!String([](char) {})) return false;
    SkipSpace();
    if (_at >= _text.size() || _text[_at] != ':') return Fail();
    ++_at;
    return true;
  };
  for (;;) {
    if (_failed) return false;
    // A value.
    SkipSpace();
    if (_at >= _text.size()) return Fail();
    const char c = _text[_at];
    bool opened = false;
    if (c == '{' || c == '[') {
      // The shift below is defined for depths 0 to 63, so a 65th level is refused.
      if (depth == MAX_DEPTH) return Fail();
      const uint64_t bit = uint64_t{1} << depth;
      // The bit is cleared for an array because an earlier object at the same depth may have left
      // it set.
      objects = c == '{' ? objects | bit : objects & ~bit;
      ++depth;
      ++_at;
      SkipSpace();
      // An empty container is a finished value. Closing it here alone keeps [1,] invalid, since a
      // comma must lead to another value.
      if (_at < _text.size() && _text[_at] == (c == '{' ? '}' : ']')) {
        ++_at;
        --depth;
      } else if (c == '{' && !memberName()) {
        return false;
      } else {
        opened = true;
      }
    } else if (c == '"') {
      ++_at;
      if (!String([](char) {})) return false;
    } else if (c == 't' || c == 'f' || c == 'n') {
      if (!Word(c == 't' ? "true" : c == 'f' ? "false" : "null")) return false;
    } else if (c == '-' || IsDigit(c)) {
      // A fraction or a long integer could overflow the general reader's double: its call.
      bool integer = false;
      int64_t ignored = 0;
      if (!Number(integer, ignored)) return false;
      if (!integer) return Fail();
    } else {
      return Fail();
    }
    if (opened) continue;
    // After a value: the next one of its container, or its end (and maybe its container's).
    for (;;) {
      if (depth == 0) return true;
      SkipSpace();
      if (_at >= _text.size()) return Fail();
      // depth counts open containers, so the innermost one has bit depth - 1.
      const bool object = (objects >> (depth - 1)) & 1;
      if (_text[_at] == ',') {
        ++_at;
        if (object && !memberName()) return false;
        break;
      }
      if (_text[_at] != (object ? '}' : ']')) return Fail();
      ++_at;
      --depth;
    }
  }
}

}  // namespace zorvo
