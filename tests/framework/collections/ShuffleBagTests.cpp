/*
 * Checks a bag that hands out its elements in random order, one full cycle after another, without
 * repeating an element across the seam between cycles. Some tests run many real random seeds and
 * check the general rules; others script the draws and check storage, cursor and draw count
 * exactly. The cursor marks the end of the part not yet handed out: a draw swaps the picked
 * element to the cursor position and moves the cursor down. It is -1 until a bag of two or more is
 * first drawn from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "framework/math/ShuffleBag.h"

namespace qm {
namespace {

template <class T>
struct Probe : ShuffleBag<T> {
    using ShuffleBag<T>::ShuffleBag;
    // The base class depends on T, so the member is found only through this->.
    int Cursor() const { return this->_cursor; }
};

// Gives the exception text, or a marker that matches no expected message when nothing is thrown.
std::string MessageOfNext(ShuffleBag<int>& bag) {
    try {
        bag.GetNext();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no throw>";
}

TEST(ShuffleBag, EveryCycleHandsOutEachElementOnceWithoutRepeatAtTheSeam) {
    for (int n = 2; n <= 7; ++n) {
        for (int seed = 0; seed < 150; ++seed) {
            // Gives each pair of n and seed its own random state.
            Random::InitState(seed * 7919 + n);
            std::vector<int> choices(n);
            for (int i = 0; i < n; ++i) choices[i] = i * 10;
            ShuffleBag<int> bag(choices);
            // The choices are 0, 10, 20 and so on, so -1 cannot match the first draw.
            int previous = -1;
            for (int cycle = 0; cycle < 5; ++cycle) {
                std::vector<int> drawn;
                for (int i = 0; i < n; ++i) {
                    const int v = bag.GetNext();
                    // previous carries over from one cycle to the next, so this covers the seam as
                    // well as neighbours within a cycle.
                    ASSERT_NE(v, previous) << "n " << n << " seed " << seed << " cycle " << cycle;
                    previous = v;
                    drawn.push_back(v);
                }
                std::sort(drawn.begin(), drawn.end());
                // choices was built in ascending order, so the sorted draws must equal it exactly.
                ASSERT_EQ(drawn, choices) << "n " << n << " seed " << seed << " cycle " << cycle;
            }
        }
    }
}

TEST(ShuffleBag, ScriptedDrawsGiveExactPositions) {
    ScopedRandomScript script;
    // Five numbers serve six steps, because the step that takes the last remaining element draws
    // none.
    script.Int(1).Int(0).Int(1).Int(0).Int(2);
    Probe<char> bag(std::vector<char>{'A', 'B', 'C', 'D'});
    struct Step {
        char returned;
        const char* storage;
        int cursor;
        int intDraws;
    };
    const Step steps[] = {
        {'B', "ADCB", 2, 1},  // first draw: k in [0, 4) = 1, swapped with index 3
        {'A', "CDAB", 1, 2},  // k in [0, 3) = 0, swapped with index 2
        {'D', "CDAB", 0, 3},  // k in [0, 2) = 1, swapped with itself
        {'C', "CDAB", 3, 3},  // only element 0 left: refill, no draw
        {'D', "CBAD", 2, 4},  // cycle start: k = 1 + [0, 3) = 1, never element 0
        {'A', "CBAD", 1, 5},  // k in [0, 3) = 2
    };
    for (const Step& s : steps) {
        EXPECT_EQ(bag.GetNext(), s.returned);
        EXPECT_EQ(std::string(bag.Choices().begin(), bag.Choices().end()), s.storage);
        EXPECT_EQ(bag.Cursor(), s.cursor);
        EXPECT_EQ(script.intDraws(), s.intDraws);
    }
    EXPECT_EQ(script.valueDraws(), 0);
}

TEST(ShuffleBag, CycleStartDrawsAreInRangeAtTheTop) {
    // The largest possible draw at every step stays inside the bag.
    for (int n = 2; n <= 6; ++n) {
        ScopedRandomScript script;
        Probe<int> bag(std::vector<int>(n, 0));
        for (int i = 0; i < 3 * n; ++i) {
            const int c = bag.Cursor();
            // Scripts the highest number each state allows. A fresh bag draws from [0, n), so n -
            // 1. A cycle start draws from n - 1 positions, as element 0 was just handed out, so n
            // - 2. Otherwise the range is [0, c + 1), so c. At cursor 0 nothing is drawn, and a
            // scripted number would be left over.
            if (c != 0) script.Int(c == -1 ? n - 1 : (c == n - 1 ? c - 1 : c));
            bag.GetNext();
            ASSERT_GE(bag.Cursor(), 0);
            ASSERT_LT(bag.Cursor(), n);
        }
        EXPECT_EQ(script.remaining(), 0);
    }
}

TEST(ShuffleBag, SmallBags) {
    {
        ScopedRandomScript script;  // any draw would throw
        Probe<std::string> one(std::vector<std::string>{"only"});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(one.GetNext(), "only");
        // A single element is returned without touching the cursor.
        EXPECT_EQ(one.Cursor(), -1);
        EXPECT_EQ(script.draws(), 0);
    }
    for (int seed = 0; seed < 20; ++seed) {
        Random::InitState(seed);
        ShuffleBag<int> two(std::vector<int>{1, 2});
        int last = two.GetNext();
        for (int i = 0; i < 9; ++i) {
            const int v = two.GetNext();
            // The values sum to 3, so 3 - last is the other one. With two elements, the seam rule
            // forces strict alternation.
            EXPECT_EQ(v, 3 - last);
            last = v;
        }
    }
}

TEST(ShuffleBag, ConsecutiveIntegers) {
    struct Case {
        int min, max;
        std::vector<int> expected;
    };
    // Both bounds are included, and a minimum above the maximum gives an empty bag. The INT_MAX
    // case catches a loop that counts past its upper bound and overflows.
    const Case cases[] = {
        {3, 5, {3, 4, 5}},
        {4, 4, {4}},
        {5, 3, {}},
        {-2, 0, {-2, -1, 0}},
        {INT_MAX - 1, INT_MAX, {INT_MAX - 1, INT_MAX}},
    };
    for (const Case& c : cases) {
        ShuffleBag bag(c.min, c.max);
        EXPECT_EQ(bag.Choices(), c.expected) << c.min << ".." << c.max;
        EXPECT_EQ(bag.NumChoices(), static_cast<int>(c.expected.size()));
    }
    ShuffleBag empty(5, 3);
    EXPECT_EQ(MessageOfNext(empty), "ShuffleBag has no choices!");
    EXPECT_THROW(empty.GetNext(), InvalidOperationException);
    EXPECT_EQ(empty.NumChoices(), 0);
    ShuffleBag<int> none;
    EXPECT_EQ(MessageOfNext(none), "ShuffleBag has no choices!");
}

TEST(ShuffleBag, AddInsertsAtARandomIndexNeverLast) {
    ScopedRandomScript script;
    ShuffleBag<int> bag;
    bag.Add(1);  // empty: index 0, nothing drawn
    EXPECT_EQ(script.draws(), 0);
    script.Int(0);
    bag.Add(2);  // index in [0, 1): before the existing element
    EXPECT_EQ(bag.Choices(), (std::vector<int>{2, 1}));
    // From {2, 1}, index 1 gives {2, 3, 1}, then index 2 gives {2, 3, 3, 1}. Insertion goes before
    // an existing element, so the 1 stays last.
    script.Int(1).Int(2);
    bag.Add(3, 2);  // indices drawn against counts 2 and 3
    EXPECT_EQ(bag.Choices(), (std::vector<int>{2, 3, 3, 1}));
    // Zero and negative counts add nothing and draw nothing; the script is empty at this point.
    bag.Add(9, 0);
    bag.Add(9, -3);
    EXPECT_EQ(bag.NumChoices(), 4);
    script.Int(0).Int(4);
    bag.AddRange(std::vector<int>{7, 8});
    EXPECT_EQ(bag.Choices(), (std::vector<int>{7, 2, 3, 3, 8, 1}));
    EXPECT_EQ(script.remaining(), 0);
}

TEST(ShuffleBag, OwnsACopyOfItsChoices) {
    std::array<int, 3> source{1, 2, 3};
    std::vector<int> list{4, 5};
    ShuffleBag<int> fromArray{std::span<const int>(source)};
    ShuffleBag<int> fromList(list);
    // Later changes to either source must not show up in the bags.
    source[0] = 99;
    list.push_back(6);
    EXPECT_EQ(fromArray.Choices(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fromList.Choices(), (std::vector<int>{4, 5}));
}

TEST(ShuffleBag, ShrinkingChoicesDirectlyKeepsDrawsInRange) {
    Random::InitState(3);
    Probe<int> bag(std::vector<int>{1, 2, 3, 4, 5});
    bag.GetNext();  // cursor 3
    // The cursor now points past the two remaining elements and has to be brought back into range
    // before the next swap.
    bag.Choices().resize(2);
    for (int i = 0; i < 6; ++i) {
        const int v = bag.GetNext();
        EXPECT_TRUE(v == bag.Choices()[0] || v == bag.Choices()[1]);
        EXPECT_LT(bag.Cursor(), 2);
    }
    bag.Choices().clear();
    EXPECT_THROW(bag.GetNext(), InvalidOperationException);
}

}  // namespace
}  // namespace qm
