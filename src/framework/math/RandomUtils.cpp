/*
 * Turns draws from the global generator into vectors, points on shapes, indices, text and Gaussian
 * samples. The plane and circle functions share PlaneDirection, which supplies a direction that
 * callers scale and offset. Choices reduce to an integer range or to a walk along cumulative
 * weights. Since all of them advance the same generator, adding, dropping or reordering a draw
 * changes every later result for a given seed.
 */
#include "framework/math/RandomUtils.h"

#include <chrono>
#include <cmath>

#include "engine/math/Mathf.h"
#include "framework/math/GaussianSampler.h"

namespace qm {

namespace {

// The unit vector in the plane perpendicular to normal from a point in the
// unit sphere (zero when degenerate).
Vector3 PlaneDirection(Vector3 normal) { return Vector3::Cross(Random::insideUnitSphere(), normal).normalized(); }

// A small integer generator (splitmix32) for re-seeding from the clock.
uint32_t NextSplitMix(uint32_t& state) {
    // Advances the caller's state, then mixes the result with shifts and multiplications so that
    // neighbouring states give unrelated outputs. Unsigned wraparound is intended here.
    uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

void RandomUtils::RandomizeSeed() {
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // At most 65536 different seeds can result, and the value repeats every 6.5536 ms. Shifting
    // the mixed result right by one keeps 31 bits, so the signed seed is not negative.
    uint32_t state = static_cast<uint32_t>(ticks) & 0xFFFFu;
    Random::InitState(static_cast<int32_t>(NextSplitMix(state) >> 1));
}

Random::State RandomUtils::GetNewRandomStateFromSeed(int32_t seed) { return Random::State::FromSeed(seed); }

Vector2 RandomUtils::GetRandomVector2() {
    const float x = Random::value();
    const float y = Random::value();
    return {x, y};
}

Vector3 RandomUtils::GetRandomVector3() {
    const float x = Random::value();
    const float y = Random::value();
    const float z = Random::value();
    return {x, y, z};
}

Vector4 RandomUtils::GetRandomVector4() {
    const float x = Random::value();
    const float y = Random::value();
    const float z = Random::value();
    const float w = Random::value();
    return {x, y, z, w};
}

Quaternion RandomUtils::GetRandomYRotation() { return Quaternion::Euler(0.0f, Random::value() * 360.0f, 0.0f); }

Vector3 RandomUtils::GetRandomDirectionXZ() {
    const Vector2 p = Random::insideUnitCircle();
    return Vector3(p.x, 0.0f, p.y).normalized();
}

Vector3 RandomUtils::OnUnitCircleOnPlane(Vector3 normal) { return PlaneDirection(normal); }

Vector3 RandomUtils::InsideUnitCircleOnPlane(Vector3 normal) {
    // The direction is drawn in its own statement because C++ does not fix which operand of a
    // multiplication is evaluated first.
    const Vector3 direction = PlaneDirection(normal);
    return direction * Random::value();
}

Vector3 RandomUtils::InsideCircle(Vector3 center, float radius, Vector3 normal) {
    const Vector3 direction = PlaneDirection(normal);
    return center + direction * Random::value() * radius;
}

Vector3 RandomUtils::OnCircle(Vector3 center, float radius, Vector3 normal) {
    return center + PlaneDirection(normal) * radius;
}

// Scales one point of the unit disc, so unlike the 3D overload it takes no separate draw for the
// radius.
Vector2 RandomUtils::InsideCircle(Vector2 center, float radius) { return center + Random::insideUnitCircle() * radius; }

Vector2 RandomUtils::OnCircle(Vector2 center, float radius) {
    return center + Random::insideUnitCircle().normalized() * radius;
}

Vector3 RandomUtils::OnUnitSphereCap(Vector3 coneDirection, float coneAngle) {
    // Half the opening is the largest angle from the axis: a coneAngle of 90 gives 0 to 45
    // degrees, and 360 or more reaches the whole sphere. The angle is uniform, not the area, so
    // points gather near the axis.
    const float theta = Random::Range(0.0f, Mathf::Clamp(coneAngle / 2.0f, 0.0f, 180.0f)) * Mathf::Deg2Rad;
    const Vector2 d = Random::insideUnitCircle().normalized();
    const float s = Mathf::Sin(theta);
    // The vector is built around local forward with length 1, since the squares of sine and cosine
    // add up to 1, and then turned to coneDirection.
    return Quaternion::LookRotation(coneDirection, Vector3::up) * Vector3(s * d.x, s * d.y, Mathf::Cos(theta));
}

Vector3 RandomUtils::InsideBounds(const Bounds& bounds) {
    // Locals fix the order x, y, z; as arguments of one constructor call the draws could run in
    // any order.
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(-1.0f, 1.0f);
    return bounds.center + Vector3(x * bounds.extents.x, y * bounds.extents.y, z * bounds.extents.z);
}

Vector3 RandomUtils::InsideBox(const Box3& box) {
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(-1.0f, 1.0f);
    return box.TransformPoint(Vector3(x, y, z));
}

bool RandomUtils::CoinToss() { return Random::value() < 0.5f; }

int RandomUtils::Sign() { return Random::value() < 0.5f ? -1 : 1; }

// The integer range excludes its upper bound, so this gives 1 to 6.
int RandomUtils::DiceRoll() { return Random::Range(1, 7); }

// The strict comparison means a probability of 0 or less cannot succeed, even on a draw of 0.
bool RandomUtils::Chance(float probability) { return Random::value() < Mathf::Clamp01(probability); }

int RandomUtils::ChooseInt(int numChoices) { return Random::Range(0, numChoices); }

int RandomUtils::ChooseIndexWeighted(std::vector<float>& weights) {
    float sum = 0.0f;
    for (float& w : weights) {
        if (w < 0.0f) w = 0.0f;
        sum += w;
    }
    // An empty list also ends here, before any draw is taken.
    if (sum == 0.0f) throw Exception("Error choosing value: All probability weights are zero.");
    // Weights 1, 0, 3 add up to 4. A draw of 0.5 gives target 2, which is past the first weight's
    // end at 1, skips the zero and falls below 4, so index 2 is returned.
    const float target = sum * Random::value();
    float running = 0.0f;
    int last = -1;
    for (int i = 0; i < Count(weights); ++i) {
        const float w = weights[static_cast<size_t>(i)];
        // Skipping zero weights also keeps last on an index that may be chosen.
        if (w == 0.0f) continue;
        if (target < running + w) return i;
        running += w;
        last = i;
    }
    // A draw of exactly 1 lands on the total.
    return last;
}

std::optional<std::string> RandomUtils::GetRandomCharacters(int numChars, bool allowNumbers,
                                                            bool allowLowercaseLetters, bool allowUppercaseLetters) {
    // Must come before reserve, where a negative count would turn into a huge size_t.
    if (numChars < 0) throw ArgumentOutOfRangeException("numChars");
    std::string alphabet;
    // The order of appending decides which character an index stands for, so changing it changes
    // the text a seed produces.
    if (allowNumbers) alphabet += _numbers;
    if (allowLowercaseLetters) alphabet += _lowercaseLetters;
    if (allowUppercaseLetters) alphabet += _uppercaseLetters;
    if (alphabet.empty()) return std::nullopt;
    std::string text;
    text.reserve(static_cast<size_t>(numChars));
    // A repeated letter is drawn twice as often: with lowercase alone, "e" has 2 chances in 27.
    for (int i = 0; i < numChars; ++i) text += At(alphabet, Random::Range(0, Count(alphabet)));
    return text;
}

float RandomUtils::GetGassianValue(float mean, float standardDeviation) {
    return GaussianSampler::NextSample(mean, standardDeviation);
}

float RandomUtils::GetGaussianRange(float min, float max, float mean, float standardDeviation) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(min <= max)) throw ArgumentException("The minimum must not exceed the maximum.", "min");
    // The cap ends the search for a range far out in the tail, such as 50 to 51 with mean 0 and
    // deviation 1.
    for (int attempt = 0; attempt < MAX_GAUSSIAN_ATTEMPTS; ++attempt) {
        const float sample = GetGassianValue(mean, standardDeviation);
        if (min <= sample && sample <= max) return sample;
    }
    throw InvalidOperationException("No Gaussian sample fell within the range.");
}

}  // namespace qm
