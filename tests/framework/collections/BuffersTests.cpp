/*
 * Checks three containers that drop or take elements at their ends: a fixed-size ring read newest
 * first, a queue open at both ends, and a buffer that forgets samples by age. The tests push
 * enough to wrap the storage and then compare the whole order, since a wrong offset may only show
 * after a lap. Empty, zero-sized and out-of-range cases are expected to throw, and several checks
 * confirm that the contents or count are unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/DoubleEndedQueue.h"
#include "framework/collections/RecentSampleBuffer.h"
#include "framework/collections/RingBuffer.h"

namespace qm {
namespace {

template <class C>
std::vector<int> Walk(const C& c) {
    std::vector<int> out;
    for (int v : c) out.push_back(v);
    return out;
}

// Takes in both ends of the range. It reads through the index operator, where Walk uses the
// iterators, so the two ways of access are checked separately.
std::vector<int> Indexed(const RingBuffer<int>& ring, int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(ring[i]);
    return out;
}

TEST(RingBufferTest, NewestFirstBeforeAndAfterWrapping) {
    RingBuffer<int> ring(3);
    ring.Push(1);
    ring.Push(2);
    EXPECT_EQ(Indexed(ring, 0, 1), (std::vector<int>{2, 1}));
    EXPECT_EQ(ring.Peek(), 2);
    EXPECT_EQ(ring.PeekBottom(), 1);
    EXPECT_EQ(Walk(ring), (std::vector<int>{2, 1}));

    ring.Push(3);
    // The ring is full with 3, 2, 1, so this push overwrites the oldest, 1.
    ring.Push(4);
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(Indexed(ring, 0, 2), (std::vector<int>{4, 3, 2}));
    EXPECT_FALSE(ring.Contains(1));
    EXPECT_EQ(ring.PeekBottom(), 2);
    // Indices wrap around the count, both ways, even at the int limits.
    EXPECT_EQ(Indexed(ring, 3, 5), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(ring[-1], 2);
    // The remainder takes the sign of the dividend: INT32_MIN % 3 is -2, and adding 3 gives index
    // 1. INT32_MAX % 3 is also 1, so both lines read the value 3.
    EXPECT_EQ(ring[INT32_MIN], ring[((INT32_MIN % 3) + 3) % 3]);
    EXPECT_EQ(ring[INT32_MAX], ring[INT32_MAX % 3]);

    std::array<int, 4> copy{};
    ring.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::array<int, 4>{0, 4, 3, 2}));
    // From offset 2 the array has two slots left for three values.
    EXPECT_THROW(ring.CopyTo(copy, 2), ArgumentException);

    // Replaces the newest value in place; nothing is pushed out.
    ring.SetTop(9);
    EXPECT_EQ(Indexed(ring, 0, 2), (std::vector<int>{9, 3, 2}));

    // Many laps keep the history in order.
    for (int i = 10; i < 100; ++i) ring.Push(i);
    EXPECT_EQ(Walk(ring), (std::vector<int>{99, 98, 97}));
    EXPECT_EQ(ring.PeekBottom(), 97);
}

TEST(RingBufferTest, EmptyAndZeroCapacityRaiseTheWrapError) {
    RingBuffer<int> ring(2);
    EXPECT_THROW(ring.Peek(), ArgumentException);
    EXPECT_THROW(ring.PeekBottom(), ArgumentException);
    EXPECT_THROW(ring[0], ArgumentException);
    EXPECT_THROW(ring.SetTop(1), ArgumentException);
    EXPECT_TRUE(Walk(ring).empty());

    RingBuffer<int> none(0);
    // With no slot to write to, a push throws and the count stays 0.
    EXPECT_THROW(none.Push(1), ArgumentException);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_THROW(RingBuffer<int>(-1), ArgumentOutOfRangeException);

    ring.Push(5);
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0);
    // Clearing drops the contents but keeps the room for two.
    EXPECT_EQ(ring.Capacity(), 2);
    EXPECT_THROW(ring.Peek(), ArgumentException);
}

TEST(RingBufferTest, EnumeratorReadsTheCountAtEachStepAndCannotReset) {
    RingBuffer<int> ring(4);
    ring.Push(1);
    auto e = ring.GetEnumerator();
    // Pushed after the enumerator was made, yet seen by it: the walk starts at the new value and
    // has two steps.
    ring.Push(2);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 2);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.Reset(), NotSupportedException);
}

TEST(DoubleEndedQueueTest, BothEndsAndAddAtTheFront) {
    DoubleEndedQueue<int> queue;
    queue.PushBack(1);
    queue.PushBack(2);
    queue.PushFront(0);
    // Add puts its value at the front, unlike PushBack.
    queue.Add(5);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{5, 0, 1, 2}));
    EXPECT_EQ(queue.PeekFront(), 5);
    EXPECT_EQ(queue.PeekBack(), 2);
    EXPECT_EQ(queue.PopBack(), 2);
    EXPECT_EQ(queue.PopFront(), 5);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{0, 1}));

    queue.Insert(1, 7);
    // An index equal to the count is allowed and appends.
    queue.Insert(3, 8);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{0, 7, 1, 8}));
    EXPECT_EQ(queue.IndexOf(1), 2);
    EXPECT_TRUE(queue.Remove(7));
    EXPECT_FALSE(queue.Remove(7));
    // Removing 7 left 0, 1, 8. Dropping the front leaves 1, 8, and the assignment below turns that
    // into 4, 8.
    queue.RemoveAt(0);
    queue[0] = 4;
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{4, 8}));
    EXPECT_EQ(queue.ToString(), "Double-ended Queue (2): 4 8 ");
}

TEST(DoubleEndedQueueTest, EmptyAndOutOfRangeFailWithoutChange) {
    DoubleEndedQueue<std::string> queue;
    EXPECT_EQ(queue.ToString(), "Double-ended Queue (0): ");
    EXPECT_THROW(queue.PeekFront(), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.PeekBack(), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.PopFront(), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.PopBack(), ArgumentOutOfRangeException);
    queue.PushBack("a");
    EXPECT_THROW(queue[1], ArgumentOutOfRangeException);
    // With one element, index 1 would still append; 2 is the first position refused.
    EXPECT_THROW(queue.Insert(2, "b"), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.RemoveAt(-1), ArgumentOutOfRangeException);
    EXPECT_EQ(queue.Count(), 1);

    // A long run through both ends wraps the storage many times.
    DoubleEndedQueue<int> ring;
    for (int i = 0; i < 1000; ++i) {
        ring.PushBack(i);
        if (i % 3 == 0) ring.PopFront();
    }
    // Pops happen for i = 0, 3, ... 999, which is 334 times, so 1000 - 334 = 666 remain and the
    // front is 334.
    EXPECT_EQ(ring.Count(), 666);
    EXPECT_EQ(ring.PeekFront(), 334);
    EXPECT_EQ(ring.PeekBack(), 999);
}

TEST(RecentSampleBufferTest, DropsSamplesAtLeastTheDurationOld) {
    // Samples are numbered by their place in times, and kept lists the numbers left after the last
    // update, oldest first.
    struct Case {
        float duration;
        std::vector<float> times;
        std::vector<int> kept;
    };
    // With duration 1, the sample from 0.0 is exactly 1.0 old at the last update and goes, while
    // the one from 0.5 stays. With duration 0 the newest sample still survives. The last case
    // drops two samples in a single update.
    const Case cases[] = {
        {1.0f, {0.0f, 0.5f, 1.0f}, {1, 2}},
        {0.0f, {0.0f, 0.5f, 1.0f}, {2}},
        {2.0f, {0.0f, 0.5f, 1.0f}, {0, 1, 2}},
        {1.0f, {0.0f, 0.0f, 3.0f}, {2}},
    };
    for (const Case& c : cases) {
        RecentSampleBuffer<int> buffer(c.duration);
        for (int i = 0; i < static_cast<int>(c.times.size()); ++i) buffer.Update(i, c.times[i]);
        EXPECT_EQ(Walk(buffer), c.kept) << "duration " << c.duration;
        EXPECT_EQ(buffer.Count(), static_cast<int>(c.kept.size()));
    }
    RecentSampleBuffer<int> buffer(1.0f);
    buffer.Update(1, 0.0f);
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
}

}  // namespace
}  // namespace qm
