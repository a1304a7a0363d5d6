/*
 * Hands out random numbers that are not in use and takes them back for reuse. Numbers in use sit
 * in a hash table with linear probing, where INVALID_NUMBER marks an empty slot. Acquire draws
 * until it meets a free number, and Release closes the gap so that later lookups still reach their
 * keys.
 */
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
    if (n == INVALID_NUMBER || n == std::numeric_limits<int32_t>::max() || InUse(n)) continue;
    Insert(n);
    return n;
  }
}

void UniqueInt::Release(int32_t num) {
  size_t hole = Find(num);
  if (hole == kNone) return;
  // Backward-shift deletion: later keys of the probe run move up, so no tombstones pile up.
  const size_t mask = _slots.size() - 1;
  for (size_t next = (hole + 1) & mask; _slots[next] != INVALID_NUMBER; next = (next + 1) & mask) {
    // With the hole at 5 and next at 7, a key whose home is 6 stays, while one whose home is 5
    // moves up.
    const size_t home = Home(_slots[next]);
    // The key at next may fill the hole unless its home lies cyclically in (hole, next].
    const bool stays = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    _slots[hole] = _slots[next];
    hole = next;
  }
  _slots[hole] = INVALID_NUMBER;
  --_count;
}

size_t UniqueInt::Home(int32_t num) const {
  const uint64_t mixed = uint64_t{static_cast<uint32_t>(num)} * 0x9E3779B97F4A7C15ull;
  // The mask replaces a modulo, which works because the size starts at 64 and only doubles.
  return static_cast<size_t>(mixed >> 32) & (_slots.size() - 1);
}

size_t UniqueInt::Find(int32_t num) const {
  if (_slots.empty() || num == INVALID_NUMBER) return kNone;
  const size_t mask = _slots.size() - 1;
  for (size_t i = Home(num);; i = (i + 1) & mask) {
    if (_slots[i] == num) return i;
    if (_slots[i] == INVALID_NUMBER) return kNone;
  }
}

void UniqueInt::Insert(int32_t num) {
  // Keeps the table at most half full, so each probe loop meets an empty slot. With 64 slots the
  // 33rd key gives 66 > 64 and doubles it.
  if ((_count + 1) * 2 > _slots.size()) Grow();
  const size_t mask = _slots.size() - 1;
  size_t i = Home(num);
  while (_slots[i] != INVALID_NUMBER) i = (i + 1) & mask;
  _slots[i] = num;
  ++_count;
}

void UniqueInt::Grow() {
  std::vector<int32_t> old = std::move(_slots);
  _slots.assign(old.empty() ? 64 : old.size() * 2, INVALID_NUMBER);
  // Insert counts the keys again as they are placed by the new mask.
  _count = 0;
  for (int32_t num : old) {
    if (num != INVALID_NUMBER) Insert(num);
  }
}
