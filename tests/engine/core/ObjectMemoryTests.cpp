/*
 * Exercises the pooled allocator behind engine objects by filling blocks with known bytes, freeing
 * them and watching which addresses return. One test stays on one thread, the next moves blocks
 * between threads in both directions, and the last drops object handles on another thread after
 * their objects are destroyed. Each helper thread is joined before the main thread goes on, so the
 * block lists need no lock.
 */
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/ObjectMemory.h"

namespace qm::core_test {
namespace {

// Free needs the size as well as the pointer, so both travel together with the byte that fills the
// block.
struct Block {
    void* p;
    size_t size;
    unsigned char fill;
};

std::vector<Block> Make(size_t size, int count, int seed) {
    std::vector<Block> out;
    for (int i = 0; i < count; ++i) {
        // The fill wraps at 256: with seed 3, block 252 gets 255 and block 253 gets 0. Blocks made
        // one after another differ, so an overlap between them shows up in Intact.
        auto fill = static_cast<unsigned char>(seed + i);
        void* p = object_memory::Allocate(size);
        std::memset(p, fill, size);
        out.push_back({p, size, fill});
    }
    return out;
}

bool Intact(const Block& b) {
    const auto* bytes = static_cast<const unsigned char*>(b.p);
    for (size_t i = 0; i < b.size; ++i)
        if (bytes[i] != b.fill) return false;
    return true;
}

void FreeAll(const std::vector<Block>& blocks) {
    for (const Block& b : blocks) object_memory::Free(b.p, b.size);
}

// The main thread allocates first, so it owns the pools whatever test runs first.
class ObjectMemoryTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        object_memory::Free(object_memory::Allocate(8), 8);
    }
};

}  // namespace

TEST_F(ObjectMemoryTest, BlocksOfEverySizeKeepTheirBytesAndPooledOnesAreReused) {
    for (size_t size : {size_t{1}, size_t{16}, size_t{40}, size_t{112}, size_t{250}, object_memory::LARGEST,
                        object_memory::LARGEST + 1, size_t{5000}}) {
        SCOPED_TRACE(size);
        auto blocks = Make(size, 700, 3);  // more than one slab of the small sizes
        for (const Block& b : blocks) ASSERT_TRUE(Intact(b));
        std::set<void*> first;
        for (const Block& b : blocks) first.insert(b.p);
        FreeAll(blocks);
        // Above LARGEST only the contents are checked; address reuse is expected of the pooled
        // sizes alone.
        if (size > object_memory::LARGEST) continue;
        // The freed slots come back before any new one is carved.
        auto again = Make(size, 700, 5);
        for (const Block& b : again) EXPECT_EQ(first.count(b.p), 1u);
        FreeAll(again);
    }
}

TEST_F(ObjectMemoryTest, BlocksFreedOrMadeOnOtherThreadsComeBackWhole) {
    constexpr size_t SIZE = 424;
    auto mine = Make(SIZE, 100, 1);
    std::set<void*> freedElsewhere;
    for (const Block& b : mine) freedElsewhere.insert(b.p);
    std::thread([&] { FreeAll(mine); }).join();
    // The owner takes them back once its own free slots run out.
    std::vector<Block> taken;
    size_t seen = 0;
    // The cap of 100000 blocks ends the loop if the freed slots never return, and the count below
    // then fails instead of the test hanging.
    while (seen < freedElsewhere.size() && taken.size() < 100000) {
        // The fill of 0 is never written or checked; FreeAll reads just the pointer and size.
        taken.push_back({object_memory::Allocate(SIZE), SIZE, 0});
        seen += freedElsewhere.count(taken.back().p);
    }
    EXPECT_EQ(seen, freedElsewhere.size());
    FreeAll(taken);

    std::vector<Block> theirs;
    std::thread([&] { theirs = Make(SIZE, 60, 9); }).join();
    for (const Block& b : theirs) EXPECT_TRUE(Intact(b));
    // Blocks 30 to 59 are copied out before the resize drops them, so each block is freed exactly
    // once, half here and half on another thread.
    std::vector<Block> half(theirs.begin() + 30, theirs.end());
    theirs.resize(30);
    FreeAll(theirs);
    std::thread([&] { FreeAll(half); }).join();
}

TEST_F(ObjectMemoryTest, HandlesMayOutliveTheirObjectsAndEndOnAnotherThread) {
    std::vector<Ref<Component>> refs;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = GameObject::Create("Held");
        refs.push_back(g->AddComponent<Recorder>());
        refs.push_back(g->transform());
        Destroy(g);
    }
    host.Step();
    for (const auto& r : refs) ASSERT_TRUE(r == nullptr);
    // Moving the vector makes the other thread drop these handles, after the frame step has
    // already destroyed their objects.
    std::thread([moved = std::move(refs)]() mutable { moved.clear(); }).join();
    // New objects take the memory the handles gave back and work as usual.
    for (int i = 0; i < 200; ++i) {
        GameObject* g = GameObject::Create("Fresh");
        Ref<Recorder> r = g->AddComponent<Recorder>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->gameObject(), g);
    }
}

}  // namespace qm::core_test
