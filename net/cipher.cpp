#include "net/cipher.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Fixed for good: sealed user-key files and peers depend on these bytes. Made by a 32-bit
// xorshift from a constant start so that the table is written once and never typed in.
constexpr std::array<uint8_t, Cipher::TABLE_SIZE> MakeTable() {
  std::array<uint8_t, Cipher::TABLE_SIZE> table{};
  uint32_t x = 0x2F6B3A1Du;
  for (auto& entry : table) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    entry = static_cast<uint8_t>(x >> 11);
  }
  return table;
}

constexpr std::array<uint8_t, Cipher::TABLE_SIZE> TABLE = MakeTable();

// The table repeated so that any start k < TABLE_SIZE has XOR_SPAN bytes of key behind it
// in one piece, which lets the xor run a word at a time.
constexpr uint32_t XOR_SPAN = 2048;
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> MakeKeyRun() {
  std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> run{};
  for (size_t i = 0; i < run.size(); ++i) run[i] = TABLE[i % Cipher::TABLE_SIZE];
  return run;
}
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> KEY_RUN = MakeKeyRun();

// The table index of seed s, for any int32 s (callers pass non-negative seeds).
uint32_t Index(int32_t s) {
  int32_t r = s % Cipher::TABLE_SIZE;
  return static_cast<uint32_t>(r < 0 ? r + Cipher::TABLE_SIZE : r);
}

// T(s) mod n without a division per byte. Table bytes are below 256, so ranges longer than
// that need no reduction; shorter ones use a multiply-shift remainder, exact for 32-bit values.
class SwapIndex {
 public:
  explicit SwapIndex(uint32_t n) : n_(n), m_(n == 0 || n > 255 ? 0 : UINT64_MAX / n + 1) {}
  uint32_t operator()(uint8_t t) const {
    if (n_ > 255) return t;
    uint64_t low = m_ * t;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * n_) >> 64);
  }

 private:
  uint32_t n_;
  uint64_t m_;
};

// In a range longer than 255 bytes every swap partner is one of the first HEAD bytes, so:
// the first HEAD steps only permute the head, by an order fixed per table start k; from
// then on step i moves byte i into head slot T(k+i) and takes out what that slot held,
// which is the byte that the previous step with the same table value brought in. So each
// byte past the head is a plain copy from a fixed distance, with no step depending on
// another, and the shuffle and its inverse run as independent loads and stores.
constexpr uint32_t HEAD = 256;
constexpr uint32_t CYCLE = Cipher::TABLE_SIZE;
using HeadOrder = std::array<uint8_t, HEAD>;

// HeadOrderTable()[k][p]: where the byte at head slot p after the first HEAD steps came from.
std::array<HeadOrder, Cipher::TABLE_SIZE> MakeHeadOrders() {
  std::array<HeadOrder, Cipher::TABLE_SIZE> orders{};
  for (uint32_t k = 0; k < Cipher::TABLE_SIZE; ++k) {
    HeadOrder& from = orders[k];
    for (uint32_t p = 0; p < HEAD; ++p) from[p] = static_cast<uint8_t>(p);
    for (uint32_t i = 0; i < HEAD; ++i) {
      uint8_t& a = from[i];
      uint8_t& b = from[TABLE[(k + i) % Cipher::TABLE_SIZE]];
      uint8_t t = a;
      a = b;
      b = t;
    }
  }
  return orders;
}
// The three per-key tables below are built on first use: too much work for every compiler's
// constant evaluation, and a function's static is ready even for callers in other statics.
using HeadOrders = std::array<HeadOrder, Cipher::TABLE_SIZE>;
const HeadOrders& HeadOrderTable() {
  static const HeadOrders table = MakeHeadOrders();
  return table;
}

