/*
 * Maps screen points onto the plane of a rect transform and world points back to the screen. The
 * containment test builds on the local-point conversion, which builds on the world-point one, so a
 * failure there makes all three return false. The world-point step branches on whether the
 * component passed in is really a Camera; null or another component type is handled as an overlay.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace qm {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp, const Component* cam,
                                                              Vector3& world) {
    if (!rect || !rect->gameObject()) return false;
    const Transform* t = rect->transform();
    if (auto* camera = dynamic_cast<const Camera*>(cam)) {
        Ray ray = camera->ScreenPointToRay({sp.x, sp.y, 0.0f});
        Vector3 normal = t->rotation() * Vector3::back;
        float denom = Vector3::Dot(ray.direction(), normal);
        // A ray almost parallel to the plane would divide by nearly zero. The sign of the normal
        // cancels out in the division below, so a rectangle seen from behind is hit too.
        if (std::fabs(denom) < 1e-6f) return false;
        float dist = Vector3::Dot(t->position() - ray.origin(), normal) / denom;
        // A negative distance puts the plane behind the ray's origin.
        if (!std::isfinite(dist) || dist < 0.0f) return false;
        world = ray.GetPoint(dist);
        return true;
    }
    // Overlay: screen pixels are world units; project along z onto the plane.
    Vector3 local = t->InverseTransformPoint({sp.x, sp.y, 0.0f});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    world = t->TransformPoint({local.x, local.y, 0.0f});
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp, const Component* cam,
                                                              Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
    Vector3 p = rect->transform()->InverseTransformPoint(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, const Component* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Component* cam, const Vector3& world) {
    if (auto* camera = dynamic_cast<const Camera*>(cam)) {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

}  // namespace qm
