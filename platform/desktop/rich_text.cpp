/*
 * Walks a text once, sending the plain stretches between tags to Emit and the tags to ApplyTag.
 * Both share a State holding the look in force, and Emit copies that look into each run, so text
 * must be emitted before the tag after it is applied. Runs own copies of their characters and do
 * not depend on the source text afterwards.
 */
#include "platform/desktop/rich_text.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace t2::desktop {

using engine::Color;

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips spaces and either kind of quote from both ends, without requiring the quotes to match.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The stacks let a closing tag restore the enclosing look. The colour stack holds the base colour
// at its bottom and must never be empty, since Emit reads its back. Bold and italic are nesting
// depths, so an inner closing tag does not end the outer one.
struct State {
  std::vector<Color> colors;
  int bold = 0, italic = 0;
  std::vector<float> sizes;
};

void Emit(std::vector<TextRun>& out, const State& st, std::string_view text) {
  // Line breaks become runs of their own, so the layout never has to look inside a run for them.
  while (!text.empty()) {
    // The text "a\n\nb" becomes a run, two line breaks and another run; empty parts add no run.
    const size_t nl = text.find('\n');
    const std::string_view part = text.substr(0, nl);
    if (!part.empty()) {
      TextRun r;
      r.text.assign(part);
      r.color = st.colors.back();
      r.bold = st.bold > 0;
      r.italic = st.italic > 0;
      r.size = st.sizes.empty() ? 0 : st.sizes.back();
      out.push_back(std::move(r));
    }
    if (nl == std::string_view::npos) break;
    TextRun br;
    br.lineBreak = true;
    br.color = st.colors.back();
    out.push_back(std::move(br));
    text.remove_prefix(nl + 1);
  }
}

// Applies one tag; false when it is not a tag we know (the caller drops it all the same).
bool ApplyTag(std::string_view tag, State& st, std::vector<TextRun>& out) {
  const bool closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  if (StartsWithNoCase(tag, "color")) {
    if (closing) {
      // A stray closing tag must not remove the base colour.
      if (st.colors.size() > 1) st.colors.pop_back();
      return true;
    }
    const size_t eq = tag.find('=');
    Color c = st.colors.back();
    if (eq != std::string_view::npos && ParseColor(Trim(tag.substr(eq + 1)), c)) {
      st.colors.push_back(c);
      return true;
    }
    // An unreadable colour still pushes a copy of the current one, so that its closing tag removes
    // this copy and not the colour around it.
    st.colors.push_back(st.colors.back());
    return false;
  }
  // The comma adjusts the depth and then returns true. A stray closing tag adds 0, keeping the
  // depth from going negative.
  if (tag == "b" || tag == "B") return st.bold += closing ? (st.bold > 0 ? -1 : 0) : 1, true;
  if (tag == "i" || tag == "I") return st.italic += closing ? (st.italic > 0 ? -1 : 0) : 1, true;
  if (StartsWithNoCase(tag, "size")) {
    if (closing) {
      if (!st.sizes.empty()) st.sizes.pop_back();
      return true;
    }
    const size_t eq = tag.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string value(Trim(tag.substr(eq + 1)));
    // Text that is not a number gives 0, which a run takes as the text's own size.
    st.sizes.push_back(std::strtof(value.c_str(), nullptr));
    return true;
  }
  if (!closing && StartsWithNoCase(tag, "sprite")) {
    // Skips the six letters of "sprite". A quoted name ends at the same kind of quote and may hold
    // spaces; a bare one ends at the first space. Without an end mark it takes the rest of the
    // tag.
    std::string_view rest = tag.substr(6);
    const size_t at = rest.find("name=");
    if (at == std::string_view::npos) return false;
    rest = rest.substr(at + 5);
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
      const char q = rest.front();
      rest.remove_prefix(1);
      rest = rest.substr(0, rest.find(q));
    } else {
      rest = rest.substr(0, rest.find(' '));
    }
    TextRun r;
    r.sprite.assign(rest);
    r.color = st.colors.back();
    out.push_back(std::move(r));
    return true;
  }
  if (tag == "br" || tag == "br/") {
    Emit(out, st, "\n");
    return true;
  }
  return false;
}

}  // namespace

