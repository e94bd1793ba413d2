#pragma once
// An authored float interval. Nothing orders the ends: every operation follows
// its formula also when max is below min.
#include <cstddef>
#include <functional>

#include "engine/reflect/Type.h"

namespace qm {

class FloatRange {
    QM_TYPE(FloatRange, ::qm::NoBase)

public:
    FloatRange() = default;
    FloatRange(float min, float max) : _min(min), _max(max) {}

    float Min() const { return _min; }
    float Max() const { return _max; }
    void SetMin(float value) { _min = value; }
    void SetMax(float value) { _max = value; }

    float Length() const { return _max - _min; }
    float AverageValue() const { return (_min + _max) * 0.5f; }

    // Both ends inclusive; false for NaN.
    bool InRange(float value) const;
    bool Contains(float value) const { return InRange(value); }
    bool Contains(int value) const { return InRange(static_cast<float>(value)); }

    // 0 for an empty range, else the clamped proportion of value.
    float GetProportion(float value) const;
    float GetValue(float proportion) const;
    float Evaluate(float proportion) const { return GetValue(proportion); }
    float Lerp(float t) const { return GetValue(t); }

    float Clamp(float value) const;
    // Clamped as a float, then truncated toward zero (saturating).
    int Clamp(int value) const;

    // Into [min, max); NaN for an empty range.
    float Wrap(float value) const;
    // Triangle wave of period 2L over the raw value, added to min.
    float PingPong(float value) const;

    // Uniform in [min, max], either end possible (engine random generator).
    float ChooseRandom() const;

    float DistanceToRange(float value) const;
    // Positive outside, minus the distance to the nearer end inside.
    float SignedDistanceToRange(float value) const;

    // Two NaNs are equal; +0 equals -0.
    bool Equals(const FloatRange& other) const;
    int GetHashCode() const;

    friend bool operator==(const FloatRange& a, const FloatRange& b) { return a.Equals(b); }
    friend bool operator!=(const FloatRange& a, const FloatRange& b) { return !a.Equals(b); }

private:
    float _min = 0.0f;
    float _max = 0.0f;
};

}  // namespace qm

template <>
struct std::hash<qm::FloatRange> {
    std::size_t operator()(const qm::FloatRange& r) const noexcept {
        return static_cast<std::size_t>(static_cast<unsigned>(r.GetHashCode()));
    }
};
