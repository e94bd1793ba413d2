#pragma once
// Helpers on UI rectangles: anchors by named modes or numbers, margins (the
// distances of the edges inside the anchors), local offsets and sizes, local
// corners, the corners, size and rectangle in world space (top-left form:
// x = left, y = top, height extending down) and in screen pixels through a
// canvas or a camera. The size getters read the local rectangle while the
// size setters write the size delta; the two agree only without stretching.
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/math/FloatRange.h"

namespace qm {

enum class RectTransformHorizontalAnchor : int32_t { Left = 0, Middle = 1, Right = 2, Stretch = 3 };
QM_DECLARE_ENUM(RectTransformHorizontalAnchor)
enum class RectTransformVerticalAnchor : int32_t { Top = 0, Middle = 1, Bottom = 2, Stretch = 3 };
QM_DECLARE_ENUM(RectTransformVerticalAnchor)

class RectTransformExtensions {
public:
    using RT = RectTransform;

    // Other values change nothing.
    static void SetHorizontalAnchor(RT* rectTransform, RectTransformHorizontalAnchor anchorMode);
    static void SetVerticalAnchor(RT* rectTransform, RectTransformVerticalAnchor anchorMode);
    static void SetAnchors(RT* rectTransform, RectTransformHorizontalAnchor horizontalAnchor,
                           RectTransformVerticalAnchor verticalAnchor);
    static void SetHorizontalAnchor(RT* rectTransform, float min, float max);
    static void SetVerticalAnchor(RT* rectTransform, float min, float max);
    static FloatRange GetHorizontalAnchor(const RT* rectTransform);
    static FloatRange GetVerticalAnchor(const RT* rectTransform);
    static bool IsStretchedHorizontally(const RT* rectTransform);
    static bool IsStretchedVertically(const RT* rectTransform);

    static float GetLeftMargin(const RT* rectTransform);
    static float GetRightMargin(const RT* rectTransform);
    static float GetTopMargin(const RT* rectTransform);
    static float GetBottomMargin(const RT* rectTransform);
    static void SetLeftMargin(RT* rectTransform, float margin);
    static void SetRightMargin(RT* rectTransform, float margin);
    static void SetTopMargin(RT* rectTransform, float margin);
    static void SetBottomMargin(RT* rectTransform, float margin);
    static void SetHorizontalMargins(RT* rectTransform, float left, float right);
    static void SetVerticalMargins(RT* rectTransform, float top, float bottom);
    static void SetMargins(RT* rectTransform, float left, float right, float top, float bottom);
    static void SetMargins(RT* rectTransform, const RectOffset& margins);
    // x left, y right, z top, w bottom.
    static void SetMargins(RT* rectTransform, const Vector4& margins);
    static Vector4 GetMargins(const RT* rectTransform);
    // Each margin rounded to the nearest integer, halves to even (NaN gives 0).
    static RectOffset GetMarginsAsRectOffset(const RT* rectTransform);

    static void SetLocalOffset(RT* rectTransform, Vector2 offset);
    static void SetLocalOffsetX(RT* rectTransform, float offset);
    static void SetLocalOffsetY(RT* rectTransform, float offset);
    static Vector2 GetLocalOffset(const RT* rectTransform);
    static float GetLocalOffsetX(const RT* rectTransform);
    static float GetLocalOffsetY(const RT* rectTransform);
    static void SetLocalWidth(RT* rectTransform, float width);
    static void SetLocalHeight(RT* rectTransform, float height);
    static void SetLocalDimensions(RT* rectTransform, Vector2 dimensions);
    static void SetLocalDimensions(RT* rectTransform, float width, float height);
    static float GetLocalWidth(const RT* rectTransform);
    static float GetLocalHeight(const RT* rectTransform);
    static Vector2 GetLocalDimensions(const RT* rectTransform);
    // The lower-left corner in the parent's space, rotation and scale ignored.
    static Vector2 GetLocalPosition(const RT* rectTransform);
    static Vector2 GetLocalCornerBottomLeft(const RT* rectTransform);
    static Vector2 GetLocalCornerBottomRight(const RT* rectTransform);
    static Vector2 GetLocalCornerTopLeft(const RT* rectTransform);
    static Vector2 GetLocalCornerTopRight(const RT* rectTransform);

    static void GetWorldSpaceRectCorners(const RT* rectTransform, Vector3& topLeft, Vector3& bottomRight);
    static float GetWorldSpaceWidth(const RT* rectTransform);
    static float GetWorldSpaceHeight(const RT* rectTransform);
    static Vector2 GetWorldSpaceDimensions(const RT* rectTransform);
    static Rect GetWorldSpaceRect(const RT* rectTransform);

    // Screen space (pixels, origin bottom-left) through a canvas or a camera.
    static Vector2 GetScreenSpacePosition(const RT* rectTransform, const Canvas* canvas);
    static void GetScreenSpaceRectCorners(const RT* rectTransform, const Canvas* canvas, Vector3& topLeft,
                                          Vector3& bottomRight);
    static void GetScreenSpaceRectCorners(const RT* rectTransform, const Camera* camera, Vector3& topLeft,
                                          Vector3& bottomRight);
    static Vector2 GetScreenSpaceDimensions(const RT* rectTransform, const Canvas* canvas);
    static float GetScreenSpaceWidth(const RT* rectTransform, const Canvas* canvas);
    static float GetScreenSpaceHeight(const RT* rectTransform, const Canvas* canvas);
    // Positioned by its top-left corner, height extending down (as GetWorldSpaceRect).
    static Rect GetScreenSpaceRect(const RT* rectTransform, const Canvas* canvas);
    // topLeft.x <= x < topLeft.x + width and bottom <= y < top.
    static bool ContainsScreenSpacePoint(const RT* rectTransform, const Canvas* canvas, Vector2 point);
    // (0, 0) at the rectangle's bottom-left corner, (1, 1) at its top-right.
    static Vector2 GetNormalizedPositionOfScreenSpacePoint(const RT* rectTransform, const Canvas* canvas,
                                                           Vector2 point);
    // Size delta from pixels, by the canvas rectangle's width over the screen width.
    static void SetScreenSpaceDimensions(RT* rectTransform, const Canvas* canvas, Vector2 dimensions);
    static void SetScreenSpaceHeight(RT* rectTransform, const Canvas* canvas, float height);
    static void SetScreenSpaceWidth(RT* rectTransform, const Canvas* canvas, float width);
};

class CanvasExtensions {
public:
    // From the world corners of the canvas rectangle.
    static float GetWidth(const Canvas* canvas);
    static float GetHeight(const Canvas* canvas);
    static Vector2 GetDimensions(const Canvas* canvas);
    static Rect GetWorldSpaceRect(const Canvas* canvas);
    // A camera-drawn canvas projects onto its plane through its camera; an
    // overlay canvas covers the whole screen with its pivot at the centre. The
    // two overlay conversions are exact inverses.
    static Vector3 ScreenSpaceToWorldSpace(const Canvas* canvas, Vector2 screenPosition);
    static Vector2 WorldSpaceToScreenSpace(const Canvas* canvas, const Vector3& worldPosition);
    // The canvas rectangle (ArgumentNullException when it has none).
    static RectTransform* GetRectTransform(const Canvas* canvas);
};

}  // namespace qm
