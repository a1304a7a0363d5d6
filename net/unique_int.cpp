#include "net/unique_int.h"

#include <limits>
#include <random>

UniqueInt::UniqueInt()
    : _rand([gen = std::mt19937(std::random_device{}()),
             dist = std::uniform_int_distribution<int32_t>(std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max() - 1)]() mutable {
        return dist(gen);
      }) {}

UniqueInt::UniqueInt(std::function<int32_t()> rand) : _rand(std::move(rand)) {}

UniqueInt& UniqueInt::Instance() {
  static UniqueInt inst;
  return inst;
}

int32_t UniqueInt::Acquire() {
  while (true) {
    const int32_t n = _rand();
    if (n == INVALID_NUMBER || n == std::numeric_limits<int32_t>::max() || _set.contains(n)) continue;
    _set.insert(n);
    return n;
  }
}

void UniqueInt::Release(int32_t num) { _set.erase(num); }
