/*
 * Draws wireframe shapes for one frame by breaking them down into line segments. Each shape ends
 * in Line, which queues a segment in one shared buffer after applying the current matrix. When the
 * render pipeline raises its overlay event, Flush turns the queue into thin quads for each camera,
 * and the end-of-frame hook empties it. Install connects both hooks; until it has run, segments
 * pile up undrawn. The buffer has no lock, so calls must not run concurrently.
 */
#include "framework/extensions/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"

namespace qm::debug_draw {

namespace {

// The end points are in world space: Add has already applied the matrix.
struct Segment {
    Vector3 start, end;
    Color32 colour;
};

struct Buffer {
    std::vector<Segment> segments;
    // Reused for every camera's batch; its capacity stays what one frame needed.
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    Matrix4x4 matrix = Matrix4x4::identity;
    // Kept beside the matrix so that Add can skip two multiplications per line in the usual case.
    bool transformed = false;  // the matrix is not the identity
};

Buffer& B() {
    static Buffer b;
    return b;
}

// Expects a unit vector, since 0.9 is compared with a component of it. The helper axis changes to
// up when n lies close to right, because the cross product of parallel vectors is zero; n = right
// gives forward.
Vector3 AnyPerpendicular(const Vector3& n) {
    const Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Cross(n, axis).normalized();
}

// Quads of a fixed pixel width, built in the camera's screen space and taken
// back to world space at each end's depth.
void Flush() {
    Buffer& b = B();
    if (b.segments.empty()) return;
    for (Camera* camera : Camera::allCameras()) {
        b.vertices.clear();
        b.indices.clear();
        for (const Segment& s : b.segments) {
            const Vector3 a = camera->WorldToScreenPoint(s.start), e = camera->WorldToScreenPoint(s.end);
            // A segment with just one end behind the camera is dropped whole, not clipped. Written
            // with a negation, the test also drops NaN.
            if (!(a.z > 0.0f) || !(e.z > 0.0f)) continue;  // behind the camera
            Vector2 d(e.x - a.x, e.y - a.y);
            const float length = d.magnitude();
            // A line seen end-on has no direction on screen, and the division below would blow up.
            if (!(length > 1e-4f)) continue;
            d = d / length;
            // Half the line width, at right angles to the line. For a width of 2 and a horizontal
            // line this is (0, 1), one pixel to each side.
            const Vector2 p(-d.y * LINE_WIDTH_PIXELS * 0.5f, d.x * LINE_WIDTH_PIXELS * 0.5f);
            const uint32_t base = static_cast<uint32_t>(b.vertices.size());
            const Vector3 corners[4] = {Vector3(a.x + p.x, a.y + p.y, a.z), Vector3(a.x - p.x, a.y - p.y, a.z),
                                        Vector3(e.x - p.x, e.y - p.y, e.z), Vector3(e.x + p.x, e.y + p.y, e.z)};
            for (const Vector3& c : corners) {
                Vertex2D v;
                v.position = camera->ScreenToWorldPoint(c);
                v.color = s.colour;
                b.vertices.push_back(v);
            }
            // The corners run round the quad, so the two triangles share the diagonal from 0 to 2.
            // The second line of a batch has base 4 and gets 4, 5, 6, 4, 6, 7.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + i);
        }
        if (b.indices.empty()) continue;
        OverlayBatch batch;
        // Assigned, not moved, so the buffer keeps its storage for the next camera.
        batch.vertices = b.vertices;
        batch.indices = b.indices;
        batch.camera = camera;
        batch.sortKey = 1 << 30;  // over the other overlays
        Graphics::SubmitOverlay(std::move(batch));
    }
}

void ClearSegments() { B().segments.clear(); }

// The matrix takes effect when a line is queued, so a later SetMatrix does not move lines already
// waiting.
void Add(const Vector3& start, const Vector3& end, const Color32& colour) {
    Buffer& b = B();
    if (b.transformed)
        b.segments.push_back({b.matrix.MultiplyPoint3x4(start), b.matrix.MultiplyPoint3x4(end), colour});
    else
        b.segments.push_back({start, end, colour});
}

}  // namespace

void Install() {
    RenderPipeline::onOverlay.EnsureSubscribed(&Flush);
    EngineHooks::endOfFrame.EnsureSubscribed(&ClearSegments);
}

const Matrix4x4& matrix() { return B().matrix; }

// Stays in force until set again, across frames too, as clearing the segments does not reset it.
void SetMatrix(const Matrix4x4& matrix) {
    B().matrix = matrix;
    B().transformed = !matrix.isIdentity();
}

void Line(const Vector3& start, const Vector3& end, const Color& colour) { Add(start, end, Color32(colour)); }

void Polyline(std::span<const Vector3> points, const Color& colour, bool closed) {
    if (points.size() < 2) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], colour);
    // Two points are joined already; closing them would draw the same line twice.
    if (closed && points.size() > 2) Line(points.back(), points.front(), colour);
}

