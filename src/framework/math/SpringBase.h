#pragma once
// A damped spring pulling a current value toward a target, advanced once per
// call by the frame's time step with the exact closed-form oscillator step.
#include "engine/reflect/Type.h"

namespace qm {

template <typename T>
class SpringBase {
    QM_TYPE(SpringBase, ::qm::NoBase)

public:
    explicit SpringBase(float frequency = 10.0f, float damping = 0.5f, bool useUnscaledTime = false)
        : _frequency(0.0f), _damping(0.0f), _useUnscaledTime(useUnscaledTime) {
        SetFrequency(frequency);
        SetDamping(damping);
    }
    SpringBase(const SpringBase&) = default;
    SpringBase& operator=(const SpringBase&) = default;
    virtual ~SpringBase() = default;

    // Angular frequency in radians per second; negative values become 0.
    float Frequency() const { return _frequency; }
    void SetFrequency(float value) { _frequency = value < 0.0f ? 0.0f : value; }

    // Damping ratio, clamped to [0, 1]: 0 oscillates for ever, 1 is critical.
    float Damping() const { return _damping; }
    void SetDamping(float value) { _damping = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

    bool UseUnscaledTime() const { return _useUnscaledTime; }
    void SetUseUnscaledTime(bool value) { _useUnscaledTime = value; }
    T TargetValue() const { return _targetValue; }
    void SetTargetValue(T value) { _targetValue = value; }
    T CurrentValue() const { return _currentValue; }
    void SetCurrentValue(T value) { _currentValue = value; }
    T Velocity() const { return _velocity; }
    void SetVelocity(T value) { _velocity = value; }

    // Adds force to the velocity; shows at the next Update.
    virtual void Nudge(T force) = 0;
    // Advances one frame step; returns the new current value.
    virtual T Update() = 0;
    T Update(T targetValue) {
        _targetValue = targetValue;
        return Update();
    }

protected:
    // The registered name of this instantiation ("SpringBase<float>", ...).
    static const char* TypeName();

    float _frequency;
    float _damping;
    bool _useUnscaledTime;
    T _currentValue{};
    T _targetValue{};
    T _velocity{};
};

// The tuning is serialised; the state is not.
template <typename T>
void SpringBase<T>::QmDescribe(TypeBuilder<SpringBase<T>>& t) {
    t.Name(TypeName())
        .Namespace("")
        .GenericArguments({&TypeOf<T>()})
        .template PrivateField<&SpringBase::_frequency>("_frequency", SerializeField{})
        .template PrivateField<&SpringBase::_damping>("_damping", SerializeField{})
        .template PrivateField<&SpringBase::_useUnscaledTime>("_useUnscaledTime", SerializeField{});
}

}  // namespace qm
