#include "net/cipher.h"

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

// The table index of seed s, for any int32 s (callers pass non-negative seeds).
uint32_t Index(int32_t s) {
  int32_t r = s % Cipher::TABLE_SIZE;
  return static_cast<uint32_t>(r < 0 ? r + Cipher::TABLE_SIZE : r);
}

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
  uint32_t k = Index(seed);
  for (uint32_t i = 0; i < n; ++i) {
    std::swap(b[i], b[TABLE[k] % n]);
    if (++k == TABLE_SIZE) k = 0;
  }
}

void Cipher::Unshuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  if (n == 0) return;
  uint32_t k = (Index(seed) + (n - 1) % TABLE_SIZE) % TABLE_SIZE;
  for (uint32_t i = n; i-- > 0;) {
    std::swap(b[i], b[TABLE[k] % n]);
    k = (k == 0) ? TABLE_SIZE - 1 : k - 1;
  }
}

void Cipher::Xor(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  uint32_t k = Index(seed);
  for (uint32_t i = 0; i < n; ++i) {
    b[i] ^= TABLE[k];
    if (++k == TABLE_SIZE) k = 0;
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
