#pragma once
// Counts heap allocations made through operator new in this benchmark program, so a
// benchmark can report allocations per operation.
#include <cstdint>

namespace t2::bench {

uint64_t AllocationCount();

}  // namespace t2::bench
