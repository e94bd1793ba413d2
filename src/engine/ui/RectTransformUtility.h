#pragma once
// Screen points and rect transforms. The camera is the canvas's event camera:
// null for overlays (whose world space is screen pixels), else a Camera.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

class Component;
class RectTransform;

class RectTransformUtility {
public:
    // The point in the rectangle's local space (relative to its pivot); false
    // when the rectangle's plane cannot be reached from the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Component* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Component* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Component* camera);
    static Vector2 WorldToScreenPoint(const Component* camera, const Vector3& worldPoint);
};

}  // namespace qm
