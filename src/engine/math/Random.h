#pragma once
// The engine's global random generator, for the main thread only (not
// thread-safe). The generator is Marsaglia's xorshift128 (period 2^128 - 1)
// over four 32-bit words; InitState fills them from the seed with
// s[i] = 1812433253 * s[i-1] + 1. At start-up it is seeded from the system's
// entropy source. No std:: distributions are used, so a seed gives the same
// sequence with every standard library.
//
// Draws: value uses one 32-bit output; Range(float) and Range(int) one each;
// insideUnitCircle, onUnitSphere 2 values; insideUnitSphere, rotation 3 values;
// ColorHSV 4 values (h, s, v, a).
//
// Scripted draws for tests: a ScopedRandomScript replaces the generator while
// it lives. Queue results with Value(...) (returned by value and by
// Range(float, float)) and Int(...) (returned by Range(int, int)); compound
// draws take their values from the float queue in the order above. Drawing
// from an empty queue throws InvalidOperationException. Counters tell how many
// draws of each kind were made:
//
//     ScopedRandomScript script;
//     script.Value(0.25f).Int(3);
//     EXPECT_EQ(Random::value(), 0.25f);
//     EXPECT_EQ(Random::Range(0, 10), 3);
//     EXPECT_EQ(script.draws(), 2);
#include <cstdint>
#include <deque>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

class Random {
public:
    // The generator's four words; an all-zero state is replaced by InitState(0)'s.
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;

        // The state InitState(seed) sets.
        static State FromSeed(int32_t seed);
        // Advances the state and returns the next 32-bit output.
        uint32_t Next();

        friend constexpr bool operator==(const State&, const State&) = default;
    };

    static void InitState(int32_t seed);
    static State state();
    static void state(const State& value);

    // Uniform in [0, 1], both ends possible (23 bits: k / (2^23 - 1)).
    static float value();
    // Uniform between min and max, both ends possible; min > max works the same way.
    // A NaN end gives NaN; an infinite end gives an infinity or NaN.
    static float Range(float min, float max);
    // Uniform in [min, max); min when min == max; for min > max in (max, min].
    static int32_t Range(int32_t min, int32_t max);

    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    // Uniformly distributed rotation.
    static Quaternion rotation();
    static Quaternion rotationUniform() { return rotation(); }
    // Hue, saturation, value and alpha each uniform in their range, then HSV to RGB.
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                          float alphaMin = 1.0f, float alphaMax = 1.0f);
};

// Replays queued results in place of the generator while alive (see Random).
// Scripts nest: the innermost one serves draws, and the previous one is
// restored on destruction.
class ScopedRandomScript {
public:
    ScopedRandomScript();
    ~ScopedRandomScript();
    ScopedRandomScript(const ScopedRandomScript&) = delete;
    ScopedRandomScript& operator=(const ScopedRandomScript&) = delete;

    // Results for value / Range(float, float) and the compound draws.
    ScopedRandomScript& Value(float result);
    // Results for Range(int, int).
    ScopedRandomScript& Int(int32_t result);

    int draws() const { return _valueDraws + _intDraws; }
    int valueDraws() const { return _valueDraws; }
    int intDraws() const { return _intDraws; }
    int remaining() const { return static_cast<int>(_values.size() + _ints.size()); }

private:
    friend class Random;
    float NextValue();
    int32_t NextInt();

    std::deque<float> _values;
    std::deque<int32_t> _ints;
    int _valueDraws = 0;
    int _intDraws = 0;
    ScopedRandomScript* _previous = nullptr;
};

} // namespace qm
