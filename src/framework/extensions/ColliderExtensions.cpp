/*
 * Switches collisions between colliders on and off, and answers shape, bounds, containment and
 * overlap questions about them. Calls on a plain Collider are sorted by exact runtime type and
 * handed to the box, sphere, capsule or mesh overload; other kinds end in ThrowUnknownKind. The
 * first three kinds lean on Box3, Sphere3 and Capsule3, while meshes work from their bounds,
 * vertices and triangles. Ignore calls come down to Physics::IgnoreCollision per pair, and the
 * temporary forms apply the setting at once and schedule the opposite through CoroutineUtils.
 * Collider references kept for later are weak, so they are tested again before use.
 */
#include "framework/extensions/ColliderExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "framework/extensions/ExtensionErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"
#include "framework/runtime/CoroutineUtils.h"

namespace qm {

namespace {

// Covers both a reference that was empty from the start and one whose collider has since been
// destroyed.
bool Present(const Ref<Collider>& c) { return c.Get() != nullptr; }

// Collects the colliders on the body's object and its children as weak references, a snapshot of
// the moment of the call. Colliders added to the body later are not in it.
ColliderExtensions::ColliderList Gather(Rigidbody* body) {
    ColliderExtensions::ColliderList out;
    if (!body) throw ArgumentNullException("body");
    for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>()) out.emplace_back(c);
    return out;
}

// Last stop of the type dispatchers. A null collider matches no kind in As and so also arrives
// here, where it gets its own exception before GetType is called on it. Being noreturn, it lets
// those functions end without a return value.
[[noreturn]] void ThrowUnknownKind(const Collider* collider) {
    if (!collider) throw ArgumentNullException("collider");
    throw NotImplementedException("Collider kind not implemented: " + collider->GetType().FullName());
}

template <class K>
K* As(Collider* c) {
    // Compares the exact type, so a class derived from K does not match. The kinds therefore
    // exclude each other, and the order of the tests in the dispatchers does not matter.
    return c && &c->GetType() == &TypeOf<K>() ? static_cast<K*>(c) : nullptr;
}

template <class C>
C* Require(C* c) {
    // Returns its argument so that the check and the first use fit in one expression.
    if (!c) throw ArgumentNullException("collider");
    return c;
}

// True only when the box has no size on any axis; a flat box, with one zero extent and two others,
// does not count as empty.
bool IsEmpty(const Bounds& b) { return b.extents == Vector3::zero; }

// Smallest axis-aligned box around the points. Needs at least one point, because the first seeds
// both extremes. Points (0, 0, 0) and (4, 2, 0) give centre (2, 1, 0) and extents (2, 1, 0).
Bounds FromPoints(const Vector3* points, int count) {
    Vector3 mn = points[0], mx = points[0];
    for (int i = 1; i < count; ++i) {
        mn = Vector3::Min(mn, points[i]);
        mx = Vector3::Max(mx, points[i]);
    }
    Bounds b;
    b.center = (mn + mx) * 0.5f;
    b.extents = (mx - mn) * 0.5f;
    return b;
}

// Local-space bounds of the mesh's vertices.
Bounds LocalMeshBounds(const PhysicsMesh& mesh) {
    // FromPoints reads its first point unconditionally, so a mesh without vertices must be turned
    // away here.
    if (mesh.vertices.empty()) return Bounds();
    return FromPoints(mesh.vertices.data(), static_cast<int>(mesh.vertices.size()));
}

// Crossings of a ray from the point with the mesh's world triangles: odd
// means inside a closed mesh. The direction avoids the axes, so rays of
// axis-aligned meshes do not graze edges and vertices.
bool InsideByParity(const MeshCollider* collider, const Vector3& point) {
    const PhysicsMesh& mesh = collider->sharedMesh();
    const Matrix4x4& m = collider->transform()->localToWorldMatrix();
    const Vector3 dir = Vector3(0.5377f, 0.8311f, 0.1414f).normalized();
    int crossings = 0;
    // Rounds down to whole triangles: 8 indices give n = 6, and the two left over are never read.
    const size_t n = mesh.triangles.size() / 3 * 3;
    for (size_t i = 0; i < n; i += 3) {
        const int ia = mesh.triangles[i], ib = mesh.triangles[i + 1], ic = mesh.triangles[i + 2];
        const int count = static_cast<int>(mesh.vertices.size());
        // A triangle that names a vertex outside the array is skipped, so it adds no crossing and
        // causes no read out of range.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
        const Vector3 a = m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(ia)]);
        const Vector3 b = m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(ib)]);
        const Vector3 c = m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(ic)]);
        // Moller-Trumbore in double, so thin triangles far from the origin still count.
        const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double d[3] = {dir.x, dir.y, dir.z};
        const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // A determinant near zero means that the ray runs parallel to the triangle's plane or that
        // the triangle has almost no area. Either way there is no usable crossing, and the
        // division below would blow up. The absolute value lets triangles of both windings count.
        if (std::fabs(det) < 1e-12) continue;
        const double inv = 1.0 / det;
        const double s[3] = {double(point.x) - a.x, double(point.y) - a.y, double(point.z) - a.z};
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
        // u and v are the hit's barycentric coordinates along the edges a-b and a-c. The hit lies
        // in the triangle when both are at least 0 and their sum is at most 1, so u = 0.7 with v =
        // 0.5 is a miss.
        if (u < 0.0 || u > 1.0) continue;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
        if (v < 0.0 || u + v > 1.0) continue;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
        // Only hits ahead of the point count. Taking those behind it as well would count the whole
        // line, which crosses a closed mesh an even number of times wherever the point lies.
        if (t > 0.0) ++crossings;
    }
    // For a closed cube, a point inside sees one crossing, and a point outside sees none or two.
    return (crossings & 1) != 0;
}

