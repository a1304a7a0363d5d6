#pragma once
// Conversion of floating-point intermediates back to map integers: nearest, halves to even,
// and an overflow error outside the 32-bit range, identically on server and client.
#include <cstdint>

namespace t2 {

// Rounds to the nearest integer with halves going to the even neighbour; throws
// std::overflow_error when the result does not fit a signed 32-bit integer.
int32_t RoundToInt32(double value);

}  // namespace t2
