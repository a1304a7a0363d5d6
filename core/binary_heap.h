#pragma once
// Binary min-heap over a reusable list, ordered by the element's own CompareTo. Ties are
// left exactly where the sift rules put them, which path search results depend on.
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace t2 {

template <typename T>
class BinaryHeap {
 public:
  BinaryHeap() = default;
  explicit BinaryHeap(int32_t capacity) { arr.reserve(static_cast<size_t>(capacity)); }

  int32_t Count() const { return static_cast<int32_t>(arr.size()); }
  const T& operator[](int32_t idx) const { return arr[static_cast<size_t>(idx)]; }
  // Keeps the storage for the next use.
  void Clear() { arr.clear(); }
  void Reserve(int32_t capacity) { arr.reserve(static_cast<size_t>(capacity)); }

  void Add(const T& element) {
    arr.emplace_back();
    PlaceUpFrom(Count() - 1, element);
  }

  // Removes and returns the smallest element; the last element takes the root and sinks.
  T Remove() {
    if (arr.empty()) throw std::logic_error("The heap is empty!");
    T top = std::move(arr.front());
    T last = std::move(arr.back());
    arr.pop_back();
    if (!arr.empty()) PlaceDownFrom(0, last);
    return top;
  }

  // First index, scanning from 0, whose element compares 0 to query under comparer; -1 if none.
  template <typename Comparer>
  int32_t Find(const T& query, Comparer&& comparer) const {
    for (int32_t i = 0; i < Count(); ++i) {
      if (comparer(arr[static_cast<size_t>(i)], query) == 0) return i;
    }
    return -1;
  }

  void Replace(const T& update, int32_t idx) {
    if (idx < 0 || idx >= Count()) throw std::out_of_range("index is out of heap range.");
    int32_t order = arr[static_cast<size_t>(idx)].CompareTo(update);
    arr[static_cast<size_t>(idx)] = update;
    if (order < 0) {
      SiftDown(idx);
    } else if (order > 0) {
      SiftUp(idx);
    }
  }

  static int32_t ParentIdx(int32_t idx) { return (idx - 1) / 2; }
  static int32_t LeftChildIdx(int32_t idx) { return 2 * idx + 1; }
  static int32_t RightChildIdx(int32_t idx) { return 2 * idx + 2; }

 private:
  const T& At(int32_t idx) const { return arr[static_cast<size_t>(idx)]; }

  // Both sifts move a hole instead of swapping; the element lands exactly where the
  // swap-by-swap rules would put it.
  void SiftUp(int32_t idx) {
    T moving = std::move(arr[static_cast<size_t>(idx)]);
    PlaceUpFrom(idx, moving);
  }

  // Treats idx as a hole and settles moving at or above it.
  void PlaceUpFrom(int32_t idx, const T& moving) {
    while (idx > 0 && At(ParentIdx(idx)).CompareTo(moving) > 0) {
      arr[static_cast<size_t>(idx)] = std::move(arr[static_cast<size_t>(ParentIdx(idx))]);
      idx = ParentIdx(idx);
    }
    arr[static_cast<size_t>(idx)] = moving;
  }

  void SiftDown(int32_t idx) {
    T moving = std::move(arr[static_cast<size_t>(idx)]);
    PlaceDownFrom(idx, moving);
  }

  // Treats idx as a hole and settles moving at or below it.
  void PlaceDownFrom(int32_t idx, const T& moving) {
    for (;;) {
      int32_t child = LeftChildIdx(idx);
      if (child >= Count()) break;
      int32_t right = RightChildIdx(idx);
      if (right < Count() && At(right).CompareTo(At(child)) < 0) child = right;
      if (At(child).CompareTo(moving) >= 0) break;
      arr[static_cast<size_t>(idx)] = std::move(arr[static_cast<size_t>(child)]);
      idx = child;
    }
    arr[static_cast<size_t>(idx)] = moving;
  }

  std::vector<T> arr;
};

}  // namespace t2