// Sweeps from the direction, flattened into the plane of the normal, through angle degrees; a
// negative angle turns the other way. A direction along the normal is replaced by any
// perpendicular one.
void Arc(const Vector3& origin, const Vector3& direction, float radius, float angle, const Vector3& normal,
         const Color& colour) {
    const Vector3 n = normal.normalized();
    Vector3 from = Vector3::ProjectOnPlane(direction, n).normalized();
    if (from == Vector3::zero) from = AnyPerpendicular(n);
    if (n == Vector3::zero || !std::isfinite(angle) || !std::isfinite(radius)) return;
    // A quarter turn takes a quarter of CIRCLE_SEGMENTS, rounded up, and even a tiny angle gets
    // one line.
    const int steps = std::max(1, Mathf::SaturateToInt(std::ceil(std::fabs(angle) / 360.0f * CIRCLE_SEGMENTS)));
    Vector3 previous = origin + from * radius;
    for (int i = 1; i <= steps; ++i) {
        // Each point is turned from the start direction rather than from the previous point, so
        // rounding errors do not add up.
        const Vector3 next = origin + Quaternion::AngleAxis(angle * static_cast<float>(i) / static_cast<float>(steps), n) * from * radius;
        Line(previous, next, colour);
        previous = next;
    }
}

void Circle(const Vector3& center, float radius, const Vector3& normal, const Color& colour) {
    const Vector3 n = normal == Vector3::zero ? Vector3::up : normal.normalized();
    Arc(center, AnyPerpendicular(n), radius, 360.0f, n, colour);
}

void Sphere(const Vector3& center, float radius, const Color& colour) {
    Circle(center, radius, Vector3::right, colour);
    Circle(center, radius, Vector3::up, colour);
    Circle(center, radius, Vector3::forward, colour);
}

void Box(const Vector3& center, const Vector3& dimensions, const Quaternion& rotation, const Color& colour) {
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of the corner number choose the side: 1 for x, 2 for y, 4 for z. Corner 5 lies
        // at +x, -y, +z.
        const Vector3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        c[i] = center + rotation * Vector3::Scale(dimensions, sign);
    }
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) Line(c[i], c[i | bit], colour);
}

void Cylinder(const Vector3& bottomCenter, const Vector3& topCenter, float radius, const Color& colour) {
    Vector3 axis = topCenter - bottomCenter;
    // With both centres equal there is no axis, so up is assumed and the two circles coincide.
    if (axis == Vector3::zero) axis = Vector3::up;
    Circle(bottomCenter, radius, axis, colour);
    Circle(topCenter, radius, axis, colour);
    const Vector3 side = AnyPerpendicular(axis.normalized());
    for (int i = 0; i < 4; ++i) {
        const Vector3 offset = Quaternion::AngleAxis(90.0f * static_cast<float>(i), axis.normalized()) * side * radius;
        Line(bottomCenter + offset, topCenter + offset, colour);
    }
}

