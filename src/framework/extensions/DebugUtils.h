/*
 * Checks conditions, writes values to the log and draws shapes, all through static functions that
 * keep no state of their own. The drawing overloads fill in defaults or take a shape apart and
 * pass the result to a fuller overload, until one of them tests DRAWING and hands plain points and
 * sizes to debug_draw. The one thing shared between calls is the drawing matrix held by
 * debug_draw, which TemporaryGizmoMatrix swaps and restores. Nested swaps must therefore be
 * disposed in the reverse order of their construction.
 */
#pragma once
// Development support: assertions that raise Exception("Assert failed..."),
// logging of a collection or of an object's registered fields, and debug
// drawing. The drawing members draw lines through the cameras in development
// (debug) builds and compile to nothing in release builds. Solid forms draw
// their outlines; text and gizmo forms draw no text (there is no world-space
// text path), but a gizmo's action runs so the lines it draws show.
// TemporaryGizmoMatrix draws through a matrix for a while.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"
#include "framework/collections/ElementText.h"
#include "framework/extensions/DebugDraw.h"
#include "framework/math/BezierCurve.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Frustum.h"
#include "framework/math/IPhysicsShape3D.h"
#include "framework/math/Line2.h"
#include "framework/math/Line3.h"
#include "framework/math/Sphere3.h"

namespace qm {

class Object;

class DebugUtils {
public:
    using Message = std::optional<std::string>;

    // Each raises Exception with "Assert failed: " + errorMessage when one is
    // given (an empty one too), else its own default text. NaN fails the
    // float conditions.
    static void AssertIsEnumType(const Type* type, const Message& errorMessage = std::nullopt);
    // The enum test is an ordinary if, so a T that is not an enum still compiles and raises only
    // when the call runs.
    template <class T>
    static void AssertIsEnumType(const Message& errorMessage = std::nullopt) {
        if (!std::is_enum_v<T>) Fail(errorMessage, "Assert failed, Type is not an enum!");
    }
    static void AssertNormalized(float value, const Message& errorMessage = std::nullopt);
    template <class List>
    static void AssertValidIndex(int index, const List& list, const Message& errorMessage = std::nullopt) {
        // The sign is tested before the cast because a negative int turns into a huge size_t. With
        // 3 elements the indices 0 to 2 pass while 3 and -1 raise; an empty list refuses every
        // index.
        if (index < 0 || static_cast<size_t>(index) >= std::size(list))
            Fail(errorMessage, "Assert failed, index is invalid: " + std::to_string(index));
    }
    template <class Collection>
    static void AssertNotEmpty(const Collection& collection, const Message& errorMessage = std::nullopt) {
        // std::size also accepts built-in arrays, but a container has to offer size() itself.
        if (std::size(collection) == 0) Fail(errorMessage, "Assert failed, list is empty.");
    }
    static void AssertInRange(float value, float lowerBound, float upperBound, const Message& errorMessage = std::nullopt);
    static void AssertInRange(int value, int lowerBound, int upperBound, const Message& errorMessage = std::nullopt);

    // One message "a, b, c" (oneLine) or one message per element;
    // "Empty collection." when there are none.
    template <class Collection>
    static void LogCollection(const Collection& collection, bool oneLine = true) {
        std::string buffer;
        // Kept apart from buffer, which stays empty when each element is logged on its own and so
        // cannot tell whether there were elements.
        bool any = false;
        for (const auto& e : collection) {
            any = true;
            using E = std::decay_t<decltype(e)>;
            if (oneLine)
                buffer += TextForm<E>::Of(e) + ", ";
            else
                Debug::Log(TextForm<E>::Of(e));
        }
        if (!any)
            Debug::Log("Empty collection.");
        else if (oneLine)
            Debug::Log(buffer.substr(0, buffer.size() - 2));
    }

    // The object's name, then "field: value" for each of its non-public
    // registered fields (engine-object base fields left out), one message.
    // "Null" for a missing object.
    static void LogFields(const Object* obj, bool includeDelegates = false);
    // Lists the named fields in the order given, delegates included; a name that matches no field
    // leaves no line.
    static void LogFields(const Object* obj, const std::vector<std::string>& fieldNames);
    // Plain registered values: the type and a pointer to the value.
    static void LogFields(const Type& type, const void* obj, bool includeDelegates = false);
    static void LogFields(const Type& type, const void* obj, const std::vector<std::string>& fieldNames);
    // An engine object's name; for other values their type's short name.
    static std::string GetObjectName(const Object* obj);
    // The pointer is not looked at; the text depends on type alone.
    static std::string GetObjectName(const Type& type, const void* obj);
    // The text of a registered field's current value ("" when missing).
    static std::string FieldValueText(const FieldInfo& field, const void* declaringSelf);


