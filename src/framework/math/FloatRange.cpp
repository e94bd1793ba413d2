/*
 * Treats a pair of floats as an interval, with tests, mapping to and from a proportion, clamping,
 * repeating and distances. The methods read the two bounds and change nothing. The bounds are not
 * sorted here, so the order of the comparisons matters when _min exceeds _max.
 */
#include "framework/math/FloatRange.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/math/Random.h"
#include "framework/math/MathUtils.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

QM_REGISTER(FloatRange) {
    t.Name("FloatRange").Namespace("").ValueType()
        .PrivateField<&FloatRange::_min>("_min", SerializeField{})
        .PrivateField<&FloatRange::_max>("_max", SerializeField{});
}

using Mathf::Clamp01;

bool FloatRange::InRange(float value) const { return _min <= value && value <= _max; }

float FloatRange::GetProportion(float value) const {
    // Avoids dividing by zero; an empty range reports 0 for any value.
    if (_min == _max) {
        return 0.0f;
    }
    return Clamp01((value - _min) / (_max - _min));
}

float FloatRange::GetValue(float proportion) const { return _min + Clamp01(proportion) * (_max - _min); }

float FloatRange::Clamp(float value) const {
    if (value < _min) {
        return _min;
    }
    if (value > _max) {
        return _max;
    }
    return value;
}

int FloatRange::Clamp(int value) const {
    return Mathf::SaturateToInt(Clamp(static_cast<float>(value)));
}

float FloatRange::Wrap(float value) const { return MathUtils::Wrap(value, _min, _max); }

float FloatRange::PingPong(float value) const {
    const float length = _max - _min;
    const float period = 2.0f * length;
    // Folds value into one period of a triangle wave that starts at value 0, not at _min. For the
    // range 2 to 5, 0 gives 2, 3 gives 5 and 4 gives 4. The next line absorbs rounding that leaves
    // r just outside the period.
    float r = value - period * std::floor(value / period);
    r = r < 0.0f ? 0.0f : (r > period ? period : r);
    return _min + (length - std::fabs(r - length));
}

float FloatRange::ChooseRandom() const { return Random::Range(_min, _max); }

float FloatRange::DistanceToRange(float value) const {
    if (value > _max) {
        return value - _max;
    }
    if (value < _min) {
        return _min - value;
    }
    return 0.0f;
}

float FloatRange::SignedDistanceToRange(float value) const {
    if (value > _max || value < _min) {
        return DistanceToRange(value);
    }
    // Inside, the result is minus the depth to the nearer bound: 3 in 0 to 10 gives -3.
    return -std::fmin(std::fabs(value - _min), std::fabs(value - _max));
}

bool FloatRange::Equals(const FloatRange& other) const {
    return mathutils_internal::FloatEquals(_min, other._min) && mathutils_internal::FloatEquals(_max, other._max);
}

int FloatRange::GetHashCode() const {
    // Built from the same two fields as Equals; a field added to one belongs in both.
    const std::array<std::optional<int>, 2> hashes{mathutils_internal::FloatHash(_min),
                                                   mathutils_internal::FloatHash(_max)};
    return MathUtils::CombineHashcodes(hashes);
}

}  // namespace qm