// Leaves out untouched on failure, so callers can preset a fallback.
bool ParseColor(std::string_view v, Color& out) {
  v = Trim(v);
  if (!v.empty() && v.front() == '#') {
    v.remove_prefix(1);
    int d[8];
    // Digits past the eighth are not stored; the length tests below reject such a value anyway.
    for (size_t i = 0; i < v.size() && i < 8; ++i)
      if ((d[i] = Hex(v[i])) < 0) return false;
    if (v.size() == 3 || v.size() == 4) {
      // One digit spans 0 to 15, so "#f80" gives 1, 8/15 and 0 with full alpha.
      out = {d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, v.size() == 4 ? d[3] / 15.0f : 1.0f};
      return true;
    }
    if (v.size() == 6 || v.size() == 8) {
      // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502.
      out = {(d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f,
             v.size() == 8 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f};
      return true;
    }
    return false;
  }
  struct Named {
    const char* name;
    Color c;
  };
  static constexpr Named names[] = {
      {"white", {1, 1, 1}},       {"black", {0, 0, 0}},        {"red", {1, 0, 0}},
      {"green", {0, 0.5f, 0}},    {"lime", {0, 1, 0}},         {"blue", {0, 0, 1}},
      {"yellow", {1, 1, 0}},      {"cyan", {0, 1, 1}},         {"aqua", {0, 1, 1}},
      {"magenta", {1, 0, 1}},     {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
      {"orange", {1, 0.65f, 0}},  {"purple", {0.5f, 0, 0.5f}}, {"brown", {0.65f, 0.16f, 0.16f}},
      {"silver", {0.75f, 0.75f, 0.75f}}, {"navy", {0, 0, 0.5f}}, {"teal", {0, 0.5f, 0.5f}},
      {"olive", {0.5f, 0.5f, 0}}, {"maroon", {0.5f, 0, 0}},
  };
  // The equal-length test turns the prefix comparison into a whole-name match that ignores case,
  // so "redder" is not taken for "red".
  for (const Named& n : names)
    if (v.size() == std::char_traits<char>::length(n.name) && StartsWithNoCase(v, n.name)) {
      out = n.c;
      return true;
    }
  return false;
}

void ParseRichText(std::string_view text, Color base, bool rich, std::vector<TextRun>& out) {
  out.clear();
  State st;
  st.colors.push_back(base);
  // Tags stay in the text as written, though line breaks still split it into runs.
  if (!rich) {
    Emit(out, st, text);
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) {  // an open tag runs to the end, as in the plain text
      // Only the text before the bracket is kept: "a<b" yields just "a".
      Emit(out, st, text.substr(start, i - start));
      return;
    }
    Emit(out, st, text.substr(start, i - start));
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    if (tag == "noparse") {
      // Outside text placed in a rich text: shown as it is, up to the closing tag.
      const size_t end = text.find("</noparse>", close + 1);
      const size_t stop = end == std::string_view::npos ? text.size() : end;
      Emit(out, st, text.substr(close + 1, stop - close - 1));
      // The closing tag has ten characters, so end + 9 is its last one and the loop's increment
      // steps past it. Without a closing tag, i and start land beyond the text and both the loop
      // and the final Emit stop.
      i = end == std::string_view::npos ? text.size() : end + 9;
      start = i + 1;
      continue;
    }
    ApplyTag(tag, st, out);
    i = close;
    start = close + 1;
  }
  // The comparison also guards substr, which throws when start lies past the end.
  if (start < text.size()) Emit(out, st, text.substr(start));
}

}  // namespace t2::desktop
