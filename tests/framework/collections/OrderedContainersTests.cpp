/*
 * Checks PriorityQueue and SortedList, two containers that take their order from a comparer
 * object, a comparison function or the default ordering. The queue tests look at the raw heap
 * array as well as the dequeue order, so a change in how elements sift shows up even when the
 * results stay sorted. The list tests pin where equal keys land, by comparing a long random run
 * with a plain array that uses the same search. Keyed items separate order from equality, which
 * the two containers use differently when searching.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/collections/PriorityQueue.h"
#include "framework/collections/SortedList.h"

namespace qm {
namespace {

// Returns the elements in heap order, not sorted order, because CopyTo copies the queue's array as
// it stands.
template <class T>
std::vector<T> Storage(const PriorityQueue<T>& queue) {
    std::vector<T> out(queue.Count());
    queue.CopyTo(out, 0);
    return out;
}

template <class T>
std::vector<T> Elements(const SortedList<T>& list) {
    std::vector<T> out;
    for (const T& v : list) out.push_back(v);
    return out;
}

// A keyed item whose equality is identity (id), ordered by key only.
struct Keyed {
    int key;
    int id;
    // Ignores key, so two items can compare as equal in order and still be different, and the
    // reverse.
    bool operator==(const Keyed& o) const { return id == o.id; }
};

// Subtraction needs keys whose difference fits an int; the keys in these tests lie between 0 and
// 299.
int ByKey(const Keyed& a, const Keyed& b) { return a.key - b.key; }

struct Descending final : IComparer<int> {
    int Compare(const int& a, const int& b) const override { return b - a; }
};

TEST(PriorityQueue, HeapStorageAndDequeueOrder) {
    struct Case {
        std::vector<int> enqueued;
        std::vector<int> storage;
        std::vector<int> dequeued;
    };
    // For 4, 2, 6, 1 the final 1 enters at index 3, swaps with its parent 4 at index 1, then with
    // 2 at the root, leaving 1, 2, 6, 4. An element equal to its parent stays below it, as the
    // second 3 does in the next case.
    const Case cases[] = {
        {{4, 2, 6, 1}, {1, 2, 6, 4}, {1, 2, 4, 6}},
        {{5, 3, 8, 3, 1}, {1, 3, 8, 5, 3}, {1, 3, 3, 5, 8}},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {{5, 4, 3, 2, 1}, {1, 2, 4, 5, 3}, {1, 2, 3, 4, 5}},
        {{7}, {7}, {7}},
    };
    for (const Case& c : cases) {
        PriorityQueue<int> queue;
        for (int v : c.enqueued) queue.Enqueue(v);
        EXPECT_EQ(Storage(queue), c.storage);
        std::vector<int> out;
        while (queue.Count() > 0) {
            // Peeking twice must give the same element, since Peek does not remove it.
            EXPECT_EQ(queue.Peek(), queue.Peek());
            const int peeked = queue.Peek();
            out.push_back(queue.Dequeue());
            EXPECT_EQ(out.back(), peeked);
        }
        EXPECT_EQ(out, c.dequeued);
    }
}

TEST(PriorityQueue, StorageAfterDequeueFollowsSiftDown) {
    // 1 2 6 4 -> root replaced by 4, sifts below 2: 2 4 6.
    PriorityQueue<int> queue;
    for (int v : {4, 2, 6, 1}) queue.Enqueue(v);
    EXPECT_EQ(queue.Dequeue(), 1);
    EXPECT_EQ(Storage(queue), (std::vector<int>{2, 4, 6}));
}

TEST(PriorityQueue, OrderingsFromComparerAndFunction) {
    PriorityQueue<int> byComparer(std::make_shared<Descending>());
    PriorityQueue<int> byFunction(Comparison<int>([](const int& a, const int& b) { return b - a; }));
    for (int v : {4, 2, 6, 1}) {
        byComparer.Enqueue(v);
        byFunction.Enqueue(v);
    }
    // With the order reversed the largest value is at the root: 6 enters at index 2 and swaps with
    // 4, and 1 stays where it was added.
    EXPECT_EQ(Storage(byComparer), (std::vector<int>{6, 2, 4, 1}));
    EXPECT_EQ(Storage(byFunction), Storage(byComparer));
    EXPECT_EQ(byComparer.Dequeue(), 6);
    EXPECT_EQ(byFunction.Dequeue(), 6);
}

TEST(PriorityQueue, ContainsNeedsOrderAndEquality) {
    PriorityQueue<int> queue;
    for (int v : {4, 2, 6, 1}) queue.Enqueue(v);
    EXPECT_TRUE(queue.Contains(4));  // a leaf, not the root
    EXPECT_TRUE(queue.Contains(1));
    EXPECT_FALSE(queue.Contains(5));

    PriorityQueue<Keyed> keyed{Comparison<Keyed>(ByKey)};
    keyed.Enqueue({1, 100});
    EXPECT_TRUE(keyed.Contains({1, 100}));
    EXPECT_FALSE(keyed.Contains({1, 200}));  // same key, other identity
    EXPECT_FALSE(keyed.Contains({2, 100}));  // same identity, other key
}

TEST(PriorityQueue, Errors) {
    PriorityQueue<int> queue;
    EXPECT_THROW(queue.Dequeue(), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.Peek(), ArgumentOutOfRangeException);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_FALSE(queue.IsReadOnly());

    queue.Enqueue(3);
    queue.Enqueue(1);
    std::array<int, 2> small{};
    // Two elements starting at index 1 would need three slots. The size is checked before anything
    // is written, so the array keeps its zeros.
    EXPECT_THROW(queue.CopyTo(small, 1), ArgumentException);
    EXPECT_EQ(small, (std::array<int, 2>{0, 0}));
    try {
        queue.CopyTo(small, -1);
        FAIL() << "negative index accepted";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "startIndex");
    }
    queue.CopyTo(small, 0);
    EXPECT_EQ(small, (std::array<int, 2>{1, 3}));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);

    try {
        // Braces matter here: with parentheses this line would declare a function and construct
        // nothing.
        PriorityQueue<int> bad{ComparerPtr<int>()};
        FAIL() << "null comparer accepted";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "comparer");
    }
    try {
        PriorityQueue<int> bad{Comparison<int>()};
        FAIL() << "null comparison accepted";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "comparisonFunction");
    }
}

TEST(PriorityQueue, ComparisonErrorsPassThrough) {
    PriorityQueue<int> queue{Comparison<int>([](const int&, const int&) -> int { throw InvalidDataException("boom"); })};
    queue.Enqueue(1);  // no comparison for the first element
    EXPECT_THROW(queue.Enqueue(2), InvalidDataException);
}

TEST(SortedList, InsertPositions) {
    struct Case {
        std::vector<int> start;
        int item;
        int expectedIndex;
    };
    const Case cases[] = {
        {{}, 5, 0},
        {{1, 2, 3}, 9, 3},
        {{1, 2, 3}, 0, 0},
        {{1, 2, 3}, 2, 1},
        {{1, 3, 5, 7}, 4, 2},
        // Equal run 2,2,2,2 at 1..4: the first probe (mid 2) is equal, so the
        // item goes there, not before the whole run.
        {{1, 2, 2, 2, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        SortedList<Keyed> list{Comparison<Keyed>(ByKey)};
        int id = 0;
        for (int v : c.start) list.Add({v, id++});
        // The id -1 marks the inserted item, since the starting items are numbered from 0.
        list.Insert({c.item, -1});
        ASSERT_EQ(list.Count(), static_cast<int>(c.start.size()) + 1);
        // The key 0 passed here usually differs from the item's key, so IndexOf must search by
        // equality alone and cannot use the sort order, unlike the queue's Contains.
        EXPECT_EQ(list.IndexOf({0, -1}), c.expectedIndex) << "item " << c.item;
        for (int i = 1; i < list.Count(); ++i) EXPECT_LE(list[i - 1].key, list[i].key);
    }
}

// The list as one flat sorted array: where it puts each element is where the
// list must put it, however the list stores its elements.
struct FlatSortedList {
    std::vector<Keyed> elements;
    // Binary search that stops at the first equal probe and inserts in front of it. Where an item
    // lands among equal keys therefore depends on the exact midpoints, and a list that probed
    // differently would give different ids.
    void Insert(Keyed item) {
        int lo = 0;
        // For an empty array hi is -1, so the loop is skipped and the item goes to index 0.
        int hi = static_cast<int>(elements.size()) - 1;
        while (hi >= lo) {
            const int mid = lo + (hi - lo) / 2;
            const int d = ByKey(item, elements[mid]);
            if (d == 0) {
                lo = mid;
                break;
            }
            if (d < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        elements.insert(elements.begin() + lo, item);
    }
};

TEST(SortedList, PositionsOfALargeListAreThoseOfOneFlatArray) {
    // A fixed seed makes the generator give the same sequence on each run, so a failing step can
    // be reproduced.
    std::mt19937 random(9);
    SortedList<Keyed> list{Comparison<Keyed>(ByKey)};
    FlatSortedList flat;
    int id = 0;
    for (int step = 0; step < 20'000; ++step) {
        // Six in ten steps insert and four in ten remove, so the list grows by about one element
        // per five steps, to roughly 4,000 at the end. An empty list always takes an insert, which
        // keeps front() and the modulo below valid.
        const unsigned op = random() % 10;
        if (op < 6 || flat.elements.empty()) {
            // With only 300 different keys for thousands of items, long runs of equal keys form,
            // and the unique id tells their members apart.
            const Keyed item{static_cast<int>(random() % 300), id++};
            list.Insert(item);
            flat.Insert(item);
        } else if (op < 8) {
            EXPECT_EQ(list.Dequeue().id, flat.elements.front().id);
            flat.elements.erase(flat.elements.begin());
        } else {
            const int at = static_cast<int>(random() % flat.elements.size());
            list.RemoveAt(at);
            flat.elements.erase(flat.elements.begin() + at);
        }
        // Comparing the whole list at each step would be slow, so the contents are compared only
        // every 2,000 steps.
        if (step % 2'000 == 0) {
            ASSERT_EQ(list.Count(), static_cast<int>(flat.elements.size()));
            for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list[i].id, flat.elements[i].id) << "step " << step;
        }
    }
    std::vector<int> walked;
    for (const Keyed& k : list) walked.push_back(k.id);
    std::vector<int> expected;
    for (const Keyed& k : flat.elements) expected.push_back(k.id);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(list.IndexOf(flat.elements.back()), list.Count() - 1);
    // Makes sure the run ended with a list well past CHUNK_MAX, so the agreement above was not
    // reached on a small list only.
    EXPECT_GT(list.Count(), 2 * SortedList<Keyed>::CHUNK_MAX);

    list.Resort();
    EXPECT_EQ(list.ToArray().size(), flat.elements.size());
    // After Resort only the key order is checked, so the order among equal keys is left open.
    for (int i = 1; i < list.Count(); ++i) EXPECT_LE(list[i - 1].key, list[i].key);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add({1, 1});
    EXPECT_EQ(list[0].id, 1);
}

TEST(SortedList, AddDequeueAndQueries) {
    SortedList<int> list;
    list.Add(3);
    list.Enqueue(1);
    list.Insert(2);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Dequeue(), 1);
    EXPECT_EQ(Elements(list), (std::vector<int>{2, 3}));

    EXPECT_EQ(list.IndexOf(7), -1);
    EXPECT_FALSE(list.Remove(7));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Contains(3));
    EXPECT_TRUE(list.Remove(3));
    EXPECT_FALSE(list.Contains(3));
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.IsReadOnly());
}

TEST(SortedList, ResortRestoresOrderAfterKeysChange) {
    // The list stores indices into this vector, and the comparison reads it through a shared
    // pointer, so the test can change the order without the list knowing. Keys 30, 10, 20 give 1,
    // 2, 0; after the change to 5, 50, 0 the right order is 2, 0, 1.
    auto keys = std::make_shared<std::vector<int>>(std::vector<int>{30, 10, 20});
    SortedList<int> list{Comparison<int>([keys](const int& a, const int& b) { return (*keys)[a] - (*keys)[b]; })};
    for (int i : {0, 1, 2}) list.Add(i);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 0}));
    *keys = {5, 50, 0};
    list.Resort();
    EXPECT_EQ(Elements(list), (std::vector<int>{2, 0, 1}));
}

TEST(SortedList, EnumerationFailsAfterModification) {
    using Change = void (*)(SortedList<int>&);
    // Each entry changes the list once. Resort belongs here although the elements are already in
    // order, since it too must end a running enumeration.
    const Change changes[] = {
        [](SortedList<int>& l) { l.Add(0); },
        [](SortedList<int>& l) { l.Dequeue(); },
        [](SortedList<int>& l) { l.Remove(2); },
        [](SortedList<int>& l) { l.RemoveAt(0); },
        [](SortedList<int>& l) { l.Clear(); },
        [](SortedList<int>& l) { l.Resort(); },
    };
    for (Change change : changes) {
        SortedList<int> list;
        for (int v : {1, 2, 3}) list.Add(v);
        auto it = list.begin();
        EXPECT_EQ(*it, 1);
        change(list);
        EXPECT_THROW(*it, InvalidOperationException);
        EXPECT_THROW(++it, InvalidOperationException);
        // Comparing with end() throws as well, so a range-based loop whose body changes the list
        // fails at its next step instead of ending quietly.
        EXPECT_THROW((void)(it == list.end()), InvalidOperationException);
    }
    // Read-only use leaves enumeration valid.
    SortedList<int> list;
    for (int v : {1, 2, 3}) list.Add(v);
    int sum = 0;
    // A failed lookup would add 100, so a sum of 6 shows that three elements were visited and
    // found.
    for (int v : list) sum += list.Contains(v) ? v : 100;
    EXPECT_EQ(sum, 6);
}

TEST(SortedList, Errors) {
    SortedList<int> list;
    EXPECT_THROW(list.Dequeue(), ArgumentOutOfRangeException);
    EXPECT_THROW(list[0], ArgumentOutOfRangeException);
    list.Add(1);
    // Index 1 equals Count here, the first position past the end.
    EXPECT_THROW(list[1], ArgumentOutOfRangeException);
    EXPECT_THROW(list[-1], ArgumentOutOfRangeException);
    EXPECT_THROW(list.RemoveAt(1), ArgumentOutOfRangeException);
    EXPECT_EQ(list.Count(), 1);
    std::array<int, 1> dest{};
    EXPECT_THROW(list.CopyTo(dest, 1), ArgumentException);
    list.CopyTo(dest, 0);
    EXPECT_EQ(dest[0], 1);
    EXPECT_THROW(SortedList<int>{ComparerPtr<int>()}, ArgumentNullException);
    EXPECT_THROW(SortedList<int>{Comparison<int>()}, ArgumentNullException);
}

}  // namespace
}  // namespace qm
