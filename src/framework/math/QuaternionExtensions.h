#pragma once
// Rotation quaternion operations: swing-twist decomposition, angle limits,
// mirroring, validity, normalising, composing and the six axis directions.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm {

class QuaternionExtensions {
public:
    // q = swing * twist with twist about direction; a zero direction gives the
    // identity twist.
    static void Decompose(Quaternion q, Vector3 direction, Quaternion& swing, Quaternion& twist);
    // q (unit) with its rotation angle limited to angle radians about the same axis.
    static Quaternion Constrain(Quaternion q, float angle);
    // Mirrored in the plane through the origin with that normal: forward and up
    // are the mirrored ones.
    static Quaternion Reflect(Quaternion rotation, Vector3 normal);
    // False with a NaN component; otherwise whether the length is approximately 1.
    static bool IsValid(Quaternion q);
    // No guard: a zero quaternion gives NaN components.
    static Quaternion Normalized(Quaternion q);
    static Quaternion Inverse(Quaternion q) { return Quaternion::Inverse(q); }
    static Quaternion AddRotation(Quaternion q, Quaternion rotation) { return q * rotation; }
    static Quaternion SubtractRotation(Quaternion q, Quaternion rotation) { return q * Quaternion::Inverse(rotation); }

    static Vector3 GetForwardVector(Quaternion q) { return q * Vector3::forward; }
    static Vector3 GetUpVector(Quaternion q) { return q * Vector3::up; }
    static Vector3 GetRightVector(Quaternion q) { return q * Vector3::right; }
    static Vector3 GetBackVector(Quaternion q) { return q * Vector3::back; }
    static Vector3 GetDownVector(Quaternion q) { return q * Vector3::down; }
    static Vector3 GetLeftVector(Quaternion q) { return q * Vector3::left; }
};

}  // namespace qm
