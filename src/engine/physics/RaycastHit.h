#pragma once
// A query hit.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace qm {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's attached body, if any
    Ref<Transform> transform;  // the body's transform, else the collider's
};

}  // namespace qm
