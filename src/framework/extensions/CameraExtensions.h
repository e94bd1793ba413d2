#pragma once
// Helpers on cameras: the view frustum, rays through points of the camera's
// own viewport (offset by its pixel-rect origin, so split-screen cameras cast
// through their own half), screen rectangles of boxes and the orthographic
// view size. Screen space is pixels, origin bottom-left. Main thread only.
#include "engine/input/InputDevices.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "framework/math/Frustum.h"

namespace qm {

class CameraExtensions {
public:
    // Perspective, or the orthographic box for orthographic cameras.
    static Frustum GetFrustum(const Camera* camera);
    // normalizedScreenPoint is 0..1 across the camera's pixel viewport.
    static Ray NormalizedScreenPointToRay(const Camera* camera, Vector2 normalizedScreenPoint);
    // Through the centre of the camera's viewport.
    static Ray GetForwardRay(const Camera* camera);
    // Through the current mouse's pointer.
    static Ray GetMouseRay(const Camera* camera);
    static Ray GetMouseRay(const Camera* camera, const Mouse& mouse);
    // The projected box's eight corners: x, y hold its centre, width and
    // height its size (bottom-up pixels).
    static Rect GetScreenSpaceRect(const Bounds& bounds, const Camera* camera);
    // (2 * size * aspect, 2 * size): an orthographic camera's view in world units.
    static Vector2 WorldspaceDimensions(const Camera* camera);
    // Top-down screen coordinates (origin top-left), positioned by the top-left corner.
    static Rect GetScreenspaceRect(const Camera* camera, const Vector3& cornerA, const Vector3& cornerB);
};

}  // namespace qm
