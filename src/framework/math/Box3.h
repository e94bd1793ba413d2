#pragma once
// A world-space oriented box: centre, rotation and full edge lengths along the
// box's local axes. Local points (±1, ±1, ±1) are its corners.
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/math/IPhysicsShape3D.h"
#include "engine/reflect/Type.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class BoxCollider;
class Transform;

class Box3 : public IPhysicsShape3D {
    QM_TYPE(Box3, ::qm::NoBase)
public:
    Box3() = default;
    Box3(Vector3 center, Quaternion rotation, Vector3 dimensions)
        : _center(center), _rotation(rotation), _dimensions(dimensions) {}
    Box3(Vector3 center, Vector3 dimensions) : Box3(center, Quaternion::identity, dimensions) {}
    // Translation, rotation and scale of the matrix; the scale becomes the dimensions.
    explicit Box3(const Matrix4x4& matrix);
    // The axis-aligned box with identity rotation.
    explicit Box3(const Bounds& bounds);
    // World position, rotation and lossy scale (as the dimensions).
    explicit Box3(const Transform& transform);
    // The collider's world box: its centre in world space, the transform's
    // rotation, and world scale times the collider's size.
    explicit Box3(const BoxCollider& collider);

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 value) { _center = value; }
    Quaternion Rotation() const { return _rotation; }
    void SetRotation(Quaternion value) { _rotation = value; }
    Vector3 Dimensions() const { return _dimensions; }
    void SetDimensions(Vector3 value) { _dimensions = value; }
    Vector3 Extents() const { return _dimensions * 0.5f; }
    void SetExtents(Vector3 value) { _dimensions = value * 2.0f; }
    float Volume() const { return _dimensions.x * _dimensions.y * _dimensions.z; }

    Vector3 ForwardFacePosition() const;
    Vector3 BackFacePosition() const;
    Vector3 RightFacePosition() const;
    Vector3 LeftFacePosition() const;
    Vector3 TopFacePosition() const;
    Vector3 BottomFacePosition() const;
    Vector3 ForwardDirection() const;
    Vector3 BackDirection() const;
    Vector3 LeftDirection() const;
    Vector3 RightDirection() const;
    Vector3 UpDirection() const;
    Vector3 DownDirection() const;

    // Local signs in this order: (-,-,+), (+,-,+), (+,-,-), (-,-,-),
    // (-,+,+), (+,+,+), (+,+,-), (-,+,-).
    std::vector<Vector3> GetCorners() const;
    // TRS(centre, rotation, extents) applied to the local point.
    Vector3 TransformPoint(Vector3 localPoint) const;
    // Its inverse; a zero extent gives infinite or NaN local components.
    Vector3 InverseTransformPoint(Vector3 point) const;
    // Faces included.
    bool ContainsPoint(Vector3 point) const;
    // The nearest point of the box; a point inside comes back unchanged.
    Vector3 ClosestPoint(Vector3 point) const;
    // The box becomes transformation * TRS(centre, rotation, dimensions).
    void ApplyTransformation(const Matrix4x4& transformation) override;
    // Axis-aligned bounds of the eight corners.
    Bounds GetBounds() const override;
    // The physics engine's overlap queries for the shape.
    std::vector<Collider*> GetOverlappingColliders(
        int32_t layerMask, QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;
    int GetOverlappingCollidersNonAlloc(
        std::span<Collider*> results, int32_t layerMask,
        QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;
    bool CheckOverlap(int32_t layerMask,
                      QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;

    // Before saving: an invalid rotation becomes the identity and, then, zero
    // dimensions become (1, 1, 1), so a default box is saved as a unit cube.
    void OnBeforeSerialize();
    void OnAfterDeserialize() {}

private:
    Vector3 _center;
    Quaternion _rotation;
    Vector3 _dimensions;
};

}  // namespace qm
