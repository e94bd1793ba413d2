/*
 * Adds constructors, Nudge and stepping to SpringBase through DampedSpring, from which three final
 * classes inherit their constructors. The template's Update and Step are compiled elsewhere for
 * float, Vector2 and Vector3 only, which is why specialisations and extern instantiations are
 * declared here.
 */
#pragma once
// The concrete springs: Spring (float), Spring2 (2D vector), Spring3 (3D vector).
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/math/SpringBase.h"

namespace qm {

// The shared implementation of the concrete springs.
template <typename T>
class DampedSpring : public SpringBase<T> {
public:
    explicit DampedSpring(float frequency = 10.0f, float damping = 0.5f, bool useUnscaledTime = false)
        : SpringBase<T>(frequency, damping, useUnscaledTime) {}
    // Target equals start, so the spring rests until it is nudged or given a new target. For a
    // float spring the third argument's type picks the constructor: true sets the time base, 1.0f
    // sets the starting value.
    DampedSpring(float frequency, float damping, T startingValue, bool useUnscaledTime = false)
        : SpringBase<T>(frequency, damping, useUnscaledTime) {
        this->_currentValue = startingValue;
        this->_targetValue = startingValue;
    }
    // Velocity starts at its default, and the pull begins with the first step if start and target
    // differ.
    DampedSpring(float frequency, float damping, T startingValue, T targetValue, bool useUnscaledTime = false)
        : SpringBase<T>(frequency, damping, useUnscaledTime) {
        this->_currentValue = startingValue;
        this->_targetValue = targetValue;
    }
    // A copy starts at rest: the velocity is not copied.
    DampedSpring(const DampedSpring& spring)
        : SpringBase<T>(spring._frequency, spring._damping, spring._useUnscaledTime) {
        // The base constructor takes only the tuning, so state is carried over by hand; a new
        // state field must be added here too.
        this->_currentValue = spring._currentValue;
        this->_targetValue = spring._targetValue;
    }
    // Unlike copy construction, assignment also takes over the velocity.
    DampedSpring& operator=(const DampedSpring&) = default;

    // The force is not scaled by time, and calls add up: nudges of 2 and 3 before one update raise
    // the velocity by 5.
    void Nudge(T force) override { this->_velocity = this->_velocity + force; }
    // Declaring this hides the base's Update(T), so the using-declaration below brings it back.
    T Update() override;
    using SpringBase<T>::Update;

    // One step over deltaTime; Update() calls it with the frame's step.
    T Step(float deltaTime);
};

// These must be declared before any use, or the compiler would instantiate the general template
// instead.
template <>
const char* SpringBase<float>::TypeName();
template <>
const char* SpringBase<Vector2>::TypeName();
template <>
const char* SpringBase<Vector3>::TypeName();
template <>
const Type& SpringBase<float>::StaticType();
template <>
const Type& SpringBase<Vector2>::StaticType();
template <>
const Type& SpringBase<Vector3>::StaticType();

extern template class DampedSpring<float>;
extern template class DampedSpring<Vector2>;
extern template class DampedSpring<Vector3>;

class Spring final : public DampedSpring<float> {
    // The reflected base is SpringBase<float>; DampedSpring is left out of the reflected chain.
    QM_TYPE(Spring, SpringBase<float>)

public:
    using DampedSpring<float>::DampedSpring;
};

class Spring2 final : public DampedSpring<Vector2> {
    QM_TYPE(Spring2, SpringBase<Vector2>)

public:
    using DampedSpring<Vector2>::DampedSpring;
};

class Spring3 final : public DampedSpring<Vector3> {
    QM_TYPE(Spring3, SpringBase<Vector3>)

public:
    using DampedSpring<Vector3>::DampedSpring;
};

}  // namespace qm