// LastInCycleTable()[r][v]: the last t below 255 with T(r + t) == v, or NOT_IN_TABLE.
constexpr uint8_t NOT_IN_TABLE = 255;
std::array<HeadOrder, Cipher::TABLE_SIZE> MakeLastInCycle() {
  std::array<HeadOrder, Cipher::TABLE_SIZE> last{};
  for (uint32_t r = 0; r < Cipher::TABLE_SIZE; ++r) {
    for (auto& t : last[r]) t = NOT_IN_TABLE;
    for (uint32_t t = 0; t < Cipher::TABLE_SIZE; ++t) {
      last[r][TABLE[(r + t) % Cipher::TABLE_SIZE]] = static_cast<uint8_t>(t);
    }
  }
  return last;
}
const HeadOrders& LastInCycleTable() {
  static const HeadOrders table = MakeLastInCycle();
  return table;
}

// HeadSourceTable()[k][q]: where, in a shuffled range of at least HEAD + 255 bytes, input byte q
// of the head ended: the position of the first step after the head that took it out of its
// slot, or the slot itself when no such step used it.
using HeadSources = std::array<std::array<uint16_t, HEAD>, Cipher::TABLE_SIZE>;
HeadSources MakeHeadSources() {
  const HeadOrders& head_order = HeadOrderTable();
  HeadSources sources{};
  for (uint32_t k = 0; k < Cipher::TABLE_SIZE; ++k) {
    std::array<uint16_t, HEAD> slot_source{};
    for (uint32_t p = 0; p < HEAD; ++p) slot_source[p] = static_cast<uint16_t>(p);
    for (uint32_t t = Cipher::TABLE_SIZE; t-- > 0;) {
      slot_source[TABLE[(k + HEAD + t) % Cipher::TABLE_SIZE]] = static_cast<uint16_t>(HEAD + t);
    }
    for (uint32_t p = 0; p < HEAD; ++p) sources[k][head_order[k][p]] = slot_source[p];
  }
  return sources;
}
const HeadSources& HeadSourceTable() {
  static const HeadSources table = MakeHeadSources();
  return table;
}

// For table position r, the cyclic distance (1 to 255) to the nearest position holding the
// same value, behind or ahead; repeated like KEY_RUN so that a run reads them in one piece.
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> MakeGapRun(bool ahead) {
  std::array<uint8_t, Cipher::TABLE_SIZE> gap{};
  constexpr uint32_t n = Cipher::TABLE_SIZE;
  for (uint32_t r = 0; r < n; ++r) {
    for (uint32_t d = 1; d <= n; ++d) {
      if (TABLE[(ahead ? r + d : r + n - d) % n] == TABLE[r]) {
        gap[r] = static_cast<uint8_t>(d);
        break;
      }
    }
  }
  std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> run{};
  for (size_t i = 0; i < run.size(); ++i) run[i] = gap[i % n];
  return run;
}
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> GAP_BEHIND = MakeGapRun(false);
constexpr std::array<uint8_t, Cipher::TABLE_SIZE + XOR_SPAN> GAP_AHEAD = MakeGapRun(true);

// a when c holds, else b, without a branch: which it is depends on the key, which changes
// with every frame, so a branch would be mispredicted about every other byte.
inline uint32_t Select(bool c, uint32_t a, uint32_t b) { return b ^ ((a ^ b) & (0u - static_cast<uint32_t>(c))); }

// dst[t] = base[source(t)] for t below count, eight bytes read and then stored as one word
// at a time, ascending or descending. Each word's sources are read before it is stored.
template <class Source>
[[gnu::always_inline]] inline void GatherWord(uint8_t* dst, const uint8_t* base, uint32_t t, Source source) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t w = 0;
    for (uint32_t j = 0; j < 8; ++j) w |= uint64_t{base[source(t + j)]} << (8 * j);
    std::memcpy(dst + t, &w, 8);
  } else {
    uint8_t w[8];
    for (uint32_t j = 0; j < 8; ++j) w[j] = base[source(t + j)];
    std::memcpy(dst + t, w, 8);
  }
}
template <class Source>
[[gnu::always_inline]] inline void GatherUp(uint8_t* dst, const uint8_t* base, uint32_t count, Source source) {
  uint32_t t = 0;
  for (; t + 8 <= count; t += 8) GatherWord(dst, base, t, source);
  for (; t < count; ++t) dst[t] = base[source(t)];
}
template <class Source>
[[gnu::always_inline]] inline void GatherDown(uint8_t* dst, const uint8_t* base, uint32_t count, Source source) {
  uint32_t t = count;
  for (; t >= 8; t -= 8) GatherWord(dst, base, t - 8, source);
  for (; t-- > 0;) dst[t] = base[source(t)];
}

