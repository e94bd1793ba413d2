/*
 * Implements the parts of the float and integer vector types that are not inline: indexing, text,
 * distances, angles, projection, rotation and smoothing. Operations common to several types pass
 * to shared templates in the detail namespace, and the member tables at the top tell the indexing
 * template which component each index means. Integer lengths are computed in double before
 * narrowing to float. The spherical functions of Vector3 build on each other: Slerp and
 * RotateTowards both end in SlerpUnclamped, which shares a perpendicular-vector helper with
 * OrthoNormalize.
 */
#include <ostream>

#include "engine/math/MathDetail.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace qm {

namespace {
// Tables of pointers to members, in index order. Indexing goes through them rather than through
// pointer arithmetic from x, which the language does not define across separate members.
// Reordering an entry changes what v[i] means.
constexpr float Vector2::* V2_MEMBERS[] = {&Vector2::x, &Vector2::y};
constexpr float Vector3::* V3_MEMBERS[] = {&Vector3::x, &Vector3::y, &Vector3::z};
constexpr float Vector4::* V4_MEMBERS[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
constexpr int32_t Vector2Int::* V2I_MEMBERS[] = {&Vector2Int::x, &Vector2Int::y};
constexpr int32_t Vector3Int::* V3I_MEMBERS[] = {&Vector3Int::x, &Vector3Int::y, &Vector3Int::z};

// Builds "(1, -2)" from the first count values, so count must not exceed the length of the array.
// A count of 0 gives "()".
std::string IntTuple(const int32_t* values, int count) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        // The separator goes before every value except the first, which leaves none trailing.
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + ")";
}
} // namespace

// Vector2

float Vector2::operator[](int index) const { return detail::Component(*this, V2_MEMBERS, index, "Vector2"); }
float& Vector2::operator[](int index) { return detail::Component(*this, V2_MEMBERS, index, "Vector2"); }
std::string Vector2::ToString() const { return ToString(2); }
std::string Vector2::ToString(int decimals) const {
    // The components are separate members, so they are copied into an array to give the formatter
    // contiguous values; the count passed next must match it.
    const float values[] = {x, y};
    return MathFormat::Tuple(values, 2, decimals);
}
float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return detail::MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) { return detail::ClampMagnitudeImpl(v, maxLength); }
float Vector2::Angle(const Vector2& from, const Vector2& to) { return detail::AngleImpl(from, to); }
// The sign comes from the z part of the cross product, positive for a counterclockwise turn with y
// up. From (1, 0) to (0, 1) it is 1, giving 90; swapping the arguments gives -90. Exactly opposite
// vectors have a cross product of 0 and keep the positive angle.
float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    const float angle = Angle(from, to);
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}
// currentVelocity is state carried between calls, so the caller keeps one variable per smoothed
// value and passes it back each time.
Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::SmoothDampImpl(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
std::ostream& operator<<(std::ostream& out, const Vector2& v) { return detail::Print(out, v); }

// Vector3

float Vector3::operator[](int index) const { return detail::Component(*this, V3_MEMBERS, index, "Vector3"); }
float& Vector3::operator[](int index) { return detail::Component(*this, V3_MEMBERS, index, "Vector3"); }
std::string Vector3::ToString() const { return ToString(2); }
std::string Vector3::ToString(int decimals) const {
    const float values[] = {x, y, z};
    return MathFormat::Tuple(values, 3, decimals);
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    return detail::MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) { return detail::ClampMagnitudeImpl(v, maxLength); }
float Vector3::Angle(const Vector3& from, const Vector3& to) { return detail::AngleImpl(from, to); }
// Only the side that axis points to matters, not its length. From right to forward the cross
// product is (0, -1, 0), so with axis up the dot is -1 and the result is -90. An axis
// perpendicular to the cross product, or zero, leaves the angle positive.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = Dot(onNormal, onNormal);
    // The negated >= also sends a NaN squared length here, before it can be used as a divisor.
    if (!(sq >= Mathf::Epsilon)) return zero;
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0)
    // gives 6 / 4 = 1.5, so the result is (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sq = Dot(planeNormal, planeNormal);
    if (!(sq >= Mathf::Epsilon)) return v;
    // Removes the part along the normal, which is what Project returns: (3, 4, 0) with normal (2,
    // 0, 0) leaves (0, 4, 0).
    return v - planeNormal * (Dot(v, planeNormal) / sq);
}

namespace {
// Some unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(const Vector3& n) {
    Vector3 p = Vector3::Cross(Vector3::right, n);
    // The cross product with right shrinks to nothing as n approaches the x axis, where
    // normalizing would magnify rounding or give zero. Below a length of about 1e-3 the up axis is
    // used instead, which is then nearly perpendicular to n. For n = right this gives (0, 0, -1).
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(Vector3::up, n);
    return p.normalized();
}
} // namespace

// Overwrites both arguments. The normal is settled first because the tangent is projected against
// it: normal (0, 2, 0) and tangent (1, 1, 0) become (0, 1, 0) and (1, 0, 0).
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.normalized();
    // normalized() returns zero for a vector too short to have a direction; forward stands in so
    // that the tangent step still has a unit normal.
    if (normal == zero) normal = forward;
    tangent = ProjectOnPlane(tangent, normal).normalized();
    // Reached when the tangent was zero or parallel to the normal, so that projection left nothing
    // to normalize.
    if (tangent == zero) tangent = AnyPerpendicular(normal);
}

