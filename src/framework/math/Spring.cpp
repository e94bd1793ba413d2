/*
 * Advances damped springs of one, two or three components by a time step and supplies their
 * reflection data. Update picks a frame delta, then Step derives one set of motion coefficients
 * from the tuning and applies it to each component of the stored value and velocity. The velocity
 * left by one step feeds the next, so calls build on each other.
 */
#include "framework/math/Spring.h"

#include <type_traits>

#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

template <typename T>
T DampedSpring<T>::Update() {
    // The flag is read on each call, so switching the time base takes effect at the next update.
    return Step(this->_useUnscaledTime ? mathutils_internal::RawUnscaledDeltaTime()
                                       : mathutils_internal::ScaledDeltaTime());
}

template <typename T>
T DampedSpring<T>::Step(float deltaTime) {
    float pp, pv, vp, vv;
    // The coefficients depend only on tuning and time step, not on value or target, so one set
    // serves all components.
    MathUtils::CalculateDampedSpringMotionParameters(this->_damping, this->_frequency, deltaTime, pp, pv, vp, vv);
    // References, so the step works on the spring's own state; the target is const because a step
    // must not move it.
    T& current = this->_currentValue;
    T& velocity = this->_velocity;
    const T& target = this->_targetValue;
    // The untaken branch is discarded at compile time, which is needed because float has no x or
    // y.
    if constexpr (std::is_same_v<T, float>) {
        MathUtils::SimpleHarmonicMotion(current, velocity, target, pp, pv, vp, vv);
    } else {
        MathUtils::SimpleHarmonicMotion(current.x, velocity.x, target.x, pp, pv, vp, vv);
        MathUtils::SimpleHarmonicMotion(current.y, velocity.y, target.y, pp, pv, vp, vv);
        // Vector2 has no z, so this too must be decided at compile time.
        if constexpr (std::is_same_v<T, Vector3>) {
            MathUtils::SimpleHarmonicMotion(current.z, velocity.z, target.z, pp, pv, vp, vv);
        }
    }
    return current;
}

// The static local builds the type on the first call; later calls return the same object.
#define QM_REGISTER_SPRING_BASE(T, NAME)                                                         \
    template <>                                                                                   \
    const char* SpringBase<T>::TypeName() {                                                       \
        return NAME;                                                                              \
    }                                                                                             \
    template <>                                                                                   \
    const Type& SpringBase<T>::StaticType() {                                                     \
        static const Type& type = TypeBuilder<SpringBase<T>>::Build(&SpringBase<T>::QmDescribe);  \
        return type;                                                                              \
    }

QM_REGISTER_SPRING_BASE(float, "SpringBase<float>")
QM_REGISTER_SPRING_BASE(Vector2, "SpringBase<Vector2>")
QM_REGISTER_SPRING_BASE(Vector3, "SpringBase<Vector3>")

#undef QM_REGISTER_SPRING_BASE

QM_REGISTER(Spring) { t.Name("Spring").Namespace(""); }
QM_REGISTER(Spring2) { t.Name("Spring2").Namespace(""); }
QM_REGISTER(Spring3) { t.Name("Spring3").Namespace(""); }

// Step and Update are defined in this source file only, so a new element type needs an
// instantiation here.
template class DampedSpring<float>;
template class DampedSpring<Vector2>;
template class DampedSpring<Vector3>;

}  // namespace qm
