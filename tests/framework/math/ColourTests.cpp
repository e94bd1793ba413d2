/*
 * Checks conversions between RGB and the HSV, XYZ, LAB and HCL colour types, then the helper
 * functions that edit, pack and measure colours. Conversions are tested against known values and
 * by going there and back, with tolerances that allow for rounding on the way. Hue needs the most
 * care because it is circular: HSV keeps it as a fraction of a turn and HCL in degrees. The
 * approach helper also depends on a frame clock, which its test replaces for the length of a
 * scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/ColourExtensions.h"
#include "framework/math/ColourSpaces.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {
namespace {

using CX = ColourExtensions;

void ExpectColour(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Hue is a fraction of a turn. For (0.5, 0, 0.25) red is the largest and the spread is 0.5, so (0
// - 0.25) / 0.5 / 6 = -0.0833, which wraps to 0.9167. Black and grey have no hue and report 0.
TEST(HSVColour, FromRGB) {
    struct Case {
        Color rgb;
        float h, s, v, a;
    } const cases[] = {
        {{0, 0, 0, 0.3f}, 0, 0, 0, 0.3f},         {{0.4f, 0.4f, 0.4f, 1}, 0, 0, 0.4f, 1},
        {{1, 0, 0, 1}, 0, 1, 1, 1},               {{1, 1, 0, 1}, 1.0f / 6, 1, 1, 1},
        {{1, 0, 1, 1}, 5.0f / 6, 1, 1, 1},        {{0, 0, 1, 1}, 2.0f / 3, 1, 1, 1},
        {{2, 0.5f, 0.5f, 3}, 0, 0.75f, 1, 3},     {{0.5f, 0, 0.25f, 1}, 0.9166667f, 1, 0.5f, 1},
    };
    for (const Case& c : cases) {
        const HSVColour hsv(c.rgb);
        EXPECT_NEAR(hsv.H(), c.h, 1e-6f) << c.rgb;
        EXPECT_NEAR(hsv.S(), c.s, 1e-6f) << c.rgb;
        EXPECT_NEAR(hsv.V(), c.v, 1e-6f) << c.rgb;
        // Alpha is copied unclamped on this path, as the row with alpha 3 requires, unlike the
        // numeric constructor tested below.
        EXPECT_EQ(hsv.A(), c.a) << c.rgb;
    }
    // Saturation comes from the raw channels, (2 - 0.5) / 2 = 0.75, but value is capped at 1, so
    // converting back gives about (1, 0.25, 0.25) and not the bright original.
    const Color bright = HSVColour(Color(2, 0.5f, 0.5f, 1)).ToRGB();
    EXPECT_LE(bright.r, 1.0f);
    EXPECT_GE(bright.g, 0.0f);
}

// The circle has six sectors of 60 degrees. A hue of exactly 60/360 has to yield pure yellow, and
// 30/360 lies halfway through the first sector, where green has risen to 0.5.
TEST(HSVColour, ToRGBUsesTheSectorStartingAtEachBoundary) {
    struct Case {
        float hue;
        Color rgb;
    } const cases[] = {
        {0, {1, 0, 0, 1}},          {60.0f / 360, {1, 1, 0, 1}},  {120.0f / 360, {0, 1, 0, 1}},
        {180.0f / 360, {0, 1, 1, 1}}, {240.0f / 360, {0, 0, 1, 1}}, {300.0f / 360, {1, 0, 1, 1}},
        {30.0f / 360, {1, 0.5f, 0, 1}}, {330.0f / 360, {1, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) ExpectColour(HSVColour(c.hue, 1, 1).ToRGB(), c.rgb, 1e-5f);
    // With saturation 0 the hue has no influence, and the value fills all three channels.
    ExpectColour(HSVColour(0.3f, 0, 0.25f, 0.5f).ToRGB(), Color(0.25f, 0.25f, 0.25f, 0.5f));
}

TEST(HSVColour, ConstructorsAndSettersWrapAndClamp) {
    // Hue wraps, so 1.25 becomes 0.25, while saturation, value and alpha are clamped to 0 to 1.
    const HSVColour c(1.25f, 2, -1, 5);
    EXPECT_FLOAT_EQ(c.H(), 0.25f);
    EXPECT_EQ(c.S(), 1.0f);
    EXPECT_EQ(c.V(), 0.0f);
    EXPECT_EQ(c.A(), 1.0f);
    HSVColour shifted(0.9f, 1, 1);
    shifted.HueShift(0.2f);
    EXPECT_NEAR(shifted.H(), 0.1f, 1e-6f);
    // The text leaves alpha out, whereas the hex form ends with it.
    EXPECT_EQ(HSVColour(0.5f, 0.25f, 1).ToString(), "H:0.5 S:0.25 V:1");
    EXPECT_EQ(HSVColour(0, 1, 1).GetHex(), "FF0000FF");
}

TEST(HSVColour, ParsesHexText) {
    // Every '#' is dropped wherever it stands, and digits after the sixth are ignored: the AA pair
    // does not become alpha, which stays 1.
    for (const char* text : {"00FF00", "#00FF00", "#00ff00AA", "##00#FF00"}) {
        const HSVColour c{std::string_view(text)};
        EXPECT_NEAR(c.H(), 1.0f / 3, 1e-6f) << text;
        EXPECT_EQ(c.S(), 1.0f) << text;
        EXPECT_EQ(c.V(), 1.0f) << text;
        EXPECT_EQ(c.A(), 1.0f) << text;
    }
    // A single leading blank within a digit pair is accepted, so " 8" is read as a red of 8. A
    // pair of two blanks is invalid data, and too few digits is an argument error instead.
    EXPECT_NEAR(HSVColour(std::string_view(" 8FF00")).V(), 1.0f, 1e-6f);
    EXPECT_THROW(HSVColour(std::string_view("#00FF0")), ArgumentOutOfRangeException);
    EXPECT_THROW(HSVColour(std::string_view("00GG00")), InvalidDataException);
    EXPECT_THROW(HSVColour(std::string_view("  FF00")), InvalidDataException);
}

// From 0.875 to 0.125 the short way is forward through 1, a distance of 0.25, so the midpoint is
// 1.0, stored as 0.
TEST(HSVColour, InterpolatesAlongTheShorterHue) {
    struct Case {
        HSVColour a, b;
        float t;
        float h;
    } const cases[] = {
        {{0.875f, 1, 1}, {0.125f, 1, 1}, 0.5f, 0.0f},
        {{0, 1, 1}, {0.5f, 1, 1}, 0.5f, 0.25f},  // a half turn goes forward
        {{0.5f, 1, 1}, {0, 1, 1}, 0.5f, 0.75f},
        {{0.1f, 1, 1}, {0.3f, 1, 1}, 2.0f, 0.3f},  // t clamped
        {{0.1f, 0, 1}, {0.3f, 1, 1}, 0.5f, 0.3f},  // grey start takes the other hue
    };
    for (const Case& c : cases) EXPECT_NEAR(HSVColour::Lerp(c.a, c.b, c.t).H(), c.h, 1e-5f) << c.a.H();
    const HSVColour target(0.6f, 0.7f, 0.8f, 0.5f);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Black has no meaningful hue or saturation, so both come from the target at once, even at
        // t = 0. Only value and alpha are interpolated: at t = 0.3 they are 0.24 and 0.85.
        const HSVColour fromBlack = HSVColour::Lerp(HSVColour(0.1f, 0.2f, 0, 1), target, t);
        EXPECT_FLOAT_EQ(fromBlack.H(), 0.6f);
        EXPECT_FLOAT_EQ(fromBlack.S(), 0.7f);
        EXPECT_NEAR(fromBlack.V(), 0.8f * t, 1e-6f);
        EXPECT_NEAR(fromBlack.A(), 1 + (0.5f - 1) * t, 1e-6f);
    }
    // Red is hue 0 and blue 2/3; the shorter way runs backwards by 1/3, so the middle is -1/6,
    // wrapped to 5/6.
    EXPECT_NEAR(HSVColour::Lerp(Color::red, Color::blue, 0.5f).H(), 5.0f / 6, 1e-6f);
}

TEST(XYZColour, RoundsToThreeDecimalsHalfToEven) {
    const XYZColour white(Color(1, 1, 1, 1));
    // White sums to 0.9505, a tie at three decimals, and goes to the even neighbour 0.950.
    EXPECT_FLOAT_EQ(white.X(), 0.95f);
    EXPECT_FLOAT_EQ(white.Y(), 1.0f);
    EXPECT_FLOAT_EQ(white.Z(), 1.089f);
    EXPECT_EQ(white.A(), 1.0f);
    // Round is private; its halves show through ToRGB of x alone: 3.2406 * x.
    struct Case {
        float x;
        float r;
    } const cases[] = {{0.0005f / 3.2406f, 0.0f}, {0.0015f / 3.2406f, 0.002f}};
    // Multiplied by 3.2406, the inputs become the ties 0.0005 and 0.0015, which go to the even
    // 0.000 and 0.002.
    for (const Case& c : cases) EXPECT_NEAR(XYZColour(c.x, 0, 0, 1).ToRGB().r, c.r, 1e-7f) << c.x;
    // Each component has its own upper limit: x stops at 0.9505 and z at 1.089, while negative
    // input becomes 0.
    const XYZColour clamped(2, -1, 5, 2);
    EXPECT_FLOAT_EQ(clamped.X(), 0.9505f);
    EXPECT_EQ(clamped.Y(), 0.0f);
    EXPECT_FLOAT_EQ(clamped.Z(), 1.089f);
    EXPECT_EQ(clamped.A(), 1.0f);
    // The tolerance is wide because both directions round to three decimals.
    ExpectColour(XYZColour(Color(0.2f, 0.5f, 0.7f, 0.4f)).ToRGB(), Color(0.2f, 0.5f, 0.7f, 0.4f), 0.003f);
}

TEST(LABColour, ConvertsAndClamps) {
    const LABColour white(Color::white);
    EXPECT_NEAR(white.L(), 100.0f, 0.01f);
    EXPECT_NEAR(white.A(), 0.0f, 0.1f);  // x is rounded to 0.95, a touch under the white point
    EXPECT_NEAR(white.B(), 0.0f, 0.05f);
    const LABColour black(Color::black);
    EXPECT_NEAR(black.L(), 0.0f, 1e-4f);
    ExpectColour(LABColour(Color(0.2f, 0.5f, 0.7f, 1)).ToRGB(), Color(0.2f, 0.5f, 0.7f, 1), 0.005f);
    // This colour has a luminance below 0.006, in the range near black where the standard LAB
    // formula is linear instead of a cube root.
    ExpectColour(LABColour(Color(0.01f, 0.005f, 0.002f, 1)).ToRGB(), Color(0.01f, 0.005f, 0.002f, 1), 0.002f);
    LABColour c(50, 10, 20, 3);
    // The constructor clamps alpha but keeps lightness as given; only SetL limits lightness to
    // 100. Code that builds a colour directly can therefore hold a larger L.
    EXPECT_EQ(c.Alpha(), 1.0f);
    c.SetL(120);
    EXPECT_EQ(c.L(), 100.0f);
    c.SetA(-40);
    EXPECT_EQ(c.A(), -40.0f);
    EXPECT_EQ(LABColour(150, 0, 0, 1).L(), 150.0f);  // the constructor does not clamp
}

TEST(HCLColour, ConvertsInterpolatesAndAverages) {
    const HCLColour red(Color::red);
    EXPECT_GT(red.C(), 50.0f);
    EXPECT_GE(red.H(), 0.0f);
    // Hue is in degrees in the half-open range 0 to 360 after conversion from RGB. Interpolation
    // may go beyond it, as shown below.
    EXPECT_LT(red.H(), 360.0f);
    ExpectColour(red.ToRGB(), Color::red, 0.01f);
    EXPECT_EQ(HCLColour(Color::black).H(), 0.0f);

    // Interpolated hue is not wrapped: going from 350 to 10 the end counts as 370. In the opposite
    // direction the start counts as 370, so the midpoint towards 350 is 360.
    EXPECT_FLOAT_EQ(HCLColour::Lerp(HCLColour(350, 10, 50, 1), HCLColour(10, 10, 50, 1), 1).H(), 370.0f);
    EXPECT_FLOAT_EQ(HCLColour::Lerp(HCLColour(10, 10, 50, 1), HCLColour(350, 10, 50, 1), 0.5f).H(), 360.0f);
    EXPECT_FLOAT_EQ(HCLColour::Lerp(HCLColour(0, 10, 50, 1), HCLColour(180, 30, 70, 0), 0.5f).H(), 90.0f);
    // t = 7 is clamped to 1, so the result takes the chroma and alpha of the end colour.
    const HCLColour mid = HCLColour::Lerp(HCLColour(0, 10, 50, 1), HCLColour(180, 30, 70, 0), 7);
    EXPECT_FLOAT_EQ(mid.C(), 30);
    EXPECT_FLOAT_EQ(mid.A(), 0);

    const std::vector<HCLColour> colours = {HCLColour(370, 10, 20, 1), HCLColour(30, 30, 60, 0)};
    const std::vector<float> weights = {1, 3};  // clamped to 1, 1
    // The hue of 370 counts as 10, so the mean with 30 is 20. If the weight 3 were not clamped,
    // chroma would be 25 instead of 20.
    const HCLColour avg = HCLColour::InterpolateWeighted(colours, weights);
    EXPECT_FLOAT_EQ(avg.H(), 20);
    EXPECT_FLOAT_EQ(avg.C(), 20);
    EXPECT_FLOAT_EQ(avg.L(), 40);
    EXPECT_FLOAT_EQ(avg.A(), 0.5f);
    const std::vector<float> shortWeights = {1};
    EXPECT_THROW(HCLColour::InterpolateWeighted(colours, shortWeights), IndexOutOfRangeException);
    const std::vector<float> zeros = {0, 0};
    // Weights that add up to 0 leave a division by zero; the result is not finite and no exception
    // is thrown.
    EXPECT_FALSE(std::isfinite(HCLColour::InterpolateWeighted(colours, zeros).C()));
}

TEST(ColourExtensions, ChannelEdits) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_EQ(CX::WithAlpha(c, 0.1f), Color(0.2f, 0.4f, 0.6f, 0.1f));
    EXPECT_EQ(CX::WithRed(c, 1), Color(1, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(CX::WithChannel(c, ColourChannel::G, 0), Color(0.2f, 0, 0.6f, 0.8f));
    EXPECT_EQ(CX::WithChannel(c, ColourChannel::A, 1), Color(0.2f, 0.4f, 0.6f, 1));
    try {
        // The cast makes a channel number one past A, which must be rejected by name and not be
        // ignored.
        CX::WithChannel(c, static_cast<ColourChannel>(4), 0);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "channel");
    }
    EXPECT_EQ(CX::Inverted(c, false), Color(0.8f, 0.6f, 0.4f, 0.8f));
    // The flag decides whether alpha is inverted too: 0.8 stays as it is without it and becomes
    // 0.2 with it.
    EXPECT_EQ(CX::Inverted(c, true), Color(0.8f, 0.6f, 0.4f, 0.2f));
    EXPECT_EQ(CX::Clamped(Color(-1, 2, 0.5f, 9)), Color(0, 1, 0.5f, 1));
}

TEST(ColourExtensions, HSVReadsAndShifts) {
    EXPECT_NEAR(CX::GetHue(Color::yellow), HSVColour(Color::yellow).H(), 0);
    EXPECT_FLOAT_EQ(CX::GetSaturation(Color(1, 0.5f, 0.5f)), 0.5f);
    EXPECT_FLOAT_EQ(CX::GetValue(Color(0.3f, 0.1f, 0.2f)), 0.3f);
    ExpectColour(CX::WithHue(Color::red, 1.0f / 3), Color::green);
    ExpectColour(CX::WithSaturation(Color::red, 0), Color::white);
    ExpectColour(CX::WithValue(Color::red, 0.5f), Color(0.5f, 0, 0, 1));
    // A shift of -1/3 from hue 0 wraps to 2/3, which is blue. Shifts of saturation and value are
    // clamped instead, so adding 10 to a value of 0.5 gives 1.
    ExpectColour(CX::WithHueShift(Color::red, -1.0f / 3), Color::blue);
    ExpectColour(CX::WithSaturationShift(Color(1, 0.5f, 0.5f), 0.5f), Color::red);
    ExpectColour(CX::WithValueShift(Color(0.5f, 0, 0, 1), 10), Color::red);
    ExpectColour(CX::WithHSVShift(Color::red, 1.0f / 3, -1, -0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(ColourExtensions, PackedForms) {
    // 0.5 * 255 = 127.5 goes up to 128, hex 80.
    EXPECT_EQ(CX::ToHex(Color(1, 0, 0.5f, 1)), "FF0080FF");
    EXPECT_EQ(CX::ToHex(Color(2, -1, 0, 0)), "FF000000");
    const int32_t red = CX::ToInt(Color::red);
    EXPECT_LT(red, 0);
    // Alpha occupies the top byte and red the lowest, the reverse of the hex text. An opaque
    // colour sets the sign bit, so the value is negative and is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(red), 0xFF0000FFu);
    EXPECT_EQ(static_cast<uint32_t>(CX::ToInt(Color(0.5f, 0.5f, 0.5f, 1))), 0xFF808080u);
    // A NaN channel packs as 0; blue alone then fills the third byte.
    EXPECT_EQ(static_cast<uint32_t>(CX::ToInt(Color(std::nanf(""), 0, 1, 0))), 0x00FF0000u);
}

TEST(ColourExtensions, BrightnessAndHDR) {
    // Luminance is the square root of the weighted channels; the weights add up to 1, so white
    // gives 1.
    EXPECT_FLOAT_EQ(CX::GetLuminance(Color::white), std::sqrt(0.241f + 0.691f + 0.068f));
    EXPECT_EQ(CX::GetHDRIntensity(Color::black), 0.0f);
    // Intensity is measured in doublings above 191/255 of the largest channel: that level is 0 and
    // twice it is 1. Black is given 0 explicitly, since a logarithm of 0 would not be finite.
    EXPECT_NEAR(CX::GetHDRIntensity(Color(191.0f / 255, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(CX::GetHDRIntensity(Color(0, 2 * 191.0f / 255, 0)), 1.0f, 1e-6f);
    // One step of intensity doubles each colour channel and sets alpha to 1.
    EXPECT_EQ(CX::WithHDRIntensity(Color(0.1f, 0.2f, 0.3f, 0.5f), 1), Color(0.2f, 0.4f, 0.6f, 1));
}

TEST(ColourExtensions, HCLApproachUsesTheFrameStep) {
    mathutils_internal::FrameClock clock;
    clock.deltaTime = 0.0f;
    {
        // A zero time step gives a blend factor of 1 - e^0 = 0, so the colour stays put. The
        // braces end this clock's scope before the next one is installed.
        mathutils_internal::ScopedFrameClock scoped(clock);
        ExpectColour(CX::HCLApproach(Color::red, Color::blue, 5), Color::red, 0.01f);
    }
    clock.deltaTime = 100.0f;
    mathutils_internal::ScopedFrameClock scoped(clock);
    ExpectColour(CX::HCLApproach(Color::red, Color::blue, 5), Color::blue, 0.01f);
    // Halfway (1 - e^(-5 dt) = 0.5): the mean hue (the short way), chroma and
    // lightness of the two, not the HSV midpoint magenta.
    mathutils_internal::FrameClock half = clock;
    half.deltaTime = std::log(2.0f) / 5.0f;
    mathutils_internal::ScopedFrameClock halfway(half);
    const HCLColour r(Color::red), b(Color::blue);
    float dh = b.H() - r.H();
    // Both hues lie within 0 to 360, so one correction is enough to bring the difference within
    // half a turn: 300 becomes -60.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    const Color mid = HCLColour(r.H() + dh / 2, (r.C() + b.C()) / 2, (r.L() + b.L()) / 2, 1).ToRGB();
    const Color got = CX::HCLApproach(Color::red, Color::blue, 5);
    ExpectColour(got, mid, 0.01f);
    // Magenta has red and blue both at 1 and would give a sum of 0 here.
    EXPECT_GT(std::fabs(got.b - 1.0f) + std::fabs(got.r - 1.0f), 0.1f) << "not magenta";
}

TEST(ColourExtensions, ColourBlocks) {
    ColorBlock block;
    block.selectedColor = Color(0.1f, 0.2f, 0.3f, 1);
    block.colorMultiplier = 2;
    block.fadeDuration = 0.5f;
    // The input differs from the defaults in a colour, the multiplier and the fade time, so
    // returning it unchanged would fail.
    const ColorBlock defaults = CX::WithDefaultValues(block);
    for (const Color& c : {defaults.normalColor, defaults.highlightedColor, defaults.pressedColor,
                           defaults.selectedColor, defaults.disabledColor}) {
        EXPECT_EQ(c, Color::white);
    }
    EXPECT_EQ(defaults.colorMultiplier, 1.0f);
    EXPECT_EQ(defaults.fadeDuration, 0.1f);
    EXPECT_TRUE(CX::Duplicated(block) == block);
    const ColorBlock normal = CX::WithNormalColour(block, Color::red);
    EXPECT_EQ(normal.normalColor, Color::red);
    EXPECT_EQ(normal.selectedColor, block.selectedColor);
    EXPECT_EQ(normal.pressedColor, block.pressedColor);
    EXPECT_EQ(CX::WithDisabledColour(block, Color::blue).disabledColor, Color::blue);
    EXPECT_EQ(CX::WithSelectedColour(block, Color::blue).normalColor, block.normalColor);
    // The tint multiplies alpha as well, 1 * 0.5 = 0.5, while the multiplier and fade time are
    // carried over.
    const ColorBlock halved = CX::Mulitplied(block, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(halved.selectedColor, Color(0.05f, 0.1f, 0.15f, 0.5f));
    EXPECT_EQ(halved.colorMultiplier, 2.0f);
    EXPECT_EQ(halved.fadeDuration, 0.5f);
    const ColorBlock darker = CX::Shifted(block, 0, 0, -0.5f);
    ExpectColour(darker.normalColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(darker.fadeDuration, 0.5f);
}

}  // namespace
}  // namespace qm
