/*
 * Checks a camera volume built from six inward-facing planes and eight corners, in perspective and
 * orthographic form. Most tests start from one simple camera whose half-width at depth z equals z,
 * which makes expected values easy to work out by hand. Containment and signed distance are both
 * judged against the planes, while the edge rays run from the near corners towards the far ones
 * and are used to cut the volume with another plane.
 */
#include <gtest/gtest.h>

#include "framework/math/Frustum.h"

namespace qm {
namespace {

// At the origin looking along +z: 90 degrees, aspect 1, near 1, far 10.
Frustum ExampleCamera() { return Frustum(Vector3::zero, Quaternion::identity, 1, 10, 90, 1); }

// The planes follow normal · p + distance = 0, so the far plane at z = 10 with normal -z has
// distance +10, and the near plane at z = 1 has distance -1.
void ExpectPlane(const Plane& plane, Vector3 normal, float distance) {
    EXPECT_NEAR(plane.normal.x, normal.x, 1e-4f);
    EXPECT_NEAR(plane.normal.y, normal.y, 1e-4f);
    EXPECT_NEAR(plane.normal.z, normal.z, 1e-4f);
    EXPECT_NEAR(plane.distance, distance, 1e-4f);
}

TEST(Frustum, PerspectivePlanesPointInward) {
    const Frustum f = ExampleCamera();
    // This is the square root of 1/2: a 90 degree view puts each side plane at 45 degrees to the
    // axis.
    const float d = 0.70710677f;
    ExpectPlane(f.FarPlane(), {0, 0, -1}, 10);
    ExpectPlane(f.NearPlane(), {0, 0, 1}, -1);
    ExpectPlane(f.LeftPlane(), {d, 0, d}, 0);
    ExpectPlane(f.RightPlane(), {-d, 0, d}, 0);
    ExpectPlane(f.TopPlane(), {0, -d, d}, 0);
    ExpectPlane(f.BottomPlane(), {0, d, d}, 0);
    EXPECT_EQ(f.FarTopLeftCorner(), Vector3(-10, 10, 10));
    EXPECT_EQ(f.FarBottomRightCorner(), Vector3(10, -10, 10));
    EXPECT_EQ(f.NearTopRightCorner(), Vector3(1, 1, 1));
    EXPECT_EQ(f.NearBottomLeftCorner(), Vector3(-1, -1, 1));
}

TEST(Frustum, ContainsPointsAndBounds) {
    const Frustum f = ExampleCamera();
    // The point (5.5, 0, 5) is outside because the half-width at depth 5 is 5. A tolerance moves
    // the limit outwards, so z = 10.5 passes with a tolerance of 1.
    struct Case {
        Vector3 point;
        float tolerance;
        bool inside;
    } const cases[] = {
        {{0, 0, 5}, 0, true},   {{0, 0, 0.5f}, 0, false}, {{0, 0, 10}, 0, true}, {{0, 0, 10.5f}, 0, false},
        {{0, 0, 10.5f}, 1, true}, {{5.5f, 0, 5}, 0, false}, {{0, -4.9f, 5}, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.ContainsPoint(c.point, c.tolerance), c.inside) << c.point;
    // Inside, the result is minus the distance to the nearest plane. The sides are 5 * 0.7071 =
    // 3.5355 away, closer than the near plane at 4 or the far plane at 5.
    EXPECT_NEAR(f.GetSignedDistanceToPoint(Vector3(0, 0, 5)), -3.5355f, 1e-3f);
    EXPECT_NEAR(f.GetSignedDistanceToPoint(Vector3(0, 0, 12)), 2, 1e-4f);
    EXPECT_TRUE(f.ContainsBounds(Bounds(Vector3(0, 0, 5), Vector3(2, 2, 2))));
    // The second Bounds argument is the full size, so this box spans x = -5..5 and z = 4..6. Its
    // corners at z = 4 stick out of the sides by 0.7071, which the tolerance of 1 below accepts.
    EXPECT_FALSE(f.ContainsBounds(Bounds(Vector3(0, 0, 5), Vector3(10, 2, 2))));
    EXPECT_TRUE(f.ContainsBounds(Bounds(Vector3(0, 0, 5), Vector3(10, 2, 2)), 1));
}

TEST(Frustum, DefaultFrustumContainsEverything) {
    const Frustum f;
    EXPECT_TRUE(f.ContainsPoint(Vector3(1e6f, -3, 7)));
    // With a zero normal the point's position drops out of the plane equation, so the answer can't
    // depend on the point.
    EXPECT_EQ(f.NearPlane().normal, Vector3::zero);
}

TEST(Frustum, OrthographicVolumeIsTheBoxTheCameraSees) {
    // A side-scrolling camera at z = -10 looking along +z, half height 5, 16:9.
    const Frustum f = Frustum::Orthographic(Vector3(3, 1, -10), Quaternion::identity, 0.3f, 100, 5, 16.0f / 9.0f);
    const float halfWidth = 5 * 16.0f / 9.0f;
    // The box spans y = -4..6, x = 3 ± 8.889 and z = -9.7..90, because near and far are measured
    // from the camera at z = -10.
    struct Case {
        Vector3 point;
        bool inside;
    } const cases[] = {
        {{3, 1, 0}, true},
        {{3 + halfWidth - 0.01f, 5.99f, 0}, true},
        {{3 + halfWidth + 0.01f, 1, 0}, false},
        {{3, 6.01f, 0}, false},
        {{3, -3.99f, 80}, true},
        {{3, 1, -9.8f}, false},  // before the near plane
        {{3, 1, 90.01f}, false},
        // A perspective volume from the same camera would cut this corner.
        {{3 - halfWidth + 0.01f, -3.99f, -9.6f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.ContainsPoint(c.point), c.inside) << c.point;
    EXPECT_EQ(f.NearTopLeftCorner(), Vector3(3 - halfWidth, 6, -9.7f));
    EXPECT_EQ(f.FarTopLeftCorner(), Vector3(3 - halfWidth, 6, 90));
    // The last two arguments select the orthographic form and its half height. The field of view
    // of 60 has no effect on the corner then.
    const Frustum same(Vector3(3, 1, -10), Quaternion::identity, 0.3f, 100, 60, 16.0f / 9.0f, true, 5);
    EXPECT_EQ(same.FarBottomRightCorner(), f.FarBottomRightCorner());
    EXPECT_NEAR(f.GetSignedDistanceToPoint(Vector3(3, 1, 0)), -5, 1e-4f);
}

TEST(Frustum, RotatedCameraFollowsItsPose) {
    // A turn of 90 degrees about +y carries the view direction from +z to +x.
    const Quaternion lookRight = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    const Frustum f(Vector3(0, 0, 0), lookRight, 1, 10, 90, 1);
    EXPECT_TRUE(f.ContainsPoint(Vector3(5, 0, 0)));
    EXPECT_FALSE(f.ContainsPoint(Vector3(0, 0, 5)));
    EXPECT_FALSE(f.ContainsPoint(Vector3(-5, 0, 0)));
}

TEST(Frustum, EdgeRaysMeetPlanes) {
    const Frustum f = ExampleCamera();
    EXPECT_EQ(f.TopLeftRay().origin(), Vector3(-1, 1, 1));
    EXPECT_EQ(f.BottomRightRay().direction(), Vector3(1, -1, 1).normalized());
    // The four outputs share one type, so swapping them would still compile. Distinct expected
    // corners catch a wrong order.
    Vector3 bl, tl, br, tr;
    ASSERT_TRUE(f.IntersectsPlane(Plane(Vector3(0, 0, 1), -5.0f), bl, tl, br, tr));
    EXPECT_EQ(bl, Vector3(-5, -5, 5));
    EXPECT_EQ(tl, Vector3(-5, 5, 5));
    EXPECT_EQ(br, Vector3(5, -5, 5));
    EXPECT_EQ(tr, Vector3(5, 5, 5));
    // The plane x = 3 is met by the two right edges only.
    EXPECT_FALSE(f.IntersectsPlane(Plane(Vector3(1, 0, 0), -3.0f), bl, tl, br, tr));
    // A failed call clears the outputs, including the corners left from the previous call and the
    // two edges that do hit.
    for (const Vector3& v : {bl, tl, br, tr}) EXPECT_EQ(v, Vector3::zero);
}

}  // namespace
}  // namespace qm
