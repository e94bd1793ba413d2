#pragma once
// What a contact message receives.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace qm {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider towards this one
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// One touching pair seen from one side ("this" collider).
class Collision {
public:
    // The other side.
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    // The other side's velocity minus this side's (before the impact for an enter).
    Vector3 relativeVelocity;
    // Total impulse this side received during the step.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // IndexOutOfRangeException for a bad index.
    const ContactPoint& GetContact(int index) const;
    // Fills `out` (cleared first); returns the count.
    int GetContacts(std::vector<ContactPoint>& out) const;
};

}  // namespace qm
