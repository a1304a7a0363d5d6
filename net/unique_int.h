// Random 32-bit keys that are never -1 and never handed out twice while in use (timer keys,
// peer keys).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class UniqueInt {
 public:
  static constexpr int32_t INVALID_NUMBER = -1;

  // Draws from a generator seeded differently on every run.
  UniqueInt();
  // Draws from `rand` (tests); values outside the key range are skipped like used ones.
  explicit UniqueInt(std::function<int32_t()> rand);

  // A process-wide instance; services that need keys hold their own.
  static UniqueInt& Instance();

  int32_t Acquire();
  // A value not in use is ignored.
  void Release(int32_t num);

  bool InUse(int32_t num) const { return Find(num) != kNone; }
  size_t Count() const { return _count; }

 private:
  // Keys in use, open addressing with linear probing: taking and giving back keys allocates
  // only when the table grows. A free slot holds INVALID_NUMBER, never a key.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t Home(int32_t num) const;
  size_t Find(int32_t num) const;
  void Insert(int32_t num);
  void Grow();

  std::function<int32_t()> _rand;
  std::vector<int32_t> _slots;
  size_t _count = 0;
};
