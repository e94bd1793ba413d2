/*
 * Computes edited colours and colour blocks as new values, leaving the inputs untouched. Hue,
 * saturation and value edits share one round trip through HSVColour, whose setters wrap the hue
 * and clamp the rest. The hex and integer forms share one conversion of a channel to a byte. Block
 * edits copy the whole block first and then replace state colours, so the other settings carry
 * over.
 */
#include "framework/math/ColourExtensions.h"

#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

namespace {

using Mathf::Clamp01;

// The clamp comes before the scaling, so channels outside 0 to 1 saturate. A channel of 0.5 gives
// 127.5, which rounds to the even 128.
uint32_t ToByte(float channel) {
    return static_cast<uint32_t>(Mathf::RoundToInt(Clamp01(channel) * 255.0f)) & 0xFFu;
}

template <class Edit>
Color EditHSV(Color c, Edit edit) {
    // The round trip limits red, green and blue to 0 to 1 even when the edit changes nothing,
    // while alpha passes through as it was unless the edit sets it. A grey arrives with hue 0 and
    // saturation 0, so a new hue alone leaves it grey, and a new saturation alone tints it red.
    HSVColour hsv(c);
    edit(hsv);
    return hsv.ToRGB();
}

template <class Each>
ColorBlock EachStateColour(const ColorBlock& block, Each each) {
    // Starts from a copy so that the multiplier and fade duration survive; only the five colours
    // are rewritten.
    ColorBlock result = block;
    result.normalColor = each(block.normalColor);
    result.highlightedColor = each(block.highlightedColor);
    result.pressedColor = each(block.pressedColor);
    result.selectedColor = each(block.selectedColor);
    result.disabledColor = each(block.disabledColor);
    return result;
}

// The member pointer picks which state colour to replace, so the five public setters share this
// body.
ColorBlock WithStateColour(const ColorBlock& block, Color ColorBlock::*state, Color colour) {
    ColorBlock result = block;
    result.*state = colour;
    return result;
}

}  // namespace

Color ColourExtensions::WithChannel(Color c, ColourChannel channel, float value) {
    switch (channel) {
        case ColourChannel::R: return WithRed(c, value);
        case ColourChannel::G: return WithGreen(c, value);
        case ColourChannel::B: return WithBlue(c, value);
        case ColourChannel::A: return WithAlpha(c, value);
    }
    // Only a value cast from outside the enumeration gets past the switch.
    throw ArgumentOutOfRangeException(
        "channel", "Specified argument was out of the range of valid values. Actual value was " +
                       std::to_string(static_cast<int32_t>(channel)) + ".");
}

Color ColourExtensions::Inverted(Color c, bool invertAlpha) {
    // No clamping: a channel of 1.5 becomes -0.5.
    return {1.0f - c.r, 1.0f - c.g, 1.0f - c.b, invertAlpha ? 1.0f - c.a : c.a};
}

Color ColourExtensions::Clamped(Color c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }

Color ColourExtensions::WithHue(Color c, float hue) {
    return EditHSV(c, [hue](HSVColour& hsv) { hsv.SetH(hue); });
}

Color ColourExtensions::WithSaturation(Color c, float saturation) {
    return EditHSV(c, [saturation](HSVColour& hsv) { hsv.SetS(saturation); });
}

Color ColourExtensions::WithValue(Color c, float value) {
    return EditHSV(c, [value](HSVColour& hsv) { hsv.SetV(value); });
}

Color ColourExtensions::WithHueShift(Color c, float hueShiftAmount) { return WithHSVShift(c, hueShiftAmount, 0.0f, 0.0f); }

Color ColourExtensions::WithSaturationShift(Color c, float saturationShiftAmount) {
    return WithHSVShift(c, 0.0f, saturationShiftAmount, 0.0f);
}

Color ColourExtensions::WithValueShift(Color c, float valueShiftAmount) {
    return WithHSVShift(c, 0.0f, 0.0f, valueShiftAmount);
}

Color ColourExtensions::WithHSVShift(Color c, float hueShiftAmount, float saturationShiftAmount,
                                     float valueShiftAmount) {
    return EditHSV(c, [&](HSVColour& hsv) {
        // Hue is a fraction of a full turn, so a shift of one third takes red to green. Hue wraps,
        // while saturation and value stop at 0 and 1.
        hsv.SetH(hsv.H() + hueShiftAmount);
        hsv.SetS(hsv.S() + saturationShiftAmount);
        hsv.SetV(hsv.V() + valueShiftAmount);
    });
}

