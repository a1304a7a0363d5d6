#pragma once
// Named handles to pictures and sound clips. The headless engine keeps no pixels or samples; what
// game code reads back is which asset was asked for (and a clip's length, for "is playing").
#include <string>

namespace t2::engine {

struct Sprite {
  std::string name;  // the last part of its path
  std::string path;
  bool IsValid() const { return !path.empty(); }
  bool operator==(const Sprite&) const = default;
};

struct AudioClip {
  std::string name;
  std::string path;
  double length = 0;  // seconds
  bool IsValid() const { return !path.empty(); }
  bool operator==(const AudioClip&) const = default;
};

}  // namespace t2::engine
