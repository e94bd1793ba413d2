/*
 * Implements the colour conversions, indexing, text and byte blending declared for the float
 * colour and its 8-bit form. Both index operators go through a member-pointer table and a shared
 * helper that checks the range. Floats reach bytes through one rounding function, while byte
 * blending works in float and clamps at the end. Alpha takes no part in the sRGB transfer or in
 * RGBToHSV.
 */
#include "engine/math/Color.h"

#include <cmath>
#include <ostream>

#include "engine/math/MathDetail.h"

namespace qm {

namespace {
// The order here defines what index 0 to 3 means, and the array size is the bound the index check
// uses.
constexpr float Color::* CHANNELS[] = {&Color::r, &Color::g, &Color::b, &Color::a};
constexpr uint8_t Color32::* CHANNELS32[] = {&Color32::r, &Color32::g, &Color32::b, &Color32::a};

// The straight segment near zero also keeps negative channels away from Pow, where a fractional
// exponent would give NaN. An input of 0.5 takes the power branch and gives about 0.214.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : Mathf::Pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * Mathf::Pow(c, 1.0f / 2.4f) - 0.055f;
}
uint8_t ToByte(float c) {
    if (std::isnan(c)) return 0;
    return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(c) * 255.0f));
}
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    // The clamp matters when t lies outside 0..1: from 200 to 250 with t = 2 the sum is 300, which
    // would wrap in a byte but ends as 255.
    const int32_t v = Mathf::SaturateToInt(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
    return static_cast<uint8_t>(Mathf::Clamp(v, 0, 255));
}
} // namespace

float Color::operator[](int index) const { return detail::Component(*this, CHANNELS, index, "Color"); }
float& Color::operator[](int index) { return detail::Component(*this, CHANNELS, index, "Color"); }

Color Color::linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
Color Color::gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

std::string Color::ToString() const { return ToString(3); }
std::string Color::ToString(int decimals) const {
    const float values[] = {r, g, b, a};
    return "RGBA" + MathFormat::Tuple(values, 4, decimals);
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color c{v, v, v, 1.0f};
    if (s != 0.0f) {
        // Subtracting the floor wraps any finite hue, so -0.25 becomes 0.75. A tiny negative hue
        // can round up to a full 1 and give sector 6, which the modulo below brings back to 0.
        const float h6 = (h - std::floor(h)) * 6.0f;
        const float sector = std::floor(h6);
        const float f = h6 - sector;
        // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 with s = v = 1
        // has sector 1 and f = 0.5, so q = 0.5 and the result is (0.5, 1, 0).
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        // NaN hue lands on a defined sector (its channels stay NaN).
        const int32_t i = ((Mathf::SaturateToInt(sector) % 6) + 6) % 6;
        switch (i) {
        case 0: c = {v, t, p, 1.0f}; break;
        case 1: c = {q, v, p, 1.0f}; break;
        case 2: c = {p, v, t, 1.0f}; break;
        case 3: c = {p, q, v, 1.0f}; break;
        case 4: c = {t, p, v, 1.0f}; break;
        default: c = {v, p, q, 1.0f}; break;
        }
    }
    if (!hdr) {
        c.r = Mathf::Clamp01(c.r);
        c.g = Mathf::Clamp01(c.g);
        c.b = Mathf::Clamp01(c.b);
    }
    return c;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = Mathf::Max(Mathf::Max(rgb.r, rgb.g), rgb.b);
    const float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Written as a negation so that a NaN delta also leaves here, before the divisions; greys have
    // no hue and report 0.
    if (!(delta > 0.0f)) {
        h = 0.0f;
        return;
    }
    float sector;
    // Red, green and blue sit at 0, 2 and 4 on a six-part wheel, and ties go to the earlier test.
    // Magenta (1, 0, 1) gives -1, hence hue -1/6, which the last step turns into 5/6.
    if (max == rgb.r) sector = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g) sector = 2.0f + (rgb.b - rgb.r) / delta;
    else sector = 4.0f + (rgb.r - rgb.g) / delta;
    h = sector / 6.0f;
    if (h < 0.0f) h += 1.0f;
}

std::ostream& operator<<(std::ostream& out, const Color& c) { return detail::Print(out, c); }

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

uint8_t Color32::operator[](int index) const { return detail::Component(*this, CHANNELS32, index, "Color32"); }
uint8_t& Color32::operator[](int index) { return detail::Component(*this, CHANNELS32, index, "Color32"); }

std::string Color32::ToString() const {
    // to_string promotes each byte to int, so channels print as numbers, not characters.
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}
Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

std::ostream& operator<<(std::ostream& out, const Color32& c) { return detail::Print(out, c); }

} // namespace qm
