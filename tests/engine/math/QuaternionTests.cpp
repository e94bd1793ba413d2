/*
 * Verifies quaternion rotations by what they do to vectors and by comparison with simpler
 * constructions, since one rotation can be written in more than one way. Conversions to and from
 * Euler angles come first, including the region where two axes line up, followed by look and
 * from-to rotations, interpolation, degenerate input and the basic algebra. ExpectSameRotation
 * accepts either sign of a quaternion; the vector form of ExpectNear is the stricter check for
 * very small turns. Angles are in degrees throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"

namespace qm {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
    // For unit quaternions the absolute dot product is the cosine of half the angle between them.
    // The default tolerance of 1e-5 therefore lets about half a degree through, and 1e-4 about 1.6
    // degrees.
    EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 1.0f - tolerance) << a << " vs " << b;
}

// Guards raw byte copies of the type: a custom copy constructor, destructor or virtual method
// would fail to compile here.
static_assert(std::is_trivially_copyable_v<Quaternion>);

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(30.0f, 40.0f, 50.0f);
    // Products apply from right to left, so the 50 degree turn about z comes first and the 40
    // degree turn about y last.
    const Quaternion expected = Quaternion::AngleAxis(40.0f, Vector3::up) * Quaternion::AngleAxis(30.0f, Vector3::right) *
                                Quaternion::AngleAxis(50.0f, Vector3::forward);
    ExpectSameRotation(q, expected);
    // Left-handed: +90 about y turns forward to right, +90 about x turns up to forward.
    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90.0f, 0.0f, 0.0f) * Vector3::up, Vector3::forward);
    ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3::right, Vector3::up);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // These triples are already in the form eulerAngles returns: each angle in [0, 360) and x at
    // most 90 or at least 270. Other triples would come back as different numbers for the same
    // rotation.
    const Vector3 cases[] = {{0.0f, 0.0f, 0.0f},      {10.0f, 20.0f, 30.0f}, {45.0f, 0.0f, 0.0f},
                             {300.0f, 200.0f, 100.0f}, {89.0f, 10.0f, 5.0f},  {271.0f, 359.0f, 1.0f},
                             {0.0f, 180.0f, 0.0f},     {0.0f, 0.0f, 270.0f}};
    for (const Vector3& e : cases) {
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(back, e, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper limit is strict, so a tiny negative angle that rounds up to 360 must be
            // returned as 0.
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Angles outside [0, 360) come back reduced, naming the same rotation.
    ExpectNear(Quaternion::Euler(-30.0f, 400.0f, -90.0f).eulerAngles(), {330.0f, 40.0f, 270.0f}, 2e-3f);
    // An equivalent triple with x beyond 90 normalises to x within [-90, 90].
    ExpectSameRotation(Quaternion::Euler(Quaternion::Euler(120.0f, 0.0f, 0.0f).eulerAngles()),
                       Quaternion::Euler(120.0f, 0.0f, 0.0f));
}

TEST(Quaternion, GimbalLockPutsTheTurnIntoY) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // With x at 90 or 270, y and z turn about the same line and just their combination is defined.
    // It goes into y and z is set to 0: 50 - 20 = 30 at +90, and 50 + 20 = 70 at -90.
    const Case cases[] = {
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},
        {{90.0f, 50.0f, 20.0f}, {90.0f, 30.0f, 0.0f}},   // y - z at +90
        {{270.0f, 50.0f, 20.0f}, {270.0f, 70.0f, 0.0f}}, // y + z at -90
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 e = q.eulerAngles();
        // The tolerance is wide because the sine is nearly flat here: 0.05 degrees away from 90 it
        // differs from 1 by about 4e-7, only a few float steps.
        ExpectNear(e, c.out, 0.05f);
        ExpectSameRotation(Quaternion::Euler(e), q, 1e-4f);
    }
    // A zero quaternion gives zero angles, while NaN passes through to the caller; normalized()
    // differs by replacing NaN input with identity.
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).eulerAngles(), Vector3::zero);
    EXPECT_TRUE(std::isnan(Quaternion(NaN, 0.0f, 0.0f, 1.0f).eulerAngles().x));
}

// Next to x = ±90 the decomposition must still name the same rotation: only
// within the lock band (cos x < 1e-5) is z folded into y.
TEST(Quaternion, EulerAnglesRoundTripNextToGimbalLock) {
    // The values lie on both sides of the band edge. At 89.999 cos x is about 1.7e-5, outside it,
    // and at 89.9996 about 7e-6, inside it. Values past 90 and near 270 cover the other
    // approaches.
    const Vector3 cases[] = {{89.9f, 37.0f, 21.0f},     {89.96f, 37.0f, 170.0f},  {89.99f, 200.0f, 90.0f},
                             {89.999f, 37.0f, 21.0f},   {89.9996f, 37.0f, 21.0f}, {90.0005f, 37.0f, 21.0f},
                             {90.04f, 10.0f, 300.0f},   {269.97f, 37.0f, 21.0f},  {270.0004f, 120.0f, 45.0f},
                             {-89.995f, 5.0f, 355.0f}};
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Quaternion back = Quaternion::Euler(q.eulerAngles());
        // The turned axes are compared, not the angles, because inside the band or beyond 90 the
        // triple may change while the rotation stays the same. It also catches errors too small
        // for the dot product test.
        for (const Vector3& axis : {Vector3::right, Vector3::up, Vector3::forward}) {
            ExpectNear(back * axis, q * axis, 1e-4f);
        }
    }
}

TEST(Quaternion, LookRotationPointsForwardAlongForward) {
    struct Case {
        Vector3 forward, up;
    };
    // Lengths differ from 1 on purpose, since the function has to normalise forward itself. In the
    // last three rows up cannot fix the roll: it is parallel, opposite or zero, so the usual cross
    // product would vanish.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, Vector3::up},  {{1.0f, 0.0f, 0.0f}, Vector3::up}, {{0.0f, 0.0f, -3.0f}, Vector3::up},
        {{1.0f, 2.0f, 3.0f}, Vector3::up},  {{-4.0f, -1.0f, 0.5f}, {0.3f, 1.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, Vector3::up},  // parallel: from-to rotation
        {{0.0f, -2.0f, 0.0f}, Vector3::up}, // anti-parallel
        {{1.0f, 1.0f, 0.0f}, Vector3::zero}, // zero up
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward, c.forward.normalized());
        // A quaternion that is not unit length would also scale the vectors it turns.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Up is kept as close to the requested up as possible.
    const Quaternion q = Quaternion::LookRotation({1.0f, 0.0f, 1.0f}, Vector3::up);
    // Forward is level here, perpendicular to up, so up can be kept exactly and not just
    // approximately.
    ExpectNear(q * Vector3::up, Vector3::up);
    // Degenerate forward.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero, Vector3::up), Quaternion::identity);
    // Parallel forward and up give exactly the from-to rotation from +z.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::up, Vector3::up),
                       Quaternion::FromToRotation(Vector3::forward, Vector3::up));
}

TEST(Quaternion, FromToRotationIsTheShortArcWithADefinedAxisForOpposites) {
    // The last three pairs are opposite directions, whose cross product is zero and gives no axis,
    // so the function has to choose one.
    const Vector3 pairs[][2] = {{Vector3::right, Vector3::up},
                                {{1.0f, 2.0f, 3.0f}, {-3.0f, 0.5f, 1.0f}},
                                {Vector3::forward, Vector3::back},
                                {Vector3::right, Vector3::left},
                                {{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}};
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        ExpectNear(q * p[0].normalized(), p[1].normalized());
        // Many rotations take the first vector to the second; only the shortest turns by exactly
        // the angle between them, so this rules out extra roll.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 1e-2f);
    }
    // Turns below the float resolution of the dot product are kept, next to
    // both the parallel and the opposite direction.
    const Vector3 close[][2] = {{Vector3::forward, {0.001f, 0.0f, 1.0f}},
                                {Vector3::forward, {0.001f, 0.0f, -1.0f}},
                                {{0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, -0.0002f}},
                                {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0001f}}};
    for (const auto& p : close) {
        // For the turn of 0.0002 radians, 1 - cos is 2e-8, less than half a float step near 1, so
        // the dot product rounds to 1. Returning identity would miss the target by 2e-4, which
        // this tolerance rejects.
        ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized(), 1e-6f);
    }
    // Opposite +z and -z turn about normalize(cross(+x, +z)) = -y.
    const Quaternion flip = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
    ExpectSameRotation(flip, Quaternion::AngleAxis(180.0f, Vector3::down));
    // A zero vector has no direction, so no turn can be derived and identity is returned.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, SlerpClampsAndTakesTheShortWay) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3::up);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45.0f, Vector3::up));
    // Slerp clamps t to 0..1, so 2 gives the end and -1 the start; SlerpUnclamped continues past
    // the end to 90 * 2 = 180 degrees.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180.0f, Vector3::up));
    // -b names the same rotation; the short way still goes 45 degrees.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // The dot product with negB is negative, so one end must be negated before blending; otherwise
    // the path would go the long way round.
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45.0f, Vector3::up));
    // Lerp follows a different speed curve, but by symmetry its midpoint is the same as that of
    // Slerp.
    ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::AngleAxis(45.0f, Vector3::up));
    // 350 degrees the long way is 10 the short way.
    const Quaternion c = Quaternion::AngleAxis(350.0f, Vector3::up);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, c, 0.5f), a), 5.0f, 1e-2f);
    // Nearly equal ends do not divide by a tiny sine.
    const Quaternion near = Quaternion::AngleAxis(0.001f, Vector3::up);
    const Quaternion mid = Quaternion::Slerp(a, near, 0.5f);
    EXPECT_FALSE(std::isnan(mid.w));
    // The blend of two nearly equal ends must still have unit length.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
}

TEST(Quaternion, DegenerateInputsGiveIdentity) {
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).normalized(), Quaternion::identity);
    EXPECT_EQ(Quaternion(NaN, 0.0f, 0.0f, 1.0f).normalized(), Quaternion::identity);
    // Dividing by an infinite length would give infinity / infinity = NaN, so this input is
    // replaced as a whole.
    EXPECT_EQ(Quaternion(Mathf::Infinity, 0.0f, 0.0f, 1.0f).normalized(), Quaternion::identity);
    EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3::zero), Quaternion::identity);
    // This one is not degenerate: length 2 is scaled to 1, which happens to be identity.
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 2.0f).normalized(), Quaternion::identity);
}

TEST(Quaternion, ProductInverseAngleAndRotateTowards) {
    const Quaternion q = Quaternion::Euler(10.0f, 70.0f, -20.0f);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity);
    const Quaternion inv = Quaternion::Inverse(q);
    // For a unit quaternion the inverse keeps w and negates x, y and z, so exact comparison works.
    EXPECT_EQ(inv.w, q.w);
    EXPECT_EQ(inv.x, -q.x);
    // a * b applies b first.
    const Quaternion yaw = Quaternion::AngleAxis(90.0f, Vector3::up);
    const Quaternion pitch = Quaternion::AngleAxis(90.0f, Vector3::right);
    ExpectNear((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward));
    // Pitch turns forward to down and yaw leaves down alone. In the opposite order the result
    // would be right, so this check tells the two orders apart.
    ExpectNear((yaw * pitch) * Vector3::forward, Vector3::down);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, yaw), 90.0f, 1e-3f);
    // Rounding can leave dot(q, q) slightly off 1, and the angle must still be exactly 0.
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    // The last argument is a limit in degrees: 30 of the 90 are covered, while 200 below stops at
    // the target and does not pass it.
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, yaw, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity, yaw, 200.0f), yaw);
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(60.0f, {0.0f, 0.0f, -2.0f}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    // The axis comes back at unit length although it was given with length 2.
    ExpectNear(axis, Vector3::back);
    // Small angles survive although w rounds to 1.
    Quaternion::AngleAxis(0.01f, Vector3::up).ToAngleAxis(angle, axis);
    // Half the angle is 0.005 degrees, whose cosine is 1 - 4e-9, but its sine of about 8.7e-5 is
    // still held in x, y and z.
    EXPECT_NEAR(angle, 0.01f, 1e-5f);
    ExpectNear(axis, Vector3::up);
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // Identity has no axis of its own, so a fixed unit axis is returned and callers need not
    // handle a zero vector.
    EXPECT_EQ(axis, Vector3::right);
}

TEST(Quaternion, Text) {
    // Components print in the order x, y, z, w with five decimals.
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

} // namespace
} // namespace qm
