#pragma once
// Two's-complement 32-bit arithmetic without signed overflow: the simulation relies on
// wrap-around in a few places, so those sums and products go through unsigned values.
#include <cstdint>

namespace t2::wrap32 {

constexpr int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t Neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// Truncating division; the one overflowing quotient (minimum / -1) wraps to the minimum.
constexpr int32_t Div(int32_t a, int32_t b) { return b == -1 ? Neg(a) : a / b; }

}  // namespace t2::wrap32
