#pragma once
// The engine's time values for the step that is running.
#include <cstdint>

namespace t2::engine {

struct FrameTime {
  double deltaTime = 0;          // scaled seconds since the previous step (capped)
  double smoothDeltaTime = 0;    // deltaTime smoothed over recent steps, for animations
  double unscaledDeltaTime = 0;  // wall seconds since the previous step
  double time = 0;               // scaled seconds since the world started
  double unscaledTime = 0;
  double fixedDeltaTime = 0.02;  // length of one fixed step, scaled seconds
  double fixedTime = 0;          // scaled seconds covered by fixed steps so far
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;  // a longer gap counts as this much scaled time
  int64_t frameCount = 0;        // steps begun so far
  bool inFixedStep = false;
};

}  // namespace t2::engine
