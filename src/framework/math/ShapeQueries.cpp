// The shapes' overlap queries, answered by whatever the physics module installed.
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"

namespace qm {

// The single table of callbacks that the queries below read. As a function-local static it is
// built on first use, so code running during static initialisation can already install into it.
// The returned reference is mutable: whoever installs writes its callbacks straight into the
// table.
ShapeQueries& ShapeQueries::Installed() {
    static ShapeQueries queries;
    return queries;
}

std::vector<Collider*> ShapeQueries::Overlap(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti) {
    // Each query tests its own callback, so a partly filled table works. With none installed the
    // result is an empty list, the same as finding no collider.
    const auto fn = Installed().overlap;
    return fn ? fn(q, layerMask, qti) : std::vector<Collider*>{};
}

int ShapeQueries::OverlapNonAlloc(const ShapeQuery& q, std::span<Collider*> results, int32_t layerMask,
                                  QueryTriggerInteraction qti) {
    const auto fn = Installed().overlapNonAlloc;
    // Without a callback the count is 0 and results is left untouched, so callers must read only
    // as many entries as the count says.
    return fn ? fn(q, results, layerMask, qti) : 0;
}

bool ShapeQueries::Check(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti) {
    const auto fn = Installed().check;
    // False can mean either no overlap or no callback installed.
    return fn ? fn(q, layerMask, qti) : false;
}

namespace {

// The fields are filled by position and their meaning depends on the kind: for a box the second
// vector holds the extents, and the radius is a plain 0.
ShapeQuery BoxQuery(const Vector3& center, const Vector3& extents, const Quaternion& rotation) {
    return {ShapeQuery::Kind::Box, center, extents, rotation, 0.0f};
}
// A sphere needs only centre and radius; the second vector and the rotation are neutral fillers.
ShapeQuery SphereQuery(const Vector3& center, float radius) {
    return {ShapeQuery::Kind::Sphere, center, Vector3::zero, Quaternion::identity, radius};
}
// Here the two vectors are the end points, which already give the capsule's direction, so the
// rotation stays identity.
ShapeQuery CapsuleQuery(const Vector3& start, const Vector3& end, float radius) {
    return {ShapeQuery::Kind::Capsule, start, end, Quaternion::identity, radius};
}

}  // namespace

// The query is built from the current fields on each call, so changes to the box take effect at
// once.
std::vector<Collider*> Box3::GetOverlappingColliders(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Overlap(BoxQuery(_center, Extents(), _rotation), layerMask, qti);
}
int Box3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                          QueryTriggerInteraction qti) const {
    return ShapeQueries::OverlapNonAlloc(BoxQuery(_center, Extents(), _rotation), results, layerMask, qti);
}
bool Box3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Check(BoxQuery(_center, Extents(), _rotation), layerMask, qti);
}

// All three capsule methods pass the inner points with the radius beside them; they must stay
// alike, or list, count and check would answer for different shapes.
std::vector<Collider*> Capsule3::GetOverlappingColliders(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Overlap(CapsuleQuery(InnerStartPoint(), InnerEndPoint(), _radius), layerMask, qti);
}
int Capsule3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                              QueryTriggerInteraction qti) const {
    return ShapeQueries::OverlapNonAlloc(CapsuleQuery(InnerStartPoint(), InnerEndPoint(), _radius), results,
                                         layerMask, qti);
}
bool Capsule3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Check(CapsuleQuery(InnerStartPoint(), InnerEndPoint(), _radius), layerMask, qti);
}

// The sphere's methods follow the same pattern, with the stored centre and radius passed as they
// are.
std::vector<Collider*> Sphere3::GetOverlappingColliders(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Overlap(SphereQuery(_center, _radius), layerMask, qti);
}
int Sphere3::GetOverlappingCollidersNonAlloc(std::span<Collider*> results, int32_t layerMask,
                                             QueryTriggerInteraction qti) const {
    return ShapeQueries::OverlapNonAlloc(SphereQuery(_center, _radius), results, layerMask, qti);
}
bool Sphere3::CheckOverlap(int32_t layerMask, QueryTriggerInteraction qti) const {
    return ShapeQueries::Check(SphereQuery(_center, _radius), layerMask, qti);
}

}  // namespace qm
