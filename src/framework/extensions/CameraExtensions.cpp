/*
 * Turns a camera's settings and projection into frustums, rays and rectangles. The functions keep
 * no state between calls, and each passes its camera through Require first, directly or by way of
 * the function it forwards to. The rays end in the camera's ScreenPointToRay, and the two screen
 * rectangles are built from WorldToScreenPoint, one measured bottom-up and the other top-down.
 */
#include "framework/extensions/CameraExtensions.h"

#include <cmath>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace qm {

namespace {
const Camera* Require(const Camera* c) {
    if (!c) throw ArgumentNullException("camera");
    return c;
}

// The running extremes of projected points.
struct ScreenExtremes {
    const Camera* camera;
    float xMin = std::numeric_limits<float>::infinity();
    float yMin = std::numeric_limits<float>::infinity();
    float xMax = -std::numeric_limits<float>::infinity();
    float yMax = -std::numeric_limits<float>::infinity();

    // Four separate tests, not else-if pairs: the first point has to replace both the infinite
    // minimum and the infinite maximum on each axis.
    void Add(const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        if (p.x < xMin) xMin = p.x;
        if (p.y < yMin) yMin = p.y;
        if (p.x > xMax) xMax = p.x;
        if (p.y > yMax) yMax = p.y;
    }
};
}  // namespace

Frustum CameraExtensions::GetFrustum(const Camera* camera) {
    const Transform* t = Require(camera)->transform();
    return Frustum(t->position(), t->rotation(), camera->nearClipPlane(), camera->farClipPlane(),
                   camera->fieldOfView(), camera->aspect(), camera->orthographic(), camera->orthographicSize());
}

Ray CameraExtensions::NormalizedScreenPointToRay(const Camera* camera, Vector2 normalizedScreenPoint) {
    // The pixel rect's own float size: no rounding of odd half-screen sizes.
    const Rect r = Require(camera)->pixelRect();
    // A camera whose rect starts at x = 960 and is 960 wide maps 0.5 to pixel 1440, the middle of
    // its own half.
    return camera->ScreenPointToRay(
        Vector3(r.x + normalizedScreenPoint.x * r.width, r.y + normalizedScreenPoint.y * r.height, 0.0f));
}

Ray CameraExtensions::GetForwardRay(const Camera* camera) { return NormalizedScreenPointToRay(camera, Vector2(0.5f, 0.5f)); }

Ray CameraExtensions::GetMouseRay(const Camera* camera) { return GetMouseRay(camera, InputSystem::mouse()); }

Ray CameraExtensions::GetMouseRay(const Camera* camera, const Mouse& mouse) {
    const Vector2 p = mouse.position();
    return Require(camera)->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
}

Rect CameraExtensions::GetScreenSpaceRect(const Bounds& bounds, const Camera* camera) {
    ScreenExtremes e{Require(camera)};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign per axis, so 0 to 7 visit each corner once; i =
        // 5 gives (1, -1, 1).
        const Vector3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        e.Add(bounds.center + Vector3::Scale(bounds.extents, sign));
    }
    return Rect((e.xMin + e.xMax) * 0.5f, (e.yMin + e.yMax) * 0.5f, e.xMax - e.xMin, e.yMax - e.yMin);
}

Vector2 CameraExtensions::WorldspaceDimensions(const Camera* camera) {
    const float size = Require(camera)->orthographicSize();
    // With size 5 and aspect 1.6 the view is 16 wide and 10 high.
    return Vector2(2.0f * size * camera->aspect(), 2.0f * size);
}

Rect CameraExtensions::GetScreenspaceRect(const Camera* camera, const Vector3& cornerA, const Vector3& cornerB) {
    const Vector3 a = Require(camera)->WorldToScreenPoint(cornerA);
    const Vector3 b = camera->WorldToScreenPoint(cornerB);
    // The higher projected y becomes the top edge after the flip: on a screen 1080 high, y values
    // 200 and 700 give top 380 and height 500.
    return Rect(std::fmin(a.x, b.x), static_cast<float>(Screen::height()) - std::fmax(a.y, b.y), std::fabs(a.x - b.x),
                std::fabs(a.y - b.y));
}

}  // namespace qm
