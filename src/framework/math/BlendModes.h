#pragma once
// Layer blend modes of the kind image editors offer. Blend combines a source
// (the upper layer) with a destination (the layer below) on r, g and b; the
// result's alpha is 1 and results are not clamped except through HSV.
// They live in qm::colour, apart from the renderer's BlendMode, and register
// as "Framework.BlendMode".
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"

namespace qm::colour {

enum class BlendMode : int32_t {
    Darken,
    Multiply,
    ColourBurn,
    LinearBurn,
    DarkerColour,
    Lighten,
    Screen,
    ColourDodge,
    LinearDodge,
    LighterColour,
    Overlay,
    SoftLight,
    HardLight,
    VividLight,
    LinearLight,
    PinLight,
    HardMix,
    Difference,
    Exclusion,
    Subtract,
    Divide,
    Hue,
    Colour,
    Saturation,
    Luminosity,
};
QM_DECLARE_ENUM(BlendMode)

class BlendModeExtensions {
public:
    // A mode outside 0-24 throws ArgumentOutOfRangeException("blendMode").
    // Division by a zero channel follows floating-point rules.
    static Color Blend(BlendMode blendMode, Color source, Color destination);

private:
    static Vector3 Blend(BlendMode blendMode, Vector3 s, Vector3 d);
    static Vector3 Darken(Vector3 s, Vector3 d);
    static Vector3 Multiply(Vector3 s, Vector3 d);
    static Vector3 ColourBurn(Vector3 s, Vector3 d);
    static Vector3 LinearBurn(Vector3 s, Vector3 d);
    static Vector3 DarkerColour(Vector3 s, Vector3 d);
    static Vector3 Lighten(Vector3 s, Vector3 d);
    static Vector3 Screen(Vector3 s, Vector3 d);
    static Vector3 ColourDodge(Vector3 s, Vector3 d);
    static Vector3 LinearDodge(Vector3 s, Vector3 d);
    static Vector3 LighterColour(Vector3 s, Vector3 d);
    static Vector3 Overlay(Vector3 s, Vector3 d);
    static Vector3 SoftLight(Vector3 s, Vector3 d);
    static Vector3 HardLight(Vector3 s, Vector3 d);
    static Vector3 VividLight(Vector3 s, Vector3 d);
    static Vector3 LinearLight(Vector3 s, Vector3 d);
    static Vector3 PinLight(Vector3 s, Vector3 d);
    static Vector3 HardMix(Vector3 s, Vector3 d);
    static Vector3 Difference(Vector3 s, Vector3 d);
    static Vector3 Exclusion(Vector3 s, Vector3 d);
    static Vector3 Subtract(Vector3 s, Vector3 d);
    static Vector3 Divide(Vector3 s, Vector3 d);
    static Vector3 Hue(Vector3 s, Vector3 d);
    static Vector3 Colour(Vector3 s, Vector3 d);
    static Vector3 Saturation(Vector3 s, Vector3 d);
    static Vector3 Luminosity(Vector3 s, Vector3 d);
    // (h, s, v) of the colour with alpha 1, and back.
    static Vector3 ToHSV(Vector3 c);
    static Vector3 ToRGB(Vector3 c);
};

}  // namespace qm::colour
