// A fixed-size stream over a caller's buffer and the little-endian reader and writer that
// frames and message bodies go through. Nothing here allocates or grows: a write past the
// buffer fails, and a read past the stream's length (a received frame's end) is invalid data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Received bytes that are not a well-formed frame, blob or body.
class InvalidDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write that would run past the end of a fixed stream.
class StreamFullError : public std::length_error {
 public:
  using std::length_error::length_error;
};

class ByteStream {
 public:
  // `length` is how many bytes of `buf` hold data (0 for a stream that is about to be written).
  explicit ByteStream(std::span<uint8_t> buf, size_t length = 0);

  std::span<uint8_t> Buffer() const { return buf_; }
  size_t Capacity() const { return buf_.size(); }
  size_t Position() const { return pos_; }
  size_t Length() const { return len_; }
  size_t Remaining() const { return len_ - pos_; }

  // Both keep Position() <= Length() <= Capacity(); out-of-range values are programming errors.
  // Inline: every decoded message ends by setting the position.
  void SetPosition(size_t pos) {
    if (pos > len_) ThrowPosition(pos);
    pos_ = pos;
  }
  void SetLength(size_t len) {
    if (len > buf_.size()) ThrowLength(len);
    len_ = len;
    if (pos_ > len_) pos_ = len_;
  }
  void Clear() { pos_ = len_ = 0; }
  // After bytes were written straight into Buffer() up to pos (at most the capacity): moves
  // the position there and extends the length to it, as Write would have.
  void WroteTo(size_t pos) {
    pos_ = pos;
    if (pos_ > len_) len_ = pos_;
  }

  void Write(const uint8_t* src, size_t n) {
    if (n > buf_.size() - pos_) ThrowFull(n);
    if (n != 0) std::memcpy(buf_.data() + pos_, src, n);
    pos_ += n;
    if (pos_ > len_) len_ = pos_;
  }

  void Read(uint8_t* dst, size_t n) {
    if (n > Remaining()) ThrowTruncated(n);
    if (n != 0) std::memcpy(dst, buf_.data() + pos_, n);
    pos_ += n;
  }

  // A view of the next n bytes, consumed.
  std::span<const uint8_t> Take(size_t n) {
    if (n > Remaining()) ThrowTruncated(n);
    std::span<const uint8_t> view(buf_.data() + pos_, n);
    pos_ += n;
    return view;
  }

 private:
  [[noreturn]] void ThrowFull(size_t n) const;
  [[noreturn]] void ThrowTruncated(size_t n) const;
  [[noreturn]] void ThrowPosition(size_t pos) const;
  [[noreturn]] void ThrowLength(size_t len) const;

  std::span<uint8_t> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
};

class ByteWriter {
 public:
  explicit ByteWriter(ByteStream& stream) : stream_(stream) {}

  ByteStream& Stream() const { return stream_; }

  void WriteByte(uint8_t v) { stream_.Write(&v, 1); }
  void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
  void WriteUInt16(uint16_t v) { WriteLe(v, 2); }
  void WriteInt16(int16_t v) { WriteLe(static_cast<uint16_t>(v), 2); }
  void WriteUInt32(uint32_t v) { WriteLe(v, 4); }
  void WriteInt32(int32_t v) { WriteLe(static_cast<uint32_t>(v), 4); }
  void WriteInt64(int64_t v) { WriteLe(static_cast<uint64_t>(v), 8); }
  void WriteFloat(float v);
  void WriteBytes(std::span<const uint8_t> bytes) { stream_.Write(bytes.data(), bytes.size()); }
  // An int32 byte count and the UTF-8 bytes.
  void WriteText(std::string_view text);

  // A list behind a count of type Count; a list longer than the count can say is refused
  // before anything is written, since a wrapped count would corrupt the rest of the body.
  template <class Count, class T, class WriteItem>
  void WriteList(const std::vector<T>& items, WriteItem write_item) {
    WriteCount<Count>(items.size());
    for (const T& item : items) write_item(*this, item);
  }

  template <class Count>
  void WriteCount(size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<Count>::max())) ThrowTooLong(count);
    WriteLe(static_cast<uint64_t>(count), sizeof(Count));
  }

 private:
  void WriteLe(uint64_t v, size_t width) {
    uint8_t bytes[8];
    for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    stream_.Write(bytes, width);
  }
  [[noreturn]] static void ThrowTooLong(size_t count);

  ByteStream& stream_;
};

class ByteReader {
 public:
  explicit ByteReader(ByteStream& stream) : stream_(stream) {}

  ByteStream& Stream() const { return stream_; }

  uint8_t ReadByte() {
    uint8_t v;
    stream_.Read(&v, 1);
    return v;
  }
  bool ReadBool() { return ReadByte() != 0; }
  uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadLe(2)); }
  int16_t ReadInt16() { return static_cast<int16_t>(ReadLe(2)); }
  uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadLe(4)); }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadLe(4)); }
  int64_t ReadInt64() { return static_cast<int64_t>(ReadLe(8)); }
  float ReadFloat();
  // The count is checked against what is left before anything is allocated.
  std::string ReadText();
  // The same text into out, whose room is kept, so a reused record stops allocating.
  void ReadText(std::string& out);

  // Appends `count` items (count of type Count, signed counts must not be negative). The
  // list's room grows only by what the remaining bytes could hold at `min_item_bytes` each.
  template <class Count, class T, class ReadItem>
  void ReadList(std::vector<T>& items, size_t min_item_bytes, ReadItem read_item) {
    size_t count = ReadCount<Count>(min_item_bytes);
    items.reserve(items.size() + count);
    for (size_t i = 0; i < count; ++i) items.push_back(read_item(*this));
  }

  // A count that the rest of the stream could hold at `min_item_bytes` per item.
  template <class Count>
  size_t ReadCount(size_t min_item_bytes) {
    auto raw = static_cast<Count>(ReadLe(sizeof(Count)));
    if constexpr (std::numeric_limits<Count>::is_signed) {
      if (raw < 0) ThrowBadCount(static_cast<int64_t>(raw));
    }
    auto count = static_cast<size_t>(raw);
    if (min_item_bytes != 0 && count > stream_.Remaining() / min_item_bytes) {
      ThrowBadCount(static_cast<int64_t>(count));
    }
    return count;
  }

 private:
  uint64_t ReadLe(size_t width) {
    uint8_t bytes[8];
    stream_.Read(bytes, width);
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return v;
  }
  [[noreturn]] void ThrowBadCount(int64_t count) const;

  ByteStream& stream_;
};
