/*
 * Each received change is stamped with a server time one tick back and handed to an interpolator
 * for its type, and the frame update asks that interpolator for the value at the same one-tick
 * delay. The change count decides whether the stored value or the smoothed one is returned.
 * OnInitialize must run first, since it installs the callback that feeds the interpolator. A macro
 * generates the concrete kinds.
 */
#pragma once
// Replicated values that remember when each new value arrived and, read once
// per frame through UpdateInterpolation, give a value smoothed between the
// received ones, one network tick behind the server.
#include <memory>

#include "engine/base/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/netcode/BufferedLinearInterpolator.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/NetworkVariable.h"

namespace qm {

template <class T>
class InterpolatedNetworkVariable : public NetworkVariable<T> {
public:
    explicit InterpolatedNetworkVariable(T value,
                                         NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                                         NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server,
                                         float maximumInterpolationTime = 0.1f)
        : NetworkVariable<T>(std::move(value), readPerm, writePerm), _maximumInterpolationTime(maximumInterpolationTime) {}

    // The interpolator holds the limit in force, so both calls create it if needed;
    // _maximumInterpolationTime is only its starting value.
    float MaximumInterpolationTime() { return Interpolator().MaximumInterpolationTime; }
    void SetMaximumInterpolationTime(float seconds) { Interpolator().MaximumInterpolationTime = seconds; }
    // Made by GetInterpolator on first use (a constructor cannot call the
    // derived kind's override).
    BufferedLinearInterpolator<T>& Interpolator() {
        if (!_interpolator) {
            _interpolator = GetInterpolator();
            _interpolator->MaximumInterpolationTime = _maximumInterpolationTime;
        }
        return *_interpolator;
    }
    int TotalMeasurements() const { return _totalMeasurements; }

    void OnInitialize() override {
        NetworkVariable<T>::OnInitialize();
        // The callback captures this, so the variable must stay at its address from here on.
        this->OnValueChanged.Subscribe([this](const T&, const T& newValue) {
            ++_totalMeasurements;
            // Stamped by arrival, not by when the sender wrote it: with 0.05 s ticks, a value
            // arriving at server time 10.00 is filed under 9.95.
            Interpolator().AddMeasurement(newValue, ServerTimeNow().TimeTicksAgo(1).Time());
        });
    }

    // Call once per frame.
    T UpdateInterpolation() {
        // Nothing has been measured yet, so the stored value is returned without creating the
        // interpolator or needing a NetworkManager.
        if (_totalMeasurements == 0) return this->Value();
        NetworkTime serverTime = ServerTimeNow();
        double renderTime = serverTime.TimeTicksAgo(1).Time();
        T interpolated = Interpolator().Update(Time::deltaTime(), renderTime, serverTime.Time());
        // A single measurement leaves nothing to smooth between, so the stored value is returned.
        // Update has still run, so the interpolator is not left behind; from the second change on
        // its result is used.
        return _totalMeasurements == 1 ? this->Value() : interpolated;
    }

protected:
    // Returns a new interpolator that this object then owns; Interpolator dereferences it at once,
    // so it must not be null.
    virtual std::unique_ptr<BufferedLinearInterpolator<T>> GetInterpolator() = 0;

private:
    static NetworkTime ServerTimeNow() {
        NetworkManager* nm = NetworkManager::Singleton();
        if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
        return nm->ServerTime();
    }
    std::unique_ptr<BufferedLinearInterpolator<T>> _interpolator;
    float _maximumInterpolationTime;
    int _totalMeasurements = 0;
};

class BufferedLinearInterpolatorVector2 : public BufferedLinearInterpolator<Vector2> {
public:
    Vector2 Interpolate(const Vector2& start, const Vector2& end, float time) override {
        // Limits time to 0..1, so 1.5 is treated as 1 and -0.2 as 0.
        return InterpolateUnclamped(start, end, time < 0 ? 0.0f : time > 1 ? 1.0f : time);
    }
    Vector2 InterpolateUnclamped(const Vector2& start, const Vector2& end, float time) override {
        // No limit here: from (0, 0) to (10, 4), time 0.25 gives (2.5, 1) and 1.5 runs past the
        // end to (15, 6).
        return Vector2(start.x + (end.x - start.x) * time, start.y + (end.y - start.y) * time);
    }
};

// The kinds differ only in value type, default and interpolator, so the macro supplies the
// constructor and the GetInterpolator override that the template leaves abstract.
#define QM_INTERPOLATED_KIND(NAME, T, DEFAULT, INTERPOLATOR)                                                       \
    class NAME : public InterpolatedNetworkVariable<T> {                                                          \
    public:                                                                                                       \
        explicit NAME(T value = DEFAULT,                                                                          \
                      NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,           \
                      NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server,          \
                      float maximumInterpolationTime = 0.1f)                                                     \
            : InterpolatedNetworkVariable<T>(value, readPerm, writePerm, maximumInterpolationTime) {}             \
                                                                                                                  \
    protected:                                                                                                    \
        std::unique_ptr<BufferedLinearInterpolator<T>> GetInterpolator() override {                               \
            return std::make_unique<INTERPOLATOR>();                                                              \
        }                                                                                                         \
    };

QM_INTERPOLATED_KIND(InterpolatedNetworkFloat, float, 0.0f, BufferedLinearInterpolatorFloat)
// Identity by default: a zero quaternion is no rotation at all.
QM_INTERPOLATED_KIND(InterpolatedNetworkQuaternion, Quaternion, Quaternion::identity, BufferedLinearInterpolatorQuaternion)
QM_INTERPOLATED_KIND(InterpolatedNetworkVector2, Vector2, Vector2(0, 0), BufferedLinearInterpolatorVector2)
QM_INTERPOLATED_KIND(InterpolatedNetworkVector3, Vector3, Vector3(0, 0, 0), BufferedLinearInterpolatorVector3)

#undef QM_INTERPOLATED_KIND

}  // namespace qm
