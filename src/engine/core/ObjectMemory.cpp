#include "engine/core/ObjectMemory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QM_POISON(p, n) ((void)(p), (void)(n))
#define QM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qm::object_memory {

namespace {

constexpr std::size_t GRAIN = 16;
constexpr std::size_t SLAB = 64 * 1024;
constexpr std::size_t HEADER = 64;  // keeps slots of 64-byte multiples on cache lines
constexpr std::size_t CLASSES = LARGEST / GRAIN + 1;

std::size_t ClassOf(std::size_t size) { return (size + GRAIN - 1) / GRAIN; }

// The pools' owner is the first thread to allocate (the main thread, which
// makes every engine object); it works without atomics. Other threads free
// into a lock-free list the owner takes back, and allocate from shared pools
// under a mutex.
std::atomic<bool> g_ownerClaimed{false};
thread_local bool t_owner = false;

bool OnOwnerThread() {
    if (t_owner) return true;
    if (g_ownerClaimed.load(std::memory_order_relaxed)) return false;
    bool expected = false;
    if (g_ownerClaimed.compare_exchange_strong(expected, true)) t_owner = true;
    return t_owner;
}

std::mutex& SharedMutex() {
    static auto* m = new std::mutex();
    return *m;
}

}  // namespace

class Pool {
public:
    Pool(std::size_t size, bool shared) : _slot(ClassOf(size) * GRAIN), _shared(shared) {}

    std::size_t Slot() const { return _slot; }
    bool Shared() const { return _shared; }

    void* Take() {
        if (_free.empty()) TakeRemote();
        void* p;
        if (!_free.empty()) {
            p = _free.back();
            _free.pop_back();
        } else {
            if (_next == _end) NewSlab();
            p = _next;
            _next += _slot;
        }
        QM_UNPOISON(p, _slot);
        return p;
    }

    void Give(void* p) noexcept {
        QM_POISON(p, _slot);
        try {
            // Kept beside the slots, so a freed slot stays wholly poisoned.
            _free.push_back(p);
        } catch (...) {
            // No memory for the list: the slot is given up.
        }
    }

    // From a thread other than the owner: the slot's first word links it.
    void GiveRemote(void* p) noexcept {
        auto* link = static_cast<void**>(p);
        QM_POISON(link + 1, _slot - sizeof(void*));
        void* head = _remote.load(std::memory_order_relaxed);
        do {
            *link = head;
        } while (!_remote.compare_exchange_weak(head, p, std::memory_order_release, std::memory_order_relaxed));
    }

private:
    void TakeRemote() {
        if (!_remote.load(std::memory_order_relaxed)) return;
        void* p = _remote.exchange(nullptr, std::memory_order_acquire);
        while (p) {
            void* next = *static_cast<void**>(p);
            Give(p);
            p = next;
        }
    }

    void NewSlab() {
        auto* slab = static_cast<char*>(::operator new(SLAB, std::align_val_t{SLAB}));
        *reinterpret_cast<Pool**>(slab) = this;
        _next = slab + HEADER;
        _end = _next + (SLAB - HEADER) / _slot * _slot;
        QM_POISON(_next, SLAB - HEADER);
    }

    std::size_t _slot;
    bool _shared;
    std::vector<void*> _free;
    std::atomic<void*> _remote{nullptr};
    char* _next = nullptr;
    char* _end = nullptr;
};

namespace {

// Never destroyed: handles may end after static destruction.
std::array<Pool*, CLASSES>& OwnerPools() {
    static auto* pools = new std::array<Pool*, CLASSES>{};
    return *pools;
}
std::array<Pool*, CLASSES>& SharedPools() {
    static auto* pools = new std::array<Pool*, CLASSES>{};
    return *pools;
}

void* TakeShared(std::size_t size) {
    std::lock_guard lock(SharedMutex());
    Pool*& pool = SharedPools()[ClassOf(size)];
    if (!pool) pool = new Pool(size, true);
    return pool->Take();
}

}  // namespace

Pool* NewPool(std::size_t size) { return new Pool(size, false); }

void* Allocate(Pool* pool) {
    if (!OnOwnerThread()) return TakeShared(pool->Slot());
    return pool->Take();
}

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > LARGEST) return ::operator new(size);
    if (!OnOwnerThread()) return TakeShared(size);
    Pool*& pool = OwnerPools()[ClassOf(size)];
    if (!pool) pool = new Pool(size, false);
    return pool->Take();
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > LARGEST) {
        ::operator delete(p);
        return;
    }
    // Every pooled block lies in a slab whose header names its pool.
    auto* slab = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(SLAB - 1));
    Pool* pool = *reinterpret_cast<Pool**>(slab);
    if (pool->Shared()) {
        std::lock_guard lock(SharedMutex());
        pool->Give(p);
    } else if (OnOwnerThread()) {
        pool->Give(p);
    } else {
        pool->GiveRemote(p);
    }
}

}  // namespace qm::object_memory
