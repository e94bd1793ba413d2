/*
 * Converts colours between RGB, HSV, HCL, LAB and XYZ and interpolates in HSV and HCL. HSV
 * converts to and from RGB directly, while HCL is the polar form of LAB, and LAB reaches RGB
 * through XYZ, so HCL conversions run through the whole chain. XYZ rounds to three decimals in
 * both directions, which limits how exactly a colour survives that path. Constructors taking an
 * RGB colour keep its alpha unclamped, unlike those taking separate components. HSV hue is a
 * fraction of a turn, HCL hue is in degrees.
 */
#include "framework/math/ColourSpaces.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"
#include "framework/math/ColourExtensions.h"
#include "framework/math/MathUtils.h"

namespace qm {

namespace {

// The offset of Fxyz's linear part, subtracted again when LABColour::ToRGB inverts it.
constexpr float SIXTEEN_OVER_116 = 0.13793103f;
// The lightness below which LABColour::ToRGB uses the linear formula for Y.
constexpr float KAPPA_TIMES_EPSILON = 7.999625f;

using Mathf::Clamp;
using Mathf::Clamp01;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A marker that callers must test before using the result as a digit.
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One two-character pair; white space around the digits is accepted.
float HexPair(std::string_view pair) {
    while (!pair.empty() && IsSpace(pair.front())) pair.remove_prefix(1);
    while (!pair.empty() && IsSpace(pair.back())) pair.remove_suffix(1);
    if (pair.empty()) throw InvalidDataException("Could not find any recognizable digits.");
    int value = 0;
    for (char c : pair) {
        const int digit = HexDigit(c);
        if (digit < 0) throw InvalidDataException("Additional non-parsable characters are at the end of the string.");
        // "8F" gives 8 * 16 + 15 = 143, about 0.561 after the division. A pair trimmed to one
        // digit counts as that digit alone.
        value = value * 16 + digit;
    }
    return static_cast<float>(value) / 255.0f;
}

float Cube(float f) { return f * f * f; }

}  // namespace

// HSV

HSVColour::HSVColour(float hue, float saturation, float value, float alpha)
    : _h(MathUtils::Wrap01(hue)), _s(Clamp01(saturation)), _v(Clamp01(value)), _a(Clamp01(alpha)) {}

// Drops every '#', wherever it stands, and reads the first six characters left. Later ones are
// ignored, so an alpha pair has no effect and alpha is 1.
HSVColour::HSVColour(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != '#') digits += c;
    }
    // Checked first, so that each of the three pairs below has two characters.
    if (digits.size() < 6) {
        throw ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    }
    const std::string_view d(digits);
    *this = HSVColour(Color(HexPair(d.substr(0, 2)), HexPair(d.substr(2, 2)), HexPair(d.substr(4, 2)), 1.0f));
}

HSVColour::HSVColour(const Color& colour) {
    const float max = Mathf::Max(colour.r, Mathf::Max(colour.g, colour.b));
    const float min = Mathf::Min(colour.r, Mathf::Min(colour.g, colour.b));
    float hue = 0.0f;
    float saturation = 0.0f;
    // Black has no saturation to compute, and the test keeps the division by max away from zero.
    // Greys pass it but skip the hue, which stays 0.
    if (max > 0.0f) {
        const float d = max - min;
        saturation = d / max;
        if (max > min) {
            // Exact comparison works because max is a copy of one of the channels. On a tie the
            // order does not matter: yellow gives 60 degrees by the green formula and by the red
            // one.
            if (colour.g == max) {
                hue = (colour.b - colour.r) / d * 60.0f + 120.0f;
            } else if (colour.b == max) {
                hue = (colour.r - colour.g) / d * 60.0f + 240.0f;
            } else {
                hue = (colour.g - colour.b) / d * 60.0f;
                // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330
                // degrees.
                if (colour.g < colour.b) hue += 360.0f;
            }
            if (hue < 0.0f) hue += 360.0f;
        }
    }
    _h = MathUtils::Wrap01(hue * 0.0027777778f);
    _s = Clamp01(saturation);
    // Brightness above 1 is lost here.
    _v = Clamp01(max);
    _a = colour.a;
}

void HSVColour::SetH(float value) { _h = MathUtils::Wrap01(value); }
void HSVColour::SetS(float value) { _s = Clamp01(value); }
void HSVColour::SetV(float value) { _v = Clamp01(value); }
void HSVColour::SetA(float value) { _a = Clamp01(value); }

Color HSVColour::ToRGB() const {
    float r = _v;
    float g = _v;
    float b = _v;
    // Grey needs no hue: all three channels stay at the value.
    if (_s != 0.0f) {
        const float e = _h * 360.0f;
        const float c = _v * _s;
        const float m = _v - c;
        // In each 60-degree sector one channel holds the value, one the minimum m, and the third
        // ramps between them. At 30 degrees with full saturation and value, green is 0.5, giving
        // (1, 0.5, 0). A hue of exactly 360 falls in the last sector and gives the same red as 0.
        if (e < 60.0f) {
            r = _v, g = m + c * e / 60.0f, b = m;
        } else if (e < 120.0f) {
            r = m + c * (120.0f - e) / 60.0f, g = _v, b = m;
        } else if (e < 180.0f) {
            r = m, g = _v, b = m + c * (e - 120.0f) / 60.0f;
        } else if (e < 240.0f) {
            r = m, g = m + c * (240.0f - e) / 60.0f, b = _v;
        } else if (e < 300.0f) {
            r = m + c * (e - 240.0f) / 60.0f, g = m, b = _v;
        } else {
            r = _v, g = m, b = m + c * (360.0f - e) / 60.0f;
        }
    }
    return {Clamp01(r), Clamp01(g), Clamp01(b), _a};
}

