/*
 * Computes the blend modes on plain r, g, b vectors. The public Blend strips alpha and hands the
 * channels to a private overload, which picks one function per mode. Most modes work on each
 * channel alone through PerComponent; the others compare whole colours, swap HSV parts or shift
 * luminance. In the lambdas a is the source channel and b the destination channel. No state is
 * kept between calls.
 */
#include "framework/math/BlendModes.h"

#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "framework/math/ColourExtensions.h"
#include "framework/math/ColourSpaces.h"
#include "framework/math/MathUtils.h"

namespace qm::colour {

QM_REGISTER_ENUM(BlendMode) {
    e.Name("BlendMode").Namespace("Framework")
        .Values(QM_ENUMERATORS(BlendMode, Darken, Multiply, ColourBurn, LinearBurn, DarkerColour, Lighten, Screen,
                               ColourDodge, LinearDodge, LighterColour, Overlay, SoftLight, HardLight, VividLight,
                               LinearLight, PinLight, HardMix, Difference, Exclusion, Subtract, Divide, Hue, Colour,
                               Saturation, Luminosity));
}

namespace {

// Calls f with the source channel first; the order matters for modes that are not symmetric, such
// as ColourBurn.
template <class F>
Vector3 PerComponent(Vector3 s, Vector3 d, F f) {
    return {f(s.x, d.x), f(s.y, d.y), f(s.z, d.z)};
}

float Sum(Vector3 c) { return c.x + c.y + c.z; }

// The weights add up to 1, so adding the same amount to all three channels raises the result by
// that amount. Luminosity relies on this.
float Lum(Vector3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

}  // namespace

Color BlendModeExtensions::Blend(BlendMode blendMode, Color source, Color destination) {
    // Neither input alpha takes part, so a transparent source blends as strongly as an opaque one.
    const Vector3 c = Blend(blendMode, Vector3(source.r, source.g, source.b), Vector3(destination.r, destination.g, destination.b));
    return Color(c.x, c.y, c.z, 1.0f);
}

Vector3 BlendModeExtensions::Blend(BlendMode blendMode, Vector3 s, Vector3 d) {
    switch (blendMode) {
        case BlendMode::Darken: return Darken(s, d);
        case BlendMode::Multiply: return Multiply(s, d);
        case BlendMode::ColourBurn: return ColourBurn(s, d);
        case BlendMode::LinearBurn: return LinearBurn(s, d);
        case BlendMode::DarkerColour: return DarkerColour(s, d);
        case BlendMode::Lighten: return Lighten(s, d);
        case BlendMode::Screen: return Screen(s, d);
        case BlendMode::ColourDodge: return ColourDodge(s, d);
        case BlendMode::LinearDodge: return LinearDodge(s, d);
        case BlendMode::LighterColour: return LighterColour(s, d);
        case BlendMode::Overlay: return Overlay(s, d);
        case BlendMode::SoftLight: return SoftLight(s, d);
        case BlendMode::HardLight: return HardLight(s, d);
        case BlendMode::VividLight: return VividLight(s, d);
        case BlendMode::LinearLight: return LinearLight(s, d);
        case BlendMode::PinLight: return PinLight(s, d);
        case BlendMode::HardMix: return HardMix(s, d);
        case BlendMode::Difference: return Difference(s, d);
        case BlendMode::Exclusion: return Exclusion(s, d);
        case BlendMode::Subtract: return Subtract(s, d);
        case BlendMode::Divide: return Divide(s, d);
        case BlendMode::Hue: return Hue(s, d);
        case BlendMode::Colour: return Colour(s, d);
        case BlendMode::Saturation: return Saturation(s, d);
        case BlendMode::Luminosity: return Luminosity(s, d);
    }
    // Reached only by a value that matches no enumerator, such as an integer cast to BlendMode.
    throw ArgumentOutOfRangeException("blendMode", "Actual value was " +
                                                       std::to_string(static_cast<int32_t>(blendMode)) + ".");
}

Vector3 BlendModeExtensions::Darken(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a < b ? a : b; });
}
Vector3 BlendModeExtensions::Multiply(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a * b; });
}
Vector3 BlendModeExtensions::ColourBurn(Vector3 s, Vector3 d) {
    // For example, a = 0.5 and b = 0.75 give 1 - 0.25 / 0.5 = 0.5.
    return PerComponent(s, d, [](float a, float b) { return 1.0f - (1.0f - b) / a; });
}
Vector3 BlendModeExtensions::LinearBurn(Vector3 s, Vector3 d) {
    // Goes below zero when the channels add up to less than 1: 0.25 and 0.5 give -0.25.
    return PerComponent(s, d, [](float a, float b) { return (a + b) - 1.0f; });
}
// Picks one whole colour by its unweighted channel sum, so channels are never mixed as Darken can
// mix them. A tie returns the destination.
Vector3 BlendModeExtensions::DarkerColour(Vector3 s, Vector3 d) { return Sum(s) < Sum(d) ? s : d; }
Vector3 BlendModeExtensions::Lighten(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a > b ? a : b; });
}
Vector3 BlendModeExtensions::Screen(Vector3 s, Vector3 d) {
    // Equal to 1 - (1 - a) * (1 - b); two channels of 0.5 give 0.75.
    return PerComponent(s, d, [](float a, float b) { return (a + b) - a * b; });
}
Vector3 BlendModeExtensions::ColourDodge(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return b / (1.0f - a); });
}
Vector3 BlendModeExtensions::LinearDodge(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a + b; });
}
Vector3 BlendModeExtensions::LighterColour(Vector3 s, Vector3 d) { return Sum(s) > Sum(d) ? s : d; }
Vector3 BlendModeExtensions::Overlay(Vector3 s, Vector3 d) {
    // The destination picks the branch here, the source in HardLight; the formulas are the same.
    // With a = 0.25 and b = 0.75 this gives 0.625 and HardLight 0.375.
    return PerComponent(s, d, [](float a, float b) { return b < 0.5f ? 2.0f * a * b : 1.0f - 2.0f * (1.0f - a) * (1.0f - b); });
}
Vector3 BlendModeExtensions::SoftLight(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) {
        // Darkens the destination: a = 0.25 and b = 0.5 give 0.375. At a = 0.5 this formula and
        // those below all return b, so there is no jump.
        if (a < 0.5f) return b - (1.0f - b) * ((1.0f - 2.0f * a) * b);
        const float k = 2.0f * a - 1.0f;
        // The polynomial stands in for the square root in dark tones; at b = 0.25 both add k *
        // 0.25, so the curves meet.
        if (b < 0.25f) return k * b * ((16.0f * b - 12.0f) * b + 3.0f) + b;
        return k * (std::sqrt(b) - b) + b;
    });
}
Vector3 BlendModeExtensions::HardLight(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a < 0.5f ? 2.0f * a * b : 1.0f - 2.0f * (1.0f - a) * (1.0f - b); });
}
Vector3 BlendModeExtensions::VividLight(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) {
        // A colour burn with 2a below one half and a colour dodge with 2a - 1 from there on; both
        // tend to b at a = 0.5. With a = 0.25 and b = 0.75 the result is 0.5.
        return a < 0.5f ? 1.0f - (1.0f - b) / (2.0f * a) : b / (2.0f * (1.0f - a));
    });
}
Vector3 BlendModeExtensions::LinearLight(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return 2.0f * a + (b - 1.0f); });
}
Vector3 BlendModeExtensions::PinLight(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) {
        // Amounts to max(2a - 1, min(b, 2a)): a = 0.75 lifts b = 0.25 to 0.5, and a = 0.25 lowers
        // b = 0.75 to 0.5.
        if (2.0f * a - 1.0f > b) return 2.0f * a - 1.0f;
        if (b * 0.5f > a) return 2.0f * a;
        return b;
    });
}
Vector3 BlendModeExtensions::HardMix(Vector3 s, Vector3 d) { return MathUtils::Floor(s + d); }
Vector3 BlendModeExtensions::Difference(Vector3 s, Vector3 d) { return MathUtils::Abs(d - s); }
Vector3 BlendModeExtensions::Exclusion(Vector3 s, Vector3 d) {
    // A source of 0 leaves b, a source of 1 gives 1 - b, and a source of 0.5 gives 0.5 whatever b
    // is.
    return PerComponent(s, d, [](float a, float b) { return (a + b) - 2.0f * a * b; });
}
Vector3 BlendModeExtensions::Subtract(Vector3 s, Vector3 d) { return s - d; }
Vector3 BlendModeExtensions::Divide(Vector3 s, Vector3 d) {
    return PerComponent(s, d, [](float a, float b) { return a / b; });
}
Vector3 BlendModeExtensions::Hue(Vector3 s, Vector3 d) {
    const Vector3 hs = ToHSV(s);
    const Vector3 hd = ToHSV(d);
    // Hue comes from the source, saturation and value from the destination, so a grey destination
    // stays grey.
    return ToRGB(Vector3(hs.x, hd.y, hd.z));
}
Vector3 BlendModeExtensions::Colour(Vector3 s, Vector3 d) {
    const Vector3 hs = ToHSV(s);
    const Vector3 hd = ToHSV(d);
    return ToRGB(Vector3(hs.x, hs.y, hd.z));
}
Vector3 BlendModeExtensions::Saturation(Vector3 s, Vector3 d) {
    const Vector3 hs = ToHSV(s);
    const Vector3 hd = ToHSV(d);
    return ToRGB(Vector3(hd.x, hs.y, hd.z));
}
Vector3 BlendModeExtensions::Luminosity(Vector3 s, Vector3 d) {
    const float ls = Lum(s);
    const float ld = Lum(d);
    // Shifts the destination to the source's luminance while keeping the differences between its
    // channels. The shift can push channels out of [0, 1], which the branches below correct.
    Vector3 c = d + Vector3(ls - ld, ls - ld, ls - ld);
    const float n = std::fmin(std::fmin(c.x, c.y), c.z);
    const float x = std::fmax(std::fmax(c.x, c.y), c.z);
    const Vector3 l(ls, ls, ls);
    if (n < 0.0f) {
        // Scales about the grey of luminance ls so that the lowest channel lands on 0. The offsets
        // from that grey have zero luminance, so scaling them leaves the luminance at ls.
        c = l + (c - l) * ls / (ls - n);
    } else if (x > 1.0f) {
        // Brings the highest channel to 1 in the same way. Grey 0.5 over (1, 0, 0) shifts to (1.2,
        // 0.2, 0.2), then becomes about (1, 0.286, 0.286), still of luminance 0.5.
        c = l + (c - l) * (1.0f - ls) / (x - ls);
    }
    return c;
}

Vector3 BlendModeExtensions::ToHSV(Vector3 c) {
    const HSVColour hsv = ColourExtensions::ToHSV(Color(c.x, c.y, c.z, 1.0f));
    return {hsv.H(), hsv.S(), hsv.V()};
}

Vector3 BlendModeExtensions::ToRGB(Vector3 c) {
    const Color rgb = HSVColour(c.x, c.y, c.z).ToRGB();
    return {rgb.r, rgb.g, rgb.b};
}

}  // namespace qm::colour
