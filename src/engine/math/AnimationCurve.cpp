/*
 * Stores keyframes in ascending time order and interpolates between neighbours with cubic Hermite
 * segments. Each edit keeps that order, which the binary searches in AddKey and Evaluate depend
 * on. AddKey and MoveKey refuse a time that another key holds, while SetKeys keeps such
 * duplicates.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"

namespace qm {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw IndexOutOfRangeException();
}
} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

void AnimationCurve::SetKeys(std::vector<Keyframe> value) {
    // NaN times have no place in the order.
    std::erase_if(value, [](const Keyframe& k) { return std::isnan(k.time); });
    // Stable, so keys with equal times stay in the given order; strictly between the curve's ends,
    // Evaluate takes the last of them at that exact time.
    std::stable_sort(value.begin(), value.end(), EarlierKey);
    _keys = std::move(value);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    CheckIndex(index, length());
    return _keys[static_cast<size_t>(index)];
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierKey);
    if (at != _keys.end() && at->time == key.time) return -1;
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index, length());
    // Both refusals come before the erase, so a rejected move leaves the curve untouched and
    // AddKey below cannot return -1. Skipping the key itself lets it change value at its old time.
    // With times 0, 1, 2, moving index 0 to 1.5 returns 1.
    for (int i = 0; i < length(); ++i) {
        if (i != index && _keys[static_cast<size_t>(i)].time == key.time) return index;
    }
    if (std::isnan(key.time)) return index;
    _keys.erase(_keys.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index, length());
    _keys.erase(_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    if (!(time > first.time)) return first.value; // also NaN
    if (time >= last.time) return last.value;
    // First key after time; it exists and is not the first key.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    // A non-finite tangent makes a step: the left value holds until the next key. dt cannot be
    // zero, as k0.time <= time < k1.time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent) || !std::isfinite(dt)) return k0.value;
    const float t = (time - k0.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Keys (0, 0) and (2,
    // 4) with facing tangents 2 give, at time 1, 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope divide by zero, so a single key holds valueStart
    // everywhere.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

} // namespace qm