HSVColour HSVColour::Lerp(const Color& a, const Color& b, float t) { return Lerp(HSVColour(a), HSVColour(b), t); }

HSVColour HSVColour::Lerp(const HSVColour& a, const HSVColour& b, float t) {
    t = Clamp01(t);
    float h = 0.0f;
    float s = 0.0f;
    // Black has no hue or saturation of its own, so it borrows the other colour's, and a fade to
    // black only darkens. A grey likewise borrows just the hue below.
    if (a._v == 0.0f) {
        h = b._h, s = b._s;
    } else if (b._v == 0.0f) {
        h = a._h, s = a._s;
    } else {
        s = a._s + (b._s - a._s) * t;
        if (a._s == 0.0f) {
            h = b._h;
        } else if (b._s == 0.0f) {
            h = a._h;
        } else {
            float delta = b._h * 360.0f - a._h * 360.0f;
            // Brings the difference into one turn so that the next line can pick the shorter way
            // round. From 350 to 10 degrees, -340 becomes 20, and t = 0.75 gives 365, wrapped to
            // 5.
            delta = Clamp(delta - Mathf::Floor(delta / 360.0f) * 360.0f, 0.0f, 360.0f);
            if (delta > 180.0f) delta -= 360.0f;
            h = MathUtils::Wrap(a._h * 360.0f + t * delta, 0.0f, 360.0f) / 360.0f;
        }
    }
    const float v = a._v + (b._v - a._v) * t;
    const float alpha = a._a + (b._a - a._a) * t;
    return {h, s, v, alpha};
}

// Eight digits, alpha included; the constructor from hex text reads back only the colour.
std::string HSVColour::GetHex() const { return ColourExtensions::ToHex(ToRGB()); }

std::string HSVColour::ToString() const {
    return "H:" + MathFormat::Shortest(_h) + " S:" + MathFormat::Shortest(_s) + " V:" + MathFormat::Shortest(_v);
}

// HCL

HCLColour::HCLColour(float h, float c, float l, float a) : _h(h), _c(c), _l(l), _a(Clamp01(a)) {}

HCLColour::HCLColour(const Color& rgbColour) {
    const LABColour lab(rgbColour);
    const float angle = Mathf::Atan2(lab.B(), lab.A());
    // Maps the angle to degrees from 0 upwards: minus a quarter turn becomes 270. An angle of
    // exactly 0 takes the second branch and gives 360, which is brought back to 0 below.
    float h = angle > 0.0f ? angle / 3.1415927f * 180.0f : 360.0f - Mathf::Abs(angle) / 3.1415927f * 180.0f;
    if (h < 0.0f) h += 360.0f;
    if (h >= 360.0f) h -= 360.0f;
    _h = h;
    _c = Mathf::Sqrt(lab.A() * lab.A() + lab.B() * lab.B());
    _l = lab.L();
    _a = rgbColour.a;
}

void HCLColour::SetA(float value) { _a = Clamp01(value); }

Color HCLColour::ToRGB() const {
    const float radians = _h * 0.017453292f;
    // Sine and cosine repeat every turn, so hues of 360 and more, which Lerp can return, need no
    // wrapping first.
    return LABColour(_l, _c * Mathf::Cos(radians), _c * Mathf::Sin(radians), Clamp01(_a)).ToRGB();
}

HCLColour HCLColour::Lerp(const Color& fromColour, const Color& toColour, float t) {
    return Lerp(HCLColour(fromColour), HCLColour(toColour), t);
}

HCLColour HCLColour::Lerp(const HCLColour& fromColour, const HCLColour& toColour, float t) {
    HCLColour from = fromColour;
    HCLColour to = toColour;
    // Raises the smaller hue by a turn so that the blend takes the shorter way: 350 to 10 becomes
    // 350 to 370. The blended hue is not reduced afterwards.
    if (Mathf::Abs(to._h - from._h) > 180.0f) {
        if (to._h - from._h > 0.0f) {
            from._h += 360.0f;
        } else {
            to._h += 360.0f;
        }
    }
    t = Clamp01(t);
    HCLColour result;
    result._h = from._h + (to._h - from._h) * t;
    result._c = from._c + (to._c - from._c) * t;
    result._l = from._l + (to._l - from._l) * t;
    result._a = Clamp01(from._a + (to._a - from._a) * t);
    return result;
}