    // ---- drawing ----------------------------------------------------------------
#if defined(QM_DEBUG_BUILD)
    static constexpr bool DRAWING = true;
#else
    // A constant, so that if constexpr can drop the drawing calls. Those calls must still compile
    // in a release build, and a caller's argument expressions are still evaluated there.
    static constexpr bool DRAWING = false;
#endif
    static constexpr float DEFAULT_CAP_LENGTH = 0.25f;

    // The action runs at once, inside this call, so what it captures by reference need only live
    // that long. An empty function is skipped, as calling it would throw. Without DRAWING the
    // action does not run at all, so it must not do work the program depends on.
    static void DrawGizmo(const std::function<void()>& drawAction) {
        if constexpr (DRAWING)
            if (drawAction) drawAction();
    }
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Line(start, end, colour);
    }
    static void DrawLine(const Line3& line, const Color& colour = Color::white) { DrawLine(line.Start(), line.End(), colour); }
    // The 2D line is placed in the plane z = 0.
    static void DrawLine(const Line2& line, const Color& colour = Color::white) {
        DrawLine(Vector3(line.Start().x, line.Start().y, 0.0f), Vector3(line.End().x, line.End().y, 0.0f), colour);
    }
    // The points are joined in order and left open: the last one is not connected back to the
    // first, unlike in DrawConvexPolygon.
    static void DrawCurve(std::span<const Vector3> points, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Polyline(points, colour, false);
    }
    // The length of direction counts, as it is not normalized: from the origin, (0, 0, 5) ends at
    // (0, 0, 5).
    static void DrawRay(const Vector3& origin, const Vector3& direction, const Color& colour = Color::white) {
        DrawLine(origin, origin + direction, colour);
    }
    static void DrawText(const Vector3&, std::string_view, const Color& = Color::white) {}
    static void DrawTextWithOffset(const Vector3&, const Vector2&, std::string_view, const Color& = Color::white) {}
    static void DrawSphere(const Vector3& position, float radius, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Sphere(position, radius, colour);
    }
    static void DrawSphere(const Sphere3& sphere, const Color& colour = Color::white) {
        DrawSphere(sphere.Center(), sphere.Radius(), colour);
    }
    static void DrawSphere(const BoundingSphere& sphere, const Color& colour = Color::white) {
        DrawSphere(sphere.position, sphere.radius, colour);
    }
    // Takes whatever argument lists DrawSphere takes, its default colour included. A braced list
    // such as {0, 0, 0} cannot be passed, since its type cannot be deduced here.
    template <class... A>
    static void DrawSolidSphere(const A&... args) { DrawSphere(args...); }
    // The outline is closed from the last point to the first. Neither convexity nor a common plane
    // is checked, so the points must come in order around the edge.
    static void DrawConvexPolygon(std::span<const Vector3> points, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Polyline(points, colour, true);
    }
    static void DrawSolidConvexPolygon(std::span<const Vector3> points, const Color& colour = Color::white) {
        DrawConvexPolygon(points, colour);
    }
    static void DrawBezierCurve(const Vector3& startPoint, const Vector3& endPoint, const Vector3& startControlPoint,
                                const Vector3& endControlPoint, const Color& colour = Color::white,
                                const std::optional<Color>& controlPointColour = std::nullopt) {
        if constexpr (DRAWING) {
            // The order changes here: this function takes both ends before both controls, while
            // debug_draw::Bezier takes the four points along the curve. All are Vector3, so a
            // mix-up would compile and draw another curve.
            debug_draw::Bezier(startPoint, startControlPoint, endControlPoint, endPoint, colour);
            // Given a colour, each end is joined to its own control point, which shows the
            // tangents; without one only the curve is drawn.
            if (controlPointColour) {
                debug_draw::Line(startPoint, startControlPoint, *controlPointColour);
                debug_draw::Line(endPoint, endControlPoint, *controlPointColour);
            }
        }
    }
    static void DrawBezierCurve(const BezierCurve& curve, const Color& colour = Color::white,
                                const std::optional<Color>& controlPointColour = std::nullopt) {
        DrawBezierCurve(curve.StartPoint, curve.EndPoint, curve.StartControlPoint, curve.EndControlPoint, colour,
                        controlPointColour);
    }
    static void DrawFrustum(const Frustum& frustum, const Color& color = Color::white) {
        if constexpr (DRAWING) {
            // Both arrays go round in the same order, bottom left, bottom right, top right, top
            // left. This keeps the closed outlines from crossing themselves and makes n[i] and
            // f[i] the two ends of one side edge: 4 near, 4 far and 4 side edges, 12 in all.
            const Vector3 n[4] = {frustum.NearBottomLeftCorner(), frustum.NearBottomRightCorner(),
                                  frustum.NearTopRightCorner(), frustum.NearTopLeftCorner()};
            const Vector3 f[4] = {frustum.FarBottomLeftCorner(), frustum.FarBottomRightCorner(),
                                  frustum.FarTopRightCorner(), frustum.FarTopLeftCorner()};
            debug_draw::Polyline(n, color, true);
            debug_draw::Polyline(f, color, true);
            for (int i = 0; i < 4; ++i) debug_draw::Line(n[i], f[i], color);
        }
    }
    static void DrawCylinder(const Vector3& center, float radius, float height, const Quaternion& rotation,
                             const Color& colour = Color::white) {
        // The axis is the rotated up direction, and the ends lie half the height to either side of
        // center. With no rotation and a height of 2, half is (0, 1, 0), so the ends are 1 below
        // and 1 above.
        const Vector3 half = rotation * Vector3::up * (height * 0.5f);
        DrawCylinder(center - half, center + half, radius, colour);
    }
    static void DrawCylinder(const Vector3& bottomCenter, const Vector3& topCenter, float radius,
                             const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Cylinder(bottomCenter, topCenter, radius, colour);
    }
    static void DrawCapsule(const Capsule3& capsule, const Color& colour = Color::white) {
        // The capsule's inner points are what the other overload expects as start and end, with
        // the radius passed separately.
        DrawCapsule(capsule.InnerStartPoint(), capsule.InnerEndPoint(), capsule.Radius(), colour);
    }
    static void DrawCapsule(const Vector3& start, const Vector3& end, float radius, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Capsule(start, end, radius, colour);
    }
    static void DrawBox(const Box3& box, const Color& colour = Color::white) {
        DrawBox(box.Center(), box.Dimensions(), box.Rotation(), colour);
    }
    static void DrawBox(const Vector3& center, const Vector3& dimensions, const Quaternion& rotation,
                        const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Box(center, dimensions, rotation, colour);
    }
    template <class... A>
    static void DrawSolidBox(const A&... args) { DrawBox(args...); }
    // Boxes, spheres and capsules; other shapes by their bounds.
    static void DrawShape(const IPhysicsShape3D& shape, const Color& colour = Color::white) {
        // The shape's runtime type picks the drawing. A shape matching none of the three casts is
        // drawn as its bounds with no rotation, so the box shows the extent of a tilted shape and
        // not its orientation.
        if constexpr (DRAWING) {
            if (auto b = dynamic_cast<const Box3*>(&shape)) return DrawBox(*b, colour);
            if (auto s = dynamic_cast<const Sphere3*>(&shape)) return DrawSphere(*s, colour);
            if (auto c = dynamic_cast<const Capsule3*>(&shape)) return DrawCapsule(*c, colour);
            const Bounds bounds = shape.GetBounds();
            DrawBox(bounds.center, bounds.size(), Quaternion::identity, colour);
        }
    }
    static void DrawRectangle(const Vector3& center, const Vector2& dimensions, const Quaternion& rotation,
                              const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Rectangle(center, dimensions.x, dimensions.y, rotation, colour);
    }
    static void DrawRectangle(const Vector3& center, const Vector2& dimensions, const Color& colour = Color::white) {
        DrawRectangle(center, dimensions, Quaternion::identity, colour);
    }
    // A rectangle value in the x-y plane.
    static void DrawRectangle(const Rect& rect, const Color& colour = Color::white) {
        // x and y are a corner of the rectangle while the target wants its centre, hence the half
        // sizes: x 2, y 1, width 4 and height 2 give the centre (4, 2, 0).
        DrawRectangle(Vector3(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f),
                      Vector2(rect.width, rect.height), Quaternion::identity, colour);
    }
    static void DrawSquare(const Vector3& center, float width, const Quaternion& rotation, const Color& colour = Color::white) {
        DrawRectangle(center, Vector2(width, width), rotation, colour);
    }
    static void DrawSquare(const Vector3& center, float width, const Color& colour = Color::white) {
        DrawRectangle(center, Vector2(width, width), Quaternion::identity, colour);
    }
    // The square facing along normal.
    static void DrawSolidSquare(const Vector3& center, float width, const Vector3& normal, const Color& colour = Color::white) {
        // The rectangle lies in the x-y plane of its rotation, so turning the z axis onto normal
        // makes it face that way. A zero normal has no direction to look along and is replaced by
        // forward.
        DrawSquare(center, width, Quaternion::LookRotation(normal == Vector3::zero ? Vector3::forward : normal), colour);
    }
    static void DrawSolidSquare(const Vector3& center, float width, const Color& colour = Color::white) {
        DrawSquare(center, width, colour);
    }
    static void DrawSolidRectangle(const Vector3& position, const Vector2& dimensions, const Vector3& normal,
                                   const Color& colour = Color::white) {
        // The same turn as in DrawSolidSquare, with forward standing in for a zero normal.
        DrawRectangle(position, dimensions, Quaternion::LookRotation(normal == Vector3::zero ? Vector3::forward : normal),
                      colour);
    }
    static void DrawSolidRectangle(const Vector3& position, const Vector2& dimensions, const Color& colour = Color::white) {
        DrawRectangle(position, dimensions, colour);
    }
    static void DrawArrow(const Vector3& start, const Vector3& end, const Vector3& normal, float capLength,
                          const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Arrow(start, end, normal, capLength, colour);
    }
    // Without a normal the arrow overloads use forward, which suits arrows drawn in the x-y plane.
    static void DrawArrow(const Vector3& start, const Vector3& end, float capLength, const Color& colour = Color::white) {
        DrawArrow(start, end, Vector3::forward, capLength, colour);
    }
    static void DrawArrow(const Vector3& start, const Vector3& end, const Vector3& normal, const Color& colour = Color::white) {
        DrawArrow(start, end, normal, DEFAULT_CAP_LENGTH, colour);
    }
    static void DrawArrow(const Vector3& start, const Vector3& end, const Color& colour = Color::white) {
        DrawArrow(start, end, Vector3::forward, DEFAULT_CAP_LENGTH, colour);
    }
    // Here capLength comes before normal, the reverse of the first overload, and the colour is
    // fixed to white. The argument types alone decide between the overloads, so swapping two
    // arguments can select another one without an error.
    static void DrawArrow(const Vector3& start, const Vector3& end, float capLength, const Vector3& normal) {
        DrawArrow(start, end, normal, capLength, Color::white);
    }
    static void DrawArrowRay(const Vector3& start, const Vector3& direction, float length, const Vector3& normal,
                             const Color& colour = Color::white) {
        // Only the heading of direction is used and length sets the size: from the origin, (0, 0,
        // 5) with a length of 2 ends at (0, 0, 2).
        DrawArrow(start, start + direction.normalized() * length, normal, DEFAULT_CAP_LENGTH, colour);
    }
    static void DrawArrowRay(const Vector3& start, const Vector3& direction, float length, const Color& colour = Color::white) {
        DrawArrowRay(start, direction, length, Vector3::forward, colour);
    }
    // With a Vector3 in third place instead of a float, direction is taken at its full length:
    // from the origin, (0, 0, 5) ends at (0, 0, 5).
    static void DrawArrowRay(const Vector3& start, const Vector3& direction, const Vector3& normal,
                             const Color& colour = Color::white) {
        DrawArrow(start, start + direction, normal, DEFAULT_CAP_LENGTH, colour);
    }
    static void DrawArrowRay(const Vector3& start, const Vector3& direction, const Color& colour = Color::white) {
        DrawArrow(start, start + direction, Vector3::forward, DEFAULT_CAP_LENGTH, colour);
    }
    static void DrawCircle(const Vector3& center, float radius, const Vector3& normal, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Circle(center, radius, normal, colour);
    }
    // Facing forward puts the circle in the x-y plane.
    static void DrawCircle(const Vector3& center, float radius, const Color& colour = Color::white) {
        DrawCircle(center, radius, Vector3::forward, colour);
    }
    template <class... A>
    static void DrawSolidCircle(const A&... args) { DrawCircle(args...); }
    static void DrawCircularArc(const Vector3& origin, const Vector3& direction, float radius, float angle,
                                const Vector3& normal, const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Arc(origin, direction, radius, angle, normal, colour);
    }
    // Drawn as a sector, so the two straight sides appear as well; DrawCircularArc draws the curve
    // alone.
    static void DrawSolidCircularArc(const Vector3& origin, const Vector3& direction, float radius, float angle,
                                     const Vector3& normal, const Color& colour = Color::white) {
        DrawCircularSector(origin, direction, radius, angle, normal, colour);
    }
    // The arc and its two radii.
    static void DrawCircularSector(const Vector3& origin, const Vector3& direction, float radius, float angle,
                                   const Vector3& normal, const Color& colour = Color::white) {
        // An inner radius of 0 makes both straight sides start at origin and leaves out the inner
        // arc.
        DrawAnnulusSector(origin, direction, 0.0f, radius, angle, normal, colour);
    }
    static void DrawAnnulusSector(const Vector3& origin, const Vector3& direction, float innerRadius, float outerRadius,
                                  float angle, const Vector3& normal, const Color& colour = Color::white) {
        if constexpr (DRAWING) {
            // Normalized so that the radii are true distances: direction (2, 0, 0) with the radii
            // 1 and 3 puts the first side from 1 to 3 along x, measured from origin.
            const Vector3 from = direction.normalized();
            // The far side is the first one turned by angle about normal. It has to use the same
            // angle and axis as the arcs, or the side would miss their ends.
            const Vector3 to = Quaternion::AngleAxis(angle, normal.normalized()) * from;
            debug_draw::Arc(origin, from, outerRadius, angle, normal, colour);
            // An inner arc of radius 0 would shrink to the point origin, so it is skipped.
            if (innerRadius > 0.0f) debug_draw::Arc(origin, from, innerRadius, angle, normal, colour);
            debug_draw::Line(origin + from * innerRadius, origin + from * outerRadius, colour);
            debug_draw::Line(origin + to * innerRadius, origin + to * outerRadius, colour);
        }
    }
    static void DrawDottedLine(const Vector3& start, const Vector3& end, float dashLength, float gapLength,
                               const Color& colour = Color::white) {
        if constexpr (DRAWING) debug_draw::Dotted(start, end, dashLength, gapLength, colour);
    }
    static void DrawDottedLine(const Vector3& start, const Vector3& end, const Color& colour = Color::white) {
        // Dash and gap are equal, so the pattern repeats every 0.2 units.
        DrawDottedLine(start, end, 0.1f, 0.1f, colour);
    }

private:
    // Does not return, so a check that fails ends in the exception and the code after the
    // assertion can rely on the condition.
    [[noreturn]] static void Fail(const Message& errorMessage, const std::string& defaultMessage);
};

// Draws through a matrix for a while: everything drawn until Dispose goes
// through it (in place of the drawing matrix, not after it); Dispose puts
// the matrix of the construction back, each time it is called. The
// destructor does not, as with the other scopes (framework/runtime/ScopedState.h).
class TemporaryGizmoMatrix {
public:
    // The old matrix is saved in the initializer, before the body replaces it; the other order
    // would save the new one. DRAWING is not tested here, so the swap happens in release builds
    // too.
    explicit TemporaryGizmoMatrix(const Matrix4x4& matrix) : _originalMatrix(debug_draw::matrix()) {
        debug_draw::SetMatrix(matrix);
    }
    // With A set first and B inside it, B's saved matrix is A. Disposing B and then A ends at the
    // starting matrix; disposing A first would leave A in force once B is disposed.
    void Dispose() { debug_draw::SetMatrix(_originalMatrix); }

private:
    // A copy and not a reference: debug_draw::matrix() returns a reference, through which a later
    // SetMatrix could show.
    Matrix4x4 _originalMatrix;
};

}  // namespace qm
