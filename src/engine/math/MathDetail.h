#pragma once
// Private helpers shared by the value types' sources.
#include <ostream>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"

namespace qm::detail {

[[noreturn]] inline void ThrowBadIndex(const char* type) {
    throw IndexOutOfRangeException(std::string("Invalid ") + type + " index!");
}

// Component i of an aggregate through a member-pointer table.
template <typename Object, typename T, typename V, int N>
auto& Component(Object& value, V T::* const (&members)[N], int index, const char* type) {
    if (index < 0 || index >= N) ThrowBadIndex(type);
    return value.*members[index];
}

template <typename V>
V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta) {
    const V delta = target - current;
    const float sqDist = delta.sqrMagnitude();
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + delta / Mathf::Sqrt(sqDist) * maxDistanceDelta;
}

template <typename V>
V ClampMagnitudeImpl(const V& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / Mathf::Sqrt(sq) * maxLength;
    return v;
}

// Unsigned angle in degrees between two vectors; 0 when |a|·|b| < 1e-15.
template <typename V>
float AngleImpl(const V& from, const V& to) {
    const double denominator = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (!(denominator >= 1e-15)) return 0.0f;
    double dot = static_cast<double>(V::Dot(from, to)) / denominator;
    dot = dot < -1.0 ? -1.0 : (dot > 1.0 ? 1.0 : dot);
    return static_cast<float>(std::acos(dot)) * Mathf::Rad2Deg;
}

inline float DotOf(float a, float b) { return a * b; }
template <typename V>
float DotOf(const V& a, const V& b) { return V::Dot(a, b); }
inline float ClampLength(float v, float maxLength) { return Mathf::Clamp(v, -maxLength, maxLength); }
template <typename V>
V ClampLength(const V& v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }

// Critically damped spring towards target (a closed-form approximation of
// e^-x), shared by the float and vector forms. The change per call is limited
// to maxSpeed * smoothTime and the result never overshoots the target.
template <typename V>
V SmoothDampImpl(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V originalTo = target;
    const V change = ClampLength(current - target, maxSpeed * smoothTime);
    target = current - change;
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;
    if (DotOf(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = V{};
    }
    return output;
}

template <typename V>
std::ostream& Print(std::ostream& out, const V& v) {
    return out << v.ToString();
}

} // namespace qm::detail
