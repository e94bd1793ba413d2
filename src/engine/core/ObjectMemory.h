#pragma once
// Memory of engine objects and of their handles' anchors: slots carved from
// 64 KiB slabs, kept per size class (16-byte steps) or per type (the pools
// AddComponent and object creation use), so objects of one kind sit together
// and making or ending one rarely reaches the heap. A freed slot is poisoned
// for AddressSanitizer until it is handed out again. Slabs stay for the life
// of the program. Any thread may allocate and free (handles end anywhere);
// the thread that allocates first (the main thread) does so without atomics.
#include <cstddef>
#include <new>

namespace qm::object_memory {

constexpr std::size_t LARGEST = 512;  // larger or over-aligned blocks go to the heap

class Pool;
// A pool of its own, for one type's objects.
Pool* NewPool(std::size_t size);
void* Allocate(Pool* pool);
void* Allocate(std::size_t size);
// Takes back a block of either Allocate, given the size it was asked with.
void Free(void* p, std::size_t size) noexcept;

// Constructs a T in its type's pool (T's constructor must be reachable from
// the caller: pass a factory that placement-constructs into the memory).
template <class T, class Construct>
T* Create(Construct&& construct) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        constexpr std::align_val_t align{alignof(T)};
        void* p = ::operator new(sizeof(T), align);
        try {
            return construct(p);
        } catch (...) {
            ::operator delete(p, align);
            throw;
        }
    } else if constexpr (sizeof(T) > LARGEST) {
        void* p = ::operator new(sizeof(T));
        try {
            return construct(p);
        } catch (...) {
            ::operator delete(p);
            throw;
        }
    } else {
        static Pool* const pool = NewPool(sizeof(T));
        void* p = Allocate(pool);
        try {
            return construct(p);
        } catch (...) {
            Free(p, sizeof(T));
            throw;
        }
    }
}

// For std::allocate_shared: the anchors' control blocks.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace qm::object_memory