// Removes the first entry equal to self and keeps the order of the rest; a list without self comes
// back unchanged. The list is taken by value, so the caller's own copy is not touched.
std::vector<Collider*> Without(std::vector<Collider*> found, const Collider* self) {
    auto it = std::find(found.begin(), found.end(), self);
    if (it != found.end()) found.erase(it);
    return found;
}

}  // namespace

// ---- filtering ----------------------------------------------------------------

void ColliderExtensions::IgnoreCollisions(const ColliderList& colliders, const ColliderList& otherColliders,
                                          bool ignore) {
    // Visits the full cross product, so 3 colliders against 4 make up to 12 calls. Pairs with a
    // missing or destroyed member are passed over, and empty lists do nothing.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = 0; j < otherColliders.size(); ++j)
            if (Present(colliders[i]) && Present(otherColliders[j]))
                Physics::IgnoreCollision(colliders[i].Get(), otherColliders[j].Get(), ignore);
}

void ColliderExtensions::IgnoreCollisions(const ColliderList& colliders, Collider* otherCollider, bool ignore) {
    // Wrapped in a reference so that a null or destroyed collider makes the loop do nothing. The
    // delayed restore relies on this when its collider has gone in the meantime.
    const Ref<Collider> other(otherCollider);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (Present(other) && Present(colliders[i])) Physics::IgnoreCollision(colliders[i].Get(), other.Get(), ignore);
}

void ColliderExtensions::IgnoreCollisions(Collider* collider, const ColliderList& otherColliders, bool ignore) {
    const Ref<Collider> self(collider);
    for (size_t j = 0; j < otherColliders.size(); ++j)
        if (Present(self) && Present(otherColliders[j]))
            Physics::IgnoreCollision(self.Get(), otherColliders[j].Get(), ignore);
}

void ColliderExtensions::IgnoreCollisions(Collider* collider, Collider* otherCollider, bool ignore) {
    // Unlike the list overloads, this one hands both pointers straight on without testing them.
    Physics::IgnoreCollision(collider, otherCollider, ignore);
}

void ColliderExtensions::IgnoreCollisions(Rigidbody* body, Rigidbody* otherBody, bool ignore) {
    // Pairs each collider of one body with each of the other. A null body throws in Gather before
    // any pair has been changed.
    IgnoreCollisions(Gather(body), Gather(otherBody), ignore);
}

namespace {
ColliderExtensions::SharedColliderList RequireList(ColliderExtensions::SharedColliderList list, const char* name) {
    if (!list) throw ArgumentNullException(name);
    return list;
}
}  // namespace

void ColliderExtensions::TemporarilyIgnoreCollisions(SharedColliderList colliders, SharedColliderList otherColliders,
                                                     float duration, bool ignore) {
    // Both lists are checked before the first pair is changed, so a null list throws with nothing
    // half applied.
    RequireList(colliders, "colliders");
    RequireList(otherColliders, "otherColliders");
    IgnoreCollisions(*colliders, *otherColliders, ignore);
    // The lambda shares ownership of the lists, which keeps them alive until it runs. It reads
    // them as they are then, so a caller that edits a list in the meantime changes which pairs are
    // switched back. It sets the opposite of ignore and does not look up what a pair's setting was
    // before the call.
    CoroutineUtils::InvokeDelayed([colliders, otherColliders, ignore] { IgnoreCollisions(*colliders, *otherColliders, !ignore); },
                                  duration);
}

