/*
 * Checks a resizable set of flags packed into bytes: bit layout, index errors, resizing, copying
 * and access by enumeration value. The tests compare raw bytes as well as flags, because leftover
 * bits beyond the length would show up in counts or after growing. Small helpers turn a thrown
 * index error into text, so that the exact message can be compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"
#include "framework/collections/BitMask.h"

namespace qm {
namespace {

// The values 0 to 4 serve directly as flag indices, so a mask over this type has five flags.
enum class Part { Head, Arm, Leg, Foot, Hand };
QM_DECLARE_ENUM(Part)
QM_REGISTER_ENUM(Part) {
    e.Name("BitMaskTestPart").Value("Head", Part::Head).Value("Arm", Part::Arm).Value("Leg", Part::Leg)
        .Value("Foot", Part::Foot).Value("Hand", Part::Hand);
}

std::string IndexMessage(int index, int length) {
    return "Invalid index (" + std::to_string(index) + ") for BitMask of length: " + std::to_string(length);
}

// Catches index errors only; another exception type escapes and fails the test. The fallback text
// can't equal an expected message, so a call that doesn't throw is noticed too.
template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const IndexOutOfRangeException& e) {
        return e.what();
    }
    return "no error";
}

TEST(BitMaskTest, ByteLayoutIsLeastSignificantBitFirst) {
    BitMask ten(10, true);
    // Ten flags fill the first byte and two bits of the second: 1 + 2 = 3. The six spare bits stay
    // 0 even though the mask was filled with true.
    EXPECT_EQ(ten.Bytes(), (std::vector<std::uint8_t>{255, 3}));
    EXPECT_EQ(ten.CountTrueFlags(), 10);
    EXPECT_TRUE(ten.GetFlag(9));

    const bool values[] = {true, false, true, false, false, false, false, false, false, true};
    BitMask fromArray(values);
    // Indices 0 and 2 give 1 + 4 = 5 in the first byte; index 9 is bit 9 - 8 = 1 of the second.
    EXPECT_EQ(fromArray.Bytes(), (std::vector<std::uint8_t>{0b00000101, 0b10}));
    EXPECT_EQ(fromArray.ToArray(), std::vector<bool>(std::begin(values), std::end(values)));

    fromArray.InvertFlag(1);
    fromArray.SetFlag(0, false);
    EXPECT_EQ(fromArray.Bytes()[0], 0b00000110);

    // The last argument lets the mask grow to index + 1 = 13 flags, which still fit in two bytes.
    // The flags skipped over, 10 and 11, must come in as false.
    ten.SetFlag(12, true, true);
    EXPECT_EQ(ten.NumFlags(), 13);
    EXPECT_EQ(ten.Bytes().size(), 2u);
    EXPECT_TRUE(ten.GetFlag(12));
    EXPECT_FALSE(ten.GetFlag(10));
    EXPECT_FALSE(ten.GetFlag(11));
    EXPECT_EQ(ten.Bytes()[1], 0b00010011);
}

TEST(BitMaskTest, IndexErrorsCarryTheirMessage) {
    BitMask mask(10, false);
    EXPECT_EQ(ErrorOf([&] { mask.SetFlag(10, true, false); }), IndexMessage(10, 10));
    EXPECT_EQ(ErrorOf([&] { mask.GetFlag(-1); }), IndexMessage(-1, 10));
    EXPECT_EQ(ErrorOf([&] { mask.InvertFlag(10); }), IndexMessage(10, 10));
    EXPECT_EQ(ErrorOf([&] { mask.SetFlag(-3, true, true); }), IndexMessage(-3, 10));
    // Growing to hold this index would take INT_MAX + 1 flags, more than an int can count, so it
    // is refused like a negative one.
    EXPECT_EQ(ErrorOf([&] { mask.SetFlag(INT_MAX, true, true); }), IndexMessage(INT_MAX, 10));
    EXPECT_EQ(mask.NumFlags(), 10);
    EXPECT_FALSE(mask.GetFlagIfItExists(-1));
    EXPECT_FALSE(mask.GetFlagIfItExists(10));

    BitMask one(1, false);
    // Tells whether the index exists, not what it holds: flag 0 is false here.
    EXPECT_TRUE(one.HasFlag(0));
    EXPECT_FALSE(one.HasFlag(1));
}

TEST(BitMaskTest, NegativeCountsAreRefused) {
    for (int count : {-1, -8, INT_MIN}) {
        EXPECT_THROW(BitMask(count, false), ArgumentOutOfRangeException) << count;
        // A refused resize must leave length and contents as they were.
        BitMask mask(3, true);
        EXPECT_THROW(mask.Resize(count), ArgumentOutOfRangeException) << count;
        EXPECT_EQ(mask.NumFlags(), 3);
        EXPECT_EQ(mask.CountTrueFlags(), 3);
    }
}

TEST(BitMaskTest, ResizeAndCopies) {
    BitMask mask(16, true);
    // Cutting to 4 and growing to 8 must not bring the old true bits 4 to 7 back.
    mask.Resize(4);
    mask.Resize(8);
    EXPECT_EQ(mask.ToArray(), (std::vector<bool>{true, true, true, true, false, false, false, false}));

    BitMask original(20, false);
    original.SetFlag(3, true);
    BitMask copy(original);
    copy.SetFlag(4, true);
    EXPECT_TRUE(copy.GetFlag(3));
    EXPECT_FALSE(original.GetFlag(4));

    BitMask empty;
    EXPECT_TRUE(empty.ToArray().empty());
    BitMask zero(0, true);
    EXPECT_TRUE(zero.Bytes().empty());
    EXPECT_EQ(zero.NumFlags(), 0);
    zero.SetAllFlags(false);
    EXPECT_EQ(zero.CountTrueFlags(), 0);
}

TEST(BitMaskTest, EnumerationValuesAreIndices) {
    const Part set[] = {Part::Arm, Part::Hand};
    BitMask mask = BitMask::EnumMask<Part>(std::span<const Part>(set));
    EXPECT_EQ(mask.NumFlags(), 5);
    EXPECT_EQ(mask.GetTrueEnumFlags<Part>(), (std::vector<Part>{Part::Arm, Part::Hand}));
    mask.InvertEnumFlag(Part::Arm);
    mask.SetEnumFlag(Part::Head, true);
    const Part legs[] = {Part::Leg, Part::Foot};
    mask.SetEnumFlags(true, std::span<const Part>(legs));
    // The set goes from {1, 4} to {4}, then {0, 4}, then {0, 2, 3, 4}, and is listed in index
    // order.
    EXPECT_EQ(mask.GetTrueEnumFlags<Part>(), (std::vector<Part>{Part::Head, Part::Leg, Part::Foot, Part::Hand}));
    EXPECT_FALSE(mask.GetEnumFlag(Part::Arm));
    // Value 7 lies past the five flags: the two lenient queries answer false, while the plain
    // getter throws.
    EXPECT_FALSE(mask.HasEnumFlag(static_cast<Part>(7)));
    EXPECT_FALSE(mask.GetEnumFlagIfItExists(static_cast<Part>(7)));
    EXPECT_THROW(mask.GetEnumFlag(static_cast<Part>(7)), IndexOutOfRangeException);
    EXPECT_EQ(BitMask::EnumMask<Part>(true).CountTrueFlags(), 5);
}

}  // namespace
}  // namespace qm