std::string ColourExtensions::ToHex(Color colour) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    const uint32_t channels[] = {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a)};
    std::string text;
    for (uint32_t channel : channels) {
        // High digit first; ToByte's limit of 255 keeps both indices within the sixteen digits.
        // The colour (1, 0.5, 0, 1) gives "FF8000FF".
        text += DIGITS[channel >> 4];
        text += DIGITS[channel & 0xFu];
    }
    return text;
}

int32_t ColourExtensions::ToInt(Color colour) {
    // Packed unsigned because alpha reaches the sign bit. Opaque red is 0xFF0000FF, which comes
    // back as -16776961, so a negative result is normal.
    const uint32_t packed = ToByte(colour.r) | (ToByte(colour.g) << 8) | (ToByte(colour.b) << 16) |
                            (ToByte(colour.a) << 24);
    return static_cast<int32_t>(packed);
}

float ColourExtensions::GetLuminance(Color c) {
    // The weights add up to 1, so white gives 1.
    return Mathf::Sqrt(0.241f * c.r * c.r + 0.691f * c.g * c.g + 0.068f * c.b * c.b);
}

float ColourExtensions::GetHDRIntensity(Color c) {
    const float m = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    // Black would otherwise divide by zero below.
    if (m == 0.0f) return 0.0f;
    // Doubling the largest channel raises the result by exactly 1, in step with WithHDRIntensity,
    // which multiplies by a power of two.
    return Mathf::Log(255.0f / (191.0f / m), 2.0f);
}

Color ColourExtensions::WithHDRIntensity(Color c, float intensity) { return c * Mathf::Pow(2.0f, intensity); }

Color ColourExtensions::HCLApproach(Color from, Color to, float speed) {
    // The exponential makes the approach independent of the frame rate: two half steps leave the
    // same remainder as one whole step. Speed 5 over 0.1 seconds gives t = 1 - e^-0.5, about 0.39.
    const float t = 1.0f - Mathf::Exp(-speed * mathutils_internal::ScaledDeltaTime());
    return HCLColour::Lerp(from, to, t).ToRGB();
}

// Nothing of the argument is carried over; the result is the same for every block.
ColorBlock ColourExtensions::WithDefaultValues(const ColorBlock&) {
    ColorBlock block;
    block.normalColor = block.highlightedColor = block.pressedColor = block.selectedColor = block.disabledColor =
        Color(1.0f, 1.0f, 1.0f, 1.0f);
    block.colorMultiplier = 1.0f;
    block.fadeDuration = 0.1f;
    return block;
}

ColorBlock ColourExtensions::Mulitplied(const ColorBlock& block, Color colour) {
    return EachStateColour(block, [colour](Color c) { return c * colour; });
}

ColorBlock ColourExtensions::Shifted(const ColorBlock& block, float hueShiftAmount, float saturationShiftAmount,
                                     float valueShiftAmount) {
    return EachStateColour(block, [&](Color c) {
        // Each state goes through HSV separately, so its red, green and blue come back limited to
        // 0 to 1.
        return WithHSVShift(c, hueShiftAmount, saturationShiftAmount, valueShiftAmount);
    });
}

ColorBlock ColourExtensions::WithNormalColour(const ColorBlock& block, Color colour) {
    return WithStateColour(block, &ColorBlock::normalColor, colour);
}

ColorBlock ColourExtensions::WithHighlightedColour(const ColorBlock& block, Color colour) {
    return WithStateColour(block, &ColorBlock::highlightedColor, colour);
}

ColorBlock ColourExtensions::WithPressedColour(const ColorBlock& block, Color colour) {
    return WithStateColour(block, &ColorBlock::pressedColor, colour);
}

ColorBlock ColourExtensions::WithSelectedColour(const ColorBlock& block, Color colour) {
    return WithStateColour(block, &ColorBlock::selectedColor, colour);
}

ColorBlock ColourExtensions::WithDisabledColour(const ColorBlock& block, Color colour) {
    return WithStateColour(block, &ColorBlock::disabledColor, colour);
}

}  // namespace qm
