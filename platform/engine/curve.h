#pragma once
// A keyframed curve: keys with in and out slopes, cubic between keys, held at the end values
// outside them.
#include <vector>

namespace t2::engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight ramp from (0, 0) to (1, 1).
  static AnimationCurve Linear01();

  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace t2::engine