void ColliderExtensions::TemporarilyIgnoreCollisions(SharedColliderList colliders, Collider* otherCollider,
                                                     float duration, bool ignore) {
    RequireList(colliders, "colliders");
    IgnoreCollisions(*colliders, otherCollider, ignore);
    // The delayed call holds a weak reference instead of the raw pointer, since the collider may
    // be destroyed before the delay is over. Get then yields null and the list overload skips the
    // pairs.
    const Ref<Collider> other(otherCollider);
    CoroutineUtils::InvokeDelayed([colliders, other, ignore] { IgnoreCollisions(*colliders, other.Get(), !ignore); },
                                  duration);
}

void ColliderExtensions::TemporarilyIgnoreCollisions(Collider* collider, SharedColliderList otherColliders,
                                                     float duration, bool ignore) {
    RequireList(otherColliders, "otherColliders");
    IgnoreCollisions(collider, *otherColliders, ignore);
    // Weak for the same reason as in the overload above: the single collider may not outlive the
    // delay.
    const Ref<Collider> self(collider);
    CoroutineUtils::InvokeDelayed([self, otherColliders, ignore] { IgnoreCollisions(self.Get(), *otherColliders, !ignore); },
                                  duration);
}

void ColliderExtensions::TemporarilyIgnoreCollisions(Collider* collider, Collider* otherCollider, float duration,
                                                     bool ignore) {
    IgnoreCollisions(collider, otherCollider, ignore);
    const Ref<Collider> a(collider), b(otherCollider);
    CoroutineUtils::InvokeDelayed(
        [a, b, ignore] {
            // The pair overload does no presence test of its own, so it has to be done here, once
            // the delay has passed.
            if (Present(a) && Present(b)) Physics::IgnoreCollision(a.Get(), b.Get(), !ignore);
        },
        duration);
}

void ColliderExtensions::TemporarilyIgnoreCollisions(Rigidbody* body, Rigidbody* otherBody, float duration,
                                                     bool ignore) {
    // Each body is searched once, and the same two lists serve both the start and the end.
    // Colliders that join or leave a body's hierarchy during the delay do not alter which pairs
    // are switched back.
    TemporarilyIgnoreCollisions(std::make_shared<ColliderList>(Gather(body)),
                                std::make_shared<ColliderList>(Gather(otherBody)), duration, ignore);
}

// ---- shapes and bounds ----------------------------------------------------------

std::unique_ptr<IPhysicsShape3D> ColliderExtensions::GetPhysicsShape(Collider* collider) {
    // Box, sphere and capsule get a shape of their own kind, built from the collider. The caller
    // owns the result.
    if (auto b = As<BoxCollider>(collider)) return std::make_unique<Box3>(*b);
    if (auto s = As<SphereCollider>(collider)) return std::make_unique<Sphere3>(*s);
    if (auto c = As<CapsuleCollider>(collider)) return std::make_unique<Capsule3>(*c);
    if (auto m = As<MeshCollider>(collider)) {
        // A mesh is stood in for by its world bounds as an unrotated box, so the shape also covers
        // space that the mesh leaves empty, such as the hollow of an L-shaped mesh.
        const Bounds b = CalculateBounds(m);
        return std::make_unique<Box3>(b.center, Quaternion::identity, b.size());
    }
    ThrowUnknownKind(collider);
}

Bounds ColliderExtensions::CalculateBounds(Collider* collider) {
    // The pointer is now of the concrete type, so overload resolution picks the specific version
    // and does not come back to this function.
    if (auto b = As<BoxCollider>(collider)) return CalculateBounds(b);
    if (auto s = As<SphereCollider>(collider)) return CalculateBounds(s);
    if (auto c = As<CapsuleCollider>(collider)) return CalculateBounds(c);
    if (auto m = As<MeshCollider>(collider)) return CalculateBounds(m);
    ThrowUnknownKind(collider);
}

Bounds ColliderExtensions::CalculateBounds(BoxCollider* collider) {
    const Bounds b = Require(collider)->bounds();
    // The engine's bounds are used as long as they have any size. When they are empty, the box is
    // worked out from the collider's own shape; the sphere and capsule versions follow the same
    // rule.
    return IsEmpty(b) ? Box3(*collider).GetBounds() : b;
}

Bounds ColliderExtensions::CalculateBounds(SphereCollider* collider) {
    const Bounds b = Require(collider)->bounds();
    return IsEmpty(b) ? Sphere3(*collider).GetBounds() : b;
}

