// The physics side of the shapes: construction from colliders, and the
// engine's overlap queries installed behind ShapeQueries.
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"
#include "framework/math/VectorExtensions.h"
#include "framework/physics/PhysicsUtils.h"

namespace qm {


// The centre goes through the whole transform, while the size is only multiplied per axis by the
// world scale. _dimensions holds full edge lengths, not halves: size (1, 2, 1) under scale (2, 1,
// 3) gives (2, 2, 3).
Box3::Box3(const BoxCollider& collider) {
    const Transform& transform = *collider.transform();
    _center = transform.TransformPoint(collider.center());
    _rotation = transform.rotation();
    _dimensions = Vector3::Scale(transform.lossyScale(), collider.size());
}


Sphere3::Sphere3(const SphereCollider& collider) {
    const Transform& transform = *collider.transform();
    _center = transform.TransformPoint(collider.center());
    // Abs comes before MaxComponent so that a mirrored axis counts by its size: radius 0.5 under
    // scale (1, -3, 2) becomes 1.5, not 1.
    _radius = collider.radius() * VectorExtensions::MaxComponent(VectorExtensions::Abs(transform.lossyScale()));
}


// The shape runs along its local z axis, so toAxis first turns z onto the collider's axis and the
// transform's rotation is applied on top. The radius follows the larger of the two scales across
// that axis.
Capsule3::Capsule3(const CapsuleCollider& collider) {
    const Transform& transform = *collider.transform();
    const Vector3 s = transform.lossyScale();
    _center = transform.TransformPoint(collider.center());
    float radiusScale = 0.0f;
    float heightScale = 0.0f;
    Quaternion toAxis = Quaternion::identity;
    switch (collider.direction()) {
        case 0:
            radiusScale = Mathf::Max(Mathf::Abs(s.y), Mathf::Abs(s.z));
            heightScale = s.x;
            toAxis = Quaternion::LookRotation(Vector3::right, Vector3::up);
            break;
        case 1:
            radiusScale = Mathf::Max(Mathf::Abs(s.x), Mathf::Abs(s.z));
            heightScale = s.y;
            // A turn of -90 degrees about x, which takes +z to +y.
            toAxis = Quaternion(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
            break;
        default:
            radiusScale = Mathf::Max(Mathf::Abs(s.x), Mathf::Abs(s.y));
            heightScale = s.z;
            break;
    }
    _radius = collider.radius() * radiusScale;
    _rotation = transform.rotation() * toAxis;
    // This is the distance between the cap centres. Radius 0.5 and height 2 along y under scale
    // (1, 3, 1) give 6 - 1 = 5; under (2, 1, 1) the radius is 1 and 2 - 2 = 0 leaves a sphere.
    _length = Mathf::Max(0.0f, collider.height() * heightScale - 2.0f * _radius);
}

namespace {

// The meaning of q.a and q.b depends on the kind: centre and half extents for a box, the two end
// points for a capsule. A sphere reads q.a and q.radius and leaves the switch for the final
// return.
std::vector<Collider*> Overlap(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti) {
    switch (q.kind) {
        case ShapeQuery::Kind::Box: return Physics::OverlapBox(q.a, q.b, q.rotation, layerMask, qti);
        case ShapeQuery::Kind::Capsule: return Physics::OverlapCapsule(q.a, q.b, q.radius, layerMask, qti);
        case ShapeQuery::Kind::Sphere: break;
    }
    return Physics::OverlapSphere(q.a, q.radius, layerMask, qti);
}

int OverlapNonAlloc(const ShapeQuery& q, std::span<Collider*> results, int32_t layerMask,
                    QueryTriggerInteraction qti) {
    switch (q.kind) {
        case ShapeQuery::Kind::Box: return Physics::OverlapBoxNonAlloc(q.a, q.b, results, q.rotation, layerMask, qti);
        case ShapeQuery::Kind::Capsule:
            return Physics::OverlapCapsuleNonAlloc(q.a, q.b, q.radius, results, layerMask, qti);
        case ShapeQuery::Kind::Sphere: break;
    }
    return Physics::OverlapSphereNonAlloc(q.a, q.radius, results, layerMask, qti);
}

bool Check(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti) {
    switch (q.kind) {
        case ShapeQuery::Kind::Box: return Physics::CheckBox(q.a, q.b, q.rotation, layerMask, qti);
        case ShapeQuery::Kind::Capsule: return Physics::CheckCapsule(q.a, q.b, q.radius, layerMask, qti);
        case ShapeQuery::Kind::Sphere: break;
    }
    return Physics::CheckSphere(q.a, q.radius, layerMask, qti);
}

}  // namespace

// Until this has run, the shapes' queries do not reach the functions above. Running it again just
// stores the same three pointers.
void PhysicsUtils::InstallShapeQueries() {
    ShapeQueries& queries = ShapeQueries::Installed();
    queries.overlap = &Overlap;
    queries.overlapNonAlloc = &OverlapNonAlloc;
    queries.check = &Check;
}

}  // namespace qm
