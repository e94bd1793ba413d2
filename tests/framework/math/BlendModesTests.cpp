/*
 * Checks per-pixel colour blending against a table of source, destination and expected colours.
 * Results may leave the 0 to 1 range, and their alpha is expected to be 1 whatever the inputs
 * carry. Separate cases cover how the mode enumeration is registered, division by zero, and mode
 * numbers outside the enumeration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"
#include "framework/math/BlendModes.h"

namespace qm::colour {
namespace {

using BM = BlendMode;

// Argument order matters: s is the source and d the destination. Subtract is s - d and Divide is s
// / d, so swapping them changes the result.
Color Blend(BM mode, Color s, Color d) { return BlendModeExtensions::Blend(mode, s, d); }
// The alpha of 0.5 is deliberate input: a blend that passed it through would fail the exact alpha
// check in ExpectColour.
Color Grey(float v) { return Color(v, v, v, 0.5f); }

void ExpectColour(Color got, Color expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.r, expected.r, tolerance) << what;
    EXPECT_NEAR(got.g, expected.g, tolerance) << what;
    EXPECT_NEAR(got.b, expected.b, tolerance) << what;
    EXPECT_EQ(got.a, 1.0f) << what;
}

// Rows sit on branch points. HardMix against 0.5 gives 0 for a source of 0.4 and 1 for 0.5. For
// DarkerColour and LighterColour the sums of (0.25, 0.25, 0.5) and (1, 0, 0) tie at 1, and both
// modes then return the destination. SoftLight uses a polynomial for a destination of 0.16 and a
// square root for 0.5.
TEST(BlendModes, TableOfModes) {
    struct Case {
        BM mode;
        // The Luminosity row over red shows the range correction: red weighs 0.3, so reaching 0.5
        // adds 0.2 and gives (1.2, 0.2, 0.2). Pulling that towards 0.5 until red is 1 scales by
        // 0.5 / 0.7, leaving 0.5 - 0.3 * 0.5 / 0.7 = 0.2857 in the other channels.
        Color s, d, expected;
    } const cases[] = {
        {BM::Multiply, {1, 0.5f, 0.2f, 0.3f}, {0.5f, 0.5f, 1, 0.9f}, {0.5f, 0.25f, 0.2f, 1}},
        {BM::Subtract, Grey(0.2f), Grey(0.5f), {-0.3f, -0.3f, -0.3f, 1}},
        {BM::LinearDodge, Grey(1), Grey(1), {2, 2, 2, 1}},
        {BM::HardMix, Grey(1), Grey(1), {2, 2, 2, 1}},
        {BM::HardMix, {0.4f, 0.6f, 0.5f, 1}, Grey(0.5f), {0, 1, 1, 1}},
        {BM::DarkerColour, {0.25f, 0.25f, 0.5f, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {BM::LighterColour, {0.25f, 0.25f, 0.5f, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {BM::DarkerColour, Grey(0.1f), Grey(0.2f), {0.1f, 0.1f, 0.1f, 1}},
        {BM::LighterColour, Grey(0.1f), Grey(0.2f), {0.2f, 0.2f, 0.2f, 1}},
        {BM::PinLight, {0.25f, 0.9f, 0.5f, 1}, {0.8f, 0.2f, 0.7f, 1}, {0.5f, 0.8f, 0.7f, 1}},
        {BM::Darken, {0.2f, 0.8f, 0.5f, 1}, Grey(0.5f), {0.2f, 0.5f, 0.5f, 1}},
        {BM::Lighten, {0.2f, 0.8f, 0.5f, 1}, Grey(0.5f), {0.5f, 0.8f, 0.5f, 1}},
        {BM::Screen, Grey(0.5f), Grey(0.5f), {0.75f, 0.75f, 0.75f, 1}},
        {BM::ColourBurn, Grey(0.5f), Grey(0.75f), {0.5f, 0.5f, 0.5f, 1}},
        {BM::LinearBurn, Grey(0.5f), Grey(0.75f), {0.25f, 0.25f, 0.25f, 1}},
        {BM::ColourDodge, Grey(0.5f), Grey(0.25f), {0.5f, 0.5f, 0.5f, 1}},
        {BM::Overlay, Grey(0.5f), {0.25f, 0.75f, 0.5f, 1}, {0.25f, 0.75f, 0.5f, 1}},
        {BM::Overlay, Grey(0.25f), Grey(0.75f), {0.625f, 0.625f, 0.625f, 1}},  // screen above half the destination
        {BM::HardLight, {0.25f, 0.75f, 0.75f, 1}, Grey(0.5f), {0.25f, 0.75f, 0.75f, 1}},
        {BM::SoftLight, {0.25f, 0.75f, 0.75f, 1}, {0.5f, 0.16f, 0.5f, 1},
         {0.375f, 0.5f * 0.16f * ((16 * 0.16f - 12) * 0.16f + 3) + 0.16f, 0.5f * (std::sqrt(0.5f) - 0.5f) + 0.5f, 1}},
        {BM::VividLight, {0.25f, 0.75f, 0.75f, 1}, Grey(0.5f), {0, 1, 1, 1}},
        {BM::LinearLight, {0.25f, 0.75f, 0.5f, 1}, Grey(0.5f), {0, 1, 0.5f, 1}},
        {BM::Difference, Grey(0.2f), Grey(0.5f), {0.3f, 0.3f, 0.3f, 1}},
        {BM::Exclusion, Grey(0.5f), Grey(0.5f), {0.5f, 0.5f, 0.5f, 1}},
        {BM::Divide, Grey(0.5f), Grey(0.25f), {2, 2, 2, 1}},
        {BM::Luminosity, Grey(0.5f), Grey(0.2f), {0.5f, 0.5f, 0.5f, 1}},
        {BM::Luminosity, Grey(0.5f), {1, 0, 0, 1}, {1, 0.2857f, 0.2857f, 1}},
        {BM::Hue, {0, 0, 0, 1}, {0, 0.5f, 0.5f, 1}, {0.5f, 0, 0, 1}},
        {BM::Hue, {0, 1, 0, 1}, {0.5f, 0.25f, 0.25f, 1}, {0.25f, 0.5f, 0.25f, 1}},
        {BM::Colour, {0, 1, 0, 1}, Grey(0.5f), {0, 0.5f, 0, 1}},
        {BM::Saturation, Grey(0.3f), {1, 0, 0, 1}, {1, 1, 1, 1}},
    };
    // The message carries the number of the mode, not of the row, so modes with several rows need
    // the printed values to tell them apart.
    for (const Case& c : cases)
        ExpectColour(Blend(c.mode, c.s, c.d), c.expected, "mode " + std::to_string(static_cast<int>(c.mode)));
}

TEST(BlendModes, RegisteredApartFromTheRenderersBlendMode) {
    EXPECT_EQ(TypeOf<BlendMode>().Namespace(), "Framework");
    EXPECT_EQ(TypeOf<BlendMode>().Name(), "BlendMode");
    // Adding or removing a mode changes this count, and 25 is also the number expected to be
    // rejected in the next test.
    EXPECT_EQ(TypeOf<BlendMode>().EnumValues().size(), 25u);
    EXPECT_EQ(TypeOf<BlendMode>().EnumValues().back().name, "Luminosity");
}

TEST(BlendModes, DivisionsFollowFloatRulesAndBadModesThrow) {
    EXPECT_TRUE(std::isinf(Blend(BM::Divide, Grey(0.5f), Grey(0)).r));
    EXPECT_TRUE(std::isinf(Blend(BM::ColourDodge, Grey(1), Grey(0.5f)).r));
    // 1 - (1 - 0.5) / 0 is minus infinity; isinf accepts either sign.
    EXPECT_TRUE(std::isinf(Blend(BM::ColourBurn, Grey(0), Grey(0.5f)).r));
    try {
        Blend(static_cast<BM>(25), Grey(0), Grey(0));
        ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "blendMode");
        // The message must quote the rejected number, so the exception is caught by hand instead
        // of with EXPECT_THROW.
        EXPECT_NE(std::string(e.what()).find("25"), std::string::npos);
    }
    EXPECT_THROW(Blend(static_cast<BM>(-1), Grey(0), Grey(0)), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace qm::colour
