/*
 * Checks the ordering primitives and comparer classes: the float and default comparisons,
 * comparers that combine several criteria, the explicit order list and the vector magnitude
 * comparer. Comparison results are judged by exact value where the code promises -1, 0 or 1, and
 * by sign where a criterion's own value is passed on. The combining and explicit-order comparers
 * refer to a list owned by the caller, so the tests keep those lists in named variables and change
 * one between calls to show that the change is seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/collections/Comparer.h"
#include "framework/collections/Comparers.h"
#include "framework/collections/VectorMagnitudeComparer.h"

namespace qm {
namespace {

using CollectionExtensions::MultiComparer;
using CollectionExtensions::MultiComparison;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST(FloatCompare, TotalOrderWithNaNFirst) {
    struct Case {
        float a, b;
        int expected;
    };
    // NaN equals itself and comes before everything else, even negative infinity, while the two
    // zeros are equal.
    const Case cases[] = {
        {1, 2, -1}, {2, 1, 1}, {1, 1, 0}, {-0.0f, 0.0f, 0}, {0.0f, -0.0f, 0},
        {NaN, NaN, 0}, {NaN, -Inf, -1}, {-Inf, NaN, 1}, {NaN, 0, -1}, {Inf, -Inf, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    std::vector<float> values{3, NaN, -1, 0.0f, Inf, NaN, -0.0f, -Inf, 2};
    // With a plain less-than, NaN would seem equivalent to every number, which breaks the strict
    // weak ordering std::sort requires. FloatCompare restores it.
    std::sort(values.begin(), values.end(), [](float a, float b) { return FloatCompare(a, b) < 0; });
    EXPECT_TRUE(std::isnan(values[0]) && std::isnan(values[1]));
    EXPECT_EQ(values[2], -Inf);
    EXPECT_EQ(values[3], -1);
    // Either zero may end up at 4 or 5, since they tie and the sort is not stable; the check
    // accepts both signs.
    EXPECT_EQ(values[4], 0.0f);
    EXPECT_EQ(values[5], 0.0f);
    EXPECT_EQ(values.back(), Inf);
}

TEST(DefaultCompare, OwnOrderingOfEachKind) {
    struct WithCompareTo {
        int v;
        // Returns a multiple of ten on purpose: 1 against 3 gives -20, and the expected -1 below
        // shows that DefaultCompare reduces the result to its sign.
        int CompareTo(const WithCompareTo& o) const { return (v - o.v) * 10; }
    };
    EXPECT_EQ(DefaultCompare(WithCompareTo{1}, WithCompareTo{3}), -1);
    EXPECT_EQ(DefaultCompare(std::string("b"), std::string("a")), 1);
    EXPECT_EQ(DefaultCompare(5, 5), 0);
    EXPECT_EQ(DefaultCompare(NaN, 1.0f), -1);
    EXPECT_EQ(DefaultCompare(std::nan(""), 1.0), -1);
}

struct Item {
    int a;
    int b;
    bool operator==(const Item&) const = default;
};

// Compares one int field chosen by a member pointer. Subtracting the two truth values gives -1, 0
// or 1 without the overflow that subtracting the fields could cause.
struct ByField final : IComparer<Item> {
    explicit ByField(int Item::*field) : _field(field) {}
    int Compare(const Item& x, const Item& y) const override { return (x.*_field > y.*_field) - (x.*_field < y.*_field); }
    int Item::*_field;
};

TEST(MultiComparer, FirstSeparatingCriterionDecides) {
    const std::vector<ComparerPtr<Item>> comparers{std::make_shared<ByField>(&Item::a), std::make_shared<ByField>(&Item::b)};
    // The factor 7 makes the second criterion's value recognisable: 3 against 1 gives 14, which a
    // result reduced to its sign would not show.
    const std::vector<Comparison<Item>> functions{
        [](const Item& x, const Item& y) { return x.a - y.a; },
        [](const Item& x, const Item& y) { return (x.b - y.b) * 7; },
    };
    struct Case {
        Item x, y;
        bool ascending;
        int sign;
    };
    const Case cases[] = {
        {{1, 9}, {2, 0}, true, -1},   // first criterion separates
        {{1, 9}, {1, 0}, true, 1},    // first ties, second decides
        {{1, 9}, {1, 0}, false, -1},  // whole result reversed
        {{1, 0}, {2, 9}, false, 1},
        {{4, 4}, {4, 4}, true, 0},
        {{4, 4}, {4, 4}, false, 0},
    };
    for (const Case& c : cases) {
        const int r1 = MultiComparer<Item>(comparers, c.ascending).Compare(c.x, c.y);
        const int r2 = MultiComparison<Item>(functions, c.ascending).Compare(c.x, c.y);
        // The comparers and functions return different magnitudes for the same pair, so both are
        // reduced to a sign before the check.
        EXPECT_EQ((r1 > 0) - (r1 < 0), c.sign);
        EXPECT_EQ((r2 > 0) - (r2 < 0), c.sign);
    }
    // The second criterion's own value comes back, negated when descending.
    EXPECT_EQ(MultiComparison<Item>(functions, true).Compare({1, 3}, {1, 1}), 14);
    EXPECT_EQ(MultiComparison<Item>(functions, false).Compare({1, 3}, {1, 1}), -14);
}

TEST(MultiComparer, ListHeldByReferenceAndChecked) {
    std::vector<Comparison<int>> functions{[](const int&, const int&) { return 0; }};
    MultiComparison<int> comparer(functions, false);
    EXPECT_EQ(comparer.Compare(1, 2), 0);
    // Added after the comparer was built, yet used by the next call. The first function ties, this
    // one gives 1 - 2 = -1, and descending order turns it into 1.
    functions.push_back([](const int& x, const int& y) { return x - y; });
    EXPECT_EQ(comparer.Compare(1, 2), 1);

    functions.push_back([](const int&, const int&) { return std::numeric_limits<int>::min(); });
    // The second function now ties as well, so the third decides with the smallest int. Its
    // negation does not fit an int, and the largest int is returned in its place.
    functions[1] = [](const int&, const int&) { return 0; };
    EXPECT_EQ(comparer.Compare(1, 2), std::numeric_limits<int>::max());  // no overflow negating

    functions.clear();
    // An empty list is noticed when comparing, not when the comparer is built, since the list can
    // change in between.
    EXPECT_THROW(comparer.Compare(1, 2), ArgumentOutOfRangeException);
    functions.push_back(nullptr);
    EXPECT_THROW(comparer.Compare(1, 2), ArgumentNullException);
    const std::vector<ComparerPtr<int>> nulls{nullptr};
    EXPECT_THROW(MultiComparer<int>(nulls, true).Compare(1, 2), ArgumentNullException);
}

TEST(ExplicitOrderComparer, AbsentThenListedReversedThenUnlisted) {
    // Elements are pointers, so identity decides whether one is listed; the statics give each
    // letter one fixed address.
    static const std::string A = "A", B = "B", C = "C", X = "X";
    const std::vector<const std::string*> order{&A, &B, &C};
    ExplicitOrderComparer<const std::string*> comparer(order);
    std::vector<const std::string*> items{&B, &X, &A, nullptr, &C};
    std::stable_sort(items.begin(), items.end(),
                     [&](const std::string* x, const std::string* y) { return comparer.Compare(x, y) < 0; });
    // Listed items come out in reverse: C at position 2 precedes B at 1 and A at 0. Null leads and
    // the unlisted X ends up last.
    EXPECT_EQ(items, (std::vector<const std::string*>{nullptr, &C, &B, &A, &X}));

    struct Case {
        const std::string* a;
        const std::string* b;
        int expected;
    };
    static const std::string Y = "Y";
    // Two different unlisted items tie, so a stable sort keeps their input order. A against C
    // gives 1 because the lower position sorts later.
    const Case cases[] = {
        {&X, &Y, 0}, {&A, &A, 0}, {nullptr, nullptr, 0}, {&X, nullptr, 1}, {nullptr, &X, -1},
        {&A, &C, 1}, {&C, &A, -1}, {&A, &X, -1}, {&X, &C, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(comparer.Compare(c.a, c.b), c.expected);
}

// The comparers hold their lists by reference, so temporaries are refused.
static_assert(!std::is_constructible_v<ExplicitOrderComparer<int>, std::vector<int>>);
static_assert(!std::is_constructible_v<MultiComparison<int>, std::vector<Comparison<int>>, bool>);
static_assert(!std::is_constructible_v<MultiComparer<int>, std::vector<ComparerPtr<int>>, bool>);
// The same types passed as an lvalue are accepted, which shows that the refusal above is due to
// the temporary and not to the argument types.
static_assert(std::is_constructible_v<MultiComparer<int>, std::vector<ComparerPtr<int>>&, bool>);

TEST(ExplicitOrderComparer, ValuesUseEqualityAndFirstPosition) {
    // The 3 is listed twice and its first position counts. Using position 2 instead would turn the
    // first result below into -1.
    const std::vector<std::optional<int>> order{3, 1, 3};
    ExplicitOrderComparer<std::optional<int>> comparer(order);
    EXPECT_EQ(comparer.Compare(3, 1), 1);  // 3 at 0, 1 at 1
    EXPECT_EQ(comparer.Compare(std::nullopt, 3), -1);
    // The list is held as a pointer that can be reset, and comparing without one is an error, not
    // a tie.
    comparer.Order = nullptr;
    EXPECT_THROW(comparer.Compare(3, 1), InvalidOperationException);
}

TEST(VectorMagnitudeComparer, OrdersBySquaredLength) {
    const VectorMagnitudeComparer comparer;
    struct Case {
        Vector3 x, y;
        int expected;
    };
    // Squared lengths are compared, 25 against 16 in the first row, so direction plays no part. A
    // NaN component makes the length NaN, which sorts first. 1e20 squared is 1e40, beyond the
    // float range, so it ties with a truly infinite vector.
    const Case cases[] = {
        {{3, 4, 0}, {0, 0, 4}, 1},
        {{0, 0, 4}, {3, 4, 0}, -1},
        {{1, 0, 0}, {0, -1, 0}, 0},
        {{NaN, 0, 0}, {0, 0, 0}, -1},
        {{1e20f, 0, 0}, {Inf, 0, 0}, 0},  // both square to infinity
    };
    for (const Case& c : cases) EXPECT_EQ(comparer.Compare(c.x, c.y), c.expected);
}

}  // namespace
}  // namespace qm
