#pragma once
// RGBA colour of four floats (usually 0..1, HDR values allowed) and its 8-bit
// form. Degenerate inputs: converting to Color32 clamps each channel to [0, 1]
// and maps NaN to 0; RGBToHSV of black gives hue 0 and saturation 0; == is
// approximate like Vector4's (squared distance < 9.9999994e-11).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace qm {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }
    explicit constexpr operator Vector3() const { return {r, g, b}; }

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Channel 0..3 (r, g, b, a); anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);

    // 0.299 r + 0.587 g + 0.114 b.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB transfer: linear() decodes gamma-space channels, gamma() encodes; alpha kept.
    Color linear() const;
    Color gamma() const;

    // "RGBA(1.000, 1.000, 1.000, 1.000)" with three decimals, or the given number.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // h, s, v in [0, 1] (h wraps); hdr false clamps the result to [0, 1]. Alpha is 1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Hue, saturation and value of the colour's r, g, b, each in [0, 1] for LDR input.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, const Color& x) { return x * d; }
constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
constexpr Color& operator+=(Color& x, const Color& y) { return x = x + y; }
constexpr Color& operator-=(Color& x, const Color& y) { return x = x - y; }
constexpr Color& operator*=(Color& x, const Color& y) { return x = x * y; }
constexpr Color& operator*=(Color& x, float d) { return x = x * d; }
constexpr bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
std::ostream& operator<<(std::ostream& out, const Color& c);

// 8-bit RGBA. From Color: each channel round-half-even(clamp01(c) * 255), NaN -> 0.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color32(const Color& c);
    // Each channel / 255.
    constexpr operator Color() const { // NOLINT(google-explicit-constructor)
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // Channel 0..3; anything else throws IndexOutOfRangeException.
    uint8_t operator[](int index) const;
    uint8_t& operator[](int index);

    // "RGBA(255, 255, 255, 255)".
    std::string ToString() const;

    // Per channel a + (b - a) * t, truncated; Lerp clamps t to [0, 1],
    // LerpUnclamped clamps the channels to 0..255.
    static Color32 Lerp(const Color32& x, const Color32& y, float t);
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t);
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
std::ostream& operator<<(std::ostream& out, const Color32& c);

} // namespace qm
