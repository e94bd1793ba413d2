#pragma once
// Smooths values that arrive over the network: each measurement has the
// server time it was sent at; Update gives the value at the render time
// (a little behind the server), linear between the two measurements around
// it and held at the ends, and moves the current value toward it, all the
// way within MaximumInterpolationTime seconds (at once when 0).
#include <deque>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

template <class T>
class BufferedLinearInterpolator {
public:
    static constexpr size_t MAX_MEASUREMENTS = 64;
    virtual ~BufferedLinearInterpolator() = default;

    float MaximumInterpolationTime = 0.1f;

    void AddMeasurement(const T& value, double sentTime) {
        if (_buffer.empty()) _current = value;
        while (!_buffer.empty() && _buffer.back().time >= sentTime) _buffer.pop_back();
        _buffer.push_back({value, sentTime});
        if (_buffer.size() > MAX_MEASUREMENTS) _buffer.pop_front();
    }
    // deltaTime: the frame's; renderTime and serverTime in seconds.
    T Update(float deltaTime, double renderTime, double serverTime) {
        (void)serverTime;
        if (_buffer.empty()) return _current;
        while (_buffer.size() > 2 && _buffer[1].time <= renderTime) _buffer.pop_front();
        T target;
        if (renderTime <= _buffer.front().time) {
            target = _buffer.front().value;
        } else if (renderTime >= _buffer.back().time) {
            target = _buffer.back().value;
        } else {
            const auto& a = _buffer[0];
            const auto& b = _buffer[1];
            target = Interpolate(a.value, b.value, static_cast<float>((renderTime - a.time) / (b.time - a.time)));
        }
        float k = MaximumInterpolationTime > 0 ? deltaTime / MaximumInterpolationTime : 1.0f;
        _current = Interpolate(_current, target, k);
        return _current;
    }
    const T& GetInterpolatedValue() const { return _current; }
    void Clear() {
        _buffer.clear();
        _current = T{};
    }
    size_t MeasurementCount() const { return _buffer.size(); }

    virtual T Interpolate(const T& start, const T& end, float time) = 0;
    virtual T InterpolateUnclamped(const T& start, const T& end, float time) = 0;

private:
    struct Measurement {
        T value;
        double time;
    };
    std::deque<Measurement> _buffer;
    T _current{};
};

class BufferedLinearInterpolatorFloat : public BufferedLinearInterpolator<float> {
public:
    float Interpolate(const float& a, const float& b, float t) override { return InterpolateUnclamped(a, b, t < 0 ? 0 : t > 1 ? 1 : t); }
    float InterpolateUnclamped(const float& a, const float& b, float t) override { return a + (b - a) * t; }
};

class BufferedLinearInterpolatorVector3 : public BufferedLinearInterpolator<Vector3> {
public:
    Vector3 Interpolate(const Vector3& a, const Vector3& b, float t) override { return Vector3::Lerp(a, b, t); }
    Vector3 InterpolateUnclamped(const Vector3& a, const Vector3& b, float t) override { return Vector3::LerpUnclamped(a, b, t); }
};

class BufferedLinearInterpolatorQuaternion : public BufferedLinearInterpolator<Quaternion> {
public:
    Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) override { return Quaternion::Slerp(a, b, t); }
    Quaternion InterpolateUnclamped(const Quaternion& a, const Quaternion& b, float t) override {
        return Quaternion::SlerpUnclamped(a, b, t);
    }
};

}  // namespace qm
