#pragma once
// The line buffer behind DebugUtils' drawing: segments gathered during a
// frame are drawn through every enabled camera as thin screen overlays after
// the cameras have drawn, and the buffer is emptied at the end of every
// frame (drawn or not), so it never grows across frames. Every point drawn
// goes through the drawing matrix first (identity unless set; see
// TemporaryGizmoMatrix), read when the shape is drawn, so a change later in
// the frame leaves the lines already drawn alone. Development builds only:
// DebugUtils does not call into it otherwise. Main thread only.
#include <cstddef>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm::debug_draw {

constexpr int CIRCLE_SEGMENTS = 32;
constexpr int CURVE_SEGMENTS = 24;
constexpr float LINE_WIDTH_PIXELS = 1.5f;

// Joins the frame (idempotent; the module entry calls it): drawing on the
// render pipeline's overlays, emptying at the end of the frame.
void Install();

// The transform applied to everything drawn from now on.
const Matrix4x4& matrix();
void SetMatrix(const Matrix4x4& matrix);

void Line(const Vector3& start, const Vector3& end, const Color& colour);
void Polyline(std::span<const Vector3> points, const Color& colour, bool closed);
// An arc of angle degrees about normal, starting along direction.
void Arc(const Vector3& origin, const Vector3& direction, float radius, float angle, const Vector3& normal,
         const Color& colour);
void Circle(const Vector3& center, float radius, const Vector3& normal, const Color& colour);
// Three great circles.
void Sphere(const Vector3& center, float radius, const Color& colour);
// The 12 edges of a box of full size dimensions.
void Box(const Vector3& center, const Vector3& dimensions, const Quaternion& rotation, const Color& colour);
void Capsule(const Vector3& start, const Vector3& end, float radius, const Color& colour);
void Cylinder(const Vector3& bottomCenter, const Vector3& topCenter, float radius, const Color& colour);
void Arrow(const Vector3& start, const Vector3& end, const Vector3& normal, float capLength, const Color& colour);
void Dotted(const Vector3& start, const Vector3& end, float dashLength, float gapLength, const Color& colour);
void Bezier(const Vector3& start, const Vector3& startControl, const Vector3& endControl, const Vector3& end,
            const Color& colour);
// A rectangle of full size (width, height) in the plane of rotation's x and y axes.
void Rectangle(const Vector3& center, float width, float height, const Quaternion& rotation, const Color& colour);

// Segments waiting for this frame's drawing.
size_t PendingCount();
// The segments' storage in use (for the no-growth check).
size_t Capacity();

}  // namespace qm::debug_draw