// b[i] = b[i - gap(k + i)] for i from hi - 1 down to lo; every source lies below its target
// and at or above lo - 255, so it is read before it is written.
void PullFromBehind(uint8_t* b, uint32_t lo, uint32_t hi, uint32_t k) {
  for (uint32_t end = hi; end > lo;) {
    uint32_t run = std::min(end - lo, XOR_SPAN);
    uint32_t start = end - run;
    const uint8_t* gap = GAP_BEHIND.data() + (k + start) % CYCLE;
    uint8_t* p = b + start;
    GatherDown(p, p, run, [gap](uint32_t t) { return static_cast<ptrdiff_t>(t) - gap[t]; });
    end = start;
  }
}

// b[i] = b[i + gap(k + i)] for i from lo up to hi - 1; sources lie above their targets.
void PullFromAhead(uint8_t* b, uint32_t lo, uint32_t hi, uint32_t k) {
  for (uint32_t i = lo; i < hi;) {
    uint32_t run = std::min(hi - i, XOR_SPAN);
    const uint8_t* gap = GAP_AHEAD.data() + (k + i) % CYCLE;
    uint8_t* p = b + i;
    GatherUp(p, p, run, [gap](uint32_t t) { return t + gap[t]; });
    i += run;
  }
}

// The key bytes T(k + HEAD + t) for t below XOR_SPAN.
const uint8_t* KeyAfterHead(uint32_t k) { return KEY_RUN.data() + (k + HEAD) % CYCLE; }

// The shuffle of n > 255 bytes from table start k.
void ShuffleLong(uint8_t* b, uint32_t n, uint32_t k) {
  const uint8_t* order = HeadOrderTable()[k].data();
  const uint32_t early = std::min(n, HEAD + CYCLE);
  const uint32_t from = std::max(HEAD, n - CYCLE);
  // Each head slot ends with the last byte moved into it, or what the first steps left.
  uint8_t head[HEAD];
  if (n >= HEAD + CYCLE) {
    const uint8_t* last = LastInCycleTable()[(k + from) % CYCLE].data();
    GatherUp(head, b, HEAD, [order, last, from](uint32_t p) {
      return Select(last[p] == NOT_IN_TABLE, order[p], from + last[p]);
    });
  } else {
    for (uint32_t p = 0; p < HEAD; ++p) head[p] = b[order[p]];
    const uint8_t* key = KEY_RUN.data() + (k + from) % CYCLE;
    for (uint32_t t = 0; t < n - from; ++t) head[key[t]] = b[from + t];
  }
  if (n > early) PullFromBehind(b, early, n, k);
  // Below HEAD + 255, a slot's previous user may be one of the first steps, which left there
  // the byte from the head that the order names.
  const uint8_t* gap = GAP_BEHIND.data() + (k + HEAD) % CYCLE;
  const uint8_t* slot = KeyAfterHead(k);
  GatherDown(b + HEAD, b, early - HEAD, [gap, slot, order](uint32_t t) {
    return Select(t >= gap[t], HEAD + t - gap[t], order[slot[t]]);
  });
  std::memcpy(b, head, HEAD);
}

