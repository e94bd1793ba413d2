// Plane, Ray, Ray2D, Bounds, Rect and RectOffset.
#include <cmath>
#include <limits>
#include <ostream>

#include "engine/math/Bounds.h"
#include "engine/math/MathDetail.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace qm {

// Plane

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint) { SetNormalAndPosition(inNormal, inPoint); }

// d is stored as given and not rescaled with the normal, so it must be measured along the unit
// normal.
Plane::Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c) { Set3Points(a, b, c); }

void Plane::SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
    // The normal must be set first, because the distance is measured along the normalised member.
    // Normal (0, 2, 0) through (0, 3, 0) stores (0, 1, 0) and -3.
    normal = inNormal.normalized();
    distance = -Vector3::Dot(normal, inPoint);
}

void Plane::Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
    // The order of the points picks the side the normal faces; swapping b and c flips it. Points
    // on one line give a zero cross product and so no usable direction.
    SetNormalAndPosition(Vector3::Cross(b - a, c - a), a);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const {
    // Stepping back by the signed distance works from either side, but relies on the normal having
    // unit length.
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
    const float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
    // A point exactly on the plane counts with the negative side, so it is on the same side as a
    // point behind but not as one in front.
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction(), normal);
    const float toPlane = -Vector3::Dot(ray.origin(), normal) - distance;
    // A ray that runs almost parallel is a miss even if it lies in the plane, and this test keeps
    // the division below away from zero.
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // A plane behind the origin returns false but still leaves its negative value in enter. From
    // (0, 5, 0) along (0, -1, 0) to the plane y = 0, toPlane is -5 and along is -1, so enter is 5.
    enter = toPlane / along;
    return enter > 0.0f;
}

std::string Plane::ToString() const {
    return "(normal:" + normal.ToString() + ", distance:" + MathFormat::Fixed(distance, 2) + ")";
}

std::ostream& operator<<(std::ostream& out, const Plane& p) { return detail::Print(out, p); }

// Rays

std::string Ray::ToString() const { return "Origin: " + _origin.ToString() + ", Dir: " + _direction.ToString(); }
std::string Ray2D::ToString() const { return "Origin: " + _origin.ToString() + ", Dir: " + _direction.ToString(); }
std::ostream& operator<<(std::ostream& out, const Ray& r) { return detail::Print(out, r); }
std::ostream& operator<<(std::ostream& out, const Ray2D& r) { return detail::Print(out, r); }

// Bounds

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

// Two opposite corners are enough for an axis-aligned box, since together they hold its extreme on
// every axis.
void Bounds::Encapsulate(const Bounds& bounds) {
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

// Halved because extents are half sizes: an amount of 2 moves each face by 1. A negative amount
// beyond the current size leaves negative extents, an empty box.
void Bounds::Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    // The last six tests reject empty boxes, which the overlap tests alone can let through:
    // extents of -1 around 0 give lo 1 and hi -1, and both pass against a box from -5 to 5.
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z &&
           lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z && blo.x <= bhi.x && blo.y <= bhi.y && blo.z <= bhi.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Set before any return so that every miss reports 0.
    distance = 0.0f;
    const Vector3 lo = min(), hi = max();
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return false;
    // The range of ray parameters inside all slabs seen so far; it starts as the whole line and
    // each axis can only narrow it.
    double tNear = -std::numeric_limits<double>::infinity();
    double tFar = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double o = ray.origin()[axis], d = ray.direction()[axis];
        const double a = lo[axis], b = hi[axis];
        if (d == 0.0) {
            // Parallel to this slab: inside it or a miss.
            if (o < a || o > b) return false;
            // A parallel ray within the slab puts no limit on the range, and skipping the division
            // avoids 0 / 0 when the origin lies on a face.
            continue;
        }
        double t1 = (a - o) / d, t2 = (b - o) / d;
        // A negative direction meets the far face first, so the two are ordered before use. With
        // faces at -1 and 1, an origin at 5 and direction -1, t1 = 6 and t2 = 4 swap places.
        if (t1 > t2) std::swap(t1, t2);
        tNear = t1 > tNear ? t1 : tNear;
        tFar = t2 < tFar ? t2 : tFar;
        // Either the slabs' ranges do not meet, or the box lies wholly behind the origin.
        if (tNear > tFar || tFar < 0.0) return false;
    }
    if (!(tFar >= 0.0)) return false; // NaN inputs
    // A negative tNear means the origin is already inside, so the hit is at 0.
    distance = tNear > 0.0 ? static_cast<float>(tNear) : 0.0f;
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    const Vector3 lo = min(), hi = max();
    // The axes are independent in an axis-aligned box, so clamping each one gives the nearest
    // point.
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y), Mathf::Clamp(point.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

std::string Bounds::ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }
std::ostream& operator<<(std::ostream& out, const Bounds& b) { return detail::Print(out, b); }

