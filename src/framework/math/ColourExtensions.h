#pragma once
// Colour operations: channel edits, HSV reads and shifts, conversions to the
// colour spaces, hex and packed-integer forms, perceived brightness, HDR
// intensity, the HCL approach, and edits of a UI colour block.
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/ColorBlock.h"
#include "framework/math/ColourSpaces.h"

namespace qm {

class ColourExtensions {
public:
    static Color WithRed(Color c, float red) { return {red, c.g, c.b, c.a}; }
    static Color WithGreen(Color c, float green) { return {c.r, green, c.b, c.a}; }
    static Color WithBlue(Color c, float blue) { return {c.r, c.g, blue, c.a}; }
    static Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
    // Throws ArgumentOutOfRangeException("channel") outside R, G, B, A.
    static Color WithChannel(Color c, ColourChannel channel, float value);
    static Color Inverted(Color c, bool invertAlpha);
    static Color Clamped(Color c);

    static float GetHue(Color c) { return HSVColour(c).H(); }
    static float GetSaturation(Color c) { return HSVColour(c).S(); }
    static float GetValue(Color c) { return HSVColour(c).V(); }
    static Color WithHue(Color c, float hue);
    static Color WithSaturation(Color c, float saturation);
    static Color WithValue(Color c, float value);
    static Color WithHueShift(Color c, float hueShiftAmount);
    static Color WithSaturationShift(Color c, float saturationShiftAmount);
    static Color WithValueShift(Color c, float valueShiftAmount);
    // Hue, then saturation, then value.
    static Color WithHSVShift(Color c, float hueShiftAmount, float saturationShiftAmount, float valueShiftAmount);

    static HSVColour ToHSV(Color colour) { return HSVColour(colour); }
    static HCLColour ToHCL(Color colour) { return HCLColour(colour); }
    static XYZColour ToXYZ(Color colour) { return XYZColour(colour); }
    static LABColour ToLAB(Color colour) { return LABColour(colour); }

    // "RRGGBBAA", upper-case, no "#".
    static std::string ToHex(Color colour);
    // Channels clamped, * 255, rounded half to even: red in bits 0-7, green
    // 8-15, blue 16-23, alpha 24-31.
    static int32_t ToInt(Color colour);
    // sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2)
    static float GetLuminance(Color c);
    // log2(255 m / 191) of the largest colour channel m; 0 for m = 0.
    static float GetHDRIntensity(Color c);
    // All four channels, alpha included, times 2^intensity.
    static Color WithHDRIntensity(Color c, float intensity);

    // The HCL interpolation from -> to by 1 - e^(-speed * dt) of the frame's
    // scaled step, back in RGB.
    static Color HCLApproach(Color from, Color to, float speed);

    // Colour blocks; each returns a new block.
    static ColorBlock WithDefaultValues(const ColorBlock& block);
    static ColorBlock Duplicated(const ColorBlock& block) { return block; }
    static ColorBlock Mulitplied(const ColorBlock& block, Color colour);
    static ColorBlock Shifted(const ColorBlock& block, float hueShiftAmount, float saturationShiftAmount,
                              float valueShiftAmount);
    static ColorBlock WithNormalColour(const ColorBlock& block, Color colour);
    static ColorBlock WithHighlightedColour(const ColorBlock& block, Color colour);
    static ColorBlock WithPressedColour(const ColorBlock& block, Color colour);
    static ColorBlock WithSelectedColour(const ColorBlock& block, Color colour);
    static ColorBlock WithDisabledColour(const ColorBlock& block, Color colour);
};

}  // namespace qm
