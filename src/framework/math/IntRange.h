#pragma once
// An authored integer interval, both ends inclusive. Nothing orders the ends.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

class IntRange {
    QM_TYPE(IntRange, ::qm::NoBase)

public:
    IntRange() = default;
    IntRange(int min, int max) : _min(min), _max(max) {}

    int Min() const { return _min; }
    int Max() const { return _max; }
    void SetMin(int value) { _min = value; }
    void SetMax(int value) { _max = value; }

    // max - min with 32-bit wrap-around.
    int Length() const;
    // (min + max) summed with 32-bit wrap-around, then halved as a float.
    float AverageValue() const;

    bool InRange(int value) const { return _min <= value && value <= _max; }
    // float(min) <= value <= float(max); false for NaN.
    bool InRange(float value) const;
    bool Contains(float value) const { return InRange(value); }

    // Lerp in float, rounded half to even.
    int GetValue(float proportion) const;
    int Evaluate(float proportion) const { return GetValue(proportion); }

    float GetProportion(float value) const;
    float GetProportion(int value) const { return GetProportion(static_cast<float>(value)); }

    int Clamp(int value) const;
    // Clamped in float, then floored (saturating).
    int Clamp(float value) const;

    // Wraps with period max - min + 1 into [min, max + 1).
    float Wrap(float value) const;

    // Uniform integer from min to max, both inclusive; min for a reversed
    // range (nothing is drawn).
    int ChooseRandom() const;

    // min..max, or min+1..max-1 when not inclusive. Throws
    // ArgumentOutOfRangeException("capacity") for a reversed range.
    std::vector<int> GetValues(bool inclusive = true) const;

    bool Equals(const IntRange& other) const { return _min == other._min && _max == other._max; }
    int GetHashCode() const;

    friend bool operator==(const IntRange& a, const IntRange& b) { return a.Equals(b); }
    friend bool operator!=(const IntRange& a, const IntRange& b) { return !a.Equals(b); }

private:
    int _min = 0;
    int _max = 0;
};

}  // namespace qm

template <>
struct std::hash<qm::IntRange> {
    std::size_t operator()(const qm::IntRange& r) const noexcept {
        return static_cast<std::size_t>(static_cast<unsigned>(r.GetHashCode()));
    }
};
