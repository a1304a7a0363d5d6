// The player records that user and ranking events carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/byte_stream.h"

namespace ioengine {

struct User {
  static constexpr size_t MIN_PACKED_SIZE = 7;

  uint16_t id = 0;
  std::string name;
  std::vector<int32_t> userData;

  User() = default;
  User(uint16_t id, std::string name, std::vector<int32_t> userData);

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const User&) const = default;
};

struct Ranking {
  static constexpr size_t PACKED_SIZE = 4;

  uint16_t id = 0;
  uint16_t score = 0;

  Ranking() = default;
  Ranking(uint16_t id, uint16_t score) : id(id), score(score) {}

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const Ranking&) const = default;
};

// Byte-counted list of int32 values, as user data travels in several messages.
void PackUserData(ByteWriter& writer, const std::vector<int32_t>& userData);
void UnpackUserData(ByteReader& reader, std::vector<int32_t>& userData);

}  // namespace ioengine
