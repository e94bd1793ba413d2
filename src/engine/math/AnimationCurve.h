#pragma once
// Keyframed curve: cubic Hermite segments between keys sorted by time.
// Evaluate outside the key range gives the first or last key's value; one key
// gives its value everywhere; no keys give 0; a NaN time gives the first key's
// value. An infinite tangent on either end of a segment, or an infinite
// segment length, holds the segment's start value until the next key (a step).
// Keys with a NaN time are dropped.
#include <initializer_list>
#include <vector>

namespace qm {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per time unit) arriving at and leaving the key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable, so keys at equal times keep their order);
    // keys with a NaN time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> value);
    int length() const { return static_cast<int>(_keys.size()); }
    // Key by index; out of range throws IndexOutOfRangeException.
    const Keyframe& operator[](int index) const;

    // Inserts in time order; returns the new index, or -1 (nothing added) when a
    // key at that exact time exists or the time is NaN.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key index with key (re-sorted); returns its new index, or index
    // unchanged when another key has that time. Bad index: IndexOutOfRangeException.
    int MoveKey(int index, const Keyframe& key);
    // Bad index: IndexOutOfRangeException.
    void RemoveKey(int index);
    void ClearKeys() { _keys.clear(); }

    float Evaluate(float time) const;

    // Straight line through (timeStart, valueStart) and (timeEnd, valueEnd);
    // equal times give the single key (timeStart, valueStart).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Two keys of value with flat tangents.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Smooth S-curve: the two keys with flat tangents; equal times give one key.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> _keys;
};

} // namespace qm
