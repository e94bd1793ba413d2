/*
 * Implements an integer interval with both ends included, offering proportions, clamping,
 * wrapping, random choice and listing of its values. Many methods work in float and differ in how
 * they return to an integer: GetValue rounds, while the float Clamp floors. The ends are not put
 * in order, so a reversed range is handled by each method in its own way.
 */
#include "framework/math/IntRange.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/math/MathUtils.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

QM_REGISTER(IntRange) {
    t.Name("IntRange").Namespace("").ValueType()
        .PrivateField<&IntRange::_min>("_min", SerializeField{})
        .PrivateField<&IntRange::_max>("_max", SerializeField{});
}

using Mathf::Clamp01;

// The distance between the ends, one less than the number of values: 1 to 6 gives 5.
int IntRange::Length() const { return mathutils_internal::WrapSub(_max, _min); }

float IntRange::AverageValue() const {
    return static_cast<float>(mathutils_internal::WrapAdd(_min, _max)) / 2.0f;
}

bool IntRange::InRange(float value) const {
    return static_cast<float>(_min) <= value && value <= static_cast<float>(_max);
}

// The proportion is limited to 0..1 first. In 0 to 10, 0.26 gives 2.6 and so 3.
int IntRange::GetValue(float proportion) const {
    const float min = static_cast<float>(_min);
    const float v = min + Clamp01(proportion) * (static_cast<float>(_max) - min);
    return Mathf::RoundToInt(v);
}

float IntRange::GetProportion(float value) const {
    // Guards against dividing by zero. A reversed range still works: for min 10 and max 0, the
    // value 5 gives -5 / -10 = 0.5.
    if (_min == _max) {
        return 0.0f;
    }
    const float min = static_cast<float>(_min);
    return Clamp01((value - min) / (static_cast<float>(_max) - min));
}

// The minimum is tested first, which matters for a reversed range: with min 10 and max 0, the
// value 5 gives 10 and 20 gives 0.
int IntRange::Clamp(int value) const {
    if (value < _min) {
        return _min;
    }
    if (value > _max) {
        return _max;
    }
    return value;
}

int IntRange::Clamp(float value) const {
    const float min = static_cast<float>(_min);
    const float max = static_cast<float>(_max);
    const float clamped = value < min ? min : (value > max ? max : value);
    // Floors rather than truncates, so -0.5 in -3 to 3 gives -1.
    return Mathf::FloorToInt(clamped);
}

// The period counts both ends, so 0 to 3 repeats every 4: 5 becomes 1 and -1 becomes 3. Fractions
// above the maximum remain, as 3.5 stays 3.5.
float IntRange::Wrap(float value) const {
    const float period = static_cast<float>(mathutils_internal::WrapAdd(mathutils_internal::WrapSub(_max, _min), 1));
    const float m = static_cast<float>(_min);
    if (value < m) {
        // Lifts the value to at least the minimum by whole periods, because fmod keeps the sign of
        // its first argument and would otherwise return a result below the range.
        const float k = std::floor((m - value) / period) + 1.0f;
        value += period * k;
    }
    return m + std::fmod(value - m, period);
}

int IntRange::ChooseRandom() const {
    // [min, max + 1); an empty (reversed) range gives its minimum.
    if (_max < _min) {
        return _min;
    }
    if (_max < std::numeric_limits<int>::max()) {
        // The upper bound is exclusive, hence the + 1, which the check above keeps from
        // overflowing.
        return Random::Range(_min, _max + 1);
    }
    // At the top of the int range draw from [min - 1, max) and shift up, so
    // the maximum stays reachable; the full 32-bit range leaves out INT_MAX.
    if (_min > std::numeric_limits<int>::min()) {
        // For the two topmost ints this draws INT_MAX - 2 or INT_MAX - 1, and the shift turns them
        // into the wanted pair.
        return Random::Range(_min - 1, _max) + 1;
    }
    return Random::Range(_min, _max);
}

// Without inclusive both ends are left out: 2 to 5 gives 3 and 4, and a single-value range gives
// an empty list.
std::vector<int> IntRange::GetValues(bool inclusive) const {
    if (_max < _min) {
        throw ArgumentOutOfRangeException("capacity", "Non-negative number required.");
    }
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(static_cast<int64_t>(_max) - _min));
    const int64_t first = inclusive ? _min : static_cast<int64_t>(_min) + 1;
    const int64_t last = inclusive ? _max : static_cast<int64_t>(_max) - 1;
    // A 64-bit counter lets the loop end when the last value is INT_MAX.
    for (int64_t v = first; v <= last; ++v) {
        values.push_back(static_cast<int>(v));
    }
    return values;
}

int IntRange::GetHashCode() const {
    const std::array<std::optional<int>, 2> hashes{_min, _max};
    return MathUtils::CombineHashcodes(hashes);
}

}  // namespace qm
