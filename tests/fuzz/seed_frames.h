#pragma once
// Seed building shared by the receive-path fuzz targets: real framed messages, and byte runs
// cut into the length-prefixed pieces those targets read their input as.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/io_pack.h"
#include "net/packet.h"

namespace seed_frames {

inline std::vector<uint8_t> Frame(const IPacket& message) {
  std::array<uint8_t, 2048> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  const int32_t n = IoPack::Pack(buf, ms, writer, message);
  return {buf.begin(), buf.begin() + n};
}

// Pieces of a length byte and up to 256 bytes, every piece `step` long.
inline std::string Cut(const std::vector<uint8_t>& bytes, size_t step) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += step) {
    const size_t n = std::min(step, bytes.size() - i);
    out.push_back(static_cast<char>(n - 1));
    out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
  }
  return out;
}

}  // namespace seed_frames
