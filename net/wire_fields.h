// A message or record lists its fields once, in wire order, in a static template
// Fields(io, self); the three walks here turn that list into writing, reading and counting
// bytes, so the three can never disagree.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Records a reused message keeps aside when its list is emptied, each with the room of its
// own lists, for the next decode to fill again. Never on the wire and never compared.
template <class T>
struct Spare {
  std::vector<T> records;
  bool operator==(const Spare&) const { return true; }
};

// Empties every list of a record, keeping their room.
class ListEmptier {
 public:
  template <class T>
  void Field(const T&) {}
  template <class Word, class... T>
  void Packed(Bits<T>...) {}
  template <class Count, class T>
  void List(std::vector<T>& items, Spare<T>* = nullptr) {
    items.clear();
  }
};

// Empties a list for reuse: its records go aside with their room (the whole storage at once
// when nothing waits aside yet).
template <class T>
void Recycle(std::vector<T>& items, Spare<T>& spare) {
  if (spare.records.empty()) {
    items.swap(spare.records);
    items.clear();  // the spare's own (empty) storage
    return;
  }
  while (!items.empty()) {
    spare.records.push_back(std::move(items.back()));
    items.pop_back();
  }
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
  void List(const std::vector<T>& items, const Spare<T>* = nullptr) {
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

// The writer and reader keep the cursor in the walk object itself, a local of one message's
// Pack or Unpack, so that the compiler holds it in a register across the fields instead of
// reloading the stream around every byte stored. The stream is brought up to date when the
// walk ends (or unwinds) and before any error is raised, through the stream's own calls, so
// that errors, their texts and the stream's state after them are those of the byte writer
// and reader.
class Writer {
 public:
  explicit Writer(ByteWriter& writer)
      : w_(writer), s_(writer.Stream()), begin_(s_.Buffer().data()), p_(begin_ + s_.Position()),
        end_(begin_ + s_.Capacity()) {}
  ~Writer() { Commit(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Field(uint8_t v) { Le(v); }
  void Field(bool v) { Le(static_cast<uint8_t>(v ? 1 : 0)); }
  void Field(uint16_t v) { Le(v); }
  void Field(int16_t v) { Le(static_cast<uint16_t>(v)); }
  void Field(uint32_t v) { Le(v); }
  void Field(int32_t v) { Le(static_cast<uint32_t>(v)); }
  void Field(int64_t v) { Le(static_cast<uint64_t>(v)); }
  void Field(ioengine::MESSAGE_TYPE v) { Le(static_cast<uint8_t>(v)); }
  void Field(const std::string& v) {
    Commit();
    Through([&] { w_.WriteText(v); });
  }

  template <class Word, class... T>
  void Packed(Bits<T>... fields) {
    uint64_t word = 0;
    ((word |= (static_cast<uint64_t>(fields.value) & Mask(fields.width)) << fields.shift), ...);
    Field(static_cast<Word>(word));
  }
  template <class Count, class T>
  void List(const std::vector<T>& items, const Spare<T>* = nullptr) {
    if (items.size() > static_cast<size_t>(std::numeric_limits<Count>::max())) {
      Commit();
      Through([&] { w_.WriteCount<Count>(items.size()); });  // refuses it
    }
    Le(static_cast<std::make_unsigned_t<Count>>(items.size()));
    for (const T& item : items) Item(*this, item);
  }

 private:
  // Always inlined: one store per field, with the cursor kept in a register by the caller.
  template <class U>
  [[gnu::always_inline]] void Le(U v) {
    uint8_t bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    if (sizeof(U) > static_cast<size_t>(end_ - p_)) {
      Commit();
      s_.Write(bytes, sizeof(U));  // raises the stream's own error
    }
    std::memcpy(p_, bytes, sizeof(U));
    p_ += sizeof(U);
  }
  void Commit() { s_.WroteTo(static_cast<size_t>(p_ - begin_)); }
  void Reload() { p_ = begin_ + s_.Position(); }
  // A step through the byte writer itself: the cursor follows the stream even when the step
  // fails, so that unwinding leaves the stream where the byte writer left it.
  template <class Step>
  void Through(Step step) {
    try {
      step();
    } catch (...) {
      Reload();
      throw;
    }
    Reload();
  }

  ByteWriter& w_;
  ByteStream& s_;
  uint8_t* begin_;
  uint8_t* p_;
  uint8_t* end_;
};

class Reader {
 public:
  explicit Reader(ByteReader& reader)
      : r_(reader), s_(reader.Stream()), begin_(s_.Buffer().data()), p_(begin_ + s_.Position()),
        end_(begin_ + s_.Length()) {}
  ~Reader() { Commit(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void Field(uint8_t& v) { v = Le<uint8_t>(); }
  void Field(bool& v) { v = Le<uint8_t>() != 0; }
  void Field(uint16_t& v) { v = Le<uint16_t>(); }
  void Field(int16_t& v) { v = static_cast<int16_t>(Le<uint16_t>()); }
  void Field(uint32_t& v) { v = Le<uint32_t>(); }
  void Field(int32_t& v) { v = static_cast<int32_t>(Le<uint32_t>()); }
  void Field(int64_t& v) { v = static_cast<int64_t>(Le<uint64_t>()); }
  void Field(ioengine::MESSAGE_TYPE& v) { v = static_cast<ioengine::MESSAGE_TYPE>(Le<uint8_t>()); }
  void Field(std::string& v) {
    Commit();
    Through([&] { r_.ReadText(v); });
  }

  template <class Word, class... T>
  void Packed(Bits<T>... fields) {
    Word raw{};
    Field(raw);
    const auto word = static_cast<uint64_t>(raw);
    ((fields.value = static_cast<T>((word >> fields.shift) & Mask(fields.width))), ...);
  }
  // Appends, as every list of a message does; a reused receiver empties its lists first.
  // With a spare store, records kept aside are filled again (in place, their lists emptied)
  // before new ones are made. A record that fails part way is not kept.
  template <class Count, class T>
  void List(std::vector<T>& items, Spare<T>* spare = nullptr) {
    const size_t min_item_bytes = Size(T{});
    const size_t count = Count_<Count>(min_item_bytes);
    const size_t first = items.size();
    const size_t last = first + count;
    if (spare != nullptr && !spare->records.empty()) {
      if (first == 0) {
        items.swap(spare->records);  // the records aside become the list itself
      } else {
        for (; items.size() < last && !spare->records.empty(); spare->records.pop_back()) {
          items.push_back(std::move(spare->records.back()));
        }
      }
    }
    if (items.size() < last) items.resize(last);
    size_t i = first;
    // Nothing in the loop resizes this list, so its storage stays put.
    T* const records = items.data();
    try {
      for (; i < last; ++i) {
        ListEmptier emptier;
        Item(emptier, records[i]);
        ReadItem(records[i], min_item_bytes);
      }
    } catch (...) {
      SetAside(items, i, spare);
      throw;
    }
    // Records beyond the count go aside again with their room.
    SetAside(items, last, spare);
  }

  // A record (or message) whose smallest encoding is min_bytes: when that much is left, its
  // fields up to its first list or text cannot run past the end, so they are read without a
  // check each; the rest goes through this reader as usual. Values and errors are the same.
  template <class T>
  void ReadItem(T& item, size_t min_bytes) {
    if constexpr (kIsScalar<T>) {
      Field(item);
    } else if (static_cast<size_t>(end_ - p_) >= min_bytes) {
      Prechecked fast(*this);
      T::Fields(fast, item);
      fast.Release();
    } else {
      T::Fields(*this, item);
    }
  }

 private:
  // Shortens the list to `size`, keeping the records cut off aside when a store is given.
  template <class T>
  static void SetAside(std::vector<T>& items, size_t size, Spare<T>* spare) {
    if (spare == nullptr) {
      items.resize(size);
      return;
    }
    while (items.size() > size) {
      spare->records.push_back(std::move(items.back()));
      items.pop_back();
    }
  }

  // ByteReader::ReadCount's rules on the cursor; a refused count is raised by ReadCount itself.
  template <class Count>
  size_t Count_(size_t minItemBytes) {
    const uint8_t* at = p_;
    auto raw = static_cast<Count>(Le<std::make_unsigned_t<Count>>());
    bool bad = false;
    if constexpr (std::numeric_limits<Count>::is_signed) bad = raw < 0;
    auto count = static_cast<size_t>(raw);
    if (!bad && minItemBytes != 0) bad = count > static_cast<size_t>(end_ - p_) / minItemBytes;
    if (bad) {
      p_ = at;
      Commit();
      Through([&] { r_.ReadCount<Count>(minItemBytes); });  // raises the count error
    }
    return count;
  }
  template <class U>
  [[gnu::always_inline]] U Le() {
    uint8_t bytes[sizeof(U)];
    if (sizeof(U) > static_cast<size_t>(end_ - p_)) {
      Commit();
      s_.Read(bytes, sizeof(U));  // raises the stream's own error
    }
    if constexpr (std::endian::native == std::endian::little) {
      // One plain load: the byte-by-byte assembly below is not always seen through.
      U v;
      std::memcpy(&v, p_, sizeof(U));
      p_ += sizeof(U);
      return v;
    } else {
      std::memcpy(bytes, p_, sizeof(U));
      p_ += sizeof(U);
      uint64_t v = 0;
      for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
      return static_cast<U>(v);
    }
  }
  void Commit() { s_.SetPosition(static_cast<size_t>(p_ - begin_)); }
  void Reload() { p_ = begin_ + s_.Position(); }
  // A step through the byte reader itself: the cursor follows the stream even when the step
  // fails, so that unwinding leaves the stream where the byte reader left it.
  template <class Step>
  void Through(Step step) {
    try {
      step();
    } catch (...) {
      Reload();
      throw;
    }
    Reload();
  }

  // The unchecked walk of ReadItem, its cursor a local of its own; from the first list or
  // text on it hands the cursor back and passes every field to the reader.
  class Prechecked {
   public:
    explicit Prechecked(Reader& reader) : r_(reader), p_(reader.p_) {}
    Prechecked(const Prechecked&) = delete;
    Prechecked& operator=(const Prechecked&) = delete;

    template <class T>
    void Field(T& v) {
      if constexpr (std::is_same_v<T, std::string>) {
        Release();
        r_.Field(v);
      } else if (handed_back_) {
        r_.Field(v);
      } else if constexpr (std::is_same_v<T, bool>) {
        v = Load<uint8_t>() != 0;
      } else if constexpr (std::is_enum_v<T>) {
        v = static_cast<T>(Load<std::make_unsigned_t<std::underlying_type_t<T>>>());
      } else {
        v = static_cast<T>(Load<std::make_unsigned_t<T>>());
      }
    }
    template <class Word, class... T>
    void Packed(Bits<T>... fields) {
      Word raw{};
      Field(raw);
      const auto word = static_cast<uint64_t>(raw);
      ((fields.value = static_cast<T>((word >> fields.shift) & Mask(fields.width))), ...);
    }
    template <class Count, class T>
    void List(std::vector<T>& items, Spare<T>* spare = nullptr) {
      Release();
      r_.List<Count>(items, spare);
    }
    void Release() {
      if (!handed_back_) r_.p_ = p_;
      handed_back_ = true;
    }

   private:
    template <class U>
    [[gnu::always_inline]] U Load() {
      U v;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p_, sizeof(U));
      } else {
        uint64_t x = 0;
        for (size_t i = 0; i < sizeof(U); ++i) x |= static_cast<uint64_t>(p_[i]) << (8 * i);
        v = static_cast<U>(x);
      }
      p_ += sizeof(U);
      return v;
    }

    Reader& r_;
    const uint8_t* p_;
    bool handed_back_ = false;
  };

  ByteReader& r_;
  ByteStream& s_;
  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
};

template <class T>
void Pack(ByteWriter& writer, const T& value) {
  Writer io(writer);
  T::Fields(io, value);
}
template <class T>
void Unpack(ByteReader& reader, T& value) {
  Reader io(reader);
  io.ReadItem(value, Size(T{}));
}

}  // namespace wire
