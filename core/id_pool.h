#pragma once
// First-in first-out queue of free integer ids: a freed id comes back only after every id
// that was already waiting, so a just-freed id is not reused at once.
#include <cstddef>
#include <cstdint>
#include <vector>

class IdPool {
 public:
  IdPool() = default;

  // Appends 1..maxId in increasing order.
  void Init(int32_t maxId);
  // The id at the head, or -1 when none is free.
  int32_t Acquire();
  // Appends the id at the tail. Throws std::logic_error for an id that is already free and
  // std::invalid_argument for one below 1, so no id is ever handed to two owners.
  void Release(int32_t id);
  int Count() const { return static_cast<int>(_count); }

 private:
  bool IsFree(int32_t id) const;
  void MarkFree(int32_t id, bool free);
  void Grow(size_t room);

  // A ring of the waiting ids from _head on; it grows only past every count it has held.
  std::vector<int32_t> _ring;
  size_t _head = 0;
  size_t _count = 0;
  std::vector<bool> _free;  // indexed by id
};
