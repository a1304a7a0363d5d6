#include "net/fixed_updater.h"

#include <cmath>
#include <stdexcept>

FixedUpdater::FixedUpdater(float targetFps) : _frameLength(0.0f) {
  // A rate of zero or below would make the step loop spin forever.
  if (!(targetFps > 0.0f) || !std::isfinite(targetFps)) throw std::invalid_argument("FixedUpdater: targetFps must be positive");
  _frameLength = 1.0f / targetFps;
}
