// Packs a message or record into a byte vector and decodes bytes back, for message tests.
#pragma once

#include <array>
#include <vector>

#include "net/byte_stream.h"

namespace message_test {

template <class T>
std::vector<uint8_t> Packed(const T& message) {
  static std::array<uint8_t, 65536> buf;
  ByteStream ms(buf);
  ByteWriter writer(ms);
  message.Pack(writer);
  return {buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(ms.Length())};
}

// Decodes into `out` from exactly `bytes` (the stream ends where they end).
template <class T>
void UnpackInto(std::vector<uint8_t> bytes, T& out) {
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  out.Unpack(reader);
}

template <class T>
T Unpacked(const std::vector<uint8_t>& bytes) {
  T out;
  UnpackInto(bytes, out);
  return out;
}

}  // namespace message_test