HCLColour HCLColour::InterpolateWeighted(std::span<const HCLColour> colours, std::span<const float> weights) {
    float total = 0.0f;
    // Weights are limited to 0 to 1 before summing, so weights of 1 and 3 count equally. The total
    // divides every term and must be above 0.
    for (float w : weights) total += Clamp01(w);
    HCLColour result;
    for (size_t i = 0; i < colours.size(); ++i) {
        // Each colour needs its own weight; surplus colours throw.
        if (i >= weights.size()) throw IndexOutOfRangeException();
        const float w = Clamp01(weights[i]);
        const HCLColour& c = colours[i];
        // Reduces each hue to one turn before weighting, so 370 counts as 10.
        result._h += w * (c._h - Mathf::Floor(c._h / 360.0f) * 360.0f) / total;
        result._c += w * c._c / total;
        result._l += w * c._l / total;
        result._a += w * c._a / total;
    }
    result._a = Clamp01(result._a);
    return result;
}

// LAB

LABColour::LABColour(float l, float a, float b, float alpha) : _l(l), _a(a), _b(b), _alpha(Clamp01(alpha)) {}

LABColour::LABColour(const Color& rgbColour) {
    const XYZColour xyz(rgbColour);
    // Y also feeds both colour axes, so they measure differences from it. White has Y = 1 and gets
    // lightness 100; black gets 16/116 from Fxyz and so lightness 0.
    const float fy = Fxyz(xyz.Y());
    const float fx = Fxyz(xyz.X() / CIEXYZ_D65_X);
    const float fz = Fxyz(xyz.Z() / CIEXYZ_D65_Z);
    _l = 116.0f * fy - 16.0f;
    _a = 500.0f * (fx - fy);
    _b = 200.0f * (fy - fz);
    _alpha = rgbColour.a;
}

// Only this setter limits lightness; the constructors store it as computed or given.
void LABColour::SetL(float value) { _l = Clamp(value, 0.0f, 100.0f); }
void LABColour::SetAlpha(float value) { _alpha = Clamp01(value); }

// Cube root above the threshold, and a straight line below it, where the root would grow too
// steeply near zero.
float LABColour::Fxyz(float t) { return t > EPSILON ? Mathf::Pow(t, 0.33333334f) : 7.787f * t + SIXTEEN_OVER_116; }

Color LABColour::ToRGB() const {
    // Undoes the constructor's formulas in reverse: fy from lightness, then fx and fz from their
    // differences to it.
    const float fy = (_l + 16.0f) / 116.0f;
    const float fx = _a / 500.0f + fy;
    const float fz = fy - _b / 200.0f;
    const float fx3 = Cube(fx);
    const float fz3 = Cube(fz);
    // Testing the cube compares the same quantity that Fxyz tested, so the matching branch is
    // inverted.
    const float xr = fx3 > EPSILON ? fx3 : (fx - SIXTEEN_OVER_116) / 7.787f;
    const float zr = fz3 > EPSILON ? fz3 : (fz - SIXTEEN_OVER_116) / 7.787f;
    const float yr = _l > KAPPA_TIMES_EPSILON ? Cube(fy) : _l / KAPPA;
    return XYZColour(xr * CIEXYZ_D65_X, yr, zr * CIEXYZ_D65_Z, _alpha).ToRGB();
}

// XYZ

XYZColour::XYZColour(float x, float y, float z, float a) {
    // Goes through the setters, so components are limited to the white point. The constructor from
    // RGB only rounds.
    SetX(x);
    SetY(y);
    SetZ(z);
    SetA(a);
}

XYZColour::XYZColour(const Color& rgbColour)
    : _x(Round(0.4124f * rgbColour.r + 0.3576f * rgbColour.g + 0.1805f * rgbColour.b)),
      _y(Round(0.2126f * rgbColour.r + 0.7152f * rgbColour.g + 0.0722f * rgbColour.b)),
      _z(Round(0.0193f * rgbColour.r + 0.1192f * rgbColour.g + 0.9505f * rgbColour.b)),
      _a(rgbColour.a) {}

void XYZColour::SetX(float value) { _x = Clamp(value, 0.0f, LABColour::CIEXYZ_D65_X); }
void XYZColour::SetY(float value) { _y = Clamp(value, 0.0f, LABColour::CIEXYZ_D65_Y); }
void XYZColour::SetZ(float value) { _z = Clamp(value, 0.0f, LABColour::CIEXYZ_D65_Z); }
void XYZColour::SetA(float value) { _a = Clamp01(value); }

float XYZColour::Round(float value) { return Mathf::Round(value * 1000.0f) / 1000.0f; }

Color XYZColour::ToRGB() const {
    // Pure red is stored as (0.412, 0.213, 0.019) and comes back as (0.998, 0.001, 0).
    const float r = Round(3.2406f * _x - 1.5372f * _y - 0.4986f * _z);
    const float g = Round(-0.9689f * _x + 1.8758f * _y + 0.0415f * _z);
    const float b = Round(0.0557f * _x - 0.2040f * _y + 1.0570f * _z);
    // The clamp is needed because XYZ can describe colours that RGB cannot show, which give
    // channels below 0 or above 1.
    return {Clamp01(r), Clamp01(g), Clamp01(b), _a};
}

}  // namespace qm
