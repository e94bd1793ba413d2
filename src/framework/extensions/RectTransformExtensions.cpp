/*
 * Edits the anchors, offsets and size of UI rectangles and measures them in local, world and
 * screen space. Measurements build on each other: the local rectangle gives two world corners, a
 * canvas or camera turns those into pixels, and the screen rectangle, hit test and normalized
 * position derive from that result. Canvas conversions take one of two routes, through a live
 * camera or by a plain proportion of the screen size. No state is held here, so edits go straight
 * to the transform and each measurement is computed afresh.
 */
#include "framework/extensions/RectTransformExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qm {

// The enumerators are listed by hand, so a new mode needs an entry here as well as a case in
// SetHorizontalAnchor.
QM_REGISTER_ENUM(RectTransformHorizontalAnchor) {
    e.Name("RectTransformHorizontalAnchor")
        .Values(QM_ENUMERATORS(RectTransformHorizontalAnchor, Left, Middle, Right, Stretch));
}

QM_REGISTER_ENUM(RectTransformVerticalAnchor) {
    e.Name("RectTransformVerticalAnchor")
        .Values(QM_ENUMERATORS(RectTransformVerticalAnchor, Top, Middle, Bottom, Stretch));
}

using RTE = RectTransformExtensions;

namespace {

// Hands the pointer back so that the check can sit inside an expression. Being a template, it
// keeps constness, which lets getters and setters share it. The reported argument name is fixed,
// so it suits only rect transform parameters.
template <class T>
T* Require(T* p) {
    if (!p) throw ArgumentNullException("rectTransform");
    return p;
}

// SetAnchors takes whole corners, so the y values are read back and passed through unchanged. This
// is what makes the two axes independent of each other.
void SetAnchorX(RectTransform* rt, float min, float max) {
    rt->SetAnchors(Vector2(min, rt->anchorMin().y), Vector2(max, rt->anchorMax().y));
}
void SetAnchorY(RectTransform* rt, float min, float max) {
    rt->SetAnchors(Vector2(rt->anchorMin().x, min), Vector2(rt->anchorMax().x, max));
}

// Null tells the callers to use the overlay formula. That covers overlay canvases, but also a
// canvas in another mode whose camera is absent, of a different type or no longer alive.
const Camera* CanvasCamera(const Canvas* canvas) {
    if (canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    const Camera* camera = dynamic_cast<const Camera*>(canvas->worldCamera());
    return camera && camera->IsAlive() ? camera : nullptr;
}

// The floor of 1 keeps the divisions by screen size finite when the screen reports a size of 0.
float ScreenWidth() { return static_cast<float>(std::max(Screen::width(), 1)); }
float ScreenHeight() { return static_cast<float>(std::max(Screen::height(), 1)); }

}  // namespace

// ---- anchors ------------------------------------------------------------------

void RTE::SetHorizontalAnchor(RT* rectTransform, RectTransformHorizontalAnchor anchorMode) {
    // Anchors are fractions of the parent, 0 at the left and 1 at the right. Equal values pin the
    // rectangle to one line, while Stretch spans 0 to 1. The pointer is checked inside the cases,
    // so an unlisted mode returns without looking at it.
    switch (anchorMode) {
        case RectTransformHorizontalAnchor::Left: return SetAnchorX(Require(rectTransform), 0.0f, 0.0f);
        case RectTransformHorizontalAnchor::Middle: return SetAnchorX(Require(rectTransform), 0.5f, 0.5f);
        case RectTransformHorizontalAnchor::Right: return SetAnchorX(Require(rectTransform), 1.0f, 1.0f);
        case RectTransformHorizontalAnchor::Stretch: return SetAnchorX(Require(rectTransform), 0.0f, 1.0f);
    }
}

void RTE::SetVerticalAnchor(RT* rectTransform, RectTransformVerticalAnchor anchorMode) {
    switch (anchorMode) {
        // The vertical axis points up, so Top is 1 and Bottom is 0.
        case RectTransformVerticalAnchor::Top: return SetAnchorY(Require(rectTransform), 1.0f, 1.0f);
        case RectTransformVerticalAnchor::Middle: return SetAnchorY(Require(rectTransform), 0.5f, 0.5f);
        case RectTransformVerticalAnchor::Bottom: return SetAnchorY(Require(rectTransform), 0.0f, 0.0f);
        case RectTransformVerticalAnchor::Stretch: return SetAnchorY(Require(rectTransform), 0.0f, 1.0f);
    }
}

void RTE::SetAnchors(RT* rectTransform, RectTransformHorizontalAnchor horizontalAnchor,
                     RectTransformVerticalAnchor verticalAnchor) {
    // Either order gives the same result, because each call preserves the other axis.
    SetHorizontalAnchor(rectTransform, horizontalAnchor);
    SetVerticalAnchor(rectTransform, verticalAnchor);
}

// The numbers are passed on as given, with no clamping to 0..1 and no ordering of min and max
// here.
void RTE::SetHorizontalAnchor(RT* rectTransform, float min, float max) { SetAnchorX(Require(rectTransform), min, max); }
void RTE::SetVerticalAnchor(RT* rectTransform, float min, float max) { SetAnchorY(Require(rectTransform), min, max); }

FloatRange RTE::GetHorizontalAnchor(const RT* rectTransform) {
    return FloatRange(Require(rectTransform)->anchorMin().x, rectTransform->anchorMax().x);
}
FloatRange RTE::GetVerticalAnchor(const RT* rectTransform) {
    return FloatRange(Require(rectTransform)->anchorMin().y, rectTransform->anchorMax().y);
}
bool RTE::IsStretchedHorizontally(const RT* rectTransform) {
    // The comparison is exact: anchors 0.5 and 0.5 are not stretched, but the smallest difference
    // between them counts as stretching.
    return Require(rectTransform)->anchorMin().x != rectTransform->anchorMax().x;
}
bool RTE::IsStretchedVertically(const RT* rectTransform) {
    return Require(rectTransform)->anchorMin().y != rectTransform->anchorMax().y;
}

// ---- margins ------------------------------------------------------------------

float RTE::GetLeftMargin(const RT* rectTransform) { return Require(rectTransform)->offsetMin().x; }
float RTE::GetBottomMargin(const RT* rectTransform) { return Require(rectTransform)->offsetMin().y; }
// Offsets are measured towards the right and upwards, so an edge lying inside its right or top
// anchor has a negative offset. The sign is flipped to make insets positive on all four sides: an
// offsetMax.x of -10 is a right margin of 10.
float RTE::GetRightMargin(const RT* rectTransform) { return -Require(rectTransform)->offsetMax().x; }
float RTE::GetTopMargin(const RT* rectTransform) { return -Require(rectTransform)->offsetMax().y; }

void RTE::SetLeftMargin(RT* rectTransform, float margin) {
    // Only one component of the corner changes. offsetMax is not written, so this moves one edge
    // instead of shifting the whole rectangle.
    Require(rectTransform)->SetOffsetMin(Vector2(margin, rectTransform->offsetMin().y));
}
void RTE::SetBottomMargin(RT* rectTransform, float margin) {
    Require(rectTransform)->SetOffsetMin(Vector2(rectTransform->offsetMin().x, margin));
}
void RTE::SetRightMargin(RT* rectTransform, float margin) {
    // Negated to mirror GetRightMargin: a margin of 10 is stored as -10 and reads back as 10.
    Require(rectTransform)->SetOffsetMax(Vector2(-margin, rectTransform->offsetMax().y));
}
void RTE::SetTopMargin(RT* rectTransform, float margin) {
    Require(rectTransform)->SetOffsetMax(Vector2(rectTransform->offsetMax().x, -margin));
}
void RTE::SetHorizontalMargins(RT* rectTransform, float left, float right) {
    SetLeftMargin(rectTransform, left);
    SetRightMargin(rectTransform, right);
}
void RTE::SetVerticalMargins(RT* rectTransform, float top, float bottom) {
    SetTopMargin(rectTransform, top);
    SetBottomMargin(rectTransform, bottom);
}
void RTE::SetMargins(RT* rectTransform, float left, float right, float top, float bottom) {
    // Margins pair up by corner, not by axis: left 5, right 10, top 20, bottom 30 become offsetMin
    // (5, 30) and offsetMax (-10, -20).
    Require(rectTransform)->SetOffsetMin(Vector2(left, bottom));
    rectTransform->SetOffsetMax(Vector2(-right, -top));
}
void RTE::SetMargins(RT* rectTransform, const RectOffset& margins) {
    SetMargins(rectTransform, static_cast<float>(margins.left), static_cast<float>(margins.right),
               static_cast<float>(margins.top), static_cast<float>(margins.bottom));
}
void RTE::SetMargins(RT* rectTransform, const Vector4& margins) {
    SetMargins(rectTransform, margins.x, margins.y, margins.z, margins.w);
}
// The component order is the one SetMargins expects from a Vector4, so the result can be kept and
// passed back later to restore the margins.
Vector4 RTE::GetMargins(const RT* rectTransform) {
    return Vector4(GetLeftMargin(rectTransform), GetRightMargin(rectTransform), GetTopMargin(rectTransform),
                   GetBottomMargin(rectTransform));
}
// Fractions are lost, so writing the result back can move an edge by up to half a unit.
RectOffset RTE::GetMarginsAsRectOffset(const RT* rectTransform) {
    return RectOffset(Mathf::RoundToInt(GetLeftMargin(rectTransform)), Mathf::RoundToInt(GetRightMargin(rectTransform)),
                      Mathf::RoundToInt(GetTopMargin(rectTransform)), Mathf::RoundToInt(GetBottomMargin(rectTransform)));
}

// ---- local offsets, sizes and corners -------------------------------------------

void RTE::SetLocalOffset(RT* rectTransform, Vector2 offset) { Require(rectTransform)->SetAnchoredPosition(offset); }
void RTE::SetLocalOffsetX(RT* rectTransform, float offset) {
    Require(rectTransform)->SetAnchoredPosition(Vector2(offset, rectTransform->anchoredPosition().y));
}
void RTE::SetLocalOffsetY(RT* rectTransform, float offset) {
    Require(rectTransform)->SetAnchoredPosition(Vector2(rectTransform->anchoredPosition().x, offset));
}
Vector2 RTE::GetLocalOffset(const RT* rectTransform) { return Require(rectTransform)->anchoredPosition(); }
float RTE::GetLocalOffsetX(const RT* rectTransform) { return GetLocalOffset(rectTransform).x; }
float RTE::GetLocalOffsetY(const RT* rectTransform) { return GetLocalOffset(rectTransform).y; }
// Writes the size delta, which comes on top of the span between the anchors. Under a parent 400
// wide with anchors 0 and 1, a width of 100 makes the rectangle 500 wide; with equal anchors it is
// exactly 100.
void RTE::SetLocalWidth(RT* rectTransform, float width) {
    Require(rectTransform)->SetSizeDelta(Vector2(width, rectTransform->sizeDelta().y));
}
void RTE::SetLocalHeight(RT* rectTransform, float height) {
    Require(rectTransform)->SetSizeDelta(Vector2(rectTransform->sizeDelta().x, height));
}
void RTE::SetLocalDimensions(RT* rectTransform, Vector2 dimensions) { Require(rectTransform)->SetSizeDelta(dimensions); }
void RTE::SetLocalDimensions(RT* rectTransform, float width, float height) {
    SetLocalDimensions(rectTransform, Vector2(width, height));
}
// Reads the resolved rectangle, so any stretch between the anchors is included, unlike the value
// given to SetLocalWidth.
float RTE::GetLocalWidth(const RT* rectTransform) { return Require(rectTransform)->rect().width; }
float RTE::GetLocalHeight(const RT* rectTransform) { return Require(rectTransform)->rect().height; }
Vector2 RTE::GetLocalDimensions(const RT* rectTransform) {
    return Vector2(GetLocalWidth(rectTransform), GetLocalHeight(rectTransform));
}

namespace {
// A rect transform's local position is where its pivot sits in the parent's space. The corner
// getters start from this point, and depth is dropped.
Vector2 LocalPivot(const RectTransform* rt) {
    const Vector3 p = rt->transform()->localPosition();
    return Vector2(p.x, p.y);
}
}  // namespace

Vector2 RTE::GetLocalPosition(const RT* rectTransform) {
    const Vector2 p = LocalPivot(Require(rectTransform));
    const Rect r = rectTransform->rect();
    // Steps back from the pivot by its share of the size: pivot at x 100, width 80 and pivot
    // fraction 0.25 give 100 - 20 = 80.
    return Vector2(p.x - r.width * rectTransform->pivot().x, p.y - r.height * rectTransform->pivot().y);
}
Vector2 RTE::GetLocalCornerBottomLeft(const RT* rectTransform) {
    const Vector2 p = LocalPivot(Require(rectTransform));
    const Rect r = rectTransform->rect();
    // The local rectangle is expressed relative to the pivot, so r.x is normally zero or negative.
    // A centred pivot at x 100 with width 80 has r.x = -40, which puts the left edge at 60.
    return Vector2(p.x + r.x, p.y + r.y);
}
Vector2 RTE::GetLocalCornerBottomRight(const RT* rectTransform) {
    const Vector2 p = LocalPivot(Require(rectTransform));
    const Rect r = rectTransform->rect();
    return Vector2(p.x + r.x + r.width, p.y + r.y);
}
Vector2 RTE::GetLocalCornerTopLeft(const RT* rectTransform) {
    const Vector2 p = LocalPivot(Require(rectTransform));
    const Rect r = rectTransform->rect();
    // Here r.y is the bottom edge and the top is r.y + r.height, in contrast to the world and
    // screen rectangles below, whose y is the top.
    return Vector2(p.x + r.x, p.y + r.y + r.height);
}
Vector2 RTE::GetLocalCornerTopRight(const RT* rectTransform) {
    const Vector2 p = LocalPivot(Require(rectTransform));
    const Rect r = rectTransform->rect();
    return Vector2(p.x + r.x + r.width, p.y + r.y + r.height);
}

// ---- world space ------------------------------------------------------------------

void RTE::GetWorldSpaceRectCorners(const RT* rectTransform, Vector3& topLeft, Vector3& bottomRight) {
    // The corners are taken in local space and then sent through the full matrix, so scale,
    // rotation and all parents have their effect.
    const Rect r = Require(rectTransform)->rect();
    topLeft = rectTransform->transform()->localToWorldMatrix().MultiplyPoint(Vector3(r.x, r.y + r.height, 0.0f));
    bottomRight = rectTransform->transform()->localToWorldMatrix().MultiplyPoint(Vector3(r.x + r.width, r.y, 0.0f));
}
float RTE::GetWorldSpaceWidth(const RT* rectTransform) { return GetWorldSpaceDimensions(rectTransform).x; }
float RTE::GetWorldSpaceHeight(const RT* rectTransform) { return GetWorldSpaceDimensions(rectTransform).y; }
// Plain differences along the world axes, not side lengths. The corners keep their local names, so
// a rectangle turned by 180 degrees in its plane yields negative values.
Vector2 RTE::GetWorldSpaceDimensions(const RT* rectTransform) {
    Vector3 tl, br;
    GetWorldSpaceRectCorners(rectTransform, tl, br);
    return Vector2(br.x - tl.x, tl.y - br.y);
}
Rect RTE::GetWorldSpaceRect(const RT* rectTransform) {
    Vector3 tl, br;
    GetWorldSpaceRectCorners(rectTransform, tl, br);
    // The y passed in is the top edge: corners (10, 50) and (40, 30) give x 10, y 50, width 30,
    // height 20, and the bottom is y - height = 30.
    return Rect(tl.x, tl.y, br.x - tl.x, tl.y - br.y);
}

// ---- screen space -------------------------------------------------------------------

Vector2 RTE::GetScreenSpacePosition(const RT* rectTransform, const Canvas* canvas) {
    // Converts the pivot, not the centre, so changing the pivot changes the answer for the same
    // visible rectangle.
    return CanvasExtensions::WorldSpaceToScreenSpace(canvas, Require(rectTransform)->transform()->position());
}

void RTE::GetScreenSpaceRectCorners(const RT* rectTransform, const Canvas* canvas, Vector3& topLeft,
                                    Vector3& bottomRight) {
    // The output arguments first hold world corners and are then overwritten with pixels. Depth
    // ends up as 0 on this route.
    GetWorldSpaceRectCorners(rectTransform, topLeft, bottomRight);
    const Vector2 a = CanvasExtensions::WorldSpaceToScreenSpace(canvas, topLeft);
    const Vector2 b = CanvasExtensions::WorldSpaceToScreenSpace(canvas, bottomRight);
    topLeft = Vector3(a.x, a.y, 0.0f);
    bottomRight = Vector3(b.x, b.y, 0.0f);
}

void RTE::GetScreenSpaceRectCorners(const RT* rectTransform, const Camera* camera, Vector3& topLeft,
                                    Vector3& bottomRight) {
    // Checked before the outputs are touched. Unlike the canvas overload, this one keeps the z
    // that the camera returns.
    if (!camera) throw ArgumentNullException("camera");
    GetWorldSpaceRectCorners(rectTransform, topLeft, bottomRight);
    topLeft = camera->WorldToScreenPoint(topLeft);
    bottomRight = camera->WorldToScreenPoint(bottomRight);
}

Vector2 RTE::GetScreenSpaceDimensions(const RT* rectTransform, const Canvas* canvas) {
    Vector3 tl, br;
    GetScreenSpaceRectCorners(rectTransform, canvas, tl, br);
    return Vector2(br.x - tl.x, tl.y - br.y);
}
float RTE::GetScreenSpaceWidth(const RT* rectTransform, const Canvas* canvas) {
    return GetScreenSpaceDimensions(rectTransform, canvas).x;
}
float RTE::GetScreenSpaceHeight(const RT* rectTransform, const Canvas* canvas) {
    return GetScreenSpaceDimensions(rectTransform, canvas).y;
}
Rect RTE::GetScreenSpaceRect(const RT* rectTransform, const Canvas* canvas) {
    Vector3 tl, br;
    GetScreenSpaceRectCorners(rectTransform, canvas, tl, br);
    return Rect(tl.x, tl.y, br.x - tl.x, tl.y - br.y);
}

bool RTE::ContainsScreenSpacePoint(const RT* rectTransform, const Canvas* canvas, Vector2 point) {
    const Rect r = GetScreenSpaceRect(rectTransform, canvas);
    // The half-open ranges stop two rectangles that share an edge from both claiming a point on
    // it. For top-left (10, 50) and size 30 by 20, x 10 and y 30 are inside, while x 40 and y 50
    // are outside.
    return r.x <= point.x && point.x < r.x + r.width && r.y - r.height <= point.y && point.y < r.y;
}

Vector2 RTE::GetNormalizedPositionOfScreenSpacePoint(const RT* rectTransform, const Canvas* canvas, Vector2 point) {
    const Rect r = GetScreenSpaceRect(rectTransform, canvas);
    // A rectangle without width or height gives 0 on that axis.
    const float x = r.width != 0.0f ? (point.x - r.x) / r.width : 0.0f;
    // Since r.y is the top, the bottom must be worked out first. With top-left (10, 50) and size
    // 30 by 20, the point (25, 35) gives (0.5, 0.25). Nothing is clamped, so points outside fall
    // below 0 or above 1.
    const float y = r.height != 0.0f ? (point.y - (r.y - r.height)) / r.height : 0.0f;
    return Vector2(x, y);
}

namespace {
// Canvas units per screen pixel. A canvas 960 wide on a 1920 pixel screen gives 0.5, so 200 pixels
// become 100 units. The width ratio serves for heights too.
float PixelFactor(const Canvas* canvas) {
    return CanvasExtensions::GetRectTransform(canvas)->rect().width / ScreenWidth();
}
}  // namespace

void RTE::SetScreenSpaceDimensions(RT* rectTransform, const Canvas* canvas, Vector2 dimensions) {
    // As with SetLocalDimensions, the value goes into the size delta, so it is the full size only
    // when the anchors coincide.
    Require(rectTransform)->SetSizeDelta(dimensions * PixelFactor(canvas));
}
void RTE::SetScreenSpaceHeight(RT* rectTransform, const Canvas* canvas, float height) {
    Require(rectTransform)->SetSizeDelta(Vector2(rectTransform->sizeDelta().x, PixelFactor(canvas) * height));
}
void RTE::SetScreenSpaceWidth(RT* rectTransform, const Canvas* canvas, float width) {
    Require(rectTransform)->SetSizeDelta(Vector2(PixelFactor(canvas) * width, rectTransform->sizeDelta().y));
}

// ---- canvases -------------------------------------------------------------------------

RectTransform* CanvasExtensions::GetRectTransform(const Canvas* canvas) {
    // A null canvas and a canvas without a rect transform raise the same exception type, told
    // apart by the message. Callers can therefore use the result without a null check.
    if (!canvas) throw ArgumentNullException("canvas");
    RectTransform* rt = canvas->gameObject()->GetComponent<RectTransform>();
    if (!rt) throw ArgumentNullException("canvas", "The canvas has no rect transform.");
    return rt;
}

// Measured between world corners, so the scale of the canvas transform is part of the result.
float CanvasExtensions::GetWidth(const Canvas* canvas) { return RTE::GetWorldSpaceWidth(GetRectTransform(canvas)); }
float CanvasExtensions::GetHeight(const Canvas* canvas) { return RTE::GetWorldSpaceHeight(GetRectTransform(canvas)); }
Vector2 CanvasExtensions::GetDimensions(const Canvas* canvas) {
    return RTE::GetWorldSpaceDimensions(GetRectTransform(canvas));
}
Rect CanvasExtensions::GetWorldSpaceRect(const Canvas* canvas) { return RTE::GetWorldSpaceRect(GetRectTransform(canvas)); }

Vector3 CanvasExtensions::ScreenSpaceToWorldSpace(const Canvas* canvas, Vector2 screenPosition) {
    // Must come before CanvasCamera, which dereferences the canvas without checking it.
    RectTransform* rt = GetRectTransform(canvas);
    if (const Camera* camera = CanvasCamera(canvas)) {
        Vector3 world;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, screenPosition, camera, world)) return world;
        // Reached when the screen point has no hit on the canvas plane, for example when the view
        // ray runs parallel to it. The camera's own conversion then supplies a point, which need
        // not lie on the canvas.
        return camera->ScreenToWorldPoint(Vector3(screenPosition.x, screenPosition.y, 0.0f));
    }
    const Vector2 size = rt->sizeDelta();
    // Turns pixels into a screen fraction, moves the origin to the centre and scales to canvas
    // units. On a 1920 pixel screen with a canvas 960 wide, x 480 gives (0.25 - 0.5) * 960 = -240.
    const Vector3 local((screenPosition.x / ScreenWidth() - 0.5f) * size.x,
                        (screenPosition.y / ScreenHeight() - 0.5f) * size.y, 0.0f);
    return rt->transform()->TransformPoint(local);
}

Vector2 CanvasExtensions::WorldSpaceToScreenSpace(const Canvas* canvas, const Vector3& worldPosition) {
    // The camera route does not use this pointer, but the call still rejects a null canvas before
    // CanvasCamera reads it.
    RectTransform* rt = GetRectTransform(canvas);
    if (const Camera* camera = CanvasCamera(canvas)) {
        const Vector3 s = camera->WorldToScreenPoint(worldPosition);
        return Vector2(s.x, s.y);
    }
    const Vector3 l = rt->transform()->InverseTransformPoint(worldPosition);
    const Vector2 size = rt->sizeDelta();
    // Undoes the overlay formula step by step: -240 / 960 + 0.5 = 0.25, times 1920 is 480 again.
    // Both directions must use the same size delta and screen size, or a round trip would drift.
    return Vector2((l.x / size.x + 0.5f) * ScreenWidth(), (l.y / size.y + 0.5f) * ScreenHeight());
}

}  // namespace qm
