#pragma once
// Counts heap allocations made through operator new while a scope counts
// (the benchmark executable replaces the global operator new once, in
// allocation_counter.cpp).
#include <benchmark/benchmark.h>

#include <cstddef>

namespace qm::bench {

void StartCountingAllocations();
// Stops counting; returns the allocations made since the start.
size_t StopCountingAllocations();

// Runs `second`, one simulated second, once an iteration, and reports the
// allocations it makes per second as "allocations_per_second".
template <class Second>
void ReportAllocationsPerSecond(benchmark::State& state, Second&& second) {
    size_t allocations = 0;
    for (auto _ : state) {
        StartCountingAllocations();
        second();
        allocations += StopCountingAllocations();
    }
    state.counters["allocations_per_second"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace qm::bench