// Interpolates direction and length separately. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the
// direction turns 45 degrees and the length becomes 3, giving about (2.12, 2.12, 0).
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // A vector this short has no usable direction, so the straight-line blend replaces the turn.
    if (!(lengthA > 1e-5f) || !(lengthB > 1e-5f)) return LerpUnclamped(a, b, t);
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    // Rounding can push the dot product of two unit vectors slightly outside [-1, 1].
    const double cosine = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
    // atan2 keeps angles below float resolution of the cosine (acos(1) would be 0).
    const double omega = std::atan2(static_cast<double>(Cross(from, to).magnitude()), cosine);
    // Orthonormal partner of from in the turning plane.
    Vector3 side = to - from * static_cast<float>(cosine);
    // The remainder vanishes when the directions coincide or are opposite. For coinciding ones the
    // choice hardly matters, since omega is near 0; for opposite ones it picks the plane of the
    // half turn.
    side = side.sqrMagnitude() > 1e-12f ? side.normalized() : AnyPerpendicular(from);
    const double angle = omega * t;
    const Vector3 direction = from * static_cast<float>(std::cos(angle)) + side * static_cast<float>(std::sin(angle));
    // from and side are unit and perpendicular, so direction has length 1 and the blended length
    // can simply be multiplied in.
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lengthA = current.magnitude();
    const float lengthB = target.magnitude();
    // The length moves by its own limit, independent of how far the direction turns.
    const float length = Mathf::MoveTowards(lengthA, lengthB, maxMagnitudeDelta);
    // With no direction at one end there is no angle to limit, so only maxMagnitudeDelta applies,
    // as a straight step.
    if (!(lengthA > 1e-5f) || !(lengthB > 1e-5f)) return MoveTowards(current, target, maxMagnitudeDelta);
    const float angle = Angle(current, target) * Mathf::Deg2Rad;
    // Directions already agree; returning here also avoids dividing by a zero angle below.
    if (!(angle > 0.0f)) return target.normalized() * length;
    // Turns the allowed angle into a fraction of the whole: 30 degrees allowed out of 90 gives t =
    // 1/3. The cap at 1 prevents turning past target, while a negative maxRadiansDelta gives a
    // negative t and turns away from it.
    const float t = Mathf::Min(1.0f, maxRadiansDelta / angle);
    // Both ends are passed as unit vectors so that the slerp handles direction only; normalizing
    // again removes rounding before the length is applied.
    return SlerpUnclamped(current / lengthA, target / lengthB, t).normalized() * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::SmoothDampImpl(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
std::ostream& operator<<(std::ostream& out, const Vector3& v) { return detail::Print(out, v); }

// Vector4

float Vector4::operator[](int index) const { return detail::Component(*this, V4_MEMBERS, index, "Vector4"); }
float& Vector4::operator[](int index) { return detail::Component(*this, V4_MEMBERS, index, "Vector4"); }
std::string Vector4::ToString() const { return ToString(2); }
std::string Vector4::ToString(int decimals) const {
    const float values[] = {x, y, z, w};
    return MathFormat::Tuple(values, 4, decimals);
}
float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    return detail::MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sq = Dot(b, b);
    if (!(sq >= Mathf::Epsilon)) return zero;
    // b may have any nonzero length above the threshold: (1, 2, 3, 4) onto (0, 0, 0, 2) gives 8 /
    // 4 = 2, so the result is (0, 0, 0, 4).
    return b * (Dot(a, b) / sq);
}
std::ostream& operator<<(std::ostream& out, const Vector4& v) { return detail::Print(out, v); }

// Vector2Int

int32_t Vector2Int::operator[](int index) const { return detail::Component(*this, V2I_MEMBERS, index, "Vector2Int"); }
int32_t& Vector2Int::operator[](int index) { return detail::Component(*this, V2I_MEMBERS, index, "Vector2Int"); }
float Vector2Int::magnitude() const {
    // Converting to double before multiplying avoids int32_t overflow, which 50000 * 50000 would
    // already cause.
    return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}
std::string Vector2Int::ToString() const {
    const int32_t values[] = {x, y};
    return IntTuple(values, 2);
}
float Vector2Int::Distance(const Vector2Int& a, const Vector2Int& b) {
    // Subtracts in double because the difference of two int32_t values can need 33 bits; operator-
    // would wrap and give a false distance.
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
// Floors toward negative infinity, so -1.5 gives -2, whereas CeilToInt gives -1.
Vector2Int Vector2Int::FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector2Int Vector2Int::RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
std::ostream& operator<<(std::ostream& out, const Vector2Int& v) { return detail::Print(out, v); }

// Vector3Int

int32_t Vector3Int::operator[](int index) const { return detail::Component(*this, V3I_MEMBERS, index, "Vector3Int"); }
int32_t& Vector3Int::operator[](int index) { return detail::Component(*this, V3I_MEMBERS, index, "Vector3Int"); }
float Vector3Int::magnitude() const {
    // Takes the root of the double sum instead of sqrMagnitude(), which has already been rounded
    // to float.
    return static_cast<float>(
        std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z));
}
std::string Vector3Int::ToString() const {
    const int32_t values[] = {x, y, z};
    return IntTuple(values, 3);
}
float Vector3Int::Distance(const Vector3Int& a, const Vector3Int& b) {
    // Each difference is formed in double, where it is exact, so far-apart points do not wrap.
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
                 dz = static_cast<double>(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
Vector3Int Vector3Int::FloorToInt(const Vector3& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
Vector3Int Vector3Int::CeilToInt(const Vector3& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}
Vector3Int Vector3Int::RoundToInt(const Vector3& v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}
std::ostream& operator<<(std::ostream& out, const Vector3Int& v) { return detail::Print(out, v); }

} // namespace qm
