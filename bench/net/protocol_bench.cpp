// Packing and opening frames of the two per-tick messages, a full snapshot and a client
// input, with scrambling off and on. Counters: messages and bytes per second, and heap
// allocations per message (the frame layer itself must make none).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "net/io_pack.h"
#include "net/messages/game.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Out of line, so that the compiler does not pair these with its own idea of new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using ioengine::Action;
using ioengine::GameRequest;
using ioengine::GameResponse;
using ioengine::MESSAGE_TYPE;
using ioengine::Unit;

// 60 units, every third firing two actions: a crowded battle's tick.
GameResponse Snapshot() {
  std::vector<Unit> units;
  for (uint32_t id = 1; id <= 60; ++id) {
    std::vector<Action> actions;
    if (id % 3 == 0) {
      actions.emplace_back(4, (id % 60) + 1, 1, static_cast<int16_t>(id * 40), -1200);
      actions.emplace_back(7, 0, 0, -2300, static_cast<int16_t>(id * 35));
    }
    units.emplace_back(14, 0x10, 1 + id % 2, 15, 7, 31, (id * 6) % 360, (id * 7) % 360, id, 5,
                       static_cast<int16_t>(id * 70 - 2400), static_cast<int16_t>(2400 - id * 60),
                       std::move(actions));
  }
  return GameResponse(MESSAGE_TYPE::GAME, 1700000000123, 4242, std::move(units));
}

GameRequest Input() {
  return GameRequest(MESSAGE_TYPE::GAME, 99, 9000, 1, 1, 0, 18000, 150, -1200, 3400, 27000,
                     31000, 1);
}

// One endpoint's fixed send buffer with its stream and writer.
struct Sender {
  std::array<uint8_t, 2048> buf{};
  ByteStream ms{buf};
  ByteWriter writer{ms};
};

void Report(benchmark::State& state, int32_t frame_bytes, long allocations) {
  auto messages = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * frame_bytes);
  state.counters["frame_bytes"] = frame_bytes;
  state.counters["allocs_per_msg"] = static_cast<double>(allocations) / messages;
}

template <class Message>
void PackFrame(benchmark::State& state, const Message& message) {
  IoPack::EnableCipher(state.range(0) != 0);
  Sender sender;
  int32_t length = 0;
  long before = g_allocations.load();
  for (auto _ : state) {
    length = IoPack::Pack(sender.buf, sender.ms, sender.writer, message);
    benchmark::DoNotOptimize(sender.buf.data());
  }
  Report(state, length, g_allocations.load() - before);
  IoPack::EnableCipher(false);
}

// Opens a received frame and decodes it into a reused message object (emptied first, as the
// server's receivers do). `decode` false measures the frame layer alone.
template <class Message>
void UnpackFrame(benchmark::State& state, const Message& message, bool decode) {
  IoPack::EnableCipher(state.range(0) != 0);
  Sender sender;
  int32_t length = IoPack::Pack(sender.buf, sender.ms, sender.writer, message);
  std::array<uint8_t, 8192> received{};
  ByteStream ms(received);
  ByteReader reader(ms);
  Message decoded;
  long before = g_allocations.load();
  for (auto _ : state) {
    std::memcpy(received.data(), sender.buf.data(), static_cast<size_t>(length));
    IoPack::Unpack(received, ms);
    if (decode) {
      if constexpr (requires { decoded.Clear(); }) decoded.Clear();
      decoded.Unpack(reader);
    }
    benchmark::DoNotOptimize(decoded);
  }
  Report(state, length, g_allocations.load() - before);
  IoPack::EnableCipher(false);
}

void BM_PackSnapshot(benchmark::State& state) { PackFrame(state, Snapshot()); }
void BM_UnpackSnapshot(benchmark::State& state) { UnpackFrame(state, Snapshot(), true); }
void BM_OpenSnapshotFrameOnly(benchmark::State& state) { UnpackFrame(state, Snapshot(), false); }
void BM_PackGameRequest(benchmark::State& state) { PackFrame(state, Input()); }
void BM_UnpackGameRequest(benchmark::State& state) { UnpackFrame(state, Input(), true); }

BENCHMARK(BM_PackSnapshot)->ArgName("cipher")->Arg(0)->Arg(1);
BENCHMARK(BM_UnpackSnapshot)->ArgName("cipher")->Arg(0)->Arg(1);
BENCHMARK(BM_OpenSnapshotFrameOnly)->ArgName("cipher")->Arg(0)->Arg(1);
BENCHMARK(BM_PackGameRequest)->ArgName("cipher")->Arg(0)->Arg(1);
BENCHMARK(BM_UnpackGameRequest)->ArgName("cipher")->Arg(0)->Arg(1);

}  // namespace
