/*
 * Checks the enum helpers against small enums registered here, each shaped for one edge: a
 * negative value, two names for one value, bit flags, a gap, and narrow and wide underlying types.
 * The registrations supply the names and values that counting, parsing, printing, stepping and the
 * shuffle bag work from. Counts are cached in state shared by the whole process, so the cache test
 * resets it with Init before looking. Parsing is driven by a table that pairs each text with its
 * value, or with no value for a rejection.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Type.h"
#include "framework/collections/CollectionExtensions.h"
#include "framework/collections/EnumShuffleBag.h"
#include "framework/collections/EnumUtils.h"

namespace qm {
namespace enum_utils_test {

enum class Abc { A = 0, B = 1, C = 2 };
// None is -1, whose unsigned bit pattern is the largest possible, so it sorts after A and B.
enum class Signed { None = -1, A = 0, B = 1 };
// Two names share the value 0, which separates counting names (2) from counting values (1).
enum class Alias { A = 0, B = 0 };
enum class Flags { Red = 1, Green = 2, Blue = 4 };
enum class Gappy { X = 0, Y = 5 };
// 200 does not fit a signed byte; read as one it would be negative and print or sort wrongly.
enum class Small : std::uint8_t { Lo = 0, Hi = 200 };
enum class Wide : std::int64_t { Neg = -5, Big = 4'000'000'000 };

QM_DECLARE_ENUM(Abc)
QM_DECLARE_ENUM(Signed)
QM_DECLARE_ENUM(Alias)
QM_DECLARE_ENUM(Flags)
QM_DECLARE_ENUM(Gappy)
QM_DECLARE_ENUM(Small)
QM_DECLARE_ENUM(Wide)

QM_REGISTER_ENUM(Abc) { e.Name("Abc").Value("A", Abc::A).Value("B", Abc::B).Value("C", Abc::C); }
QM_REGISTER_ENUM(Signed) { e.Name("Signed").Value("None", Signed::None).Value("A", Signed::A).Value("B", Signed::B); }
QM_REGISTER_ENUM(Alias) { e.Name("Alias").Value("A", Alias::A).Value("B", Alias::B); }
QM_REGISTER_ENUM(Flags) { e.Name("Flags").Value("Red", Flags::Red).Value("Green", Flags::Green).Value("Blue", Flags::Blue); }
QM_REGISTER_ENUM(Gappy) { e.Name("Gappy").Value("X", Gappy::X).Value("Y", Gappy::Y); }
// Hi is registered before Lo, so a list that comes back as Lo, Hi has been sorted by value rather
// than left in registration order.
QM_REGISTER_ENUM(Small) { e.Name("Small").Value("Hi", Small::Hi).Value("Lo", Small::Lo); }
QM_REGISTER_ENUM(Wide) { e.Name("Wide").Value("Big", Wide::Big).Value("Neg", Wide::Neg); }

TEST(EnumUtils, CountsAndValueLists) {
    EXPECT_EQ(EnumUtils::GetCount<Abc>(), 3);
    EXPECT_EQ(EnumUtils::CountUnique<Abc>(), 3);
    EXPECT_EQ(EnumUtils::CountPositive<Abc>(), 3);

    EXPECT_EQ(EnumUtils::GetAllValues<Signed>(), (std::vector<Signed>{Signed::A, Signed::B, Signed::None}));
    // Zero counts as positive here: A and B are counted and only None, at -1, is left out.
    EXPECT_EQ(EnumUtils::CountPositive<Signed>(), 2);

    EXPECT_EQ(EnumUtils::GetCount<Alias>(), 2);
    EXPECT_EQ(EnumUtils::CountUnique<Alias>(), 1);
    const auto aliasNames = EnumUtils::GetValueList(&TypeOf<Alias>());
    // Entries with equal values keep their registration order, A before B.
    EXPECT_EQ(aliasNames[0].name + aliasNames[1].name, "AB");

    // Unsigned bit patterns of the underlying type decide the order.
    EXPECT_EQ(EnumUtils::GetAllValues<Small>(), (std::vector<Small>{Small::Lo, Small::Hi}));
    EXPECT_EQ(EnumUtils::GetAllValues<Wide>(), (std::vector<Wide>{Wide::Big, Wide::Neg}));

    EXPECT_THROW(EnumUtils::GetCount(&TypeOf<int>()), ArgumentException);
    EXPECT_THROW(EnumUtils::GetCount(nullptr), ArgumentException);
}

TEST(EnumUtils, CountIsCachedUntilInit) {
    const Type* abc = &TypeOf<Abc>();
    // Other tests may already have counted Abc in this process, so without this reset the first
    // IsCached check would depend on test order.
    EnumUtils::Init();
    EXPECT_FALSE(EnumUtils::IsCached(abc));
    EXPECT_EQ(EnumUtils::GetCount(abc), 3);
    EXPECT_TRUE(EnumUtils::IsCached(abc));
    EXPECT_FALSE(EnumUtils::IsCached(&TypeOf<Flags>()));
    EXPECT_EQ(EnumUtils::GetCount(abc), 3);
    EnumUtils::Init();
    EXPECT_FALSE(EnumUtils::IsCached(abc));
    // The template form fills the same cache entry that the Type pointer form reads.
    EXPECT_EQ(EnumUtils::GetCount<Abc>(), 3);
    EXPECT_TRUE(EnumUtils::IsCached(abc));
}

TEST(EnumUtils, TryParse) {
    struct Case {
        const Type* type;
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Type* abc = &TypeOf<Abc>();
    const Type* flags = &TypeOf<Flags>();
    const Type* small = &TypeOf<Small>();
    const Type* sign = &TypeOf<Signed>();
    // Text is either one number or a comma-separated list of names, never a mix, so "B, 2" fails
    // although both halves parse alone. Names are combined with a bitwise or: "Red, Blue" gives 1
    // | 4 = 5, and "Green,Green" stays 2 where a sum would give 4. Numbers need not match a name
    // but must fit the underlying type, so Small takes 255 and rejects 256 and -1.
    const Case cases[] = {
        {abc, "A", 0},
        {abc, "a", std::nullopt},
        {abc, "2", 2},
        {abc, " B ", 1},
        {abc, "7", 7},  // a number no name has
        {abc, "+1", 1},
        {abc, " 1\t", 1},
        {abc, "", std::nullopt},
        {abc, "   ", std::nullopt},
        {abc, "1 2", std::nullopt},
        {abc, "B, 2", std::nullopt},
        {abc, "1, B", std::nullopt},
        {abc, "D", std::nullopt},
        {abc, "2147483647", 2147483647},
        {abc, "2147483648", std::nullopt},
        {abc, "-2147483648", -2147483648LL},
        {abc, "- 1", std::nullopt},
        {abc, "0x1", std::nullopt},
        {flags, "Red, Blue", 5},
        {flags, "Red ,Green,Blue", 7},
        {flags, "Green,Green", 2},
        {flags, "Red,,Blue", std::nullopt},
        {flags, "Red,", std::nullopt},
        {flags, ",Red", std::nullopt},
        {sign, "-1", -1},
        {sign, "None", -1},
        {small, "255", 255},
        {small, "256", std::nullopt},
        {small, "-1", std::nullopt},
        {small, "-0", 0},
        {&TypeOf<Alias>(), "B", 0},
        {&TypeOf<Wide>(), "Big", 4'000'000'000LL},
        {&TypeOf<Wide>(), "4000000001", 4'000'000'001LL},
        {&TypeOf<int>(), "1", std::nullopt},
        {nullptr, "A", std::nullopt},
        {abc, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        const char* shown = c.text ? c.text : "<null>";
        // Starts with a value no case expects, so the test notices a failed parse that leaves the
        // output untouched instead of emptying it.
        std::optional<std::int64_t> value = 12345;
        const bool ok = EnumUtils::TryParse(c.type, c.text, value);
        EXPECT_EQ(ok, c.expected.has_value()) << "'" << shown << "'";
        EXPECT_EQ(value, c.expected) << "'" << shown << "'";
    }
    std::optional<Abc> typed;
    EXPECT_TRUE(EnumUtils::TryParse(" C", typed));
    EXPECT_EQ(typed, Abc::C);
    // typed still holds C from the successful call, so the next check shows that a failure clears
    // it.
    EXPECT_FALSE(EnumUtils::TryParse("c", typed));
    EXPECT_FALSE(typed.has_value());
    EXPECT_TRUE(EnumUtils::TryParse(std::string("B"), typed));
    EXPECT_EQ(typed, Abc::B);
    EXPECT_FALSE(EnumUtils::TryParse(static_cast<const char*>(nullptr), typed));
    EXPECT_FALSE(typed.has_value());
}

TEST(EnumUtils, ListingsPrintDeclaredNames) {
    struct Case {
        std::string result;
        const char* expected;
    };
    // A value without a name prints as its number, and the separator is ", " unless one is passed.
    const Case cases[] = {
        {CollectionExtensions::GetElementsAsString(std::vector<Abc>{Abc::C, Abc::A}), "C, A"},
        {CollectionExtensions::GetElementsAsString(std::vector<Signed>{Signed::None}), "None"},
        {CollectionExtensions::GetElementsAsString(std::vector<Alias>{Alias::B}), "A"},  // the first name of 0
        {CollectionExtensions::GetElementsAsString(std::vector<Abc>{static_cast<Abc>(7)}), "7"},
        {CollectionExtensions::GetElementsAsString(std::vector<Small>{Small::Hi, Small::Lo}, "|"), "Hi|Lo"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(EnumUtils, WrappedStepping) {
    struct Case {
        Abc value;
        Abc next, previous;
    };
    const Case cases[] = {{Abc::A, Abc::B, Abc::C}, {Abc::B, Abc::C, Abc::A}, {Abc::C, Abc::A, Abc::B}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnumUtils::GetNextValueWrapped(c.value), c.next);
        EXPECT_EQ(EnumUtils::GetPreviousValueWrapped(c.value), c.previous);
    }
    // Positions, not declared neighbours: two values wrap into [0, 1].
    EXPECT_EQ(EnumUtils::GetNextValueWrapped(Gappy::Y), Gappy::X);
    // Stepping works on the number, wrapped by the entry count: 0 - 1 = -1 wraps to 1 for two
    // entries. The result 1 is not a declared Gappy value, so callers of gapped enums can receive
    // one.
    EXPECT_EQ(static_cast<int>(EnumUtils::GetPreviousValueWrapped(Gappy::X)), 1);
    // Here -1 + 1 = 0 lands on A without wrapping.
    EXPECT_EQ(EnumUtils::GetNextValueWrapped(Signed::None), Signed::A);
    EXPECT_EQ(static_cast<int>(EnumUtils::GetPreviousValueWrapped(Signed::A)), 2);  // three entries
}

TEST(EnumShuffleBag, HoldsTheValueListMinusExclusions) {
    EXPECT_EQ(EnumShuffleBag<Signed>().Choices(), (std::vector<Signed>{Signed::A, Signed::B, Signed::None}));
    const std::vector<Abc> excluded{Abc::B};
    EXPECT_EQ(EnumShuffleBag<Abc>(excluded).Choices(), (std::vector<Abc>{Abc::A, Abc::C}));
    EXPECT_EQ(EnumShuffleBag<Abc>(std::vector<Abc>{}).NumChoices(), 3);
    const std::vector<Alias> all{Alias::A};
    // Exclusion compares values, not names, so excluding A also removes B and nothing is left to
    // draw.
    EnumShuffleBag<Alias> empty(all);  // the alias has the same value
    EXPECT_EQ(empty.NumChoices(), 0);
    // Building an empty bag is allowed; only the draw fails. The try block is used because
    // EXPECT_THROW would not check the message.
    try {
        empty.GetNext();
        FAIL() << "empty bag drew";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "ShuffleBag has no choices!");
    }
}

}  // namespace enum_utils_test
}  // namespace qm
