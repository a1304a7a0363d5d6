// One wakeup of the server's poller with many sockets registered and a few ready: the cost
// the dedicated server pays every time input arrives between ticks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "net/poller.h"
#include "net/tcp_socket.h"

namespace {

struct Pair {
  std::unique_ptr<TcpSocket> client;
  std::unique_ptr<TcpSocket> server;
};

bool RaiseDescriptorLimit(rlim_t want) {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
  if (lim.rlim_cur >= want) return true;
  if (lim.rlim_max < want) return false;
  lim.rlim_cur = want;
  return setrlimit(RLIMIT_NOFILE, &lim) == 0;
}

bool Connect(TcpSocket& listener, Pair& p) {
  p.client = std::make_unique<TcpSocket>();
  std::atomic<bool> done{false};
  bool ok = false;
  p.client->Connect("127.0.0.1", listener.LocalPort(), [&](std::error_code e) {
    ok = !e;
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) std::this_thread::yield();
  if (!ok) return false;
  for (int i = 0; i < 5000 && !p.server; ++i) {
    p.server = listener.Accept();
    if (!p.server) std::this_thread::yield();
  }
  return p.server != nullptr;
}

// range(0) sockets registered, range(1) of them with a byte left unread (so every wait
// reports them again).
void BM_PollerWait(benchmark::State& state) {
  const auto sockets = static_cast<size_t>(state.range(0));
  const auto ready = static_cast<size_t>(state.range(1));
  if (!RaiseDescriptorLimit(2 * sockets + 64)) {
    state.SkipWithError("cannot raise the descriptor limit");
    return;
  }
  TcpSocket listener;
  if (!listener.Listen(0, "127.0.0.1")) {
    state.SkipWithError("cannot listen");
    return;
  }
  std::vector<Pair> pairs(sockets);
  for (Pair& p : pairs) {
    if (!Connect(listener, p)) {
      state.SkipWithError("cannot connect");
      return;
    }
  }
  Poller poller;
  int64_t calls = 0;
  for (Pair& p : pairs) poller.Add(p.server.get(), [&calls] { ++calls; });
  const uint8_t byte = 1;
  for (size_t i = 0; i < ready; ++i) pairs[i * sockets / ready].client->Send({&byte, 1});
  // Until every byte has arrived.
  while (calls < static_cast<int64_t>(ready)) {
    calls = 0;
    poller.Wait(10);
  }
  calls = 0;
  for (auto _ : state) poller.Wait(0);
  state.counters["handlers_per_wait"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  for (Pair& p : pairs) poller.Remove(p.server.get());
}
BENCHMARK(BM_PollerWait)->Args({100, 4})->Args({1600, 4})->Args({1600, 64})->Unit(benchmark::kMicrosecond);

}  // namespace
