/*
 * Checks 2D and 3D line segments and a position, rotation and scale pose. Segments are measured
 * from their two stored ends, with lengths chosen to give round numbers, and a segment too short
 * to have a direction must stay at its start. The pose is tested as a matrix and as an operation
 * on separate values, where the order of the rotations matters. The last test ties the types to
 * their reflected field names.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Type.h"
#include "framework/math/Line2.h"
#include "framework/math/Line3.h"
#include "framework/math/TRS.h"

namespace qm {
namespace {

TEST(Line3, MeasuresAndInterpolates) {
    const Line3 line(Vector3(1, 0, 0), Vector3(3, 0, 0));
    EXPECT_EQ(line.Start(), Vector3(1, 0, 0));
    EXPECT_EQ(line.End(), Vector3(3, 0, 0));
    EXPECT_EQ(line.MidPoint(), Vector3(2, 0, 0));
    EXPECT_EQ(line.Direction(), Vector3(1, 0, 0));
    EXPECT_EQ(line.Length(), 2.0f);
    EXPECT_EQ(line.LengthSquared(), 4.0f);
    EXPECT_EQ(line.HalfLength(), 1.0f);
    EXPECT_EQ(line.ToVector(), Vector3(2, 0, 0));
    // Lerp isn't clamped: t = 1.5 gives 1 + 1.5 * 2 = 4, past the end, and t = -1 gives a point
    // before the start.
    struct Case {
        float t;
        Vector3 expected;
    } const cases[] = {{0, {1, 0, 0}}, {0.5f, {2, 0, 0}}, {1.5f, {4, 0, 0}}, {-1, {-1, 0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(line.Lerp(c.t), c.expected) << c.t;
    }
    const Ray ray = line.ToRay();
    EXPECT_EQ(ray.origin(), Vector3(1, 0, 0));
    EXPECT_EQ(ray.direction(), Vector3(1, 0, 0));
}

TEST(Line3, DegenerateSegmentStaysAtItsStart) {
    // The second segment has a tiny but non-zero length. It too counts as having no direction, so
    // even t = 10 returns the start.
    for (const Line3& line : {Line3(Vector3(0, 0, 0), Vector3(0, 0, 0)), Line3(Vector3(5, 5, 5), Vector3(5, 5, 5.000001f))}) {
        EXPECT_EQ(line.Direction(), Vector3(0, 0, 0));
        for (float t : {-3.0f, 0.5f, 10.0f}) {
            EXPECT_EQ(line.Lerp(t), line.Start());
        }
    }
}

TEST(Line3, FromOriginDirectionAndDistance) {
    // The direction is normalised before the distance is applied, so the end is at z = 2 and not
    // at z = 10.
    const Line3 line(Vector3(0, 0, 0), Vector3(0, 0, 5), 2.0f);
    EXPECT_EQ(line.End(), Vector3(0, 0, 2));
    EXPECT_EQ(Line3::Up().End(), Vector3(0, 1, 0));
    EXPECT_EQ(Line3::Right().End(), Vector3(1, 0, 0));
    EXPECT_EQ(Line3::Forward().End(), Vector3(0, 0, 1));
    EXPECT_EQ(Line3::Forward().Start(), Vector3(0, 0, 0));
}

TEST(Line2, MeasuresAndInterpolates) {
    // The offset is (3, 4), a 3-4-5 triangle, which gives the length 5 and the direction (0.6,
    // 0.8).
    const Line2 line(Vector2(0, 1), Vector2(3, 5));
    EXPECT_EQ(line.Length(), 5.0f);
    EXPECT_EQ(line.HalfLength(), 2.5f);
    EXPECT_EQ(line.LengthSquared(), 25.0f);
    EXPECT_EQ(line.MidPoint(), Vector2(1.5f, 3));
    EXPECT_EQ(line.Direction(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(line.ToVector(), Vector2(3, 4));
    EXPECT_EQ(line.Lerp(2), Vector2(6, 9));
    EXPECT_EQ(line.ToRay().direction(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Line2(Vector2(1, 1), Vector2(1, 1)).Lerp(4), Vector2(1, 1));
    EXPECT_EQ(Line2::Up().End(), Vector2(0, 1));
    EXPECT_EQ(Line2::Right().End(), Vector2(1, 0));
}

TEST(TRS, IdentityAndMatrix) {
    EXPECT_EQ(TRS::Identity.Matrix(), Matrix4x4::identity);
    // The point (1, 0, 0) becomes (2, 0, 0) by scale, (0, 0, -2) by rotation and (1, 2, 1) by
    // translation. Another order would give a different point.
    const TRS trs(Vector3(1, 2, 3), Quaternion::AngleAxis(90, Vector3(0, 1, 0)), Vector3(2, 2, 2));
    EXPECT_EQ(trs.Matrix(), Matrix4x4::TRS(trs.Position, trs.Rotation, trs.Scale));
    // Scale, then rotate (+x turns to -z about +y), then translate.
    EXPECT_EQ(trs.Matrix().MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(1, 2, 1));
    TRS moved = trs;
    moved.SetTranslation(Vector3(0, 0, 0));
    EXPECT_EQ(moved.Translation(), Vector3(0, 0, 0));
}

TEST(TRS, ApplyAddsThePoseOntoTheArguments) {
    Vector3 p(1, 1, 1), s(1, 2, 3);
    Quaternion q(0, 0, 0, 1);
    TRS::Identity.Apply(p, q, s);
    EXPECT_EQ(p, Vector3(1, 1, 1));
    EXPECT_EQ(s, Vector3(1, 2, 3));
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));

    // The two rotations use different axes, so a * b and b * a differ. With a shared axis the
    // order check below would prove nothing.
    const Quaternion a = Quaternion::AngleAxis(30, Vector3(0, 0, 1));
    const Quaternion b = Quaternion::AngleAxis(90, Vector3(1, 0, 0));
    const TRS pose(Vector3(0, 5, 0), b, Vector3(2, 0.5f, -1));
    Quaternion r = a;
    // The position is added without being rotated or scaled by the pose, and the scales are
    // multiplied per component: (1 * 2, 2 * 0.5, 3 * -1).
    pose.Apply(p, r, s);
    EXPECT_EQ(p, Vector3(1, 6, 1));
    EXPECT_EQ(s, Vector3(2, 1, -3));
    EXPECT_TRUE(Quaternion::Angle(r, a * b) < 0.01f);  // argument on the left
    EXPECT_FALSE(Quaternion::Angle(r, b * a) < 0.01f);
    // Apply changed its arguments in place, so Get needs fresh copies to be compared from the same
    // start.
    Vector3 p2(1, 1, 1), s2(1, 2, 3);
    Quaternion r2 = a;
    pose.Get(p2, r2, s2);
    EXPECT_EQ(p2, Vector3(1, 6, 1));
    EXPECT_EQ(s2, Vector3(2, 1, -3));
}

TEST(TRS, LinesAndPosesDescribeTheirSerialisedFields) {
    struct Case {
        const Type& type;
        std::vector<std::string> fields;
    } const cases[] = {
        {TypeOf<Line2>(), {"_start", "_end"}},
        {TypeOf<Line3>(), {"_start", "_end"}},
        {TypeOf<TRS>(), {"Position", "Rotation", "Scale"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.type.IsValueType()) << c.type.Name();
        // A fatal assertion, since the loop below indexes both lists and must not run past the
        // shorter one.
        ASSERT_EQ(c.type.Fields().size(), c.fields.size()) << c.type.Name();
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(c.type.Fields()[i].name, c.fields[i]);
            EXPECT_TRUE(c.type.Fields()[i].IsSerialized());
        }
    }
    Line3 line;
    // Only the end is written, so a length of 4 also shows that a default segment starts at the
    // origin.
    TypeOf<Line3>().GetField("_end")->Ref<Vector3>(&line) = Vector3(0, 0, 4);
    EXPECT_EQ(line.Length(), 4.0f);
}

}  // namespace
}  // namespace qm
