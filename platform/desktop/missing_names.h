#pragma once
// Names the window was asked to draw but has no look for (shapes, pictures, fonts): each is
// logged once, so a missing asset shows as a magenta placeholder without flooding the log.
#include <set>
#include <string>
#include <string_view>

namespace t2::desktop {

class MissingNames {
 public:
  // True (and one log line) the first time this kind and name are reported.
  bool Report(std::string_view kind, std::string_view name);
  bool Reported(std::string_view kind, std::string_view name) const;
  size_t Count() const { return names_.size(); }

 private:
  std::set<std::string, std::less<>> names_;
  std::string scratch_;
};

}  // namespace t2::desktop
