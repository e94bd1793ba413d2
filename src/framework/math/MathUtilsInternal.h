#pragma once
// Small scalar helpers shared by the framework maths sources (not public API).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm::mathutils_internal {

// from + (to - from) * k per component (channel), k not clamped.
inline float LerpComponents(float from, float to, float k) { return from + (to - from) * k; }
inline Vector2 LerpComponents(Vector2 from, Vector2 to, float k) {
    return Vector2(LerpComponents(from.x, to.x, k), LerpComponents(from.y, to.y, k));
}
inline Vector3 LerpComponents(Vector3 from, Vector3 to, float k) {
    return Vector3(LerpComponents(from.x, to.x, k), LerpComponents(from.y, to.y, k), LerpComponents(from.z, to.z, k));
}
inline Color LerpComponents(Color from, Color to, float k) {
    return Color(LerpComponents(from.r, to.r, k), LerpComponents(from.g, to.g, k), LerpComponents(from.b, to.b, k),
                 LerpComponents(from.a, to.a, k));
}

// Nearest integer, ties to even (the default rounding mode).
inline float RoundHalfEven(float x) { return std::nearbyint(x); }

// 32-bit wrap-around integer arithmetic.
inline int WrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int WrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int WrapMul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// The float hash consistent with equality under which NaNs are equal and
// +0 equals -0.
inline int FloatHash(float x) {
    if (std::isnan(x)) {
        return 0x7FC00000;
    }
    if (x == 0.0f) {
        return 0;
    }
    return static_cast<int>(std::bit_cast<uint32_t>(x));
}

// Float equality under which two NaNs are equal and +0 equals -0.
inline bool FloatEquals(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The frame's clock as the framework maths reads it: the scaled step, the
// unscaled step capped at the engine's largest frame step, the raw unscaled
// step, and the scaled and unscaled times since start.
float ScaledDeltaTime();
float UnscaledDeltaTime();
float RawUnscaledDeltaTime();
float GameTime();
float UnscaledGameTime();

// A fixed clock for tests: while one lives, the readings above come from it.
struct FrameClock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float time = 0.0f;
    float unscaledTime = 0.0f;
};

class ScopedFrameClock {
public:
    explicit ScopedFrameClock(const FrameClock& clock);
    ~ScopedFrameClock();
    ScopedFrameClock(const ScopedFrameClock&) = delete;
    ScopedFrameClock& operator=(const ScopedFrameClock&) = delete;

private:
    FrameClock _clock;
    const FrameClock* _previous;
};

}  // namespace qm::mathutils_internal