// Rect

namespace {
// The rectangle with non-negative width and height covering the same area.
Rect Ordered(const Rect& r) {
    // The origin has to move before the size changes sign: x 5 with width -3 becomes x 2 with
    // width 3, covering the same span.
    Rect o = r;
    if (o.width < 0.0f) {
        o.x += o.width;
        o.width = -o.width;
    }
    if (o.height < 0.0f) {
        o.y += o.height;
        o.height = -o.height;
    }
    return o;
}
} // namespace

bool Rect::Contains(const Vector2& p) const {
    // The minimum edges are inside and the maximum edges outside, so a point on the border shared
    // by two adjacent rectangles belongs to just one.
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
}

bool Rect::Contains(const Vector2& p, bool allowInverse) const {
    return allowInverse ? Ordered(*this).Contains(p) : Contains(p);
}

bool Rect::Overlaps(const Rect& o) const {
    // Strict comparisons mean that rectangles which only touch do not overlap: spans 0..10 and
    // 10..20 fail on 10 < 10.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& o, bool allowInverse) const {
    return allowInverse ? Ordered(*this).Overlaps(Ordered(o)) : Overlaps(o);
}

Vector2 Rect::NormalizedToPoint(const Rect& r, const Vector2& n) {
    return {Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y)};
}

Vector2 Rect::PointToNormalized(const Rect& r, const Vector2& p) {
    return {Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y)};
}

std::string Rect::ToString() const {
    return "(x:" + MathFormat::Fixed(x, 2) + ", y:" + MathFormat::Fixed(y, 2) + ", width:" +
           MathFormat::Fixed(width, 2) + ", height:" + MathFormat::Fixed(height, 2) + ")";
}

std::ostream& operator<<(std::ostream& out, const Rect& r) { return detail::Print(out, r); }

// RectOffset

namespace {
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Added in 64 bits because signed 32-bit overflow is undefined; 2147483647 + 1 stays at
    // 2147483647.
    const int64_t s = static_cast<int64_t>(a) + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}
} // namespace

int32_t RectOffset::horizontal() const { return SaturatingAdd(left, right); }
int32_t RectOffset::vertical() const { return SaturatingAdd(top, bottom); }

// The origin moves by left and top only, while the size grows by both sides. Left 2 and right 3
// turn x 10, width 20 into x 8, width 25.
Rect RectOffset::Add(const Rect& r) const {
    return {r.x - static_cast<float>(left), r.y - static_cast<float>(top),
            r.width + static_cast<float>(horizontal()), r.height + static_cast<float>(vertical())};
}

// Reverses Add. Nothing stops the size going below zero: width 4 less a horizontal sum of 5 gives
// -1.
Rect RectOffset::Remove(const Rect& r) const {
    return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
            r.width - static_cast<float>(horizontal()), r.height - static_cast<float>(vertical())};
}

std::string RectOffset::ToString() const {
    return "RectOffset (l:" + std::to_string(left) + " r:" + std::to_string(right) + " t:" + std::to_string(top) +
           " b:" + std::to_string(bottom) + ")";
}

} // namespace qm
