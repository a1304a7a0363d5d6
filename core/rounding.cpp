#include "core/rounding.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace t2 {

int32_t RoundToInt32(double value) {
  // Explicit half-to-even so the result never depends on the FPU rounding mode.
  double floor = std::floor(value);
  double diff = value - floor;
  double rounded = floor;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  if (!(rounded >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
    throw std::overflow_error("value does not fit a 32-bit integer");
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace t2
