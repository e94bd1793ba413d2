/*
 * Draws come from one program-wide four-word state, or from the innermost live script. The choice
 * is made only in value and the two Range overloads; the circle, sphere, rotation and colour draws
 * go through value, so a script steers them too. A scripted draw leaves the generator state
 * untouched, and InitState and state act on the generator even while a script is alive.
 */
#include "engine/math/Random.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/base/Exceptions.h"

namespace qm {

namespace {

Random::State StartState() {
    uint32_t seed;
    try {
        std::random_device device;
        seed = device();
    } catch (const std::exception&) {
        // random_device may throw when no entropy source is available; the clock then supplies the
        // seed.
        seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return Random::State::FromSeed(static_cast<int32_t>(seed));
}

// Built on first use, so draws made during static initialisation of other files already find a
// seeded state.
Random::State& Global() {
    static Random::State state = StartState();
    return state;
}

ScopedRandomScript* g_script = nullptr;

constexpr float TWO_PI = 6.28318530717958647692f;

// 23 random bits scaled so that both 0 and 1 can come out.
float UnitFrom(uint32_t bits) { return static_cast<float>(bits & 0x7FFFFFu) / 8388607.0f; }

} // namespace

// Each word is the previous one times the constant plus 1, wrapping at 32 bits. Seed 0 gives 0, 1,
// 1812433254 and so on, so no seed yields four zero words.
Random::State Random::State::FromSeed(int32_t seed) {
    State s;
    s.s0 = static_cast<uint32_t>(seed);
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    return s;
}

uint32_t Random::State::Next() {
    // t must be taken before s0 is overwritten by the shift of the words.
    const uint32_t t = s0 ^ (s0 << 11);
    s0 = s1;
    s1 = s2;
    s2 = s3;
    s3 = s3 ^ (s3 >> 19) ^ t ^ (t >> 8);
    return s3;
}

void Random::InitState(int32_t seed) { Global() = State::FromSeed(seed); }

Random::State Random::state() { return Global(); }

// Four zero words would make Next return 0 for ever, hence the replacement.
void Random::state(const State& value) { Global() = value == State{} ? State::FromSeed(0) : value; }

float Random::value() {
    if (g_script) return g_script->NextValue();
    return UnitFrom(Global().Next());
}

float Random::Range(float min, float max) {
    if (g_script) return g_script->NextValue();
    // Drawn before the equality test, so equal ends still use up one output and later draws keep
    // their place in the sequence.
    const float t = UnitFrom(Global().Next());
    if (min == max) return min;
    // This form hits both ends exactly; the clamp removes rounding past them.
    const float v = (1.0f - t) * min + t * max;
    return min < max ? Mathf::Clamp(v, min, max) : Mathf::Clamp(v, max, min);
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (g_script) return g_script->NextInt();
    const uint32_t bits = Global().Next();
    // 64 bits, because the span of two int32 ends can reach 4294967295.
    const int64_t span = static_cast<int64_t>(max) - min;
    if (span == 0) return min;
    if (span > 0) return static_cast<int32_t>(min + static_cast<int64_t>(bits % static_cast<uint64_t>(span)));
    // Range(5, 2) has span -3; bits % 3 is 0 to 2, giving 5, 4 or 3.
    return static_cast<int32_t>(min - static_cast<int64_t>(bits % static_cast<uint64_t>(-span)));
}

Vector2 Random::insideUnitCircle() {
    // Area grows with the square of the radius, so the root spreads points evenly: 0.25 gives
    // radius 0.5, which encloses a quarter of the disc.
    const float radius = std::sqrt(value());
    const double angle = static_cast<double>(value()) * TWO_PI;
    return {radius * static_cast<float>(std::cos(angle)), radius * static_cast<float>(std::sin(angle))};
}

Vector3 Random::onUnitSphere() {
    const float z = 2.0f * value() - 1.0f;
    const double angle = static_cast<double>(value()) * TWO_PI;
    // A scripted value outside 0 to 1 can push z past 1; Max then keeps the root from being NaN.
    const float planar = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {planar * static_cast<float>(std::cos(angle)), planar * static_cast<float>(std::sin(angle)), z};
}

Vector3 Random::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // Volume grows with the cube of the radius: 0.125 gives 0.5.
    return direction * static_cast<float>(std::cbrt(static_cast<double>(value())));
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation from three uniform values.
    const double u1 = value(), u2 = value() * static_cast<double>(TWO_PI), u3 = value() * static_cast<double>(TWO_PI);
    // a² + b² is 1, so the quaternion is already unit apart from rounding.
    const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return Quaternion(static_cast<float>(a * std::sin(u2)), static_cast<float>(a * std::cos(u2)),
                      static_cast<float>(b * std::sin(u3)), static_cast<float>(b * std::cos(u3)))
        .normalized();
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    // Separate statements fix the draw order, which function arguments would leave unspecified.
    const float h = Mathf::Lerp(hueMin, hueMax, value());
    const float s = Mathf::Lerp(saturationMin, saturationMax, value());
    const float v = Mathf::Lerp(valueMin, valueMax, value());
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Mathf::Lerp(alphaMin, alphaMax, value());
    return c;
}

// Scripted draws

ScopedRandomScript::ScopedRandomScript() : _previous(g_script) { g_script = this; }

// Scripts must end in reverse order of creation, or g_script may point at a destroyed one.
ScopedRandomScript::~ScopedRandomScript() { g_script = _previous; }

ScopedRandomScript& ScopedRandomScript::Value(float result) {
    _values.push_back(result);
    return *this;
}

ScopedRandomScript& ScopedRandomScript::Int(int32_t result) {
    _ints.push_back(result);
    return *this;
}

float ScopedRandomScript::NextValue() {
    // Throws before counting, so a failed draw does not change draws().
    if (_values.empty()) throw InvalidOperationException("Random script has no float result left");
    const float v = _values.front();
    _values.pop_front();
    ++_valueDraws;
    return v;
}

int32_t ScopedRandomScript::NextInt() {
    if (_ints.empty()) throw InvalidOperationException("Random script has no int result left");
    const int32_t v = _ints.front();
    _ints.pop_front();
    ++_intDraws;
    return v;
}

} // namespace qm
