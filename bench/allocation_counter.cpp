#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocations{0};
}  // namespace

// Kept out of line: inlined into callers, GCC takes the malloc/free pair for a mismatch.
[[gnu::noinline]] void* operator new(size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace qm::bench {

void StartCountingAllocations() {
    g_allocations = 0;
    g_counting = true;
}

size_t StopCountingAllocations() {
    g_counting = false;
    return g_allocations.load();
}

}  // namespace qm::bench
