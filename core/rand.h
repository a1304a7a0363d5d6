#pragma once
// The simulation's deterministic random source: a fixed table of 1000 distinct non-negative
// integers read through one process-wide cursor, which every game reseeds when it is set up.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace t2 {

class Rand {
 public:
  static constexpr int32_t _valuesLen = 1000;

  static void Init(int32_t seed);
  static int32_t Next();
  static int32_t Next(int32_t max);
  // A value in min..max-1.
  static int32_t Next(int32_t min, int32_t max);
  // The entry at idx mod 1000; the cursor does not move.
  static int32_t Get(int32_t idx);
  static int32_t Cursor() { return _index; }

  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    int32_t n = static_cast<int32_t>(list.size());
    while (n > 1) {
      int32_t k = Next(0, n);
      --n;
      std::swap(list[k], list[n]);
    }
  }

  static const std::array<int32_t, _valuesLen>& Values();

 private:
  static inline int32_t _index = -1;
};

}  // namespace t2
