/*
 * Pins down how colors convert between floats, bytes, HSV, gamma and linear space and text, and
 * what the default tints are. Many of the cases sit on an edge where a small change in rounding,
 * clamping or hue wrapping would show.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Color.h"
#include "engine/math/ColorBlock.h"

namespace qm {
namespace {

// NaN needs a rule of its own: comparisons with it are false, so a plain clamp can let it through,
// and converting it to an integer is undefined in C++.
TEST(Color32, FromColorRoundsHalfEvenClampsAndMapsNaNToZero) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    const Case cases[] = {
        {0.0f, 0},   {1.0f, 255}, {0.5f, 128}, // 127.5 -> 128 (even)
        {0.25f, 64},                           // 63.75
        {-1.0f, 0},  {7.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color32(Color(c.channel, 0.0f, 0.0f, 0.0f)).r, c.byte) << c.channel;
    }
    const Color back = Color32(51, 102, 153, 255);
    EXPECT_FLOAT_EQ(back.g, 0.4f);
    EXPECT_EQ(back.a, 1.0f);
    // Interpolating bytes drops the fraction: 127.5 becomes 127 here, while the conversion from
    // Color above makes it 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(127, 50, 5, 127));
    // 200 * 2 = 400 stops at 255; cut down to a byte it would wrap to 144.
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {200, 200, 200, 200}, 2.0f), Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

TEST(Color, HsvRoundTripsAndKnownHues) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // Hue is a fraction of a full turn, so 1/3 is 120 degrees. In the last case the lowest channel
    // is 0.8 * (1 - 0.5) = 0.4.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, Color::red},
        {1.0f / 3.0f, 1.0f, 1.0f, Color::green},
        {2.0f / 3.0f, 1.0f, 1.0f, Color::blue},
        {1.0f / 6.0f, 1.0f, 1.0f, {1.0f, 1.0f, 0.0f, 1.0f}},
        {0.0f, 0.0f, 0.5f, Color::gray},
        {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
        EXPECT_TRUE(rgb == c.rgb) << rgb << " for h " << c.h;
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
    }
    // The -1 values show that all three outputs are written even for black, which has no hue and
    // would divide zero by zero for its saturation.
    float h = -1.0f, s = -1.0f, v = -1.0f;
    Color::RGBToHSV(Color::black, h, s, v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.0f);
    // The last argument decides whether a brightness above 1 is cut to 1 or kept.
    EXPECT_TRUE(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false) == Color::red);
    EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, true).r, 2.0f);
    EXPECT_TRUE(Color::HSVToRGB(1.25f, 1.0f, 1.0f) == Color::HSVToRGB(0.25f, 1.0f, 1.0f));
}

TEST(Color, GammaLinearTextAndArithmetic) {
    const Color c(0.5f, 0.0f, 1.0f, 0.25f);
    const Color lin = c.linear();
    EXPECT_NEAR(lin.r, 0.21404f, 1e-5f);
    // Alpha is not a light intensity and passes through the conversion unchanged.
    EXPECT_EQ(lin.a, 0.25f);
    EXPECT_TRUE(lin.gamma() == c);
    EXPECT_EQ(c.ToString(), "RGBA(0.500, 0.000, 1.000, 0.250)");
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Scaling covers alpha too.
    EXPECT_TRUE(Color::red * 0.5f == Color(0.5f, 0.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(Color(1.0f, 1.0f, 1.0f).grayscale(), 1.0f);
    EXPECT_EQ(Color(0.2f, 0.9f, 0.4f).maxColorComponent(), 0.9f);
}

TEST(ColorBlock, DefaultTints) {
    const ColorBlock b = ColorBlock::defaultColorBlock;
    // Compared as bytes, so the stored floats need only round to these values.
    EXPECT_EQ(Color32(b.highlightedColor), Color32(245, 245, 245, 255));
    EXPECT_EQ(Color32(b.pressedColor), Color32(200, 200, 200, 255));
    EXPECT_EQ(Color32(b.disabledColor), Color32(200, 200, 200, 128));
    EXPECT_EQ(b.colorMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(b.fadeDuration, 0.1f);
    ColorBlock other = b;
    other.pressedColor = Color::red;
    EXPECT_FALSE(other == b);
}

} // namespace
} // namespace qm
