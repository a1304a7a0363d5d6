// The player records that user and ranking events carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/byte_stream.h"
#include "net/wire_fields.h"

namespace ioengine {

struct User {
  // A lower bound only, because the name and the list vary in length.
  static constexpr size_t MIN_PACKED_SIZE = 7;

  uint16_t id = 0;
  std::string name;
  std::vector<int32_t> userData;

  User() = default;
  User(uint16_t id, std::string name, std::vector<int32_t> userData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    // Pack and Unpack both walk this list, so reordering its lines changes what the peer reads.
    io.Field(m.id);
    io.Field(m.name);
    io.template List<uint8_t>(m.userData);
  }
  // Packs only the fields: unlike a Packet message, the record has no command of its own.
  void Pack(ByteWriter& writer) const { wire::Pack(writer, *this); }
  void Unpack(ByteReader& reader) { wire::Unpack(reader, *this); }

  bool operator==(const User&) const = default;
};

struct Ranking {
  // Exact rather than a minimum: two 16-bit fields make 2 + 2 = 4 bytes.
  static constexpr size_t PACKED_SIZE = 4;

  uint16_t id = 0;
  uint16_t score = 0;

  Ranking() = default;
  Ranking(uint16_t id, uint16_t score) : id(id), score(score) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.id);
    io.Field(m.score);
  }
  void Pack(ByteWriter& writer) const { wire::Pack(writer, *this); }
  void Unpack(ByteReader& reader) { wire::Unpack(reader, *this); }

  bool operator==(const Ranking&) const = default;
};

}  // namespace ioengine
