#pragma once
// Orders scene components (pointers or handles) by the squared distance of
// their scene object's world position to a point, nearest or furthest first.
#include <concepts>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/collections/Comparer.h"
#include "framework/math/Presence.h"

namespace qm::CollectionExtensions {

namespace detail {

inline float SqrDistance(const Vector3& p, const Vector3& point) {
    const float dx = p.x - point.x;
    const float dy = p.y - point.y;
    const float dz = p.z - point.z;
    return dx * dx + dy * dy + dz * dz;
}

inline float SqrDistance(const Vector2& p, const Vector2& point) {
    const float dx = p.x - point.x;
    const float dy = p.y - point.y;
    return dx * dx + dy * dy;
}

template <class C>
concept SceneComponent = requires(const C& c) {
    { c->transform()->position() } -> std::convertible_to<Vector3>;
};

// An engine object that is absent or destroyed cannot be used.
template <class H>
void RequirePresent(const H& handle, const char* what) {
    if (!IsPresent(handle))
        throw MissingReferenceException(std::string("The ") + what + " is missing or has been destroyed.");
}

template <SceneComponent C>
Vector3 ScenePosition(const C& component) {
    RequirePresent(component, "component");
    return component->transform()->position();
}

}  // namespace detail

class SortByDistanceComparer {
public:
    SortByDistanceComparer(const Vector3& point, bool nearestFirst) : _point(point), _nearestFirst(nearestFirst) {}

    template <detail::SceneComponent C>
    int Compare(const C& x, const C& y) const {
        const float dx = detail::SqrDistance(detail::ScenePosition(x), _point);
        const float dy = detail::SqrDistance(detail::ScenePosition(y), _point);
        const int c = FloatCompare(dx, dy);
        return _nearestFirst ? c : -c;
    }

private:
    Vector3 _point;
    bool _nearestFirst;
};

}  // namespace qm::CollectionExtensions
