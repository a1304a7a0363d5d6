/*
 * Keeps pending bytes in storage sized once by the constructor. Put and Mark leave start_ at 0, so
 * the room left is the buffer size minus end_. A bad source range throws, while a lack of room is
 * only logged and answered with false.
 */
#include "net/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "net/log.h"

ByteBuffer::ByteBuffer(size_t size) : buf_(size) {}

bool ByteBuffer::Put(std::span<const uint8_t> buf) { return Put(buf, 0, buf.size()); }

bool ByteBuffer::Put(std::span<const uint8_t> buf, size_t count) { return Put(buf, 0, count); }

bool ByteBuffer::Put(std::span<const uint8_t> buf, size_t offset, size_t count) {
  // The subtraction runs only once offset is known to lie inside the source, so it cannot wrap as
  // offset + count could.
  if (offset > buf.size() || count > buf.size() - offset) {
    throw std::out_of_range("ByteBuffer.Put source range " + std::to_string(offset) + "+" +
                            std::to_string(count) + " beyond " + std::to_string(buf.size()));
  }
  if (IsBufferOverflow(count)) {
    Log::Error("ByteBuffer.Put OverflowException: _end:" + std::to_string(end_) +
               " count:" + std::to_string(count) + " _buf.Length:" + std::to_string(buf_.size()));
    return false;
  }
  if (count != 0) std::memcpy(buf_.data() + end_, buf.data() + offset, count);
  end_ += count;
  return true;
}

// end_ never passes the buffer size, so this cannot wrap. With 8192 bytes and end_ at 8000, 192
// more fit and 193 do not.
bool ByteBuffer::IsBufferOverflow(size_t count) const { return count > buf_.size() - end_; }

void ByteBuffer::Copy(std::span<const uint8_t> buf, size_t offset, size_t count) {
  if (offset > buf.size() || count > buf.size() - offset || IsBufferOverflow(count)) {
    throw std::out_of_range("ByteBuffer.Copy of " + std::to_string(count) + " bytes at " +
                            std::to_string(end_) + " beyond the buffer");
  }
  // As end_ stays, the next Put or Copy overwrites these bytes.
  if (count != 0) std::memcpy(buf_.data() + end_, buf.data() + offset, count);
}

void ByteBuffer::Mark(size_t count) {
  if (count > end_ - start_) {
    Log::Error("ByteBuffer.Mark OverflowException: _start:" + std::to_string(start_) +
               " count:" + std::to_string(count) + " _end:" + std::to_string(end_));
    return;
  }
  size_t remaining = end_ - start_ - count;
  // The two ranges may overlap, hence memmove: with 10 bytes pending, Mark(3) moves 7 from offset
  // 3 to 0.
  if (remaining != 0) std::memmove(buf_.data(), buf_.data() + start_ + count, remaining);
  start_ = 0;
  end_ = remaining;
}

std::string ByteBuffer::ToString() const {
  std::string text = "[";
  for (size_t i = 0; i < buf_.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(buf_[i]);
  }
  text += ']';
  return text;
}
