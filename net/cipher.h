// The protocol's table-driven scrambler: a seed-keyed shuffle and xor of a byte range, in
// place. It hides frame bodies and sealed files from casual reading; it is not encryption.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Cipher {
 public:
  static constexpr int32_t TABLE_SIZE = 255;

  static void EncRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length);
  static void DecRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length);
  static std::vector<uint8_t> Enc(int32_t seed, std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Dec(int32_t seed, std::span<const uint8_t> bytes);

  static uint8_t Get(int32_t s);
  static int32_t GetInt(int32_t s) { return Get(s); }

  static void Shuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length);
  static void Xor(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length);
  static void Unshuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length);

  // Every end that exchanges frames or reads sealed files must hold this very table.
  static const std::array<uint8_t, TABLE_SIZE>& Table();
};
