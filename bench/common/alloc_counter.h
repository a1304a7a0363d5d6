#pragma once
// Counts heap allocations made through operator new in this benchmark program, so a
// benchmark can report allocations per operation.
#include <cstdint>

namespace t2::bench {

uint64_t AllocationCount();
// Those made by the calling thread alone, so helper threads (an HTTP server) don't count.
uint64_t ThreadAllocationCount();

}  // namespace t2::bench
