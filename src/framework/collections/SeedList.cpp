/*
 * Draws random seeds on demand and turns each into a time-driven value. Growth for reads, writes
 * and SetCount runs through EnsureCount, while the GetNext family takes its seed from GetNext,
 * which advances the shared cursor. ScrollingNoise picks its seed by index instead, so repeated
 * calls with one index stay on one curve.
 */
#include "framework/collections/SeedList.h"

#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/collections/OrderedStorage.h"
#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/Noise.h"

namespace qm {

namespace mi = mathutils_internal;

float SeedList::FreshSeed() const { return Random::value() * _seedRange; }

// GetValue and SetValue pass -1 for a bad index, so that index + 1 is not computed for it and the
// error carries their parameter name. A list that is already long enough is left as it is.
void SeedList::EnsureCount(int count, const char* paramName) {
    if (count < 0 || count > MAX_COUNT)
        throw ArgumentOutOfRangeException(paramName, "Seed list positions must lie in [0, " + std::to_string(MAX_COUNT) + ").");
    _seeds.reserve(static_cast<std::size_t>(count));
    while (Count() < count) _seeds.push_back(FreshSeed());
}

void SeedList::SetCount(int value) {
    if (value < Count()) {
        // A negative value is always below Count(), so it is caught here, before resize.
        if (value < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
        _seeds.resize(static_cast<std::size_t>(value));
        return;
    }
    EnsureCount(value, "value");
}

float SeedList::GetValue(int index) {
    // index + 1 cannot overflow: the largest index fails the count check.
    EnsureCount(index < 0 || index >= MAX_COUNT ? -1 : index + 1, "index");
    return _seeds[static_cast<std::size_t>(index)];
}

void SeedList::SetValue(int index, float value) {
    // Writing past the end also fills the gap: index 4 on an empty list draws five seeds, then
    // overwrites the fifth.
    EnsureCount(index < 0 || index >= MAX_COUNT ? -1 : index + 1, "index");
    _seeds[static_cast<std::size_t>(index)] = value;
}

float SeedList::GetNext() {
    const float seed = GetValue(_index);
    // Moves only after the read has succeeded, so a throw leaves the cursor in place.
    ++_index;
    return seed;
}

// Scales seed and time together: seed 0.5 at time 10 with multiplier 2 gives 21, whereas
// GetNextSin at speed 2 would use the phase 20.5.
float SeedList::GetNextTime(float multiplier) { return (GetNext() + mi::GameTime()) * multiplier; }

float SeedList::GetNextSin(float speed, float magnitude) {
    const float s = GetNext();
    return std::sin(s + mi::GameTime() * speed) * magnitude;
}

float SeedList::GetNextNormalizedSin(float speed, float magnitude) {
    const float s = GetNext();
    return MathUtils::NormalizedSin(s + mi::GameTime() * speed) * magnitude;
}

float SeedList::GetNextPerlin(float speed, float magnitude) { return Noise::GetAnimatedPerlin(GetNext(), speed, magnitude); }

float SeedList::GetNextNormalizedPerlin(float speed, float magnitude) {
    return Noise::GetNormalizedAnimatedPerlin(GetNext(), speed, magnitude);
}

Vector2 SeedList::GetNextPerlin2D(float speed, float magnitude) {
    return Noise::GetAnimatedPerlin2D(GetNext(), speed, magnitude);
}

Vector2 SeedList::GetNextNormalizedPerlin2D(float speed, float magnitude) {
    return Noise::GetNormalizedAnimatedPerlin2D(GetNext(), speed, magnitude);
}

Vector2 SeedList::GetNextPerlin3D(float speed, float magnitude) { return GetNextPerlin2D(speed, magnitude); }

Vector2 SeedList::GetNextNormalizedPerlin3D(float speed, float magnitude) {
    return GetNextNormalizedPerlin2D(speed, magnitude);
}

void SeedList::Randomize() {
    for (float& seed : _seeds) seed = FreshSeed();
}

void SeedList::CopyTo(std::span<float> array, int arrayIndex) const {
    detail::CopyElements(_seeds, array, arrayIndex, "arrayIndex");
}

float ScrollingNoise::GetValue(float scrollSpeed, float multiplier, int seedIndex) {
    const float t = _seedList[seedIndex] + mi::GameTime() * scrollSpeed;
    return (_normalize ? Noise::GetNormalizedPerlin(t) : Noise::GetPerlin(t)) * multiplier;
}

}  // namespace qm