// The two points are the centres of the round ends, so the whole shape is longer than their
// distance by twice the radius.
void Capsule(const Vector3& start, const Vector3& end, float radius, const Color& colour) {
    Vector3 axis = (end - start).normalized();
    if (axis == Vector3::zero) axis = Vector3::up;
    Cylinder(start, end, radius, colour);
    const Vector3 side = AnyPerpendicular(axis);
    const Vector3 other = Vector3::Cross(axis, side);
    for (const Vector3& s : {side, other}) {
        const Vector3 n = Vector3::Cross(axis, s);
        // A positive turn about n leads from s towards -axis. The end therefore needs -180 and the
        // start 180 for both arcs to bulge outwards.
        Arc(end, s, radius, -180.0f, n, colour);
        Arc(start, s, radius, 180.0f, n, colour);
    }
}

void Arrow(const Vector3& start, const Vector3& end, const Vector3& normal, float capLength, const Color& colour) {
    Line(start, end, colour);
    const Vector3 back = (start - end).normalized();
    if (back == Vector3::zero) return;
    Vector3 n = normal.normalized();
    // A normal almost parallel to the shaft would turn the cap lines about the shaft itself and
    // keep them on it, so another one is chosen.
    if (n == Vector3::zero || std::fabs(Vector3::Dot(n, back)) > 0.999f) n = AnyPerpendicular(back);
    for (float a : {30.0f, -30.0f}) Line(end, end + Quaternion::AngleAxis(a, n) * back * capLength, colour);
}

void Dotted(const Vector3& start, const Vector3& end, float dashLength, float gapLength, const Color& colour) {
    const Vector3 d = end - start;
    const float length = d.magnitude();
    // A dash length that is not positive, a negative gap or a NaN falls back to one solid line; a
    // zero step would never end the loop.
    if (!(dashLength > 0.0f) || !(gapLength >= 0.0f) || !(length > 0.0f)) return Line(start, end, colour);
    const Vector3 dir = d / length;
    // At most a few thousand dashes, so tiny dash lengths cannot flood the buffer.
    const float step = std::max(dashLength + gapLength, length / 4096.0f);
    // The last dash is cut at the end point. Dash 2 and gap 1 over a length of 10 start at 0, 3, 6
    // and 9, the last being 1 long.
    for (float t = 0.0f; t < length; t += step) Line(start + dir * t, start + dir * std::min(t + dashLength, length), colour);
}

void Bezier(const Vector3& start, const Vector3& startControl, const Vector3& endControl, const Vector3& end,
            const Color& colour) {
    Vector3 previous = start;
    for (int i = 1; i <= CURVE_SEGMENTS; ++i) {
        const float t = static_cast<float>(i) / CURVE_SEGMENTS, u = 1.0f - t;
        // The four weights add up to 1; halfway they are 1/8, 3/8, 3/8 and 1/8. The last step has
        // t = 1 and so lands on the end point.
        const Vector3 p = start * (u * u * u) + startControl * (3 * u * u * t) + endControl * (3 * u * t * t) + end * (t * t * t);
        Line(previous, p, colour);
        previous = p;
    }
}

void Rectangle(const Vector3& center, float width, float height, const Quaternion& rotation, const Color& colour) {
    const Vector3 x = rotation * Vector3::right * (width * 0.5f), y = rotation * Vector3::up * (height * 0.5f);
    const Vector3 corners[4] = {center - x - y, center + x - y, center + x + y, center - x + y};
    Polyline(corners, colour, true);
}

size_t PendingCount() { return B().segments.size(); }
// Counts elements, not bytes, and leaves out the index storage.
size_t Capacity() { return B().segments.capacity() + B().vertices.capacity(); }

}  // namespace qm::debug_draw