Bounds ColliderExtensions::CalculateBounds(CapsuleCollider* collider) {
    const Bounds b = Require(collider)->bounds();
    return IsEmpty(b) ? Capsule3(*collider).GetBounds() : b;
}

Bounds ColliderExtensions::CalculateBounds(MeshCollider* collider) {
    const Bounds b = Require(collider)->bounds();
    if (!IsEmpty(b)) return b;
    // Fallback for empty engine bounds: box the vertices in local space, carry the eight corners
    // into world space and box those again. This transforms eight points instead of the whole
    // mesh. The result encloses the mesh but can be looser than a box fitted to its world
    // vertices: local half-extents of 1, turned 45 degrees about y, grow to about 1.414 in x and
    // z.
    const Bounds local = LocalMeshBounds(collider->sharedMesh());
    const Matrix4x4& m = collider->transform()->localToWorldMatrix();
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[i] = m.MultiplyPoint3x4(local.center + Vector3::Scale(local.extents, sign));
    }
    return FromPoints(corners, 8);
}

Vector3 ColliderExtensions::GetWorldspaceCenter(Collider* collider) {
    if (auto b = As<BoxCollider>(collider)) return GetWorldspaceCenter(b);
    if (auto s = As<SphereCollider>(collider)) return GetWorldspaceCenter(s);
    if (auto c = As<CapsuleCollider>(collider)) return GetWorldspaceCenter(c);
    if (auto m = As<MeshCollider>(collider)) return GetWorldspaceCenter(m);
    ThrowUnknownKind(collider);
}

Vector3 ColliderExtensions::GetWorldspaceCenter(BoxCollider* collider) {
    // The collider's centre is an offset in the transform's local space, so it moves, turns and
    // scales with the object.
    return Require(collider)->transform()->TransformPoint(collider->center());
}
Vector3 ColliderExtensions::GetWorldspaceCenter(SphereCollider* collider) {
    return Require(collider)->transform()->TransformPoint(collider->center());
}
Vector3 ColliderExtensions::GetWorldspaceCenter(CapsuleCollider* collider) {
    return Require(collider)->transform()->TransformPoint(collider->center());
}
Vector3 ColliderExtensions::GetWorldspaceCenter(MeshCollider* collider) { return Require(collider)->bounds().center; }

// ---- containment and overlaps ---------------------------------------------------

bool ColliderExtensions::ContainsPoint(Collider* collider, const Vector3& point) {
    if (auto b = As<BoxCollider>(collider)) return ContainsPoint(b, point);
    if (auto s = As<SphereCollider>(collider)) return ContainsPoint(s, point);
    if (auto c = As<CapsuleCollider>(collider)) return ContainsPoint(c, point);
    if (auto m = As<MeshCollider>(collider)) return ContainsPoint(m, point);
    ThrowUnknownKind(collider);
}

bool ColliderExtensions::ContainsPoint(BoxCollider* collider, const Vector3& point) {
    // The shape is built afresh on each call, so the answer follows the collider's present
    // transform and size.
    return Box3(*Require(collider)).ContainsPoint(point);
}
bool ColliderExtensions::ContainsPoint(SphereCollider* collider, const Vector3& point) {
    return Sphere3(*Require(collider)).ContainsPoint(point);
}
bool ColliderExtensions::ContainsPoint(CapsuleCollider* collider, const Vector3& point) {
    return Capsule3(*Require(collider)).ContainsPoint(point);
}

