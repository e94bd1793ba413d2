/*
 * Turns a progress value into an eased one and blends numbers, vectors, rotations and colours with
 * the result. Ease clamps t, picks a curve from CURVES by the enum's integer value and calls it;
 * the typed overloads pass that weight on to an interpolation. The OutIn curves are assembled from
 * their Out and In partners by one helper, and the there-and-back overloads fold t before going
 * through Ease. Nothing here keeps state, so calls are independent of each other.
 */
#include "framework/math/Easing.h"

#include "engine/math/Mathf.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

namespace {

using Mathf::Clamp01;

constexpr float PI = 3.1415927f;
constexpr float BACK_S = 1.70158f;
// Kept at BACK_S + 1, as BACK_IN_OUT_S1 is at BACK_IN_OUT_S + 1. The difference of 1 makes the
// Back curves end exactly on 0 and 1, so change the two of a pair together.
constexpr float BACK_S1 = 2.70158f;
constexpr float BACK_IN_OUT_S = 2.5949094f;
constexpr float BACK_IN_OUT_S1 = 3.5949094f;
// This is 2.75 squared, which makes the first parabola in Bounce reach 1 at x = 1 / 2.75, the
// first break point.
constexpr float BOUNCE_K = 7.5625f;

float Exp2f(float x) { return Mathf::Pow(2.0f, x); }

// Out over the first half of the raw t, In over the second.
float OutIn(float (*out)(float), float (*in)(float), float t) {
    // The raw t needs no clamp because the In and Out curves passed in clamp their own argument.
    // The halves meet at 0.5, where out has reached 1 and in starts from about 0. CubicOutIn at
    // 0.25 gives 0.5 * CubicOut(0.5) = 0.4375.
    if (t < 0.5f) {
        return 0.5f * out(2.0f * t);
    }
    return 0.5f + 0.5f * in((t - 0.5f) * 2.0f);
}

// Four parabolas of equal steepness that touch 1 at each break. Between breaks the curve dips to
// 0.75, 0.9375 and 0.984375, the added constants. At x = 0.72727 the second arc has d = 0.1818 and
// gives 0.25 + 0.75 = 1, and the third has d = -0.0909 and gives 0.0625 + 0.9375 = 1. Offsets,
// constants and BOUNCE_K depend on each other; altering one opens a jump at a break. The argument
// must already be in [0, 1].
float Bounce(float x) {
    if (x < 0.36363637f) {
        return BOUNCE_K * x * x;
    }
    if (x < 0.72727275f) {
        const float d = x - 0.54545456f;
        return BOUNCE_K * d * d + 0.75f;
    }
    // Compared in double, so the bound is not first rounded to float.
    if (static_cast<double>(x) < 0.9090909090909091) {
        const float d = x - 0.8181818f;
        return BOUNCE_K * d * d + 0.9375f;
    }
    const float d = x - 0.95454544f;
    return BOUNCE_K * d * d + 0.984375f;
}

using Curve = float (*)(float);

// Indexed by the EasingType value.
constexpr Curve CURVES[] = {
    &Easing::Functions::Linear,
    &Easing::Functions::ExponentialIn,
    &Easing::Functions::ExponentialOut,
    &Easing::Functions::ExponentialInOut,
    &Easing::Functions::ExponentialOutIn,
    &Easing::Functions::SineIn,
    &Easing::Functions::SineOut,
    &Easing::Functions::SineInOut,
    &Easing::Functions::SineOutIn,
    &Easing::Functions::CubicIn,
    &Easing::Functions::CubicOut,
    &Easing::Functions::CubicInOut,
    &Easing::Functions::CubicOutIn,
    &Easing::Functions::QuinticIn,
    &Easing::Functions::QuinticOut,
    &Easing::Functions::QuinticInOut,
    &Easing::Functions::QuinticOutIn,
    &Easing::Functions::CircularIn,
    &Easing::Functions::CircularOut,
    &Easing::Functions::CircularInOut,
    &Easing::Functions::CircularOutIn,
    &Easing::Functions::ElasticIn,
    &Easing::Functions::ElasticOut,
    &Easing::Functions::ElasticInOut,
    &Easing::Functions::ElasticOutIn,
    &Easing::Functions::QuadraticIn,
    &Easing::Functions::QuadraticOut,
    &Easing::Functions::QuadraticInOut,
    &Easing::Functions::QuadraticOutIn,
    &Easing::Functions::QuarticIn,
    &Easing::Functions::QuarticOut,
    &Easing::Functions::QuarticInOut,
    &Easing::Functions::QuarticOutIn,
    &Easing::Functions::BackIn,
    &Easing::Functions::BackOut,
    &Easing::Functions::BackInOut,
    &Easing::Functions::BackOutIn,
    &Easing::Functions::BounceIn,
    &Easing::Functions::BounceOut,
    &Easing::Functions::BounceInOut,
    &Easing::Functions::BounceOutIn,
};
constexpr int CURVE_COUNT = static_cast<int>(sizeof(CURVES) / sizeof(CURVES[0]));
// Catches a missing or extra entry but not two swapped ones; a new curve must go at the position
// equal to its enum value.
static_assert(CURVE_COUNT == 41);

// 2t on the way there, back down from 1 on the way back, each leg with its curve.
template <typename V>
V ThereAndBack(V from, V to, float t, EasingType there, EasingType back) {
    // v climbs from 0 to 1 and falls back, so the return leg runs its curve backwards in time: t =
    // 0.75 gives v = 0.5 on the back curve. A t outside [0, 1] makes v negative, which Ease clamps
    // to 0, so the result rests at the start of the curve.
    const float v = t < 0.5f ? 2.0f * t : 1.0f - (t - 0.5f) * 2.0f;
    return Easing::Ease(from, to, v, t < 0.5f ? there : back);
}

}  // namespace

