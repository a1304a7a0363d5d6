// A fixed-size queue of pending bytes: appended at the end, consumed from the front, with the
// rest moved to the front so that pending bytes always start at offset 0. Holds what a
// non-blocking socket did not take yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteBuffer {
 public:
  static constexpr size_t DEFAULT_BUFFER_SIZE = 8192;

  explicit ByteBuffer(size_t size = DEFAULT_BUFFER_SIZE);

  // Append all of `buf`, its first `count` bytes, or `count` bytes from `offset`. When the
  // bytes do not fit, logs the overflow, stores nothing and answers false.
  bool Put(std::span<const uint8_t> buf);
  bool Put(std::span<const uint8_t> buf, size_t count);
  bool Put(std::span<const uint8_t> buf, size_t offset, size_t count);

  bool IsBufferOverflow(size_t count) const;

  // Copies `count` bytes from `offset` to the end without consuming them into the pending
  // range (End stays). Bytes beyond the buffer are a programming error.
  void Copy(std::span<const uint8_t> buf, size_t offset, size_t count);

  // Consumes `count` bytes from the front; more than are pending logs and changes nothing.
  void Mark(size_t count);

  std::span<uint8_t> Buf() { return buf_; }
  std::span<const uint8_t> Buf() const { return buf_; }
  size_t Start() const { return start_; }
  size_t End() const { return end_; }
  size_t Count() const { return end_ - start_; }
  bool Empty() const { return start_ == end_; }
  // The pending bytes.
  std::span<const uint8_t> Get() const {
    return std::span<const uint8_t>(buf_).subspan(start_, end_ - start_);
  }

  // Every byte of the whole buffer: "[1,2,...]".
  std::string ToString() const;

 private:
  std::vector<uint8_t> buf_;
  size_t start_ = 0;
  size_t end_ = 0;
};
