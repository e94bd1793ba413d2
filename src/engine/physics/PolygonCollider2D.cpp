/*
 * Registers the collider's serialized fields and converts its authored outline into offset local
 * points.
 */
#include "engine/physics/PolygonCollider2D.h"

namespace qm {

QM_REGISTER(PolygonCollider2D) {
    t.Name("PolygonCollider2D")
        .Namespace("")
        .PrivateField<&PolygonCollider2D::_enabled>("enabled", SerializeField{})
        .PrivateField<&PolygonCollider2D::_offset>("offset", SerializeField{})
        .PrivateField<&PolygonCollider2D::_points>("points", SerializeField{});
}

// Builds a new list in authored order; an empty outline gives an empty list.
std::vector<Vector2> PolygonCollider2D::LocalPoints() const {
    std::vector<Vector2> local;
    local.reserve(_points.size());
    for (const Vector2& p : _points) local.push_back(_offset + p);
    return local;
}

}  // namespace qm
