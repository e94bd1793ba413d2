/*
 * Builds rotation quaternions from Euler angles, an axis and angle, a pair of directions or a look
 * direction, reads them back as angles, and blends between them. The builders and Slerp work
 * largely in double through DQuat and narrow to float in ToFloat. LookRotation prepares an
 * orthonormal basis for FromBasis, but hands over to FromToRotation when the up vector yields no
 * usable side axis. Euler and eulerAngles share the order Ry * Rx * Rz, so a change to one must be
 * matched in the other. Lerp and Slerp clamp t, RotateTowards caps it at 1, and all three leave
 * the blending to the unclamped forms.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

#include "engine/math/MathDetail.h"

namespace qm {

namespace {

// The order here defines what an index means: 0 is x and 3 is w.
constexpr float Quaternion::* MEMBERS[] = {&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w};

// Double-precision working form.
struct DQuat {
    double x, y, z, w;
};

// Hamilton product, not commutative: the result turns by b first, then by a.
DQuat Mul(const DQuat& a, const DQuat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double LengthD(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

Quaternion ToFloat(const DQuat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// Rotation from an orthonormal basis (columns right, up, forward).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    // For a rotation matrix the trace is 4w^2 - 1, so a positive trace means |w| > 0.5. Otherwise
    // the largest diagonal entry picks the largest of x, y and z. Either way s is four times the
    // chosen component and stays well away from zero as a divisor. A half turn about x has
    // diagonal (1, -1, -1) and trace -1; the second branch gets s = 4 and gives (1, 0, 0, 0).
    const double trace = m00 + m11 + m22;
    DQuat q{};
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    // Rounding to float moves the length slightly off 1, so it is restored last.
    return ToFloat(q).normalized();
}

// Below this cos(x) the decomposition treats x as +-90 degrees: far enough
// above the rounding noise of a float quaternion (about 1e-7) that an exact
// +-90 always locks, and close enough that dropping z costs about 2e-5.
constexpr double GIMBAL_LOCK_COS = 1e-5;

// Degrees into [0, 360).
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its dividend, so negative remainders need one more turn: -450 leaves
    // -90, which becomes 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    const float f = static_cast<float>(a);
    // Rounding up to 360 and -0 both become 0.
    return f >= 360.0f || f == 0.0f ? 0.0f : f;
}

// The axis must have unit length, since it is scaled by the half-angle sine as it stands.
DQuat AxisAngleD(double ax, double ay, double az, double radians) {
    const double s = std::sin(radians * 0.5);
    return {ax * s, ay * s, az * s, std::cos(radians * 0.5)};
}

} // namespace

float Quaternion::operator[](int index) const { return detail::Component(*this, MEMBERS, index, "Quaternion"); }
float& Quaternion::operator[](int index) { return detail::Component(*this, MEMBERS, index, "Quaternion"); }

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const double toRad = static_cast<double>(Mathf::Deg2Rad);
    const DQuat qx = AxisAngleD(1, 0, 0, ex * toRad);
    const DQuat qy = AxisAngleD(0, 1, 0, ey * toRad);
    const DQuat qz = AxisAngleD(0, 0, 1, ez * toRad);
    return ToFloat(Mul(Mul(qy, qx), qz));
}

Vector3 Quaternion::eulerAngles() const {
    const double n = static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z +
                     static_cast<double>(w) * w;
    // Only an all-zero quaternion stops here; it would otherwise divide by zero below.
    if (n == 0.0) return Vector3::zero;
    // Dividing by the squared length makes the matrix entries right for quaternions of other than
    // unit length too.
    const double s = 2.0 / n;
    const double qx = x, qy = y, qz = z, qw = w;
    // Rotation matrix elements of R = Ry * Rx * Rz that the decomposition reads.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    // cos x from the other two entries of the row: atan2 stays accurate near
    // +-90 degrees, where asin(-m12) would lose most of its digits.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double toDeg = 180.0 / 3.14159265358979323846;
    // cosX is never negative, so x lies in [-90, 90] before wrapping; a pitch of -30 is reported
    // as 330.
    const double ax = std::atan2(-m12, cosX);
    double ay, az;
    // m02, m22, m10 and m11 all carry the factor cos x, so near +-90 degrees they hold only noise
    // and y and z cannot be told apart. At x = 90 only y - z survives: Euler(90, 50, 20) reads
    // back as about (90, 30, 0), the same rotation with different angles.
    if (cosX >= GIMBAL_LOCK_COS) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: z is fixed at 0 and y carries the combined turn.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees(ax * toDeg), WrapDegrees(ay * toDeg), WrapDegrees(az * toDeg)};
}

void Quaternion::SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero) return identity;
    return ToFloat(AxisAngleD(n.x, n.y, n.z, static_cast<double>(angle) * Mathf::Deg2Rad));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    // atan2 of the vector part's length keeps small angles that acos(w) rounds away.
    const double s = LengthD(q.x, q.y, q.z);
    // A negative w gives an angle above 180 rather than a flipped axis: w = -0.5 reads as 240
    // degrees.
    angle = static_cast<float>(2.0 * std::atan2(s, static_cast<double>(q.w))) * Mathf::Rad2Deg;
    // With almost no vector part the direction is undefined, so a fixed axis stands in and the
    // division by s is avoided.
    if (s < 1e-12) {
        axis = Vector3::right;
        return;
    }
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const Vector3 from = fromDirection.normalized();
    const Vector3 to = toDirection.normalized();
    if (from == Vector3::zero || to == Vector3::zero) return identity;
    // Half-way form in double: keeps turns far below float resolution of the
    // dot product, both nearly parallel and nearly opposite.
    const double fl = LengthD(from.x, from.y, from.z);
    const double tl = LengthD(to.x, to.y, to.z);
    const double fx = from.x / fl, fy = from.y / fl, fz = from.z / fl;
    const double tx = to.x / tl, ty = to.y / tl, tz = to.z / tl;
    const double d = fx * tx + fy * ty + fz * tz;
    // Opposite directions leave both the cross product and 1 + d near zero, so the half-way form
    // has nothing to normalise. Any axis perpendicular to from serves for the half turn, whose w
    // is cos 90 = 0.
    if (d < -1.0 + 1e-12) {
        Vector3 axis = Vector3::Cross(Vector3::right, from);
        // from lies almost along the x axis, so its cross product with right is too short; up is
        // then far from parallel.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, from);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The cross product and 1 + d are the wanted quaternion times 2 cos(half angle), which
    // dividing by n removes. From x to y gives (0, 0, 1, 1), hence z = w = 0.7071, a 90 degree
    // turn.
    const DQuat q{fy * tz - fz * ty, fz * tx - fx * tz, fx * ty - fy * tx, 1.0 + d};
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // NaN or infinite input fails the normalisation and gives identity.
    return ToFloat({q.x / n, q.y / n, q.z / n, q.w / n}).normalized();
}

void Quaternion::SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    *this = FromToRotation(fromDirection, toDirection);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    Vector3 right = Vector3::Cross(upwards.normalized(), f);
    // upwards is zero or nearly parallel to f, so it cannot fix the roll; the shortest turn from
    // forward to f is used instead.
    if (right.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward, f);
    // The cross product's length is the sine of the angle between its inputs, so it needs scaling
    // to 1. The up vector below then has unit length already, being the product of two
    // perpendicular unit vectors.
    right.Normalize();
    const Vector3 up = Vector3::Cross(f, right);
    return FromBasis(right, up, f);
}

void Quaternion::SetLookRotation(const Vector3& view, const Vector3& up) { *this = LookRotation(view, up); }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The cap keeps Acos in its domain,
    // and a NaN product also becomes 1, giving angle 0.
    const float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // Angles below roughly 0.16 degrees are reported as exactly 0.
    return d > 0.999999f ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t, v = t * sign;
    return Quaternion(a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v).normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion qa = a.normalized();
    Quaternion qb = b.normalized();
    double cosine = Dot(qa, qb);
    // After the flip omega is at most 90 degrees, so its sine nears zero only where the cosine
    // nears 1, which the branch below catches.
    if (cosine < 0.0) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        cosine = -cosine;
    }
    double wa, wb;
    if (cosine > 0.9995) {
        // Nearly equal: the normalised lerp is accurate and avoids dividing by sin ~ 0.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double omega = std::acos(cosine);
        const double sine = std::sin(omega);
        // The weights keep the turning rate constant: with omega = 60 degrees and t = 0.5 both are
        // sin 30 / sin 60 = 0.577.
        wa = std::sin((1.0 - t) * omega) / sine;
        wb = std::sin(t * omega) / sine;
    }
    return ToFloat({qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb})
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Guards the division below and snaps to the target once Angle rounds to 0.
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole angle: 30 of 90 degrees gives t = 1/3. The cap
    // prevents overshoot, while a negative maxDegreesDelta gives a negative t and turns away from
    // the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const { return ToString(5); }
std::string Quaternion::ToString(int decimals) const {
    const float values[] = {x, y, z, w};
    return MathFormat::Tuple(values, 4, decimals);
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) { return detail::Print(out, q); }

} // namespace qm
