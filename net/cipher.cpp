#include "net/cipher.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Fixed for good: sealed user-key files and peers depend on these bytes. Made by a 32-bit
// xorshift from a constant start so that the table is written once and never typed in.
constexpr std::array<uint8_t, Cipher::TABLE_SIZE> MakeTable() {
  std::array<uint8_t, Cipher::TABLE_SIZE> table{};
  uint32_t x = 0x2F6B3A1Du;
  for (auto& entry : table) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    entry = static_cast<uint8_t>(x >> 11);
  }
  return table;
}

constexpr std::array<uint8_t, Cipher::TABLE_SIZE> TABLE = MakeTable();

// The table repeated so that any start k < TABLE_SIZE has XOR_SPAN bytes of key behind it
// in one piece, which lets the xor run a word at a time.
constexpr uint32_t XOR_SPAN = 2048;
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> MakeKeyRun() {
  std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> run{};
  for (size_t i = 0; i < run.size(); ++i) run[i] = TABLE[i % Cipher::TABLE_SIZE];
  return run;
}
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> KEY_RUN = MakeKeyRun();

// The table index of seed s, for any int32 s (callers pass non-negative seeds).
uint32_t Index(int32_t s) {
  int32_t r = s % Cipher::TABLE_SIZE;
  return static_cast<uint32_t>(r < 0 ? r + Cipher::TABLE_SIZE : r);
}

// T(s) mod n without a division per byte. Table bytes are below 256, so ranges longer than
// that need no reduction; shorter ones use a multiply-shift remainder, exact for 32-bit values.
class SwapIndex {
 public:
  explicit SwapIndex(uint32_t n) : n_(n), m_(n == 0 || n > 255 ? 0 : UINT64_MAX / n + 1) {}
  uint32_t operator()(uint8_t t) const {
    if (n_ > 255) return t;
    uint64_t low = m_ * t;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * n_) >> 64);
  }

 private:
  uint32_t n_;
  uint64_t m_;
};

void CheckRange(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 ||
      static_cast<int64_t>(offset) + length > static_cast<int64_t>(bytes.size())) {
    throw std::out_of_range("offset:" + std::to_string(offset) +
                            ", length:" + std::to_string(length) +
                            ", bytes.Length:" + std::to_string(bytes.size()));
  }
}

}  // namespace

const std::array<uint8_t, Cipher::TABLE_SIZE>& Cipher::Table() { return TABLE; }

uint8_t Cipher::Get(int32_t s) { return TABLE[Index(s)]; }

void Cipher::Shuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  const SwapIndex mod(n);
  uint32_t k = Index(seed);
  for (uint32_t i = 0; i < n; ++i) {
    std::swap(b[i], b[mod(TABLE[k])]);
    if (++k == TABLE_SIZE) k = 0;
  }
}

void Cipher::Unshuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  if (n == 0) return;
  const SwapIndex mod(n);
  uint32_t k = (Index(seed) + (n - 1) % TABLE_SIZE) % TABLE_SIZE;
  for (uint32_t i = n; i-- > 0;) {
    std::swap(b[i], b[mod(TABLE[k])]);
    k = (k == 0) ? TABLE_SIZE - 1 : k - 1;
  }
}

void Cipher::Xor(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  uint32_t k = Index(seed);
  for (uint32_t i = 0; i < n;) {
    uint32_t run = std::min<uint32_t>(n - i, XOR_SPAN);
    const uint8_t* key = KEY_RUN.data() + k;
    uint32_t r = 0;
    for (; r + 8 <= run; r += 8) {
      uint64_t word;
      uint64_t mask;
      std::memcpy(&word, b + i + r, 8);
      std::memcpy(&mask, key + r, 8);
      word ^= mask;
      std::memcpy(b + i + r, &word, 8);
    }
    for (; r < run; ++r) b[i + r] ^= key[r];
    i += run;
    k = (k + run) % TABLE_SIZE;
  }
}

void Cipher::EncRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  Shuffle(seed, bytes, offset, length);
  Xor(seed, bytes, offset, length);
}

void Cipher::DecRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  Xor(seed, bytes, offset, length);
  Unshuffle(seed, bytes, offset, length);
}

std::vector<uint8_t> Cipher::Enc(int32_t seed, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  EncRef(seed, copy, 0, static_cast<int32_t>(copy.size()));
  return copy;
}

std::vector<uint8_t> Cipher::Dec(int32_t seed, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  DecRef(seed, copy, 0, static_cast<int32_t>(copy.size()));
  return copy;
}