QM_REGISTER_ENUM(EasingType) {
    e.Name("EasingType").Namespace("")
        .Values(QM_ENUMERATORS(EasingType, Linear, ExponentialIn, ExponentialOut, ExponentialInOut,
                               ExponentialOutIn, SineIn, SineOut, SineInOut, SineOutIn, CubicIn, CubicOut,
                               CubicInOut, CubicOutIn, QuinticIn, QuinticOut, QuinticInOut, QuinticOutIn,
                               CircularIn, CircularOut, CircularInOut, CircularOutIn, ElasticIn, ElasticOut,
                               ElasticInOut, ElasticOutIn, QuadraticIn, QuadraticOut, QuadraticInOut,
                               QuadraticOutIn, QuarticIn, QuarticOut, QuarticInOut, QuarticOutIn, BackIn, BackOut,
                               BackInOut, BackOutIn, BounceIn, BounceOut, BounceInOut, BounceOutIn));
}

using F = Easing::Functions;

float F::Linear(float t) { return Clamp01(t); }

float F::QuadraticIn(float t) {
    const float c = Clamp01(t);
    return c * c;
}
float F::QuadraticOut(float t) {
    const float c = Clamp01(t);
    // Equal to 1 - (1 - c)^2, so 0.5 gives 0.75.
    return -c * (c - 2.0f);
}
float F::QuadraticInOut(float t) {
    // The InOut curves double t so that each half has its own unit span. Here both branches give
    // 0.5 at u = 1, and the second ends on 1 at u = 2; t = 0.75 gives u = 1.5 and 0.875.
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * u * u;
    }
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}
float F::QuadraticOutIn(float t) { return OutIn(&QuadraticOut, &QuadraticIn, t); }

float F::CubicIn(float t) {
    const float c = Clamp01(t);
    return c * c * c;
}
float F::CubicOut(float t) {
    const float d = 1.0f - Clamp01(t);
    return 1.0f - d * d * d;
}
float F::CubicInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * u * u * u;
    }
    // v runs from -1 to 0, so its cube is negative and the sum climbs from 1 to 2 before halving.
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}
float F::CubicOutIn(float t) { return OutIn(&CubicOut, &CubicIn, t); }

float F::QuarticIn(float t) {
    const float c = Clamp01(t);
    return c * c * c * c;
}
float F::QuarticOut(float t) {
    const float d = Clamp01(t) - 1.0f;
    // An even power drops the sign of d, so it is subtracted from 1; QuinticOut has an odd power
    // that stays negative and is added instead.
    return 1.0f - d * d * d * d;
}
float F::QuarticInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * u * u * u * u;
    }
    const float v = u - 2.0f;
    // v to the fourth falls from 1 to 0, hence the negated form, which rises from 0.5 to 1.
    return -0.5f * (v * v * v * v - 2.0f);
}
float F::QuarticOutIn(float t) { return OutIn(&QuarticOut, &QuarticIn, t); }

