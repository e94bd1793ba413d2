#pragma once
// Colliders: the shape of a physics object. A collider belongs to the nearest
// rigid body on its object or a parent (that body's compound shape holds one
// Bullet shape per collider, or a lone collider centred on the body is its
// shape); without one it is static. Triggers report overlaps and never push.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

namespace qm {

class Rigidbody;
struct PhysCollider;

class Collider : public Component {
    QM_OBJECT(Collider, Component)
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    PhysicMaterial* sharedMaterial() const { return _sharedMaterial.Get(); }
    void SetSharedMaterial(PhysicMaterial* material);
    // Same as sharedMaterial here: materials are not copied per collider.
    PhysicMaterial* material() const { return sharedMaterial(); }
    void SetMaterial(PhysicMaterial* material) { SetSharedMaterial(material); }

    // World-space AABB; zero extents while the collider is not in the world.
    Bounds bounds() const;
    Rigidbody* attachedRigidbody() const;
    // The closest point on the collider to `position` (the point itself when
    // inside). Non-convex meshes answer with their bounds.
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;

    // Internal: the physics record (null while not in the world).
    PhysCollider* PhysicsRecord() const { return _record; }
    // Re-reads shape and pose (after a field edit).
    void Refresh();

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterDeserialize() override { Refresh(); }
    // Writes the kind's shape, scaled by `scale`, into the record.
    virtual void FillShape(PhysCollider& record, const Vector3& scale) const = 0;

    bool _enabled = true;
    bool _isTrigger = false;
    Ref<PhysicMaterial> _sharedMaterial;

private:
    friend class PhysicsSystem;
    PhysCollider* _record = nullptr;
    // The transform values last pushed to the world.
    Vector3 _syncedPosition;
    Quaternion _syncedRotation;
    Vector3 _syncedScale;
    int _syncedLayer = -1;
    // The ancestors up to the attached body's object (or the root): when they
    // change, so may the body that owns the collider.
    std::vector<Transform*> _syncedChain;
    bool _badPose = false;  // a non-finite transform was reported
    template <class F>
    void ForEachOwnerAncestor(F&& f) const;
    bool HierarchyChanged() const;
    Vector3 _syncedBodyPosition;
    Quaternion _syncedBodyRotation;
    // Delivery saw no receiver on this collider's objects at this epoch (0: not known).
    uint64_t _quietAt = 0;
    // Whether it sits on its body's own object, as of this count of attachment changes (0: not known).
    uint64_t _onBodyAt = 0;
    bool _onBody = false;
};

class BoxCollider final : public Collider {
    QM_OBJECT(BoxCollider, Collider)
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& v);
    const Vector3& size() const { return _size; }
    // Negative or zero sizes are clamped (logged).
    void SetSize(const Vector3& v);

private:
    void FillShape(PhysCollider& record, const Vector3& scale) const override;
    Vector3 _center;
    Vector3 _size = Vector3::one;
};

class SphereCollider final : public Collider {
    QM_OBJECT(SphereCollider, Collider)
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& v);
    float radius() const { return _radius; }
    void SetRadius(float r);

private:
    void FillShape(PhysCollider& record, const Vector3& scale) const override;
    Vector3 _center;
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
    QM_OBJECT(CapsuleCollider, Collider)
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& v);
    float radius() const { return _radius; }
    void SetRadius(float r);
    float height() const { return _height; }
    void SetHeight(float h);
    // 0 = x, 1 = y, 2 = z.
    int direction() const { return _direction; }
    void SetDirection(int d);

private:
    void FillShape(PhysCollider& record, const Vector3& scale) const override;
    Vector3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

// Triangle data of a mesh collider (the render mesh's positions and indices).
// Serialised with its collider, so copies and scene files keep the shape.
struct PhysicsMesh {
    QM_TYPE(PhysicsMesh, ::qm::NoBase)
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

class MeshCollider final : public Collider {
    QM_OBJECT(MeshCollider, Collider)
public:
    const PhysicsMesh& sharedMesh() const { return _sharedMesh; }
    void SetSharedMesh(PhysicsMesh mesh);
    // Convex: a hull (always used on triggers and dynamic bodies); otherwise
    // the triangles, for static ground. A vertex that is not finite (logged)
    // leaves the triangles out and is left out of a hull.
    bool convex() const { return _convex; }
    void SetConvex(bool value);

private:
    void FillShape(PhysCollider& record, const Vector3& scale) const override;
    PhysicsMesh _sharedMesh;
    bool _convex = false;
};

}  // namespace qm