bool ColliderExtensions::ContainsPoint(MeshCollider* collider, const Vector3& point) {
    // The bounds test comes first because it is cheap and rules out distant points before the
    // physics query and the walk over the triangles.
    if (!Require(collider)->bounds().Contains(point)) return false;
    // A probe small enough to stand for the point, on the collider's own layer.
    constexpr float PROBE_RADIUS = 1e-4f;
    // Turns the layer number into a mask with one bit set: layer 8 gives 256. The shift is done
    // unsigned so that layer 31 can reach the top bit.
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(collider->gameObject()->layer()) & 31u));
    // Triggers are included explicitly, so a collider that is itself a trigger can be found. Other
    // colliders near the point may be returned too, so only a match with this one counts.
    for (Collider* c : Physics::OverlapSphere(point, PROBE_RADIUS, mask, QueryTriggerInteraction::Collide))
        if (c == collider) return true;
    // The probe meets only the surface of a triangle mesh; inside it, count crossings.
    return !collider->convex() && InsideByParity(collider, point);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(Collider* collider, LayerMask layerMask,
                                                                    float overlapScale) {
    if (auto b = As<BoxCollider>(collider)) return GetIntersectingColliders(b, layerMask, overlapScale);
    if (auto s = As<SphereCollider>(collider)) return GetIntersectingColliders(s, layerMask, overlapScale);
    if (auto c = As<CapsuleCollider>(collider)) return GetIntersectingColliders(c, layerMask, overlapScale);
    if (auto m = As<MeshCollider>(collider)) return GetIntersectingColliders(m, layerMask, overlapScale);
    ThrowUnknownKind(collider);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(Collider* collider, float overlapScale) {
    // Same search without a layer restriction.
    return GetIntersectingColliders(collider, LayerMask(Physics::AllLayers), overlapScale);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(BoxCollider* collider, LayerMask layerMask,
                                                                    float overlapScale) {
    const Box3 box(*Require(collider));
    // The scale acts on the half-sizes about a fixed centre: 1 tests the box as it is, and 1.1 one
    // that is 10 percent larger on each axis. The query also reports the collider itself when its
    // layer is in the mask, hence Without.
    return Without(Physics::OverlapBox(box.Center(), box.Extents() * overlapScale, box.Rotation(), layerMask.value),
                   collider);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(SphereCollider* collider, LayerMask layerMask,
                                                                    float overlapScale) {
    const Sphere3 sphere(*Require(collider));
    return Without(Physics::OverlapSphere(sphere.Center(), sphere.Radius() * overlapScale, layerMask.value), collider);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(CapsuleCollider* collider, LayerMask layerMask,
                                                                    float overlapScale) {
    const Capsule3 capsule(*Require(collider));
    // Only the radius is scaled; the segment between the two inner points keeps its length. A
    // scale of 2 on radius 0.5 therefore adds 0.5 on every side.
    return Without(Physics::OverlapCapsule(capsule.InnerStartPoint(), capsule.InnerEndPoint(),
                                           capsule.Radius() * overlapScale, layerMask.value),
                   collider);
}

std::vector<Collider*> ColliderExtensions::GetIntersectingColliders(MeshCollider* collider, LayerMask layerMask,
                                                                    float overlapScale) {
    // Works in two steps: a box query over the mesh's bounds collects candidates, then IsColliding
    // keeps those that really penetrate the mesh. The scale changes only the candidate box, while
    // the second step tests the collider at its own size.
    const Bounds b = Require(collider)->bounds();
    std::vector<Collider*> out;
    for (Collider* c : Physics::OverlapBox(b.center, b.extents * overlapScale, Quaternion::identity, layerMask.value))
        if (c != collider && IsColliding(collider, c)) out.push_back(c);
    return out;
}

bool ColliderExtensions::IsColliding(Collider* collider, Collider* otherCollider) {
    // The two outputs are required by the call and then dropped; only the yes or no is of interest
    // here.
    float distance = 0.0f;
    Vector3 direction;
    return ComputePenetration(collider, otherCollider, distance, direction);
}

bool ColliderExtensions::ComputePenetration(Collider* collider, Collider* otherCollider, float& distance,
                                            Vector3& direction) {
    const Transform* a = Require(collider)->transform();
    const Transform* b = Require(otherCollider)->transform();
    // Both colliders are tested at their current transform poses. Mind the order of the outputs:
    // Physics takes direction before distance, while this function takes distance first.
    return Physics::ComputePenetration(collider, a->position(), a->rotation(), otherCollider, b->position(),
                                       b->rotation(), direction, distance);
}

int32_t ColliderExtensions::GetColliderLayer(const Collision& collision) {
    // Reads the layer of the object that holds the collider. For a body with colliders on child
    // objects, that is the child's layer, which may differ from the body's.
    return collision.collider->gameObject()->layer();
}

std::string ColliderExtensions::GetColliderLayerName(const Collision& collision) {
    return LayerMask::LayerToName(GetColliderLayer(collision));
}

// Rotation that lines up a capsule modelled along y with the collider's axis. A quarter turn about
// z lays y along the x axis (direction 0 and any other value), and one about x lays it along z
// (direction 2). For direction 1 the turn is about y itself, so the axis stays where it is.
Quaternion ColliderExtensions::GetDirectionRotation(const CapsuleCollider* collider) {
    constexpr float HALF_PI = 1.5707964f;
    Vector3 radians;
    switch (collider->direction()) {
        case 1: radians = Vector3(0.0f, HALF_PI, 0.0f); break;
        case 2: radians = Vector3(HALF_PI, 0.0f, 0.0f); break;
        default: radians = Vector3(0.0f, 0.0f, HALF_PI); break;
    }
    // The angles are held in radians and Euler is given degrees, so HALF_PI becomes 90.
    return Quaternion::Euler(radians * Mathf::Rad2Deg);
}

}  // namespace qm