float F::QuinticIn(float t) {
    const float c = Clamp01(t);
    return c * c * c * c * c;
}
float F::QuinticOut(float t) {
    const float d = Clamp01(t) - 1.0f;
    return d * d * d * d * d + 1.0f;
}
float F::QuinticInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * u * u * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}
float F::QuinticOutIn(float t) { return OutIn(&QuinticOut, &QuinticIn, t); }

// A quarter wave: the cosine falls from 1 to 0 over the clamped range, so the result rises slowly
// at first. SineOut takes the sine over the same quarter.
float F::SineIn(float t) { return 1.0f - Mathf::Cos(Clamp01(t) * (PI / 2.0f)); }
float F::SineOut(float t) { return Mathf::Sin(Clamp01(t) * (PI / 2.0f)); }
float F::SineInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * (1.0f - Mathf::Cos(u * (PI / 2.0f)));
    }
    return 0.5f + 0.5f * Mathf::Sin((u - 1.0f) * (PI / 2.0f));
}
float F::SineOutIn(float t) { return OutIn(&SineOut, &SineIn, t); }

float F::CircularIn(float t) {
    const float c = Clamp01(t);
    // Follows a quarter of a unit circle. The clamp also keeps the square root's argument from
    // going negative.
    return 1.0f - Mathf::Sqrt(1.0f - c * c);
}
float F::CircularOut(float t) {
    const float d = Clamp01(t) - 1.0f;
    return Mathf::Sqrt(1.0f - d * d);
}
float F::CircularInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return -0.5f * (Mathf::Sqrt(1.0f - u * u) - 1.0f);
    }
    const float v = u - 2.0f;
    return 0.5f * (Mathf::Sqrt(1.0f - v * v) + 1.0f);
}
float F::CircularOutIn(float t) { return OutIn(&CircularOut, &CircularIn, t); }

float F::ExponentialIn(float t) {
    const float c = Clamp01(t);
    // The power never reaches 0: at c = 0 it would still be 2^-10, about 0.001. The exact test
    // pins the start, as the test for 1 pins the end in ExponentialOut.
    return c == 0.0f ? 0.0f : Exp2f(10.0f * (c - 1.0f));
}
float F::ExponentialOut(float t) {
    const float c = Clamp01(t);
    return c == 1.0f ? 1.0f : 1.0f - Exp2f(-10.0f * c);
}
float F::ExponentialInOut(float t) {
    const float c = Clamp01(t);
    // Both ends are pinned, since the formulas would miss 0 and 1 by about 0.0005. The halves meet
    // at 0.5.
    if (c == 0.0f) {
        return 0.0f;
    }
    if (c == 1.0f) {
        return 1.0f;
    }
    const float u = 2.0f * c;
    if (u < 1.0f) {
        return 0.5f * Exp2f(10.0f * (u - 1.0f));
    }
    return 0.5f * (2.0f - Exp2f(-10.0f * (u - 1.0f)));
}
float F::ExponentialOutIn(float t) { return OutIn(&ExponentialOut, &ExponentialIn, t); }

float F::ElasticIn(float t) {
    const float c = Clamp01(t);
    // Only the end is pinned. At c = 0 the formula leaves a residue of about -0.0005, so the start
    // is not exactly 0.
    if (c == 1.0f) {
        return 1.0f;
    }
    return -Exp2f(10.0f * (c - 1.0f)) * Mathf::Sin((c - 1.0f - 0.075f) * (2.0f * PI) / 0.3f);
}
float F::ElasticOut(float t) {
    const float c = Clamp01(t);
    if (c == 1.0f) {
        return 1.0f;
    }
    // A sine of period 0.3 under a decaying power of two. The shift of 0.075 is a quarter period,
    // so the sine is -1 at c = 0 and cancels the added 1. Without the test above, the curve would
    // end near 1.0005.
    return Exp2f(-10.0f * c) * Mathf::Sin((c - 0.075f) * (2.0f * PI) / 0.3f) + 1.0f;
}
float F::ElasticInOut(float t) {
    const float c = Clamp01(t);
    if (c == 1.0f) {
        return 1.0f;
    }
    const float u = 2.0f * c;
    const float a = u - 1.0f;
    // The period is 0.45 here and the shift 0.1125, again a quarter of it. At a = 0 this makes s =
    // -1, so both branches give 0.5 at the middle.
    const float s = Mathf::Sin((a - 0.1125f) * (2.0f * PI) / 0.45f);
    if (u < 1.0f) {
        return -0.5f * Exp2f(10.0f * a) * s;
    }
    return 0.5f * Exp2f(-10.0f * a) * s + 1.0f;
}
float F::ElasticOutIn(float t) { return OutIn(&ElasticOut, &ElasticIn, t); }

