#include "net/zorvo/json_writer.h"

#include <charconv>

namespace zorvo {

namespace {

// Length of the UTF-8 sequence a lead byte opens (0: not a lead byte) and the range its second
// byte must fall in, which rules out overlong forms, surrogates and code points past U+10FFFF.
struct Lead {
  int length;
  uint8_t low;
  uint8_t high;
};

Lead LeadOf(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendAscii(std::string& out, uint8_t c) {
  switch (c) {
    case '\b': out.append("\\b"); return;
    case '\t': out.append("\\t"); return;
    case '\n': out.append("\\n"); return;
    case '\f': out.append("\\f"); return;
    case '\r': out.append("\\r"); return;
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    default: break;
  }
  if (c <= 0x1F) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    out.append(escaped, sizeof escaped);
  } else {
    out.push_back(static_cast<char>(c));
  }
}

}  // namespace

void JsonWriter::AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      AppendAscii(out, b);
      ++i;
      continue;
    }
    const Lead lead = LeadOf(b);
    if (lead.length == 0) {
      // A stray byte on its own is replaced and consumed.
      out.append(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    bool broken = false;
    for (; k < static_cast<size_t>(lead.length); ++k) {
      if (i + k >= size) break;
      const uint8_t c = bytes[i + k];
      const uint8_t low = k == 1 ? lead.low : 0x80;
      const uint8_t high = k == 1 ? lead.high : 0xBF;
      if (c < low || c > high) {
        broken = true;
        break;
      }
    }
    if (!broken && k == static_cast<size_t>(lead.length)) {
      out.append(text.substr(i, k));
      i += k;
      continue;
    }
    out.append(kReplacement);
    // The byte that broke the sequence may start the next character; a sequence cut off by
    // the end of the text ends it.
    i = broken ? i + k : size;
  }
  out.push_back('"');
}

void JsonWriter::Name(std::string_view name) {
  if (!_first) _out.push_back(',');
  _first = false;
  AppendString(_out, name);
  _out.push_back(':');
}

void JsonWriter::AppendInteger(int64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  _out.append(text, static_cast<size_t>(end - text));
}

void JsonWriter::AppendUnsigned(uint64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  _out.append(text, static_cast<size_t>(end - text));
}

}  // namespace zorvo
