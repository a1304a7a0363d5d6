#include "core/a_star.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/tile_map.h"

namespace t2 {

void AStar::Init(const TileMap& tileMap) {
  _arrX = tileMap.TileX();
  _arrY = tileMap.TileY();
  _stride = _arrY + 2;
  size_t cells = static_cast<size_t>(_arrX + 2) * static_cast<size_t>(_stride);
  _cells.assign(cells, Cell{});
  MarkBorder();
  _onOpenList = 0;
  _onClosedList = 0;
  _open.assign(cells + kScanBlock, kBeyond);
  _openCount = 0;
  _expanded = 0;
}

void AStar::Clear() {
  std::fill(_cells.begin(), _cells.end(), Cell{});
  MarkBorder();
  _openCount = 0;
}

void AStar::MarkBorder() {
  const auto stride = static_cast<size_t>(_stride);
  const size_t last = _cells.size() - stride;
  for (size_t y = 0; y < stride; ++y) {
    _cells[y].free = kBorder;
    _cells[last + y].free = kBorder;
  }
  for (size_t x = stride; x < last; x += stride) {
    _cells[x].free = kBorder;
    _cells[x + stride - 1].free = kBorder;
  }
}

void AStar::NextMarkers() {
  if (_onClosedList > 1000000) {
    // The footprint stamps share the markers' numbers, so they restart with them.
    std::fill(_cells.begin(), _cells.end(), Cell{});
    MarkBorder();
    _onClosedList = 0;
  }
  _onOpenList = _onClosedList + 1;
  _onClosedList = _onClosedList + 2;
}

// One search: every value the loop reads is a local here, so the compiler keeps them in
// registers instead of reloading members after each store into a cell.
struct AStar::Run {
  Cell* cells;
  Open* heap;
  int32_t count;
  int32_t open;    // marker of this search's open cells
  int32_t closed;  // marker of its closed cells
  int32_t stride;
  int32_t targetX;
  int32_t targetY;
  const TileMap& map;
  int32_t size;
  int32_t obstacleMask;

  // Footprint test of this search, computed once per cell.
  [[gnu::always_inline]] bool Free(int32_t x, int32_t y, int32_t cell) {
    Cell& c = cells[cell];
    if (c.free == open) return true;
    // The current fail marker or kBorder; older fail markers are above both.
    if (c.free <= -open) return false;
    bool free = map.IsEmptyInGrid(x, y, size, obstacleMask);
    c.free = free ? open : -open;
    return free;
  }

  // Sift up while the parent costs more (compared as words: at least the next cost's lowest
  // word).
  [[gnu::always_inline]] static void PlaceUp(Open* heap, size_t i, Open moving) {
    const Open higher = (moving | 0xffffffffu) + 1;
    while (i > 0) {
      size_t parent = (i - 1) >> 1;
      Open up = heap[parent];
      if (up < higher) break;
      heap[i] = up;
      i = parent;
    }
    heap[i] = moving;
  }

  // Sift down: the right child when strictly cheaper than the left, stop at a child not
  // cheaper than the entry. The slot after the last entry holds kBeyond, so a missing right
  // child is never the cheaper one.
  [[gnu::always_inline]] static void PlaceDown(Open* heap, size_t count, size_t i, Open moving) {
    const Open cost = moving & kCostBits;
    for (;;) {
      size_t child = 2 * i + 1;
      if (child >= count) break;
      Open down = heap[child];
      Open right = heap[child + 1];
      if (right < (down & kCostBits)) {
        down = right;
        ++child;
      }
      if (down >= cost) break;
      heap[i] = down;
      i = child;
    }
    heap[i] = moving;
  }

  [[gnu::always_inline]] void Add(Open entry) {
    heap[count + 1] = kBeyond;
    PlaceUp(heap, static_cast<size_t>(count++), entry);
  }

  [[gnu::always_inline]] Open RemoveTop() {
    Open top = heap[0];
    Open last = heap[--count];
    heap[count] = kBeyond;
    if (count > 0) PlaceDown(heap, static_cast<size_t>(count), 0, last);
    return top;
  }

  // The first (and only) index holding the cell, as the heap's scanning Find gives it. Eight
  // entries are compared at a time; slots past the count may hold stale cells, but the live
  // entry comes first.
  static int32_t Find(const Open* heap, int32_t count, int32_t cell) {
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi32(cell);
    for (int32_t i = 0; i < count; i += kScanBlock) {
      const auto* block = reinterpret_cast<const __m128i*>(heap + i);
      // Each entry is two 32-bit lanes, the cell in the lower one.
      __m128i lo = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(block), want),
                                   _mm_cmpeq_epi32(_mm_loadu_si128(block + 1), want));
      __m128i hi = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(block + 2), want),
                                   _mm_cmpeq_epi32(_mm_loadu_si128(block + 3), want));
      auto hits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))) & 0x5555u;
      if (hits != 0) return i + std::countr_zero(hits) / 2;
    }
#else
    for (int32_t i = 0; i < count; ++i) {
      if (CellOfOpen(heap[i]) == cell) return i;
    }