// The inverse of ShuffleLong.
void UnshuffleLong(uint8_t* b, uint32_t n, uint32_t k) {
  // The head as the first steps left it holds, per slot, the byte that its first later
  // user took out, or its final byte when no later step used it; put back in input order.
  uint8_t head[HEAD];
  if (n >= HEAD + CYCLE) {
    const uint16_t* source = HeadSourceTable()[k].data();
    GatherUp(head, b, HEAD, [source](uint32_t q) { return source[q]; });
  } else {
    uint8_t slots[HEAD];
    std::memcpy(slots, b, HEAD);
    const uint8_t* slot = KeyAfterHead(k);
    for (uint32_t t = n - HEAD; t-- > 0;) slots[slot[t]] = b[HEAD + t];
    const HeadOrder& order = HeadOrderTable()[k];
    for (uint32_t p = 0; p < HEAD; ++p) head[order[p]] = slots[p];
  }
  // Byte i went out with the next step of the same slot, or stayed in the slot to the end.
  const uint32_t tail = std::max(HEAD, n - CYCLE);
  PullFromAhead(b, HEAD, tail, k);
  const uint8_t* gap = GAP_AHEAD.data() + (k + tail) % CYCLE;
  const uint8_t* key = KEY_RUN.data() + (k + tail) % CYCLE;
  GatherUp(b + tail, b, n - tail, [gap, key, tail, n](uint32_t t) {
    uint32_t source = tail + t + gap[t];
    return Select(source < n, source, key[t]);
  });
  std::memcpy(b, head, HEAD);
}

void CheckRange(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 ||
      static_cast<int64_t>(offset) + length > static_cast<int64_t>(bytes.size())) {
    throw std::out_of_range("offset:" + std::to_string(offset) +
                            ", length:" + std::to_string(length) +
                            ", bytes.Length:" + std::to_string(bytes.size()));
  }
}

}  // namespace

const std::array<uint8_t, Cipher::TABLE_SIZE>& Cipher::Table() { return TABLE; }

uint8_t Cipher::Get(int32_t s) { return TABLE[Index(s)]; }

void Cipher::Shuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  uint32_t k = Index(seed);
  if (n >= HEAD) {
    ShuffleLong(b, n, k);
    return;
  }
  const SwapIndex mod(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::swap(b[i], b[mod(TABLE[k])]);
    if (++k == TABLE_SIZE) k = 0;
  }
}

void Cipher::Unshuffle(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  if (n == 0) return;
  if (n >= HEAD) {
    UnshuffleLong(b, n, Index(seed));
    return;
  }
  const SwapIndex mod(n);
  uint32_t k = (Index(seed) + (n - 1) % TABLE_SIZE) % TABLE_SIZE;
  for (uint32_t i = n; i-- > 0;) {
    std::swap(b[i], b[mod(TABLE[k])]);
    k = (k == 0) ? TABLE_SIZE - 1 : k - 1;
  }
}

void Cipher::Xor(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  CheckRange(bytes, offset, length);
  uint8_t* b = bytes.data() + offset;
  auto n = static_cast<uint32_t>(length);
  uint32_t k = Index(seed);
  for (uint32_t i = 0; i < n;) {
    uint32_t run = std::min<uint32_t>(n - i, XOR_SPAN);
    const uint8_t* key = KEY_RUN.data() + k;
    uint32_t r = 0;
    for (; r + 8 <= run; r += 8) {
      uint64_t word;
      uint64_t mask;
      std::memcpy(&word, b + i + r, 8);
      std::memcpy(&mask, key + r, 8);
      word ^= mask;
      std::memcpy(b + i + r, &word, 8);
    }
    for (; r < run; ++r) b[i + r] ^= key[r];
    i += run;
    k = (k + run) % TABLE_SIZE;
  }
}

void Cipher::EncRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  Shuffle(seed, bytes, offset, length);
  Xor(seed, bytes, offset, length);
}

void Cipher::DecRef(int32_t seed, std::span<uint8_t> bytes, int32_t offset, int32_t length) {
  Xor(seed, bytes, offset, length);
  Unshuffle(seed, bytes, offset, length);
}

std::vector<uint8_t> Cipher::Enc(int32_t seed, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  EncRef(seed, copy, 0, static_cast<int32_t>(copy.size()));
  return copy;
}

std::vector<uint8_t> Cipher::Dec(int32_t seed, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  DecRef(seed, copy, 0, static_cast<int32_t>(copy.size()));
  return copy;
}
