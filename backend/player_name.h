#pragma once
// The rule of player names, shared by the name window and the game API server: letters and
// digits of any script only, 4 to 12 characters counted as code points.
#include <cstddef>
#include <optional>
#include <string_view>

class PlayerName {
 public:
  // Code points of valid UTF-8, or nothing for a text that is not.
  static std::optional<size_t> CodePoints(std::string_view utf8);
  static bool IsLetterOrDigitOnly(std::string_view utf8);
  static bool IsValid(std::string_view utf8);
};
