#pragma once
// Wall-clock time stamps and the process-wide system random generator (non-reproducible,
// unlike t2::Rand). The clock is injectable so the engine layer and tests control wall time.
#include <cstdint>
#include <functional>
#include <utility>
#include <stdexcept>
#include <vector>

class Util {
 public:
  // Milliseconds since 1970-01-01 00:00 UTC.
  using Clock = std::function<int64_t()>;

  // Reads the installed clock, or the system clock when none is installed. Safe from any thread.
  static int64_t GetTimestamp();
  // Installs a process-wide clock; an empty function restores the system clock. Safe from any
  // thread; a call already running keeps the clock it started with.
  static void SetClock(Clock clock);

  // A value in min..max-1, or min when max equals min; std::out_of_range when max < min.
  // This and the operations below share one generator: main (loop) thread only.
  static int32_t RandomNext(int32_t min, int32_t max);
  // Restarts the generator from a fixed seed, for reproducible tests.
  static void SeedRandom(uint32_t seed);

  template <typename List>
  static const auto& RandomElement(const List& list) {
    return list.at(static_cast<size_t>(RandomNext(0, static_cast<int32_t>(list.size()))));
  }

  // Shuffles the shared index list and returns the element at its first index.
  template <typename List>
  static const auto& RandomNext(const List& list) {
    if (list.size() == 0) throw std::out_of_range("random element of an empty list");
    std::vector<int32_t>& indices = IndexList();
    indices.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i) indices.push_back(i);
    Shuffle(indices);
    return list[static_cast<size_t>(indices.front())];
  }

  // Backward Fisher-Yates: n - 1 draws for n elements.
  template <typename List>
  static void Shuffle(List& list) {
    using std::swap;
    int32_t n = static_cast<int32_t>(list.size());
    while (n > 1) {
      int32_t k = RandomNext(0, n);
      --n;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }

  // The values in the map's enumeration order.
  template <typename Map>
  static std::vector<typename Map::mapped_type> ToValueList(const Map& dict) {
    std::vector<typename Map::mapped_type> values;
    values.reserve(dict.size());
    for (const auto& entry : dict) values.push_back(entry.second);
    return values;
  }

 private:
  static std::vector<int32_t>& IndexList();
};
