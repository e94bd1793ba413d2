/*
 * Checks two dictionary templates at their edges: AutoDictionary, whose index operator creates a
 * value for a missing key, and ListDictionary, which keeps a list of values per key. Each test
 * builds its own dictionaries, but within a test the steps depend on order, since later counts
 * rest on earlier adds and removes. Lookups that may miss are checked for what they leave in the
 * output argument as well as for their result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/AutoDictionary.h"
#include "framework/collections/ListDictionary.h"

namespace qm {
namespace {

TEST(AutoDictionaryTest, MissingKeysGainANewValue) {
    AutoDictionary<std::string, std::vector<int>> lists;
    std::vector<int>& list = lists["a"];
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(lists.Count(), 1);
    list.push_back(3);
    EXPECT_EQ(&lists["a"], &list);
    EXPECT_EQ(lists["a"], (std::vector<int>{3}));

    AutoDictionary<std::string, int> numbers;
    EXPECT_EQ(numbers["x"], 0);
    EXPECT_TRUE(numbers.ContainsKey("x"));

    AutoDictionary<int, std::shared_ptr<std::string>> objects;
    // The created value is a real object, not an empty shared_ptr, and the second lookup must
    // return that same object.
    const std::shared_ptr<std::string> made = objects[4];
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(objects[4], made);
}

TEST(AutoDictionaryTest, PairRulesAndCopyTo) {
    AutoDictionary<std::string, int> d;
    d.Add("a", 1);
    EXPECT_THROW(d.Add("a", 2), ArgumentException);
    EXPECT_FALSE(d.Contains({"a", 2}));
    EXPECT_TRUE(d.Contains({"a", 1}));
    // The pair holds the default value 0, so a Contains that went through the creating index
    // operator would wrongly match.
    EXPECT_FALSE(d.Contains({"b", 0}));
    // Remove of a pair ignores its value.
    EXPECT_TRUE(d.Remove(std::pair<std::string, int>("a", 2)));
    EXPECT_FALSE(d.ContainsKey("a"));

    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    // Two slots for three entries: CopyTo stops when the array is full. Which two arrive is left
    // open, so each pair is looked up in d.
    std::array<std::pair<std::string, int>, 2> two;
    d.CopyTo(two, 0);
    for (const auto& p : two) EXPECT_EQ(d[p.first], p.second);
    EXPECT_NE(two[0].first, two[1].first);

    std::array<std::pair<std::string, int>, 3> three;
    EXPECT_THROW(d.CopyTo(three, 3), IndexOutOfRangeException);
    EXPECT_THROW(d.CopyTo(three, -1), IndexOutOfRangeException);
    for (const auto& p : three) EXPECT_TRUE(p.first.empty());

    int value = -1;
    EXPECT_TRUE(d.TryGetValue("b", value));
    EXPECT_EQ(value, 2);
    // A miss overwrites the 2 left by the previous lookup with 0.
    EXPECT_FALSE(d.TryGetValue("z", value));
    EXPECT_EQ(value, 0);
    d.Set("b", 5);
    EXPECT_EQ(d["b"], 5);
}

TEST(AutoDictionaryTest, NullKeysAreArgumentErrors) {
    AutoDictionary<std::shared_ptr<int>, int> d;
    EXPECT_THROW(d[nullptr], ArgumentNullException);
    EXPECT_THROW(d.Add(nullptr, 1), ArgumentNullException);
    EXPECT_THROW(d.ContainsKey(nullptr), ArgumentNullException);
    EXPECT_EQ(d.Count(), 0);
}

TEST(ListDictionaryTest, ListsAppearAndDisappearWithTheirValues) {
    ListDictionary<std::string, int> d;
    d.Add("k", 1);
    d.Add("k", 1);
    d.Add("k", 2);
    EXPECT_EQ(d.GetCount("k"), 3);
    EXPECT_EQ(d.GetValues("k"), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(d.GetValue("k", 2), 2);
    EXPECT_THROW(d.GetValue("k", 3), ArgumentOutOfRangeException);
    EXPECT_EQ(d.GetList("k"), d["k"]);

    // Only one of the equal values goes, so {1, 1, 2} becomes {1, 2}.
    EXPECT_TRUE(d.Remove("k", 1));
    EXPECT_EQ(d.GetValues("k"), (std::vector<int>{1, 2}));
    EXPECT_FALSE(d.Remove("k", 7));
    EXPECT_FALSE(d.Remove("none", 1));
    EXPECT_TRUE(d.Remove("k", 1));
    EXPECT_TRUE(d.Remove("k", 2));
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.GetList("k"), nullptr);
    EXPECT_EQ(d.GetCount("k"), 0);
    EXPECT_THROW(d.GetValues("k"), KeyNotFoundException);
    // The missing key is reported before the index is considered, unlike index 3 above.
    EXPECT_THROW(d.GetValue("k", 0), KeyNotFoundException);

    d.Add("a", 1);
    d.Add("b", 2);
    std::vector<std::string> keys = d.GetKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    std::vector<int>* list = nullptr;
    EXPECT_TRUE(d.TryGetList("a", list));
    // The pointer refers to the stored list itself, so the 9 shows up in GetValues.
    list->push_back(9);
    EXPECT_EQ(d.GetValues("a"), (std::vector<int>{1, 9}));
    EXPECT_FALSE(d.TryGetList("c", list));
    EXPECT_EQ(list, nullptr);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
}

}  // namespace
}  // namespace qm
