#pragma once
// Flag words for unit state bits: static operations on 32-bit words and two holders of one
// word each (units keep their state in a 16-bit one).

#include <cstdint>

class Bit {
 public:
  static int32_t Add(int32_t bit, int32_t add) { return bit | add; }
  static int32_t Remove(int32_t bit, int32_t rem) { return bit & ~rem; }
  // True when the words share any set bit, not necessarily all of `check`.
  static bool Contains(int32_t bit, int32_t check) { return (bit & check) != 0; }
};

class BitInt {
 public:
  explicit BitInt(int32_t bit = 0) : _bit(bit) {}

  int32_t Value() const { return _bit; }
  void Add(int32_t add) { _bit |= add; }
  int32_t Plus(int32_t add) const { return _bit | add; }
  void Remove(int32_t rem) { _bit &= ~rem; }
  bool Contains(int32_t check) const { return (_bit & check) != 0; }
  void Assign(int32_t bit) { _bit = bit; }

 private:
  int32_t _bit;
};

// Keeps only the low 16 bits of every word it is given.
class BitUshort {
 public:
  explicit BitUshort(int32_t bit = 0) : _bit(Low(bit)) {}

  uint16_t Value() const { return _bit; }
  void Add(int32_t add) { _bit = Low(_bit | add); }
  uint16_t Plus(int32_t add) const { return Low(_bit | add); }
  void Remove(int32_t rem) { _bit = Low(_bit & ~rem); }
  bool Contains(int32_t check) const { return (_bit & Low(check)) != 0; }
  void Assign(int32_t bit) { _bit = Low(bit); }

 private:
  static uint16_t Low(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu); }

  uint16_t _bit;
};
