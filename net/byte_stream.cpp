/*
 * Holds the throwing ends of the inline range checks and the float and text codecs, which are
 * built on the integer and count methods.
 */
#include "net/byte_stream.h"

#include <bit>

// Goes through SetLength so that a length beyond buf throws here.
ByteStream::ByteStream(std::span<uint8_t> buf, size_t length) : buf_(buf) { SetLength(length); }

void ByteStream::ThrowPosition(size_t pos) const {
  throw std::out_of_range("ByteStream position " + std::to_string(pos) + " beyond length " + std::to_string(len_));
}

void ByteStream::ThrowLength(size_t len) const {
  throw std::out_of_range("ByteStream length " + std::to_string(len) + " beyond capacity " +
                          std::to_string(buf_.size()));
}

void ByteStream::ThrowFull(size_t n) const {
  throw StreamFullError("stream full: writing " + std::to_string(n) + " bytes at " +
                        std::to_string(pos_) + " of " + std::to_string(buf_.size()));
}

// Names the length as the limit, since reads stop at the end of the data; ThrowFull names the
// capacity.
void ByteStream::ThrowTruncated(size_t n) const {
  throw InvalidDataError("truncated data: reading " + std::to_string(n) + " bytes at " +
                         std::to_string(pos_) + " of " + std::to_string(len_));
}

// Sends the exact bit pattern, so -0 and NaN payloads survive the trip.
void ByteWriter::WriteFloat(float v) { WriteUInt32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::WriteText(std::string_view text) {
  // The count is of bytes, not characters, and is refused before anything is written when it
  // exceeds int32.
  WriteCount<int32_t>(text.size());
  stream_.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void ByteWriter::ThrowTooLong(size_t count) {
  throw std::length_error("list or text of " + std::to_string(count) +
                          " items is longer than its count can say");
}

float ByteReader::ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }

std::string ByteReader::ReadText() {
  std::string out;
  ReadText(out);
  return out;
}

void ByteReader::ReadText(std::string& out) {
  // At one byte per item, a count of 10 with 6 bytes left throws here, so Take below cannot run
  // short.
  size_t n = ReadCount<int32_t>(1);
  std::span<const uint8_t> bytes = stream_.Take(n);
  out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ByteReader::ThrowBadCount(int64_t count) const {
  throw InvalidDataError("invalid count " + std::to_string(count) + " with " +
                         std::to_string(stream_.Remaining()) + " bytes left");
}
