// The physics side of the shapes: construction from colliders and the engine's
// overlap queries.
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"
#include "framework/math/VectorExtensions.h"

namespace qm {


Box3::Box3(const BoxCollider& collider) {
    const Transform& transform = *collider.transform();
    _center = transform.TransformPoint(collider.center());
    _rotation = transform.rotation();
    _dimensions = Vector3::Scale(transform.lossyScale(), collider.size());
}


Sphere3::Sphere3(const SphereCollider& collider) {
    const Transform& transform = *collider.transform();
    _center = transform.TransformPoint(collider.center());
    _radius = collider.radius() * VectorExtensions::MaxComponent(VectorExtensions::Abs(transform.lossyScale()));
}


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
            toAxis = Quaternion(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
            break;
        default:
            radiusScale = Mathf::Max(Mathf::Abs(s.x), Mathf::Abs(s.y));
            heightScale = s.z;
            break;
    }
    _radius = collider.radius() * radiusScale;
    _rotation = transform.rotation() * toAxis;
    _length = Mathf::Max(0.0f, collider.height() * heightScale - 2.0f * _radius);
}

std::vector<Collider*> Box3::GetOverlappingColliders(int32_t layerMask,
                                                     QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapBox(_center, Extents(), _rotation, layerMask, triggerInteraction);
}

int Box3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                          QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapBoxNonAlloc(_center, Extents(), results, _rotation, layerMask, triggerInteraction);
}

bool Box3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction triggerInteraction) const {
    return Physics::CheckBox(_center, Extents(), _rotation, layerMask, triggerInteraction);
}

std::vector<Collider*> Capsule3::GetOverlappingColliders(int32_t layerMask,
                                                         QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapCapsule(InnerStartPoint(), InnerEndPoint(), _radius, layerMask, triggerInteraction);
}

int Capsule3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                              QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapCapsuleNonAlloc(InnerStartPoint(), InnerEndPoint(), _radius, results, layerMask,
                                           triggerInteraction);
}

bool Capsule3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction triggerInteraction) const {
    return Physics::CheckCapsule(InnerStartPoint(), InnerEndPoint(), _radius, layerMask, triggerInteraction);
}

std::vector<Collider*> Sphere3::GetOverlappingColliders(int32_t layerMask,
                                                        QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapSphere(_center, _radius, layerMask, triggerInteraction);
}

int Sphere3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                             QueryTriggerInteraction triggerInteraction) const {
    return Physics::OverlapSphereNonAlloc(_center, _radius, results, layerMask, triggerInteraction);
}

bool Sphere3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction triggerInteraction) const {
    return Physics::CheckSphere(_center, _radius, layerMask, triggerInteraction);
}

}  // namespace qm
