#pragma once
// Player names shown inside rich text: a '<' becomes a look-alike, so a name can neither open
// nor close a tag.
#include <string>
#include <string_view>

namespace RichName {

inline constexpr std::string_view LOOK_ALIKE = "\xE2\x80\xB9";  // single left-pointing angle quote

// The name appended to out, so a kept text need not allocate.
inline void Append(std::string& out, std::string_view name) {
  for (char c : name) {
    if (c == '<') out += LOOK_ALIKE;
    else out.push_back(c);
  }
}

inline std::string Escape(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  Append(out, name);
  return out;
}

}  // namespace RichName
