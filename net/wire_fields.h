// A message or record lists its fields once, in wire order, in a static template
// Fields(io, self); the three walks here turn that list into writing, reading and counting
// bytes, so the three can never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "net/byte_stream.h"
#include "net/message_type.h"

namespace wire {

// A field of `width` bits at bit `shift` of a packed word.
template <class T>
struct Bits {
  T& value;
  unsigned width;
  unsigned shift;
};
template <class T>
Bits<T> Bit(T& value, unsigned width, unsigned shift) {
  return {value, width, shift};
}

constexpr uint64_t Mask(unsigned width) { return (uint64_t{1} << width) - 1; }

template <class T>
constexpr bool kIsScalar = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// Walks a list item: a scalar is one field, a record lists its own.
template <class Io, class T>
void Item(Io& io, T& item) {
  if constexpr (kIsScalar<std::remove_const_t<T>>) {
    io.Field(item);
  } else {
    std::remove_const_t<T>::Fields(io, item);
  }
}

class Sizer {
 public:
  template <class T>
  void Field(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      size += 4 + value.size();
    } else {
      size += sizeof(T);
    }
  }
  template <class Word, class... T>
  void Packed(Bits<T>...) {
    size += sizeof(Word);
  }
  template <class Count, class T>
  void List(const std::vector<T>& items) {
    size += sizeof(Count);
    for (const T& item : items) Item(*this, item);
  }

  size_t size = 0;
};

// The bytes of `value`: for a record, its smallest encoding (a reader's bound per list item).
template <class T>
size_t Size(const T& value) {
  Sizer io;
  Item(io, value);
  return io.size;
}

class Writer {
 public:
  explicit Writer(ByteWriter& writer) : w_(writer) {}

  void Field(uint8_t v) { w_.WriteByte(v); }
  void Field(bool v) { w_.WriteBool(v); }
  void Field(uint16_t v) { w_.WriteUInt16(v); }
  void Field(int16_t v) { w_.WriteInt16(v); }
  void Field(uint32_t v) { w_.WriteUInt32(v); }
  void Field(int32_t v) { w_.WriteInt32(v); }
  void Field(int64_t v) { w_.WriteInt64(v); }
  void Field(ioengine::MESSAGE_TYPE v) { w_.WriteByte(static_cast<uint8_t>(v)); }
  void Field(const std::string& v) { w_.WriteText(v); }

  template <class Word, class... T>
  void Packed(Bits<T>... fields) {
    uint64_t word = 0;
    ((word |= (static_cast<uint64_t>(fields.value) & Mask(fields.width)) << fields.shift), ...);
    Field(static_cast<Word>(word));
  }
  template <class Count, class T>
  void List(const std::vector<T>& items) {
    w_.WriteCount<Count>(items.size());
    for (const T& item : items) Item(*this, item);
  }

 private:
  ByteWriter& w_;
};

class Reader {
 public:
  explicit Reader(ByteReader& reader) : r_(reader) {}

  void Field(uint8_t& v) { v = r_.ReadByte(); }
  void Field(bool& v) { v = r_.ReadBool(); }
  void Field(uint16_t& v) { v = r_.ReadUInt16(); }
  void Field(int16_t& v) { v = r_.ReadInt16(); }
  void Field(uint32_t& v) { v = r_.ReadUInt32(); }
  void Field(int32_t& v) { v = r_.ReadInt32(); }
  void Field(int64_t& v) { v = r_.ReadInt64(); }
  void Field(ioengine::MESSAGE_TYPE& v) { v = static_cast<ioengine::MESSAGE_TYPE>(r_.ReadByte()); }
  void Field(std::string& v) { v = r_.ReadText(); }

  template <class Word, class... T>
  void Packed(Bits<T>... fields) {
    Word raw{};
    Field(raw);
    const auto word = static_cast<uint64_t>(raw);
    ((fields.value = static_cast<T>((word >> fields.shift) & Mask(fields.width))), ...);
  }
  // Appends, as every list of a message does; a reused receiver empties its lists first.
  template <class Count, class T>
  void List(std::vector<T>& items) {
    r_.ReadList<Count>(items, Size(T{}), [this](ByteReader&) {
      T item{};
      Item(*this, item);
      return item;
    });
  }

 private:
  ByteReader& r_;
};

template <class T>
void Pack(ByteWriter& writer, const T& value) {
  Writer io(writer);
  T::Fields(io, value);
}
template <class T>
void Unpack(ByteReader& reader, T& value) {
  Reader io(reader);
  T::Fields(io, value);
}

}  // namespace wire
