#include "core/rand.h"

#include "core/wrap32.h"

namespace t2 {
namespace {

// A bijection on 0..2^31-1 (odd multipliers and xor-shifts modulo 2^31), so distinct inputs
// give distinct table entries; pure integer arithmetic, the same in every build.
constexpr uint32_t Mix31(uint32_t x) {
  constexpr uint32_t kMask = 0x7fffffffu;
  x = (x * 0x2c1b3c6du) & kMask;
  x ^= x >> 13;
  x = (x * 0x297a2d39u) & kMask;
  x ^= x >> 16;
  x = (x * 0x1b873593u) & kMask;
  x ^= x >> 15;
  return x;
}

constexpr std::array<int32_t, Rand::_valuesLen> MakeValues() {
  std::array<int32_t, Rand::_valuesLen> values{};
  for (uint32_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<int32_t>(Mix31(i + 0x5eed));
  }
  return values;
}

constexpr std::array<int32_t, Rand::_valuesLen> kValues = MakeValues();

}  // namespace

const std::array<int32_t, Rand::_valuesLen>& Rand::Values() { return kValues; }

namespace {
// Callers keep seeds and indices non-negative; a stray negative still stays inside the table.
int32_t TableIndex(int32_t v) {
  int32_t r = v % Rand::_valuesLen;
  return r < 0 ? r + Rand::_valuesLen : r;
}
}  // namespace

void Rand::Init(int32_t seed) { _index = TableIndex(seed); }

int32_t Rand::Next() {
  _index = (_index + 1) % _valuesLen;
  return kValues[_index];
}

int32_t Rand::Next(int32_t max) { return Next() % max; }

int32_t Rand::Next(int32_t min, int32_t max) {
  // The span is taken as unsigned so even the widest range stays defined.
  uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  return wrap32::Add(min, static_cast<int32_t>(static_cast<uint32_t>(Next()) % span));
}

int32_t Rand::Get(int32_t idx) { return kValues[TableIndex(idx)]; }

}  // namespace t2
