#include "core/binary_heap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>


namespace t2 {
namespace {

// Orders by key alone; tag tells equal keys apart.
struct Item {
  int key;
  int tag;
  int32_t CompareTo(const Item& other) const { return key - other.key; }
};

std::vector<int> Drain(BinaryHeap<Item>& heap) {
  std::vector<int> tags;
  while (heap.Count() > 0) tags.push_back(heap.Remove().tag);
  return tags;
}

TEST(BinaryHeap, RemovesInKeyOrder) {
  BinaryHeap<Item> heap(8);
  for (int k : {5, 3, 8, 1, 9, 2}) heap.Add({k, k});
  EXPECT_EQ(heap[0].key, 1);
  EXPECT_EQ(Drain(heap), (std::vector<int>{1, 2, 3, 5, 8, 9}));
}

TEST(BinaryHeap, TiesFollowTheSiftRules) {
  // Equal keys never swap on the way up or down; the right child wins only when strictly
  // smaller. Adding 1a 1b 1c 0d then removing shows the exact order the rules give.
  BinaryHeap<Item> heap;
  heap.Add({1, 1});
  heap.Add({1, 2});
  heap.Add({1, 3});
  heap.Add({0, 4});
  // arr: [0d, 1a, 1c, 1b] ; remove 0d -> [1b, 1a, 1c] (1a not smaller than 1b: stays).
  EXPECT_EQ(Drain(heap), (std::vector<int>{4, 2, 3, 1}));
}

TEST(BinaryHeap, ReplaceSiftsBothWays) {
  BinaryHeap<Item> heap;
  for (int k : {10, 20, 30, 40, 50}) heap.Add({k, k});
  int idx = heap.Find({40, 0}, [](const Item& a, const Item& b) { return a.key == b.key ? 0 : -2; });
  ASSERT_EQ(idx, 3);
  heap.Replace({5, 40}, idx);
  EXPECT_EQ(heap[0].tag, 40);
  heap.Replace({60, 40}, 0);
  EXPECT_EQ(Drain(heap), (std::vector<int>{10, 20, 30, 50, 40}));
  EXPECT_EQ(heap.Find({1, 0}, [](const Item&, const Item&) { return -2; }), -1);
}

TEST(BinaryHeap, MisuseRaisesItsErrors) {
  BinaryHeap<Item> heap;
  try {
    heap.Remove();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The heap is empty!");
  }
  heap.Add({1, 1});
  try {
    heap.Replace({2, 2}, 1);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "index is out of heap range.");
  }
  EXPECT_THROW(heap.Replace({2, 2}, -1), std::out_of_range);
}

}  // namespace
}  // namespace t2
