/*
 * Sorts keys by time once, on construction, so that Evaluate can find the surrounding pair by
 * binary search and blend them.
 */
#include "platform/engine/curve.h"

#include <algorithm>

namespace t2::engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep the order they were given in.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear01() { return AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}}); }

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key later than time; the key before it starts the segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // Cubic Hermite between the two keys, slopes scaled to the span.
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // For Linear01 at 0.25, h10 = 0.140625, h01 = 0.15625 and h11 = -0.046875, which sum to 0.25.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace t2::engine
