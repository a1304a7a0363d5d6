// Random 32-bit keys that are never -1 and never handed out twice while in use (timer keys,
// peer keys).
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>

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

  bool InUse(int32_t num) const { return _set.contains(num); }
  size_t Count() const { return _set.size(); }

 private:
  std::function<int32_t()> _rand;
  std::unordered_set<int32_t> _set;
};
