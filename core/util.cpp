/*
 * Supplies wall time and random numbers from process-wide state created on first use. SetClock
 * swaps the clock atomically and GetTimestamp reads it, while the random generator and the shared
 * index list carry no lock.
 */
#include "core/util.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <random>

namespace {

std::atomic<std::shared_ptr<const Util::Clock>>& InstalledClock() {
  static std::atomic<std::shared_ptr<const Util::Clock>> clock;
  return clock;
}

std::mt19937& SysRand() {
  static std::mt19937 rand{std::random_device{}()};
  return rand;
}

int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t Util::GetTimestamp() {
  // The local shared pointer keeps this clock alive while it runs, even if SetClock replaces it
  // meanwhile.
  std::shared_ptr<const Clock> clock = InstalledClock().load(std::memory_order_acquire);
  return clock ? (*clock)() : SystemMillis();
}

void Util::SetClock(Clock clock) {
  std::shared_ptr<const Clock> next;
  if (clock) next = std::make_shared<const Clock>(std::move(clock));
  InstalledClock().store(std::move(next), std::memory_order_release);
}

int32_t Util::RandomNext(int32_t min, int32_t max) {
  if (max < min) throw std::out_of_range("RandomNext: max is below min");
  if (max == min) return min;
  // Both ends of the distribution are inclusive, hence max - 1: 0 and 3 yield 0, 1 or 2.
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
  return static_cast<int32_t>(dist(SysRand()));
}

void Util::SeedRandom(uint32_t seed) { SysRand().seed(seed); }

std::vector<int32_t>& Util::IndexList() {
  static std::vector<int32_t> indexList;
  return indexList;
}
