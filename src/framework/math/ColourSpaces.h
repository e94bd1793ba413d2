#pragma once
// Colour values beside the engine's RGBA colour: HSV (hue as a fraction of a
// turn), HCL (hue in degrees, chroma, lightness; through XYZ and LAB), CIE
// L*a*b* with the D65 white, and CIE XYZ from and to RGB with the sRGB
// matrices (no transfer curve; components rounded to three decimals).
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace qm {

enum class ColourChannel : int32_t { R = 0, G = 1, B = 2, A = 3 };

class HSVColour {
public:
    HSVColour() = default;
    // Hue wrapped into [0, 1); saturation, value and alpha clamped to [0, 1].
    HSVColour(float hue, float saturation, float value, float alpha);
    HSVColour(float hue, float saturation, float value) : HSVColour(hue, saturation, value, 1.0f) {}
    // Every "#" removed, then the hexadecimal pairs at 0, 2 and 4 give red,
    // green and blue; alpha 1; anything after the sixth character is ignored.
    // Throws ArgumentOutOfRangeException("length") for fewer than six digits
    // and InvalidDataException for a pair that is not hexadecimal.
    explicit HSVColour(std::string_view hex);
    // Alpha is kept unclamped.
    explicit HSVColour(const Color& colour);

    float H() const { return _h; }
    float S() const { return _s; }
    float V() const { return _v; }
    float A() const { return _a; }
    void SetH(float value);
    void SetS(float value);
    void SetV(float value);
    void SetA(float value);

    Color ToRGB() const;
    void HueShift(float amount) { SetH(_h + amount); }
    // Hue along the shorter way round (a half turn goes forward); t clamped.
    static HSVColour Lerp(const Color& a, const Color& b, float t);
    static HSVColour Lerp(const HSVColour& a, const HSVColour& b, float t);
    std::string GetHex() const;
    // "H:h S:s V:v"; alpha is not written.
    std::string ToString() const;

private:
    float _h = 0.0f;
    float _s = 0.0f;
    float _v = 0.0f;
    float _a = 0.0f;
};

class HCLColour {
public:
    HCLColour() = default;
    // Stored unchanged except a, clamped to [0, 1].
    HCLColour(float h, float c, float l, float a);
    explicit HCLColour(const Color& rgbColour);

    float H() const { return _h; }
    float C() const { return _c; }
    float L() const { return _l; }
    float A() const { return _a; }
    void SetH(float value) { _h = value; }
    void SetC(float value) { _c = value; }
    void SetL(float value) { _l = value; }
    void SetA(float value);

    Color ToRGB() const;
    static HCLColour Lerp(const Color& fromColour, const Color& toColour, float t);
    // The hue takes the shorter way by raising one end by 360 and is not
    // wrapped afterwards (it may lie at or above 360).
    static HCLColour Lerp(const HCLColour& fromColour, const HCLColour& toColour, float t);
    // Linear (not circular) weighted average; weights clamped to [0, 1]. All
    // weights 0 gives non-finite components; a weight list shorter than the
    // colour list throws IndexOutOfRangeException.
    static HCLColour InterpolateWeighted(std::span<const HCLColour> colours, std::span<const float> weights);

private:
    float _h = 0.0f;
    float _c = 0.0f;
    float _l = 0.0f;
    float _a = 0.0f;
};

class LABColour {
public:
    static constexpr float CIEXYZ_D65_X = 0.9505f;
    static constexpr float CIEXYZ_D65_Y = 1.0f;
    static constexpr float CIEXYZ_D65_Z = 1.089f;
    static constexpr float EPSILON = 0.008856f;
    static constexpr float KAPPA = 903.3f;

    LABColour() = default;
    // Stored unchanged except alpha, clamped to [0, 1].
    LABColour(float l, float a, float b, float alpha);
    explicit LABColour(const Color& rgbColour);

    float L() const { return _l; }
    float A() const { return _a; }
    float B() const { return _b; }
    float Alpha() const { return _alpha; }
    void SetL(float value);
    void SetA(float value) { _a = value; }
    void SetB(float value) { _b = value; }
    void SetAlpha(float value);

    Color ToRGB() const;

private:
    static float Fxyz(float t);

    float _l = 0.0f;
    float _a = 0.0f;
    float _b = 0.0f;
    float _alpha = 0.0f;
};

class XYZColour {
public:
    XYZColour() = default;
    // Each clamped as its setter clamps.
    XYZColour(float x, float y, float z, float a);
    explicit XYZColour(const Color& rgbColour);

    float X() const { return _x; }
    float Y() const { return _y; }
    float Z() const { return _z; }
    float A() const { return _a; }
    // Clamped to [0, 0.9505], [0, 1], [0, 1.089] and [0, 1].
    void SetX(float value);
    void SetY(float value);
    void SetZ(float value);
    void SetA(float value);

    Color ToRGB() const;

private:
    // To three decimals, halves to even.
    static float Round(float value);

    float _x = 0.0f;
    float _y = 0.0f;
    float _z = 0.0f;
    float _a = 0.0f;
};

}  // namespace qm