#endif
    return -1;
  }

  // The heap's Replace at the entry of the update's cell: sift down when the cost rose, up
  // when it fell. Cost updates are rare, so kept out of line.
  [[gnu::noinline]] static void Replace(Open* heap, int32_t count, Open update) {
    const int32_t idx = Find(heap, count, CellOfOpen(update));
    const auto order = static_cast<int32_t>(CostOf(heap[idx])) - static_cast<int32_t>(CostOf(update));
    heap[idx] = update;
    if (order < 0) {
      PlaceDown(heap, static_cast<size_t>(count), static_cast<size_t>(idx), update);
    } else if (order > 0) {
      PlaceUp(heap, static_cast<size_t>(idx), update);
    }
  }

  template <int32_t DX, int32_t DY>
  [[gnu::always_inline]] void Visit(int32_t cur, int32_t cx, int32_t cy, uint16_t curG) {
    constexpr bool diagonal = DX != 0 && DY != 0;
    const int32_t cell = cur + DX * stride + DY;
    Cell& nb = cells[cell];
    if (nb.which == closed) return;
    const int32_t x = cx + DX;
    const int32_t y = cy + DY;
    // Border cells always fail the footprint test, which stands in for the bounds test.
    if (!Free(x, y, cell)) return;
    // No corner cutting: both cells sharing the corner must pass too.
    if (diagonal && !(Free(x, cy, cur + DX * stride) && Free(cx, y, cur + DY))) return;
    auto g = static_cast<uint16_t>(curG + (diagonal ? DIAGONAL_COST : STRAIGHT_COST));
    if (nb.which == open) {
      if (g < nb.g) {
        nb.g = g;
        nb.parent = cur;
        Replace(heap, count, MakeOpen(cell, static_cast<uint16_t>(g + nb.h)));
      }
    } else {
      nb.h = static_cast<uint16_t>(10 * (std::abs(x - targetX) + std::abs(y - targetY)));
      nb.g = g;
      nb.parent = cur;
      nb.which = open;
      Add(MakeOpen(cell, static_cast<uint16_t>(g + nb.h)));
    }
  }

  [[gnu::always_inline]] void Expand(int32_t cur) {
    const int32_t cx = cur / stride - 1;
    const int32_t cy = cur % stride - 1;
    const uint16_t g = cells[cur].g;
    // Rows outer, columns inner; the current cell itself is closed.
    Visit<-1, -1>(cur, cx, cy, g);
    Visit<0, -1>(cur, cx, cy, g);
    Visit<1, -1>(cur, cx, cy, g);
    Visit<-1, 0>(cur, cx, cy, g);
    Visit<1, 0>(cur, cx, cy, g);
    Visit<-1, 1>(cur, cx, cy, g);
    Visit<0, 1>(cur, cx, cy, g);
    Visit<1, 1>(cur, cx, cy, g);
  }

  // The last expanded cell, or -1 when the open list runs out.
  int32_t Loop(int32_t startCell, int32_t targetCell, int32_t& expanded) {
    Add(MakeOpen(startCell, 0));
    int32_t cur = -1;
    while (cells[targetCell].which != open) {
      if (count == 0) return -1;
      cur = CellOfOpen(RemoveTop());
      cells[cur].which = closed;
      ++expanded;
      Expand(cur);
    }
    return cur;
  }
};

bool AStar::CheckCorner(int32_t nbX, int32_t nbY, const Node& curParent, int32_t size,
                        int32_t obstacleMask, const TileMap& tileMap) const {
  int32_t cx = curParent.Tile->X();
  int32_t cy = curParent.Tile->Y();
  if (nbX == cx || nbY == cy) return true;
  return tileMap.IsEmpty(nbX, cy, size, obstacleMask) && tileMap.IsEmpty(cx, nbY, size, obstacleMask);
}

std::unique_ptr<Path> AStar::FindPath(const Tile& start, const Tile& target, int32_t size,
                                      int32_t obstacleMask, TileMap& tileMap) {
  auto path = std::make_unique<Path>();
  if (!FindPath(start, target, size, obstacleMask, tileMap, *path)) return nullptr;
  return path;
}

bool AStar::FindPath(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                     TileMap& tileMap, Path& result) {
  result.Init(0);
  int32_t last = Search(start, target, size, obstacleMask, tileMap);
  if (last < 0) return false;
  int32_t k = 0;
  for (int32_t c = last; _cells[static_cast<size_t>(c)].parent >= 0; c = _cells[static_cast<size_t>(c)].parent) ++k;
  result.Init(k + 2);
  result[0] = tileMap.GetTile(start.X(), start.Y());
  int32_t idx = k;
  for (int32_t c = last; _cells[static_cast<size_t>(c)].parent >= 0; c = _cells[static_cast<size_t>(c)].parent) {
    result[idx--] = tileMap.GetTile(XOf(c), YOf(c));
  }
  result[k + 1] = tileMap.GetTile(target.X(), target.Y());
  return true;
}

int32_t AStar::Search(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                      TileMap& tileMap) {
  // The list markers make stale cells from earlier searches read as untouched, so only the
  // open list needs emptying here rather than the whole grid.
  _openCount = 0;
  _expanded = 0;
  if (tileMap.TileX() != _arrX || tileMap.TileY() != _arrY) Init(tileMap);
  if (!tileMap.IsValidIdx(start.X(), start.Y())) {
    throw std::out_of_range("Start position is out of field bounds!");
  }
  if (!tileMap.IsValidIdx(target.X(), target.Y())) {
    throw std::out_of_range("Target position is out of field bounds!");
  }
  if (start.Equal(target) || !tileMap.IsEmpty(target.X(), target.Y(), size, obstacleMask)) {
    return -1;
  }
  NextMarkers();
  int32_t startCell = CellOf(start.X(), start.Y());
  Cell& s = _cells[static_cast<size_t>(startCell)];
  s.g = 0;
  s.h = 0;
  s.parent = -1;
  Run run{_cells.data(), _open.data(), 0,          _onOpenList, _onClosedList, _stride,
          target.X(),    target.Y(),   tileMap,    size,        obstacleMask};
  int32_t expanded = 0;
  int32_t last = run.Loop(startCell, CellOf(target.X(), target.Y()), expanded);
  _openCount = run.count;
  _expanded = expanded;
  return last;
}

}  // namespace t2
