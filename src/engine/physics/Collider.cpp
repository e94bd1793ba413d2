/*
 * Keeps each collider's record in the physics world in line with its fields and transform.
 * OnEnable creates the record, and most setters store a value and then call Refresh, which finds
 * the owning body, lets the concrete kind write its scaled shape through FillShape, and attaches
 * the record. The values pushed are remembered in the _synced fields, and HierarchyChanged
 * compares the present ancestors with the remembered chain. While there is no record, Refresh
 * returns at once, so setters change just the fields until OnEnable pushes them.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

// The record pointer and the _synced values are not registered here; they are runtime state that
// OnEnable and Refresh build again.
QM_REGISTER(Collider) {
    t.Name("Collider")
        .Namespace("")
        .Abstract()
        .PrivateField<&Collider::_enabled>("enabled", SerializeField{})
        .PrivateField<&Collider::_isTrigger>("isTrigger", SerializeField{})
        .PrivateField<&Collider::_sharedMaterial>("sharedMaterial", SerializeField{});
}
QM_REGISTER(BoxCollider) {
    t.Name("BoxCollider")
        .Namespace("")
        .PrivateField<&BoxCollider::_center>("center", SerializeField{})
        .PrivateField<&BoxCollider::_size>("size", SerializeField{});
}
QM_REGISTER(SphereCollider) {
    t.Name("SphereCollider")
        .Namespace("")
        .PrivateField<&SphereCollider::_center>("center", SerializeField{})
        .PrivateField<&SphereCollider::_radius>("radius", SerializeField{});
}
QM_REGISTER(CapsuleCollider) {
    t.Name("CapsuleCollider")
        .Namespace("")
        .PrivateField<&CapsuleCollider::_center>("center", SerializeField{})
        .PrivateField<&CapsuleCollider::_radius>("radius", SerializeField{})
        .PrivateField<&CapsuleCollider::_height>("height", SerializeField{})
        .PrivateField<&CapsuleCollider::_direction>("direction", SerializeField{});
}
QM_REGISTER(PhysicsMesh) {
    t.Name("PhysicsMesh")
        .Namespace("")
        .ValueType()
        .Field<&PhysicsMesh::vertices>("vertices")
        .Field<&PhysicsMesh::triangles>("triangles");
}
QM_REGISTER(MeshCollider) {
    t.Name("MeshCollider")
        .Namespace("")
        .PrivateField<&MeshCollider::_sharedMesh>("sharedMesh", SerializeField{})
        .PrivateField<&MeshCollider::_convex>("convex", SerializeField{});
}

namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Lengths below this are clamped to it (the shape needs some size).
constexpr float MIN_LENGTH = 1e-4f;

// Infinity ends up at the minimum too, not at some maximum. The finite test comes first because
// NaN < MIN_LENGTH is false and would let NaN through. For example -2 gives 1e-4, while 0.5 is
// returned unchanged.
float ClampLength(float value, const char* what, const Object* context) {
    if (!std::isfinite(value)) {
        Debug::LogWarning(std::string(what) + " is not finite; clamped to the minimum size", context);
        return MIN_LENGTH;
    }
    if (value < MIN_LENGTH) {
        Debug::LogWarning(std::string(what) + " is zero or negative; clamped to the minimum size", context);
        return MIN_LENGTH;
    }
    return value;
}

}  // namespace

// ---- Collider ----

void Collider::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    // An existing record is kept, so enabling twice does not create a second one. It must exist
    // before Refresh, which would otherwise do nothing.
    if (!_record) _record = sys.World().CreateCollider(this);
    sys.AddCollider(this);
    Refresh();
}

void Collider::OnDisable() {
    // OnDestroy comes through here as well; this test makes the second call harmless once the
    // record is gone.
    if (!_record) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.RemoveCollider(this);
    sys.World().DestroyCollider(_record);
    // Clearing the pointer sends bounds, ClosestPoint and the setters down their paths for a
    // collider outside the world.
    _record = nullptr;
}

void Collider::OnDestroy() { OnDisable(); }

// Unlike OnDisable, this keeps the record and its registration; Refresh carries the new value over
// as the record's live flag.
void Collider::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    Refresh();
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    Refresh();
}

// Goes straight to the record without refilling the shape. There is no test for an equal pointer,
// so setting the same material again pushes its present values. Null gives default-constructed
// values.
void Collider::SetSharedMaterial(PhysicMaterial* material) {
    _sharedMaterial = material;
    if (_record)
        PhysicsSystem::Get().World().SetMaterial(_record, material ? material->Values() : PhysicMaterialValues{});
}

// Answers from the last attachment held in the record, not from a fresh search of the hierarchy.
// The cast relies on the body's owner being a Rigidbody.
Rigidbody* Collider::attachedRigidbody() const {
    if (!_record || !_record->body) return nullptr;
    return static_cast<Rigidbody*>(_record->body->owner);
}

// Calls f on each ancestor from the parent up to the attached body's object,
// or up to the root without a body.
template <class F>
void Collider::ForEachOwnerAncestor(F&& f) const {
    Rigidbody* body = attachedRigidbody();
    Transform* stop = body ? body->transform() : nullptr;
    // A collider on the body's own object has no ancestors to visit. Without a body, stop is null
    // and the walk runs to the root.
    if (transform() == stop) return;
    for (Transform* x = transform()->parent(); x; x = x->parent()) {
        // f runs before the stop test, so the body's object is included: for a collider under B
        // under body A, f sees B and then A.
        f(x);
        if (x == stop) return;
    }
}

bool Collider::HierarchyChanged() const {
    size_t i = 0;
    bool changed = false;
    ForEachOwnerAncestor([&](Transform* x) {
        // The size test has to come before the index, as the present chain may be longer than the
        // stored one.
        changed = changed || i >= _syncedChain.size() || _syncedChain[i] != x;
        ++i;
    });
    // Catches a chain that became shorter: with B, A stored and just B visited, no element
    // differs, but i is 1 and the size is 2.
    return changed || i != _syncedChain.size();
}

void Collider::Refresh() {
    if (!_record) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    Transform* t = transform();
    Rigidbody* body = nullptr;
    // The search starts at the collider's own object, so a body there wins over one on a parent. A
    // Rigidbody without a physics record is passed over and the search goes on upwards.
    for (Transform* x = t; x && !body; x = x->parent()) {
        Rigidbody* rb = x->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb->PhysicsRecord()) body = rb;
    }
    PhysCollider& r = *_record;
    _syncedLayer = gameObject()->layer();
    _syncedScale = t->lossyScale();
    _syncedPosition = t->position();
    _syncedRotation = t->rotation();
    r.layer = _syncedLayer;
    r.isTrigger = _isTrigger;
    r.live = _enabled;
    r.material = _sharedMaterial ? _sharedMaterial->Values() : PhysicMaterialValues{};
    FillShape(r, _syncedScale);
    btTransform world = ToBt(_syncedPosition, _syncedRotation);
    if (body) {
        Transform* bt = body->transform();
        _syncedBodyPosition = bt->position();
        _syncedBodyRotation = bt->rotation();
        // The pose is stored relative to the body, so it stays valid while the body moves. With an
        // unrotated body at (10,0,0) and the collider at (12,0,0) it is (2,0,0).
        r.pose = ToBt(_syncedBodyPosition, _syncedBodyRotation).inverse() * world;
    } else {
        r.pose = world;
    }
    sys.World().AttachCollider(&r, body ? body->PhysicsRecord() : nullptr);
    // The walk stops at the body found in the record, so the chain is gathered after
    // AttachCollider has been given the new one.
    _syncedChain.clear();
    ForEachOwnerAncestor([&](Transform* x) { _syncedChain.push_back(x); });
}

Bounds Collider::bounds() const {
    if (!_record) return Bounds(transform()->position(), Vector3::zero);
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Lets pending transform changes be handled before the box is read.
    sys.AutoSync();
    btVector3 mn, mx;
    if (!sys.World().Bounds(_record, mn, mx)) return Bounds(transform()->position(), Vector3::zero);
    // Bounds takes centre and full size: corners (0,0,0) and (2,4,6) give centre (1,2,3) and size
    // (2,4,6).
    return Bounds(FromBt((mn + mx) * 0.5f), FromBt(mx - mn));
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    // A collider that is switched off returns the query point itself, which looks the same as a
    // point inside the shape.
    if (!_record || !_record->live) return position;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.AutoSync();
    return FromBt(sys.World().ClosestPoint(_record, ToBt(position)));
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const {
    Bounds b = bounds();
    return b.ClosestPoint(position);
}

// ---- kinds ----

void BoxCollider::SetCenter(const Vector3& v) {
    if (!IsFinite(v)) return Debug::LogWarning("BoxCollider center is not finite; ignored", this);
    _center = v;
    Refresh();
}

// A value that is not finite rejects the whole vector, but small ones are clamped per axis:
// (2,0,-1) is stored as (2,1e-4,1e-4).
void BoxCollider::SetSize(const Vector3& v) {
    if (!IsFinite(v)) return Debug::LogWarning("BoxCollider size is not finite; ignored", this);
    _size = {ClampLength(v.x, "BoxCollider size x", this), ClampLength(v.y, "BoxCollider size y", this),
             ClampLength(v.z, "BoxCollider size z", this)};
    Refresh();
}

void BoxCollider::FillShape(PhysCollider& r, const Vector3& scale) const {
    r.kind = PhysShapeKind::Box;
    // The size uses the absolute scale, the centre the signed one, so mirroring moves the box
    // without turning it inside out. With scale -2, size 1 and centre 0.5 become size 2 and centre
    // -1.
    r.size = ToBt(Vector3::Scale(Abs(scale), _size));
    r.center = ToBt(Vector3::Scale(scale, _center));
}

void SphereCollider::SetCenter(const Vector3& v) {
    if (!IsFinite(v)) return Debug::LogWarning("SphereCollider center is not finite; ignored", this);
    _center = v;
    Refresh();
}

void SphereCollider::SetRadius(float r) {
    _radius = ClampLength(r, "SphereCollider radius", this);
    Refresh();
}

void SphereCollider::FillShape(PhysCollider& r, const Vector3& scale) const {
    Vector3 a = Abs(scale);
    r.kind = PhysShapeKind::Sphere;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1,-3,2)
    // becomes 1.5.
    r.radius = _radius * std::max({a.x, a.y, a.z});
    r.center = ToBt(Vector3::Scale(scale, _center));
}

void CapsuleCollider::SetCenter(const Vector3& v) {
    if (!IsFinite(v)) return Debug::LogWarning("CapsuleCollider center is not finite; ignored", this);
    _center = v;
    Refresh();
}

void CapsuleCollider::SetRadius(float r) {
    _radius = ClampLength(r, "CapsuleCollider radius", this);
    Refresh();
}

// Zero is stored as it is, -1 becomes 1e-4, and NaN or infinity also goes to ClampLength.
void CapsuleCollider::SetHeight(float h) {
    // Shorter than the two caps is a sphere; only negative heights are wrong.
    _height = h >= 0 && std::isfinite(h) ? h : ClampLength(h, "CapsuleCollider height", this);
    Refresh();
}

void CapsuleCollider::SetDirection(int d) {
    if (d < 0 || d > 2) {
        Debug::LogWarning("CapsuleCollider direction must be 0, 1 or 2; using 1", this);
        d = 1;
    }
    _direction = d;
    Refresh();
}

void CapsuleCollider::FillShape(PhysCollider& r, const Vector3& scale) const {
    Vector3 a = Abs(scale);
    float along = a[_direction];
    // The modulo picks the two axes other than _direction. With direction 1, scale (2,3,4), radius
    // 0.5 and height 2, across is 4 and along is 3, giving radius 2 and height 6.
    float across = std::max(a[(_direction + 1) % 3], a[(_direction + 2) % 3]);
    r.kind = PhysShapeKind::Capsule;
    r.direction = _direction;
    r.radius = _radius * across;
    r.height = _height * along;
    r.center = ToBt(Vector3::Scale(scale, _center));
}

void MeshCollider::SetSharedMesh(PhysicsMesh mesh) {
    // One bad vertex is enough for the warning, so the loop stops there; the mesh is stored either
    // way.
    for (const Vector3& v : mesh.vertices) {
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) continue;
        Debug::LogWarning("MeshCollider: a vertex is not finite; the triangles are left out, a hull keeps the other points",
                          this);
        break;
    }
    _sharedMesh = std::move(mesh);
    Refresh();
}

void MeshCollider::SetConvex(bool value) {
    _convex = value;
    Refresh();
}

void MeshCollider::FillShape(PhysCollider& r, const Vector3& scale) const {
    r.kind = _convex ? PhysShapeKind::ConvexMesh : PhysShapeKind::TriangleMesh;
    // Meshes have no centre field; any offset is already in the vertices. Those take the signed
    // scale, so a negative scale mirrors the points.
    r.center = btVector3(0, 0, 0);
    r.vertices.clear();
    r.vertices.reserve(_sharedMesh.vertices.size());
    for (const Vector3& v : _sharedMesh.vertices) r.vertices.push_back(ToBt(Vector3::Scale(scale, v)));
    r.indices = _sharedMesh.triangles;
    // Integer division drops an incomplete last triangle: 7 indices become 6.
    r.indices.resize(r.indices.size() / 3 * 3);
}

}  // namespace qm
