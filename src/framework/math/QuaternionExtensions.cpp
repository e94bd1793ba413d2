/*
 * Works on the vector part (x, y, z) of a unit quaternion, whose length is the sine of half the
 * rotation angle. Decompose projects that part onto an axis, Constrain shortens it, and Reflect
 * rebuilds a rotation from two mirrored axes.
 */
#include "framework/math/QuaternionExtensions.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace qm {

namespace {

float Length(Quaternion q) { return Mathf::Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

Vector3 Mirrored(Vector3 v, Vector3 normal) { return v - normal * (2.0f * Vector3::Dot(v, normal)); }

}  // namespace

void QuaternionExtensions::Decompose(Quaternion q, Vector3 direction, Quaternion& swing, Quaternion& twist) {
    const Vector3 v(q.x, q.y, q.z);
    const float s = direction.sqrMagnitude();
    // Dividing by the squared length lets direction have any nonzero length.
    const Vector3 p = s < Mathf::Epsilon ? Vector3::zero : direction * (Vector3::Dot(v, direction) / s);
    const Quaternion t(p.x, p.y, p.z, q.w);
    const float m = Length(t);
    // A half turn about an axis perpendicular to direction leaves nothing to normalise; identity
    // then puts all of q into swing.
    twist = m < Mathf::Epsilon ? Quaternion::identity : Quaternion(t.x / m, t.y / m, t.z / m, t.w / m);
    swing = q * Quaternion::Inverse(twist);
}

Quaternion QuaternionExtensions::Constrain(Quaternion q, float angle) {
    const float a = Mathf::Sin(angle * 0.5f);
    const Vector3 v(q.x, q.y, q.z);
    // For a limit of 90 degrees a is 0.707: a 120 degree turn has length 0.866 and is cut, a 60
    // degree turn has 0.5 and passes.
    if (v.sqrMagnitude() <= a * a) return q;
    const Vector3 limited = v.normalized() * a;
    float w = Mathf::Sqrt(1.0f - a * a);
    // Keeping the sign of w keeps the sense of the turn: 240 degrees, which is -120, becomes -90
    // and not +90.
    if (q.w < 0.0f) w = -w;
    return {limited.x, limited.y, limited.z, w};
}

Quaternion QuaternionExtensions::Reflect(Quaternion rotation, Vector3 normal) {
    const Vector3 forward = Mirrored(rotation * Vector3::forward, normal);
    const Vector3 up = Mirrored(rotation * Vector3::up, normal);
    return Quaternion::LookRotation(forward, up);
}

bool QuaternionExtensions::IsValid(Quaternion q) {
    if (std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w)) return false;
    return Mathf::Approximately(Length(q), 1.0f);
}

Quaternion QuaternionExtensions::Normalized(Quaternion q) {
    const float inverse = 1.0f / Length(q);
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

}  // namespace qm
