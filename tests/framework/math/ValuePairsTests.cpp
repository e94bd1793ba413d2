/*
 * Checks the small value pairs, from interpolation and conversions to serialised field order, and
 * the decoding of a date packed into one 64-bit integer. Stored dates are written through
 * reflection by a helper and then read back with the public accessor.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>

#include "engine/reflect/Type.h"
#include "framework/math/ValuePairs.h"

namespace qm {
namespace {

TEST(ValuePairs, InterpolationClampsItsParameter) {
    const FloatPair pair(2, 4);
    EXPECT_FLOAT_EQ(pair.Lerp(0.5f), 3.0f);
    // Parameters outside 0 to 1 yield the nearer endpoint: 2.0 gives the finish and -1.0 the
    // start, without extrapolating to 6 or 0.
    EXPECT_FLOAT_EQ(pair.Lerp(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(pair.Lerp(-1.0f), 2.0f);
    EXPECT_EQ(pair.Start(), 2.0f);
    EXPECT_EQ(pair.Finish(), 4.0f);

    EXPECT_EQ(Vector2Pair(Vector2(0, 0), Vector2(2, 4)).Lerp(0.25f), Vector2(0.5f, 1.0f));
    EXPECT_EQ(Vector3Pair(Vector3::zero, Vector3::one).Lerp(7.0f), Vector3::one);

    const ColourPair grey(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    const Color c = grey.Lerp(0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Red to blue through HSV passes magenta, not the muddy purple of RGB.
    const ColourPair hues(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    // Red has hue 0 and blue 240 degrees. The shorter way round goes down through 360, so halfway
    // is 300, where red and blue are both full; an RGB blend would give 0.5 for each.
    const Color mid = hues.LerpHSV(0.5f);
    EXPECT_NEAR(mid.r, 1.0f, 1e-4f);
    EXPECT_NEAR(mid.b, 1.0f, 1e-4f);
    const Color hcl = hues.LerpHCL(1.0f);
    EXPECT_NEAR(hcl.b, 1.0f, 1e-3f);
    EXPECT_NEAR(hcl.r, 0.0f, 1e-3f);
}

TEST(ValuePairs, TimeScalePairConversions) {
    const FloatTimeScalePair converted(3.0f);
    EXPECT_EQ(converted.FloatValue(), 3.0f);
    EXPECT_FALSE(converted.UseUnscaledTime());
    // Relies on the implicit conversion to float, which drops the time flag.
    const float back = converted;
    EXPECT_EQ(back, 3.0f);
    EXPECT_TRUE(FloatTimeScalePair(1.0f, true).UseUnscaledTime());
    const BoolFloatPair toggle(true, 0.5f);
    EXPECT_TRUE(toggle.Enabled());
    EXPECT_EQ(toggle.Value(), 0.5f);
}

TEST(ValuePairs, SerialisedFieldsInOrder) {
    const Type& pair = TypeOf<GameObjectFloatPair>();
    ASSERT_EQ(pair.Fields().size(), 2u);
    EXPECT_EQ(pair.Fields()[0].name, "_gameObject");
    EXPECT_EQ(pair.Fields()[1].name, "_number");
    const Type& range = TypeOf<GameObjectIntRangePair>();
    ASSERT_EQ(range.Fields().size(), 2u);
    // Names are compared exactly, and this one has no leading underscore, unlike its neighbours.
    EXPECT_EQ(range.Fields()[1].name, "Range");
    EXPECT_EQ(TypeOf<SerializableDateTime>().Fields()[0].name, "_binary");
}

SerializableDateTime FromBinary(std::int64_t binary) {
    // As the deserialiser fills it.
    SerializableDateTime value;
    // The parameter is a std::int64_t so that the std::any holds exactly that type; std::any does
    // not convert between integer types.
    TypeOf<SerializableDateTime>().Fields()[0].SetValue(&value, std::any(binary));
    return value;
}

TEST(SerializableDateTimeTest, DecodesTicksAndKind) {
    const DateTime fresh = SerializableDateTime().DateTime();
    EXPECT_EQ(fresh.Ticks, 0);
    EXPECT_EQ(fresh.Kind, DateTimeKind::Unspecified);
    EXPECT_EQ(fresh.ToString(), "0001-01-01 00:00:00");

    // 2024-02-29 13:45:30.250 in ticks.
    const std::int64_t ticks = 638'448'111'302'500'000;
    const DateTime unspecified = FromBinary(ticks).DateTime();
    EXPECT_EQ(unspecified.ToString(), "2024-02-29 13:45:30");
    EXPECT_EQ(unspecified.Millisecond(), 250);
    // The low 62 bits hold the ticks and the top two the kind. Bit 62 alone marks UTC and must be
    // masked off again to recover the same ticks.
    const DateTime utc = FromBinary(ticks | (std::int64_t{1} << 62)).DateTime();
    EXPECT_EQ(utc.Kind, DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks, ticks);
    // Both top bits are set through an unsigned type, since 3 shifted by 62 does not fit a signed
    // 64-bit value.
    const DateTime local = FromBinary(static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (3ull << 62))).DateTime();
    EXPECT_EQ(local.Kind, DateTimeKind::Local);
    // A local time may be shifted by the UTC offset of the machine running the test, so the check
    // allows 15 hours either way instead of an exact value.
    EXPECT_LE(std::abs(local.Ticks - ticks), 15 * 3600 * DateTime::TICKS_PER_SECOND);
    EXPECT_EQ(FromBinary(3'155'378'975'999'999'999).DateTime().ToString(), "9999-12-31 23:59:59");
    // Ticks past the last instant are held at it.
    EXPECT_EQ(FromBinary((std::int64_t{1} << 62) - 1).DateTime().Year(), 9999);
}

}  // namespace
}  // namespace qm
