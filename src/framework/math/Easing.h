#pragma once
// The 41 easing curves and interpolation through them.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"

namespace qm {

// Stored as a 32-bit integer in authored data; the values are fixed.
enum class EasingType : int32_t {
    Linear = 0,
    ExponentialIn = 1,
    ExponentialOut = 2,
    ExponentialInOut = 3,
    ExponentialOutIn = 4,
    SineIn = 5,
    SineOut = 6,
    SineInOut = 7,
    SineOutIn = 8,
    CubicIn = 9,
    CubicOut = 10,
    CubicInOut = 11,
    CubicOutIn = 12,
    QuinticIn = 13,
    QuinticOut = 14,
    QuinticInOut = 15,
    QuinticOutIn = 16,
    CircularIn = 17,
    CircularOut = 18,
    CircularInOut = 19,
    CircularOutIn = 20,
    ElasticIn = 21,
    ElasticOut = 22,
    ElasticInOut = 23,
    ElasticOutIn = 24,
    QuadraticIn = 25,
    QuadraticOut = 26,
    QuadraticInOut = 27,
    QuadraticOutIn = 28,
    QuarticIn = 29,
    QuarticOut = 30,
    QuarticInOut = 31,
    QuarticOutIn = 32,
    BackIn = 33,
    BackOut = 34,
    BackInOut = 35,
    BackOutIn = 36,
    BounceIn = 37,
    BounceOut = 38,
    BounceInOut = 39,
    BounceOutIn = 40,
};
QM_DECLARE_ENUM(EasingType)

class Easing {
public:
    // One function per curve. Linear and every In, Out and InOut curve clamp
    // t to [0, 1]; OutIn curves run Out over the first half of the raw t and
    // In over the second.
    struct Functions {
        static float Linear(float t);

        static float QuadraticIn(float t);
        static float QuadraticOut(float t);
        static float QuadraticInOut(float t);
        static float QuadraticOutIn(float t);

        static float CubicIn(float t);
        static float CubicOut(float t);
        static float CubicInOut(float t);
        static float CubicOutIn(float t);

        static float QuarticIn(float t);
        static float QuarticOut(float t);
        static float QuarticInOut(float t);
        static float QuarticOutIn(float t);

        static float QuinticIn(float t);
        static float QuinticOut(float t);
        static float QuinticInOut(float t);
        static float QuinticOutIn(float t);

        static float SineIn(float t);
        static float SineOut(float t);
        static float SineInOut(float t);
        static float SineOutIn(float t);

        static float CircularIn(float t);
        static float CircularOut(float t);
        static float CircularInOut(float t);
        static float CircularOutIn(float t);

        static float ExponentialIn(float t);
        static float ExponentialOut(float t);
        static float ExponentialInOut(float t);
        static float ExponentialOutIn(float t);

        static float ElasticIn(float t);
        static float ElasticOut(float t);
        static float ElasticInOut(float t);
        static float ElasticOutIn(float t);

        static float BackIn(float t);
        static float BackOut(float t);
        static float BackInOut(float t);
        static float BackOutIn(float t);

        static float BounceIn(float t);
        static float BounceOut(float t);
        static float BounceInOut(float t);
        static float BounceOutIn(float t);
    };

    // The curve at t clamped to [0, 1]; an unknown type acts as Linear.
    static float Ease(float t, EasingType easingType);
    // from + (to - from) * Ease(t); not clamped, so Back and Elastic overshoot.
    static float Ease(float from, float to, float t, EasingType easingType);
    static Vector2 Ease(Vector2 from, Vector2 to, float t, EasingType easingType);
    static Vector3 Ease(Vector3 from, Vector3 to, float t, EasingType easingType);
    // Spherical interpolation, which clamps its parameter.
    static Quaternion Ease(Quaternion from, Quaternion to, float t, EasingType easingType);
    // The eased parameter is clamped to [0, 1] for colours.
    static Color Ease(Color from, Color to, float t, EasingType easingType);

    // Reaches `to` at t = 0.5 and is back at `from` at t = 1.
    static float EaseThereAndBack(float from, float to, float t, EasingType easingType);
    static float EaseThereAndBack(float from, float to, float t, EasingType easingTypeThere,
                                  EasingType easingTypeBack);
    static Vector2 EaseThereAndBack(Vector2 from, Vector2 to, float t, EasingType easingType);
    static Vector2 EaseThereAndBack(Vector2 from, Vector2 to, float t, EasingType easingTypeThere,
                                    EasingType easingTypeBack);
    static Vector3 EaseThereAndBack(Vector3 from, Vector3 to, float t, EasingType easingType);
    static Vector3 EaseThereAndBack(Vector3 from, Vector3 to, float t, EasingType easingTypeThere,
                                    EasingType easingTypeBack);
};

}  // namespace qm