float F::BackIn(float t) {
    const float c = Clamp01(t);
    // Negative while c is below BACK_S / BACK_S1, about 0.63, which is the pull back before the
    // move: 0.5 gives about -0.088. BackOut mirrors it and passes 1, giving about 1.088 at 0.5.
    return c * c * (BACK_S1 * c - BACK_S);
}
float F::BackOut(float t) {
    const float a = Clamp01(t) - 1.0f;
    return a * a * (BACK_S1 * a + BACK_S) + 1.0f;
}
float F::BackInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * u * u * (BACK_IN_OUT_S1 * u - BACK_IN_OUT_S);
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * (BACK_IN_OUT_S1 * v + BACK_IN_OUT_S) + 2.0f);
}
float F::BackOutIn(float t) { return OutIn(&BackOut, &BackIn, t); }

// BounceOut turned round in both time and value, so the small bounces come first.
float F::BounceIn(float t) { return 1.0f - Bounce(1.0f - Clamp01(t)); }
float F::BounceOut(float t) { return Bounce(Clamp01(t)); }
float F::BounceInOut(float t) {
    const float u = 2.0f * Clamp01(t);
    if (u < 1.0f) {
        return 0.5f * BounceIn(u);
    }
    return 0.5f * BounceOut(u - 1.0f) + 0.5f;
}
float F::BounceOutIn(float t) { return OutIn(&BounceOut, &BounceIn, t); }

float Easing::Ease(float t, EasingType easingType) {
    const float c = Clamp01(t);
    const int index = static_cast<int>(easingType);
    // An enum read from stored data can hold an integer outside the table; returning c then gives
    // the linear curve.
    if (index < 0 || index >= CURVE_COUNT) {
        return c;
    }
    return CURVES[index](c);
}

float Easing::Ease(float from, float to, float t, EasingType easingType) {
    return mathutils_internal::LerpComponents(from, to, Ease(t, easingType));
}

Vector2 Easing::Ease(Vector2 from, Vector2 to, float t, EasingType easingType) {
    return mathutils_internal::LerpComponents(from, to, Ease(t, easingType));
}

Vector3 Easing::Ease(Vector3 from, Vector3 to, float t, EasingType easingType) {
    return mathutils_internal::LerpComponents(from, to, Ease(t, easingType));
}

Quaternion Easing::Ease(Quaternion from, Quaternion to, float t, EasingType easingType) {
    // Slerp limits its weight to [0, 1], so Back and Elastic do not overshoot for rotations.
    return Quaternion::Slerp(from, to, Ease(t, easingType));
}

Color Easing::Ease(Color from, Color to, float t, EasingType easingType) {
    // The second clamp acts on the curve's output, not on t: Back and Elastic leave [0, 1] and
    // would push components past the two colours.
    return mathutils_internal::LerpComponents(from, to, Clamp01(Ease(t, easingType)));
}

// With one curve for both legs the motion is symmetric about t = 0.5: 0.25 and 0.75 give the same
// value.
float Easing::EaseThereAndBack(float from, float to, float t, EasingType easingType) {
    return ThereAndBack(from, to, t, easingType, easingType);
}

float Easing::EaseThereAndBack(float from, float to, float t, EasingType easingTypeThere,
                               EasingType easingTypeBack) {
    return ThereAndBack(from, to, t, easingTypeThere, easingTypeBack);
}

Vector2 Easing::EaseThereAndBack(Vector2 from, Vector2 to, float t, EasingType easingType) {
    return ThereAndBack(from, to, t, easingType, easingType);
}

Vector2 Easing::EaseThereAndBack(Vector2 from, Vector2 to, float t, EasingType easingTypeThere,
                                 EasingType easingTypeBack) {
    return ThereAndBack(from, to, t, easingTypeThere, easingTypeBack);
}

Vector3 Easing::EaseThereAndBack(Vector3 from, Vector3 to, float t, EasingType easingType) {
    return ThereAndBack(from, to, t, easingType, easingType);
}

Vector3 Easing::EaseThereAndBack(Vector3 from, Vector3 to, float t, EasingType easingTypeThere,
                                 EasingType easingTypeBack) {
    return ThereAndBack(from, to, t, easingTypeThere, easingTypeBack);
}

}  // namespace qm
