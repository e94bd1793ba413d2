#pragma once
// Counts heap allocations made through operator new while a scope counts
// (the benchmark executable replaces the global operator new once, in
// allocation_counter.cpp).
#include <cstddef>

namespace qm::bench {

void StartCountingAllocations();
// Stops counting; returns the allocations made since the start.
size_t StopCountingAllocations();

}  // namespace qm::bench
