/*
 * Exercises the CollectionExtensions helpers, reached through the alias CE, on arrays, lists, lazy
 * sequences, dictionaries and text listings. Many tests are table driven: a local Case array pairs
 * a call or its inputs with the expected outcome, and a loop checks the rows, often streaming a
 * label so that a failing row can be identified. Failures are checked through ParamNameOf and
 * MessageOf, which turn an exception into a string that compares like an ordinary result. Tests of
 * partial failure also look at the container afterwards, because what was stored before the throw
 * is part of the contract. The random tests feed scripted draws so that exact results can be
 * predicted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <stack>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Random.h"
#include "framework/collections/CollectionExtensions.h"

namespace qm {
namespace {

namespace CE = CollectionExtensions;
using Strings = std::vector<std::string>;

// Returns the parameter name carried by an ArgumentException, or a marker text when the call
// returns normally. An exception of an unrelated type is not caught here, so it fails the running
// test instead of being mistaken for an argument error.
template <class F>
std::string ParamNameOf(F&& f) {
    try {
        f();
    } catch (const ArgumentException& e) {
        return e.ParamName();
    }
    return "<no throw>";
}

// Works like ParamNameOf but catches std::exception and reports its text. The text is copied into
// the returned string while the exception still exists, so the result stays valid after the
// handler ends.
template <class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no throw>";
}

// A value ordered by key whose equality is identity, so positions among equal
// keys can be seen.
struct Keyed {
    int key;
    int id;
    bool operator==(const Keyed& o) const { return id == o.id; }
    // Ordering looks at key alone, while operator== looks at id alone. Two values can therefore
    // compare as 0 and still be unequal, which the insertion test relies on.
    int CompareTo(const Keyed& o) const { return key < o.key ? -1 : (key > o.key ? 1 : 0); }
};

TEST(CollectionArrays, CopyingFormsLeaveTheInputUnchanged) {
    // The input is shared by the rows below, and their results are computed while the table is
    // built. The final check on it therefore covers the calls together.
    const std::vector<int> input{1, 2, 3};
    struct Case {
        const char* name;
        std::vector<int> result;
        std::vector<int> expected;
    };
    // A position equal to the length is valid for inserting and for starting a sub array:
    // inserting 9 at 3 appends it, and a sub array from 3 is empty. An empty inner array in the
    // concatenation contributes nothing.
    const Case cases[] = {
        {"added", CE::WithAddedElement(input, 9), {1, 2, 3, 9}},
        {"inserted at 0", CE::WithInsertedElement(input, 9, 0), {9, 1, 2, 3}},
        {"inserted at 1", CE::WithInsertedElement(input, 9, 1), {1, 9, 2, 3}},
        {"inserted at length", CE::WithInsertedElement(input, 9, 3), {1, 2, 3, 9}},
        {"removed element", CE::WithRemovedElement(input, 2), {1, 3}},
        {"removed at", CE::WithRemovedElementAt(input, 0), {2, 3}},
        {"added range", CE::WithAddedRange(input, {4, 5}), {1, 2, 3, 4, 5}},
        {"concat", CE::Concat(input, std::vector<int>{7}), {1, 2, 3, 7}},
        {"concat arrays", CE::Concat(input, std::vector<std::vector<int>>{{4}, {}, {5, 6}}), {1, 2, 3, 4, 5, 6}},
        {"sub array from 1", CE::SubArray(input, 1), {2, 3}},
        {"sub array at end", CE::SubArray(input, 3), {}},
        {"sub array 1 of 0", CE::SubArray(input, 0, 1), {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3}));
}

TEST(CollectionArrays, OutOfRangeErrorsNameTheirParameter) {
    const std::vector<int> input{1, 2, 3};
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* param;
    };
    // Removing a value that is not present is reported as a bad index, not as a bad element. For
    // the sub array, start 2 is valid but 2 + 2 = 4 passes the length 3, so the length is blamed;
    // start 4 is already out of range by itself.
    const Case cases[] = {
        {"insert past length", [&] { CE::WithInsertedElement(input, 9, 4); }, "index"},
        {"insert negative", [&] { CE::WithInsertedElement(input, 9, -1); }, "index"},
        {"remove missing", [&] { CE::WithRemovedElement(input, 7); }, "index"},
        {"remove at length", [&] { CE::WithRemovedElementAt(input, 3); }, "index"},
        {"sub array start", [&] { CE::SubArray(input, 4); }, "startIndex"},
        {"sub array length", [&] { CE::SubArray(input, 2, 2); }, "length"},
        {"sub array negative", [&] { CE::SubArray(input, -1, 1); }, "startIndex"},
    };
    // The call runs twice per row, once for the parameter name and once for the exact exception
    // type. That works because a refused call leaves nothing behind that could alter the second
    // run.
    for (const Case& c : cases) {
        EXPECT_EQ(ParamNameOf(c.call), c.param) << c.name;
        EXPECT_THROW(c.call(), ArgumentOutOfRangeException) << c.name;
    }
}

TEST(CollectionArrays, InPlaceFormsKeepWhatWasDoneBeforeAFailure) {
    std::vector<std::uint8_t> bytes(2);
    // Writing starts at index 1 of two bytes: the 1 is stored, then the 2 would go to index 2 and
    // the call fails. The first write is kept, giving {0, 1}.
    EXPECT_EQ(ParamNameOf([&] { CE::SetBytes(bytes, 1, {1, 2}); }), "index");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1}));
    // With a start of -1 the very first write is refused, so the bytes keep their earlier content.
    EXPECT_THROW(CE::SetBytes(bytes, -1, {7}), ArgumentOutOfRangeException);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1}));

    std::vector<int> values{5, 6, 7};
    // The source is shorter than the target. Index 0 receives 1, then the source has nothing at
    // index 1, so 6 and 7 stay.
    EXPECT_THROW(CE::SetValues(values, std::vector<int>{1}), ArgumentOutOfRangeException);
    EXPECT_EQ(values, (std::vector<int>{1, 6, 7}));

    std::vector<int> ints;
    // Start 1 with count 2 asks for source indices 1 and 2. The element 2 is appended before index
    // 2 turns out to be missing, and it remains in the list.
    EXPECT_EQ(ParamNameOf([&] { CE::AddRange(ints, std::vector<int>{1, 2}, 1, 2); }), "index");
    EXPECT_EQ(ints, (std::vector<int>{2}));
    EXPECT_EQ(ParamNameOf([&] { CE::AddRange(ints, std::vector<int>{1, 2}, -1, 1); }), "index");
    CE::AddRange(ints, std::vector<int>{1, 2}, 0, -4);  // a negative count adds nothing
    EXPECT_EQ(ints, (std::vector<int>{2}));
}

TEST(CollectionArrays, ArrayAndListAddingDiffer) {
    std::vector<int> list{1};
    // The copying form returns a new vector and leaves the source at one element, whereas the
    // in-place form below returns a reference to the very list it was given.
    const std::vector<int> copy = CE::WithAddedElement(list, 2);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(copy, (std::vector<int>{1, 2}));
    std::vector<int>& same = CE::WithAddedElementInPlace(list, 2);
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
}

TEST(CollectionArrays, InPlaceForms) {
    std::vector<std::uint8_t> bytes(4);
    CE::SetBytes(bytes, 1, {1, 2});
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 0}));

    std::vector<int> values{5, 6};
    // The target's size decides how many values are taken, so the surplus 9 is ignored. A longer
    // source is fine; a shorter one throws.
    CE::SetValues(values, std::vector<int>{7, 8, 9});
    EXPECT_EQ(values, (std::vector<int>{7, 8}));
    CE::SetValues(values, 4);
    EXPECT_EQ(values, (std::vector<int>{4, 4}));
    // The result has the length of the argument but holds default values, here two zeros in place
    // of the two fours.
    EXPECT_EQ(CE::Initialized(values), (std::vector<int>{0, 0}));

    std::vector<int> unsorted{3, 1, 2};
    // Comparing addresses proves that the same vector comes back and not a sorted copy. The
    // function returns b - a, so larger values come first.
    EXPECT_EQ(&CE::Sorted(unsorted, Comparison<int>([](const int& a, const int& b) { return b - a; })), &unsorted);
    EXPECT_EQ(unsorted, (std::vector<int>{3, 2, 1}));
    // An empty comparison is refused by name even though the vector could be left as it is.
    EXPECT_EQ(ParamNameOf([&] { CE::Sorted(unsorted, Comparison<int>()); }), "comparisonFunction");
    EXPECT_EQ(CE::Sorted(unsorted, DefaultComparer<int>()), (std::vector<int>{1, 2, 3}));
    // The read-only form shares storage with the vector, so its data pointer is the same. It is a
    // view that depends on the vector staying alive and not reallocating.
    EXPECT_EQ(CE::AsReadOnly(unsorted).data(), unsorted.data());
    EXPECT_EQ(CE::AsReadOnly(&unsorted)->size(), 3u);
    // The pointer form carries absence through: a null pointer gives an empty optional, not an
    // empty view.
    EXPECT_FALSE(CE::AsReadOnly(static_cast<const std::vector<int>*>(nullptr)).has_value());

    // The output is an optional so that failure is visible in it too. A successful removal stores
    // the shortened array, and a failed one clears what the previous call had stored.
    std::optional<std::vector<int>> result;
    EXPECT_TRUE(CE::Remove(unsorted, 2, result));
    EXPECT_EQ(*result, (std::vector<int>{1, 3}));
    EXPECT_FALSE(CE::Remove(unsorted, 9, result));
    EXPECT_FALSE(result.has_value());

    Array2D<int> grid(3, 2);
    int w = 0, h = 0, d = 0;
    CE::GetLength(grid, w, h);
    // Packing the extents into one number checks their values and their order together: width 3
    // and height 2 give 32, while swapped outputs would give 23.
    EXPECT_EQ(w * 10 + h, 32);
    Array3D<int> cube(4, 5, 6);
    CE::GetLength(cube, w, h, d);
    EXPECT_EQ(w * 100 + h * 10 + d, 456);
    // Valid first indices of this 3 by 2 grid are 0 to 2, so 3 is the first one refused.
    EXPECT_THROW(grid(3, 0), IndexOutOfRangeException);
    // Extents whose product does not fit are refused, never wrapped to a small array.
    EXPECT_THROW(Array3D<int>(1 << 22, 1 << 22, 1 << 22), ArgumentOutOfRangeException);
    EXPECT_THROW(Array2D<int>(2, -1), ArgumentOutOfRangeException);
    // A zero extent makes the total 0 although the other two multiply to 2^60, which does not fit
    // an int. The overflow check must not refuse this shape.
    EXPECT_EQ(Array3D<int>(0, 1 << 30, 1 << 30).Length(), 0);
}

// Fixes how null is treated, which depends on the kind of operation. Mixing up the two rules would
// make a lookup report a null as found, or make a list collect repeated nulls.
TEST(CollectionPresence, AbsentElementsPerOperationKind) {
    int a = 1, b = 2;
    std::vector<int*> onlyNull{nullptr};
    // Present-only scans never find an absent element.
    EXPECT_FALSE(CE::Contains(onlyNull, static_cast<int*>(nullptr)));
    EXPECT_EQ(CE::IndexOf(std::vector<int*>{nullptr, &a, nullptr}, static_cast<int*>(nullptr)), -1);
    EXPECT_EQ(CE::IndexOf(std::vector<int*>{nullptr, &b, &a}, &a), 2);
    EXPECT_FALSE(CE::Contains(std::vector<int*>{}, &a));
    // Container searches treat two absent elements as equal.
    CE::AddIfNotContained(onlyNull, static_cast<int*>(nullptr));
    // The list already holds a null and it counts as a match, so no second one is added.
    EXPECT_EQ(onlyNull.size(), 1u);
    // The first occurrence of each value is kept in its place, and null is deduplicated like any
    // other: one null, then a, then b.
    EXPECT_EQ(CE::RemoveDuplicates(std::vector<int*>{nullptr, &a, nullptr, &a, &b}), (std::vector<int*>{nullptr, &a, &b}));
    // The null at index 1 is found, so the answer is its successor at index 2.
    EXPECT_EQ(CE::GetNextElement(std::vector<int*>{&a, nullptr, &b}, static_cast<int*>(nullptr)), &b);
    // Handles by identity: equal values in different objects are different elements.
    int a2 = 1;
    // Both ints hold 1 but have different addresses, and for raw pointers the address is what
    // counts.
    EXPECT_FALSE(CE::Contains(std::vector<int*>{&a}, &a2));

    std::vector<int*> list{&a};
    EXPECT_EQ(&CE::AddIfNotNull(list, nullptr), &list);
    // A null source list is accepted and adds nothing, unlike the dictionary calls further down
    // that throw for a null container.
    CE::AddRangeIfNotNull(list, static_cast<const std::vector<int*>*>(nullptr));
    CE::AddRangeIfNotNull(list, std::vector<int*>{nullptr, &b, nullptr});
    EXPECT_EQ(list, (std::vector<int*>{&a, &b}));
    // The return value tells whether something was removed. It is false here as the list has no
    // null, and true below after one is put at each end.
    EXPECT_FALSE(CE::RemoveNullElements(list));
    list.push_back(nullptr);
    list.insert(list.begin(), nullptr);
    EXPECT_TRUE(CE::RemoveNullElements(list));
    EXPECT_EQ(list, (std::vector<int*>{&a, &b}));

    // Text objects are values, C strings compare by content.
    const std::vector<std::string_view> views{"x", "abc"};
    EXPECT_TRUE(CE::Contains(views, std::string_view("abc")));
    EXPECT_EQ(CE::IndexOf(views, std::string_view("x")), 0);
    EXPECT_EQ(CE::GetElementsAsString(views), "x, abc");
    // A local array has its own address, distinct from that of the literal it is compared with. A
    // pointer comparison would miss the match, so the next check passes only if the characters are
    // compared.
    const char text[] = "abc";
    EXPECT_TRUE(CE::Contains(std::vector<const char*>{"x", text}, "abc"));
    EXPECT_EQ(CE::IndexOf(std::vector<const char*>{nullptr, "abc"}, static_cast<const char*>(nullptr)), -1);

    std::vector<std::shared_ptr<int>> shared{nullptr, std::make_shared<int>(3)};
    EXPECT_TRUE(CE::RemoveNullElements(shared));
    EXPECT_EQ(shared.size(), 1u);
}

// Pins down which draw goes with which swap, so that a scripted run has one predictable outcome.
// Lists of n elements take n - 1 draws, and lists of zero or one element take none.
TEST(CollectionRandom, ShuffleIsFisherYatesFromTheEnd) {
    struct Case {
        std::string start;
        std::vector<int> draws;
        std::string expected;
    };
    // In the last row, ABCD with draws 1, 0, 0 swaps index 3 with 1 to get ADCB, then 2 with 0 to
    // get CDAB, then 1 with 0 to get DCAB. Drawing an element's own index, as in 3, 2, 1, leaves
    // the order alone.
    const Case cases[] = {
        {"", {}, ""},
        {"A", {}, "A"},
        {"AB", {0}, "BA"},
        {"AB", {1}, "AB"},
        {"ABCD", {0, 0, 0}, "BCDA"},
        {"ABCD", {3, 2, 1}, "ABCD"},
        {"ABCD", {1, 0, 0}, "DCAB"},
    };
    for (const Case& c : cases) {
        ScopedRandomScript script;  // a draw beyond the script throws
        for (int d : c.draws) script.Int(d);
        std::vector<char> list(c.start.begin(), c.start.end());
        const std::vector<char> before = list;
        // The copying form runs first and must leave the list as it was, since the in-place form
        // then starts from the same content.
        const std::vector<char> copy = CE::Shuffled(list);
        EXPECT_EQ(list, before);
        EXPECT_EQ(std::string(copy.begin(), copy.end()), c.expected) << c.start;
        EXPECT_EQ(script.intDraws(), static_cast<int>(c.draws.size()));
        // The copying form used up the script, so the same draws are queued again. Both forms must
        // reach the same result, and nothing may be left over at the end.
        for (int d : c.draws) script.Int(d);
        CE::Shuffle(list);
        EXPECT_EQ(std::string(list.begin(), list.end()), c.expected) << c.start;
        EXPECT_EQ(script.remaining(), 0);
    }
    // Here the draws come from the seeded generator, so the exact order is not predicted. Sorting
    // the result back to 0 to 4 shows that no element was lost or repeated.
    for (int seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        std::vector<int> faces{0, 1, 2, 3, 4};
        CE::Shuffle(faces);
        std::vector<int> sorted = faces;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST(CollectionRandom, ChooseRandomUsesOneIndexDraw) {
    ScopedRandomScript script;
    script.Int(2);
    EXPECT_EQ(CE::ChooseRandom(Strings{"a", "b", "c"}), "c");
    EXPECT_EQ(script.intDraws(), 1);
    // Choosing from an empty list is an index error, and the draw count checked next is still 1,
    // so the refusal does not consume a random number.
    EXPECT_EQ(ParamNameOf([] { CE::ChooseRandom(Strings{}); }), "index");
    EXPECT_EQ(script.draws(), 1);
}

TEST(CollectionLists, InsertSortedPositions) {
    struct Case {
        std::vector<int> keys;
        int item;
        int index;
    };
    // Ties have fixed places: the ends are compared before the search, and inside the list the new
    // item goes in front of the equal element that the search hits. For 1, 3, 3, 3, 5 the middle
    // is index 2, so the new 3 lands there.
    const Case cases[] = {
        {{}, 4, 0},
        {{1, 3, 5}, 5, 3},  // equal to the last: after it
        {{1, 3, 5}, 1, 0},  // equal to the first: before it
        {{1, 3, 5}, 4, 2},
        {{1, 3, 5}, 2, 1},
        {{1, 3, 3, 3, 5}, 3, 2},  // the binary search meets the middle 3 first
        {{1, 3, 5}, 9, 3},
        {{1, 3, 5}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<Keyed> own, withComparer;
        // Existing items get their position as id and the inserted one gets -1, which no existing
        // item can have.
        for (int i = 0; i < static_cast<int>(c.keys.size()); ++i) own.push_back({c.keys[i], i});
        withComparer = own;
        CE::InsertSorted(own, Keyed{c.item, -1});
        CE::InsertSorted(withComparer, Keyed{c.item, -1}, DefaultComparer<Keyed>());
        // The lookup goes by id, so the key 0 in the probe has no influence; it finds the inserted
        // item wherever it went.
        EXPECT_EQ(CE::IndexOf(own, Keyed{0, -1}), c.index) << "item " << c.item;
        // Equality sees ids only, so this compares the two resulting orders element by element.
        EXPECT_EQ(withComparer, own);
    }
}

TEST(CollectionLists, MoveChecksBothIndicesFirst) {
    struct Case {
        int oldIndex;
        int newIndex;
        Strings expected;
        const char* error;
    };
    const Strings start{"A", "B", "C", "D"};
    // The new index refers to the list before the element is taken out. Moving A from 0 to 3 puts
    // it in front of D, which is index 2 once A is gone. Index 4, the length, means the end and is
    // valid as a target but not as a source. Moving 1 to 2 changes nothing, as B already stands in
    // front of C.
    const Case cases[] = {
        {0, 3, {"B", "C", "A", "D"}, nullptr},
        {3, 0, {"D", "A", "B", "C"}, nullptr},
        {1, 4, {"A", "C", "D", "B"}, nullptr},
        {2, 2, {"A", "B", "C", "D"}, nullptr},
        {1, 1 + 1, {"A", "B", "C", "D"}, nullptr},
        {0, 5, start, "newIndex"},
        {0, -1, start, "newIndex"},
        {4, 0, start, "oldIndex"},
        {-1, 0, start, "oldIndex"},
    };
    for (const Case& c : cases) {
        Strings list = start;
        const std::string param = ParamNameOf([&] { CE::Move(list, c.oldIndex, c.newIndex); });
        EXPECT_EQ(param, c.error ? c.error : "<no throw>") << c.oldIndex << "->" << c.newIndex;
        // For the refused rows the expected list equals the start, so an element taken out before
        // the check of the new index would show up here.
        EXPECT_EQ(list, c.expected) << c.oldIndex << "->" << c.newIndex;
    }
    Strings list = start;
    CE::Move(list, std::string("A"), 3);
    EXPECT_EQ(list, (Strings{"B", "C", "A", "D"}));
    // A value that is not in the list is reported through the old index, as that is the position
    // that could not be found.
    EXPECT_EQ(ParamNameOf([&] { CE::Move(list, std::string("Z"), 0); }), "oldIndex");
    EXPECT_EQ(list, (Strings{"B", "C", "A", "D"}));
}

TEST(CollectionLists, WrappedAndNeighbourAccess) {
    const Strings list{"A", "B", "C"};
    struct Case {
        const char* name;
        std::function<std::string()> call;
        const char* expected;  // nullptr: throws out of range
    };
    // Wrapping brings a negative remainder back into range: INT_MIN leaves -2 when divided by 3,
    // and adding 3 gives index 1, which is B. A missing element acts as index -1, so its next is
    // index 0 (A) and its previous is -2, wrapped to 1 (B). An empty list has no index to wrap to
    // and throws.
    const Case cases[] = {
        {"wrapped -1", [&] { return CE::GetWrapped(list, -1); }, "C"},
        {"wrapped 4", [&] { return CE::GetWrapped(list, 4); }, "B"},
        {"wrapped -6", [&] { return CE::GetWrapped(list, -6); }, "A"},
        {"wrapped int min", [&] { return CE::GetWrapped(list, INT_MIN); }, "B"},
        {"wrapped int max", [&] { return CE::GetWrapped(list, INT_MAX); }, "B"},
        {"next of C", [&] { return CE::GetNextElement(list, std::string("C")); }, "A"},
        {"next of A", [&] { return CE::GetNextElement(list, std::string("A")); }, "B"},
        {"next of missing", [&] { return CE::GetNextElement(list, std::string("Z")); }, "A"},
        {"previous of A", [&] { return CE::GetPreviousElement(list, std::string("A")); }, "C"},
        {"previous of missing", [&] { return CE::GetPreviousElement(list, std::string("Z")); }, "B"},
        {"next of B unwrapped", [&] { return CE::GetNextElement(list, std::string("B"), false); }, "C"},
        {"next of C unwrapped", [&] { return CE::GetNextElement(list, std::string("C"), false); }, nullptr},
        {"previous of A unwrapped", [&] { return CE::GetPreviousElement(list, std::string("A"), false); }, nullptr},
        {"wrapped on empty", [] { return CE::GetWrapped(Strings{}, 0); }, nullptr},
        {"next on empty", [] { return CE::GetNextElement(Strings{}, std::string("A")); }, nullptr},
        {"previous on empty", [] { return CE::GetPreviousElement(Strings{}, std::string("A")); }, nullptr},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(c.call(), c.expected) << c.name;
        } else {
            EXPECT_THROW(c.call(), ArgumentOutOfRangeException) << c.name;
        }
    }
}

TEST(CollectionLists, ElementComparisons) {
    struct Case {
        Strings a, b;
        bool sameOrder;
        bool expected;
    };
    // Without order, equal sizes and mutual membership are enough and repeats are not counted, so
    // A, A, B matches A, B, B. Different sizes fail at once, as in A against A, A.
    const Case cases[] = {
        {{"A", "A", "B"}, {"A", "B", "B"}, false, true},
        {{"A", "A", "B"}, {"A", "B", "B"}, true, false},
        {{"A", "B"}, {"B", "A"}, false, true},
        {{"A", "B"}, {"B", "A"}, true, false},
        {{"A"}, {"A", "A"}, false, false},
        {{}, {}, true, true},
        {{"A", "C"}, {"A", "B"}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CE::ContainsSameElements(c.a, c.b, c.sameOrder), c.expected);
        // ElementsAreEqual has no unordered mode, so it is compared only for rows that ask for the
        // same order.
        if (c.sameOrder) {
            EXPECT_EQ(CE::ElementsAreEqual(c.a, c.b), c.expected);
        }
    }
    // A null list is not the same as an empty one, even when the other side has no elements.
    EXPECT_FALSE(CE::ElementsAreEqual(Strings{}, static_cast<const Strings*>(nullptr)));

    EXPECT_TRUE(CE::ContainsAny(Strings{"X", "B"}, Strings{"A", "B"}));
    EXPECT_FALSE(CE::ContainsAny(Strings{"X"}, Strings{"A", "B"}));
    // The two sides may be different container types, as long as their elements can be compared.
    EXPECT_TRUE(CE::ContainsAny(std::list<int>{4, 5}, std::set<int>{5}));
    EXPECT_TRUE(CE::Contains(std::list<int>{1, 8, 3}, [](int v) { return v > 5; }));
    // With no elements the predicate is never asked, so even one that accepts everything finds
    // nothing.
    EXPECT_FALSE(CE::Contains(std::list<int>{}, [](int) { return true; }));
}

TEST(CollectionLists, EditingOperations) {
    Strings list{"A", "B", "C", "D"};
    // The last element fills the gap instead of the tail being shifted: D moves into slot 1,
    // giving A, D, C. Callers must not depend on the order afterwards. Removing the last slot
    // itself simply shortens the list.
    CE::FastRemoveAt(list, 1);
    EXPECT_EQ(list, (Strings{"A", "D", "C"}));
    CE::FastRemoveAt(list, 2);
    EXPECT_EQ(list, (Strings{"A", "D"}));
    EXPECT_THROW(CE::FastRemoveAt(list, 2), ArgumentOutOfRangeException);

    // Elements are taken from the end, and popping an empty list throws instead of returning a
    // default.
    EXPECT_EQ(CE::Pop(list), "D");
    EXPECT_EQ(CE::Pop(list), "A");
    EXPECT_THROW(CE::Pop(list), ArgumentOutOfRangeException);
    EXPECT_TRUE(CE::IsEmpty(list));

    EXPECT_EQ(CE::Reverse(list), Strings{});
    list = {"A", "B", "C"};
    EXPECT_EQ(&CE::Reverse(list), &list);
    EXPECT_EQ(list, (Strings{"C", "B", "A"}));

    // Entries that are not found are skipped: Z was never there, and the second C is already gone.
    CE::Remove(list, Strings{"B", "Z", "C", "C"});
    EXPECT_EQ(list, (Strings{"A"}));
    list = {"A", "B", "A"};
    // Each listed item removes one occurrence, the first, so the later A survives.
    CE::Remove(list, Strings{"A"});
    EXPECT_EQ(list, (Strings{"B", "A"}));

    // The last argument chooses between appending to the present content and replacing it. The
    // second call passes false, so B, A, X, X gives way to a single Y.
    CE::Fill(list, std::string("X"), 2, true);
    EXPECT_EQ(list, (Strings{"B", "A", "X", "X"}));
    CE::Fill(list, std::string("Y"), 1, false);
    EXPECT_EQ(list, (Strings{"Y"}));

    CE::Resize(list, 3, std::string("Z"));
    EXPECT_EQ(list, (Strings{"Y", "Z", "Z"}));
    CE::Resize(list, 1);
    EXPECT_EQ(list, (Strings{"Y"}));
    // Without a fill value, growth uses a default element, here an empty string.
    CE::Resize(list, 2);
    EXPECT_EQ(list, (Strings{"Y", ""}));
    EXPECT_THROW(CE::Resize(list, -1), ArgumentOutOfRangeException);

    // The value may be an element of the list itself (growing or clearing it).
    const std::string longText(40, 'w');
    Strings aliased{longText};
    // Asks for spare capacity to be dropped, so that growing is likely to move the storage. The
    // argument aliased[0] refers into that storage, and a value read after the move or after
    // clearing would no longer exist.
    aliased.shrink_to_fit();
    CE::Resize(aliased, 3, aliased[0]);
    EXPECT_EQ(aliased, (Strings{longText, longText, longText}));
    CE::Fill(aliased, aliased[1], 2, false);
    EXPECT_EQ(aliased, (Strings{longText, longText}));

    std::set<int> set;
    // The third and fourth arguments are start and count in the source, so 6 and 7 are taken. The
    // target here is a set, so the call is not tied to vectors.
    CE::AddRange(set, std::vector<int>{5, 6, 7, 8}, 1, 2);
    EXPECT_EQ(set, (std::set<int>{6, 7}));
    std::vector<int> ints{0};
    CE::AddRange(ints, std::vector<int>{1, 2});
    EXPECT_EQ(ints, (std::vector<int>{0, 1, 2}));

    std::stack<int> stack;
    // Pushing in source order leaves the last element on top of a stack, whereas the queue below
    // has the first element in front.
    CE::PushInOrder(stack, std::vector<int>{1, 2, 3});
    EXPECT_EQ(stack.top(), 3);
    std::queue<int> queue;
    CE::EnqueInOrder(queue, std::vector<int>{1, 2, 3});
    EXPECT_EQ(queue.front(), 1);
    EXPECT_EQ(queue.back(), 3);
}

TEST(CollectionSequences, SelectCloneAndOrder) {
    const std::vector<int> input{10, 20, 30};
    EXPECT_EQ(CE::SelectArray(input, [](int v) { return v / 10; }), (std::vector<int>{1, 2, 3}));
    // A function with two parameters also receives the position: 10 + 0, 20 + 1 and 30 + 2.
    EXPECT_EQ(CE::SelectList(input, [](int v, int i) { return v + i; }), (std::vector<int>{10, 21, 32}));
    EXPECT_EQ(CE::GetCollectionElements(std::set<int>{3, 1, 2}), (std::vector<int>{1, 2, 3}));

    // Clone raises the generation by one, so a clone can be told from the original it was made
    // from.
    struct Sheep {
        int generation;
        Sheep Clone() const { return {generation + 1}; }
    };
    std::vector<Sheep> flock{{0}, {5}};
    // The sequence refers to flock and clones while being walked. The change to 7 made before the
    // walk therefore gives 8, and the untouched 5 gives 6.
    auto clones = CE::Clone(flock);
    flock[0].generation = 7;  // walked lazily: the change is seen
    std::vector<int> generations;
    for (const Sheep& s : clones) generations.push_back(s.generation);
    EXPECT_EQ(generations, (std::vector<int>{8, 6}));

    struct Person {
        std::string name;
        int age;
        int height;
    };
    std::vector<Person> people{{"a", 30, 170}, {"b", 20, 180}, {"c", 30, 160}, {"d", 20, 180}, {"e", 30, 170}};
    auto names = [](const auto& sequence) {
        std::string out;
        for (const Person& p : sequence) out += p.name;
        return out;
    };
    auto byAge = CE::Order(people, [](const Person& p) { return p.age; }, true);
    EXPECT_EQ(names(byAge), "bdace");  // equal keys keep their input order
    // Descending order is not the ascending result read backwards: ties still keep input order, so
    // a, c, e come before b, d.
    EXPECT_EQ(names(CE::Order(people, [](const Person& p) { return p.age; }, false)), "acebd");
    // The second key only splits ties of the first. b and d share height 180 and stay put; within
    // age 30, a and e at 170 come before c at 160.
    EXPECT_EQ(names(CE::ThenBy(byAge, [](const Person& p) { return p.height; }, false)), "bdaec");
    people.push_back({"f", 10, 100});  // evaluated afresh on every walk
    // byAge was made before f was added, yet f with age 10 now comes first, because the sort is
    // repeated over the current list.
    EXPECT_EQ(names(byAge), "fbdace");

    // Temporaries are kept by the lazy sequences, not referenced.
    auto ordered = CE::Order(std::vector<int>{3, 1, 2}, [](int v) { return v; }, false);
    EXPECT_EQ(ordered.ToVector(), (std::vector<int>{3, 2, 1}));
    std::vector<int> cloned;
    // Before C++23 the inner vector is destroyed before the first iteration of this loop, so the
    // walk is valid only if the sequence owns its source.
    for (const Sheep& s : CE::Clone(std::vector<Sheep>{{1}, {2}})) cloned.push_back(s.generation);
    EXPECT_EQ(cloned, (std::vector<int>{2, 3}));
}

TEST(CollectionSequences, Extremes) {
    struct Case {
        std::vector<int> values;
        int max, min;
        int maxItemIndex;  // position of the item FindMax reports, -1: default
    };
    // On a tie the first item wins: for 3, 7, 7, 2 the reported position is 1. An empty input
    // gives 0 and a default item instead of throwing, so callers cannot tell it from a real 0 by
    // the value.
    const Case cases[] = {
        {{3, 7, 7, 2}, 7, 2, 1},
        {{2, 2}, 2, 2, 0},
        {{-5}, -5, -5, 0},
        {{}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CE::FindMax(c.values), c.max);
        EXPECT_EQ(CE::FindMin(c.values), c.min);
        std::vector<std::pair<int, int>> items;
        for (int i = 0; i < static_cast<int>(c.values.size()); ++i) items.push_back({c.values[i], i});
        // The starting value -1, -1 differs from the default pair, so the empty row also shows
        // that the output is overwritten when there is nothing to find.
        std::pair<int, int> maxItem{-1, -1};
        const auto value = [](const std::pair<int, int>& p) { return p.first; };
        EXPECT_EQ(CE::FindMax(items, value, maxItem), c.max);
        EXPECT_EQ(maxItem, (c.maxItemIndex < 0 ? std::pair<int, int>{} : items[c.maxItemIndex]));
        EXPECT_EQ(CE::FindMin(items, value), c.min);
    }
    const std::vector<float> floats{1.0f, 4.0f, 2.0f};
    // What comes back is the projected value, 4 * 2 = 8, and not the element that produced it.
    EXPECT_EQ(CE::FindMax(floats, [](float f) { return f * 2; }), 8.0f);
}

TEST(CollectionSequences, NearestAndFurthestVectors) {
    // An empty list yields the zero vector and not the reference point, which is why the point
    // passed in is not zero.
    EXPECT_EQ(CE::GetNearest(std::vector<Vector3>{}, Vector3(1, 2, 3)), Vector3::zero);
    EXPECT_EQ(CE::GetFurthest(std::vector<Vector2>{}, Vector2(1, 2)), Vector2::zero);
    const std::vector<Vector3> points{{1, 0, 0}, {-1, 0, 0}, {0, 5, 0}, {0, 0.5f, 0}};
    const Vector3 nearest = CE::GetNearest(std::vector<Vector3>{{1, 0, 0}, {-1, 0, 0}}, Vector3::zero);
    EXPECT_EQ(nearest.x, 1.0f);  // the first of equal distances
    EXPECT_EQ(CE::GetNearest(points, Vector3::zero).y, 0.5f);
    EXPECT_EQ(CE::GetFurthest(points, Vector3::zero).y, 5.0f);
    // The points (0, 3) and (3, 0) are equally far from the origin, and y = 3 shows that the first
    // of them is returned.
    const Vector2 far2 = CE::GetFurthest(std::vector<Vector2>{{0, 3}, {3, 0}, {1, 1}}, Vector2::zero);
    EXPECT_EQ(far2.y, 3.0f);
    EXPECT_EQ(CE::GetNearest(std::vector<Vector2>{{0, 3}, {3, 0}, {1, 1}}, Vector2(3, 0.5f)).x, 3.0f);
}

TEST(CollectionSorting, MultipleCriteria) {
    using P = std::pair<int, int>;
    // The first function compares the first numbers and the second one breaks ties. Plain
    // subtraction suits these small values, but could overflow for ints far apart.
    const std::vector<Comparison<P>> functions{
        [](const P& a, const P& b) { return a.first - b.first; },
        [](const P& a, const P& b) { return a.second - b.second; },
    };
    std::vector<P> list{{2, 1}, {1, 5}, {2, 0}, {1, 3}};
    CE::SortByMultipleCriteria(list, functions);
    EXPECT_EQ(list, (std::vector<P>{{1, 3}, {1, 5}, {2, 0}, {2, 1}}));
    // The flag reverses the combined result, so the tie-breaking second number descends as well.
    CE::SortByMultipleCriteria(list, functions, false);
    EXPECT_EQ(list, (std::vector<P>{{2, 1}, {2, 0}, {1, 5}, {1, 3}}));
    const std::vector<P> before = list;
    // Without criteria there is nothing to sort by, and the list keeps its order; no error is
    // raised. A null entry in the criteria, in contrast, is refused.
    CE::SortByMultipleCriteria(list, std::vector<Comparison<P>>{});
    CE::SortByMultipleCriteria(list, std::vector<ComparerPtr<P>>{});
    EXPECT_EQ(list, before);
    EXPECT_THROW(CE::SortByMultipleCriteria(list, std::vector<ComparerPtr<P>>{nullptr}), ArgumentNullException);
    // The default comparer uses the pair's own ordering, first number then second, and so matches
    // the two functions above.
    CE::SortByMultipleCriteria(list, std::vector<ComparerPtr<P>>{DefaultComparer<P>::Instance()});
    EXPECT_EQ(list, (std::vector<P>{{1, 3}, {1, 5}, {2, 0}, {2, 1}}));
}

TEST(CollectionDictionaries, PositionsAndErrors) {
    // A std::map is walked in key order, so position 0 is a although b was listed first.
    const std::map<std::string, int> dict{{"b", 2}, {"a", 1}, {"c", 3}};
    EXPECT_EQ(CE::GetKeys(dict), (Strings{"a", "b", "c"}));
    EXPECT_EQ(CE::GetValues(dict), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CE::GetKeys(&dict), (Strings{"a", "b", "c"}));
    const std::map<std::string, int>* missing = nullptr;
    EXPECT_THROW(CE::GetKeys(missing), ArgumentNullException);
    EXPECT_THROW(CE::GetValues(missing), ArgumentNullException);
    EXPECT_EQ(CE::GetKeyAt(dict, 1), "b");
    EXPECT_EQ(CE::GetValueAt(dict, 2), 3);
    EXPECT_EQ(MessageOf([&] { CE::GetKeyAt(dict, 3); }), "Dictionary does not contain a key at index 3");
    EXPECT_EQ(MessageOf([&] { CE::GetKeyAt(dict, -1); }), "Dictionary does not contain a key at index -1");
    EXPECT_EQ(MessageOf([&] { CE::GetValueAt(dict, 7); }), "Dictionary does not contain a value at index 7");

    // A hashed map has no order that can be written down in a test. The checks instead require
    // that keys, values and positional access agree with each other, which holds while the map is
    // not modified.
    std::unordered_map<int, std::string> hashed{{1, "x"}, {2, "y"}, {3, "z"}};
    const auto keys = CE::GetKeys(hashed);
    const auto values = CE::GetValues(hashed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hashed.at(keys[i]), values[i]);
        EXPECT_EQ(CE::GetKeyAt(hashed, i), keys[i]);
        EXPECT_EQ(CE::GetValueAt(hashed, i), values[i]);
    }

    int object = 0;
    const std::map<std::string, int*> objects{{"o", &object}};
    EXPECT_EQ(CE::GetValueOrNull(objects, "o"), &object);
    // A missing key gives null, so a caller cannot tell it apart from a key that is stored with a
    // null value.
    EXPECT_EQ(CE::GetValueOrNull(objects, "missing"), nullptr);

    std::map<std::string, int> target{{"b", 0}};
    // Pairs are added one at a time: a is stored, then b already exists and throws, so c is never
    // reached. The old value 0 of b is not overwritten.
    EXPECT_THROW(CE::AddRange(target, Strings{"a", "b", "c"}, std::vector<int>{1, 2, 3}), ArgumentException);
    EXPECT_EQ(target, (std::map<std::string, int>{{"a", 1}, {"b", 0}}));
    // There are two keys but one value. The pair d and 4 is stored before the missing second value
    // is noticed.
    EXPECT_THROW(CE::AddRange(target, Strings{"d", "e"}, std::vector<int>{4}), IndexOutOfRangeException);
    EXPECT_EQ(target.at("d"), 4);
}

// Has no text conversion of its own, so its listing falls back to the underlying number 3.
enum class Unregistered { P = 3 };

TEST(CollectionText, Listings) {
    struct Named {
        std::string n;
        std::string ToString() const { return "<" + n + ">"; }
    };
    int* absent = nullptr;
    struct Case {
        const char* name;
        std::string result;
        const char* expected;
    };
    // An empty list gives a fixed text, while a list with one absent element gives an empty
    // string. Absent elements print nothing but keep their separators, so two of them on separate
    // lines leave one newline. The separator rows pass C strings, which also convert to bool; they
    // must not be taken for the one-line flag.
    const Case cases[] = {
        {"empty", CE::GetElementsAsString(std::vector<int>{}), "NO ELEMENTS"},
        {"one line", CE::GetElementsAsString(std::vector<int>{1, 2, 3}), "1, 2, 3"},
        {"lines", CE::GetElementsAsString(std::vector<int>{1, 2, 3}, false), "1\n2\n3"},
        {"one absent", CE::GetElementsAsString(std::vector<int*>{absent}), ""},
        {"absent keeps separator", CE::GetElementsAsString(std::vector<int*>{absent, absent}, false), "\n"},
        {"texts", CE::GetElementsAsString(Strings{"a", "b"}) + CE::GetElementsAsString(std::vector<char>{'x'}), "a, bx"},
        {"floats and bools", CE::GetElementsAsString(std::vector<float>{0.1f, 2.0f}) + "|" +
                                 CE::GetElementsAsString(std::vector<bool>{true, false}), "0.1, 2|True, False"},
        {"ToString members", CE::GetElementsAsString(std::vector<Named>{{"x"}, {"y"}}), "<x>, <y>"},
        {"unregistered enum", CE::GetElementsAsString(std::vector<Unregistered>{Unregistered::P}), "3"},
        {"separator", CE::GetElementsAsString(std::vector<int>{1, 2, 3}, " - "), "1 - 2 - 3"},
        {"separator empty", CE::GetElementsAsString(std::vector<int>{}, ";"), "NO ELEMENTS"},
        {"separator function",
         CE::GetElementsAsString(std::vector<int>{1, 2}, ";", [](const int& v) { return std::to_string(v * v); }), "1;4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

}  // namespace
}  // namespace qm
