/*
 * Checks the oriented box, capsule, sphere and cylinder against geometry worked out by hand, then
 * checks their reflected field lists. The tests share one constant quarter turn about y and
 * otherwise build their own shapes, so their order does not matter. Point queries run through
 * small case tables that pair a point with its expected answers, and the point is streamed into
 * the failure message. Boxes, capsules and cylinders take local +z as their forward or long axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/reflect/Type.h"

#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Cylinder3.h"
#include "framework/math/Sphere3.h"

namespace qm {
namespace {

// A quarter turn about y that takes +x to -z.
const Quaternion QUARTER_Y = Quaternion::AngleAxis(90, Vector3(0, 1, 0));

// A side of 2 gives half extents of 1, so the box spans 9 to 11 on x and -1 to 1 on y and z. A
// surface point counts as inside, as the corner (11, 1, 1) shows. An outside point is clamped axis
// by axis: (0, 5, -5) becomes (9, 1, -1).
TEST(Box3, ContainmentClosestPointAndBounds) {
    const Box3 box(Vector3(10, 0, 0), Quaternion::identity, Vector3(2, 2, 2));
    const Bounds bounds = box.GetBounds();
    EXPECT_EQ(bounds.center, Vector3(10, 0, 0));
    EXPECT_EQ(bounds.extents, Vector3(1, 1, 1));
    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
    } const cases[] = {
        {{11, 1, 1}, true, {11, 1, 1}},
        {{11.01f, 0, 0}, false, {11, 0, 0}},
        {{20, 0, 0}, false, {11, 0, 0}},
        {{10.5f, -0.5f, 0}, true, {10.5f, -0.5f, 0}},
        {{0, 5, -5}, false, {9, 1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.ContainsPoint(c.point), c.inside) << c.point;
        EXPECT_EQ(box.ClosestPoint(c.point), c.closest) << c.point;
    }
    EXPECT_EQ(box.Volume(), 8.0f);
    EXPECT_EQ(box.Extents(), Vector3(1, 1, 1));
}

TEST(Box3, OrientedFacesCornersAndTransforms) {
    // The turn sends local x to -z and local z to +x, so the width of 4 lies along world z. The
    // right face is then at z = 3 - 2 = 1 and the left face at z = 3 + 2 = 5.
    const Box3 box(Vector3(1, 2, 3), QUARTER_Y, Vector3(4, 2, 2));
    EXPECT_EQ(box.RightFacePosition(), Vector3(1, 2, 1));
    EXPECT_EQ(box.LeftFacePosition(), Vector3(1, 2, 5));
    EXPECT_EQ(box.ForwardDirection(), Vector3(1, 0, 0));
    EXPECT_EQ(box.RightDirection(), Vector3(0, 0, -1));
    EXPECT_EQ(box.TopFacePosition(), Vector3(1, 3, 3));
    EXPECT_EQ(box.ForwardFacePosition(), Vector3(2, 2, 3));
    EXPECT_EQ(box.UpDirection(), Vector3(0, 1, 0));
    const Bounds bounds = box.GetBounds();
    // World bounds swap the x and z half sizes, (2, 1, 1) becoming (1, 1, 2). Hence z = 4.9 is
    // still inside the limit of 5, while x = 2.1 is past the limit of 2.
    EXPECT_EQ(bounds.extents, Vector3(1, 1, 2));
    EXPECT_TRUE(box.ContainsPoint(Vector3(1, 2, 4.9f)));
    EXPECT_FALSE(box.ContainsPoint(Vector3(2.1f, 2, 3)));
    EXPECT_EQ(box.InverseTransformPoint(box.TransformPoint(Vector3(0.5f, -1, 0.25f))), Vector3(0.5f, -1, 0.25f));

    const Box3 axis(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // Comparing vectors fixes the order as well as the positions: the four bottom corners go round
    // from (-1, -1, 1), then the top four follow in the same sequence.
    const std::vector<Vector3> expected = {{-1, -1, 1}, {1, -1, 1},  {1, -1, -1}, {-1, -1, -1},
                                           {-1, 1, 1},  {1, 1, 1},   {1, 1, -1},  {-1, 1, -1}};
    EXPECT_EQ(axis.GetCorners(), expected);

    Box3 moved(Vector3(1, 0, 0), Quaternion::identity, Vector3(1, 2, 3));
    // TRS scales before it translates, so the centre goes from x = 1 to 2 and from y = 0 to 5. The
    // dimensions take the scale but not the offset.
    moved.ApplyTransformation(Matrix4x4::TRS(Vector3(0, 5, 0), Quaternion::identity, Vector3(2, 2, 2)));
    EXPECT_EQ(moved.Center(), Vector3(2, 5, 0));
    EXPECT_EQ(moved.Dimensions(), Vector3(2, 4, 6));

    // A matrix is read as a box by taking its translation as the centre and its scale as the full
    // dimensions, not the half extents.
    const Box3 fromMatrix(Matrix4x4::TRS(Vector3(1, 2, 3), QUARTER_Y, Vector3(2, 3, 4)));
    EXPECT_EQ(fromMatrix.Center(), Vector3(1, 2, 3));
    EXPECT_EQ(fromMatrix.Dimensions(), Vector3(2, 3, 4));
    EXPECT_EQ(fromMatrix.ForwardDirection(), Vector3(1, 0, 0));
    const Box3 fromBounds(Bounds(Vector3(1, 1, 1), Vector3(4, 6, 8)));
    EXPECT_EQ(fromBounds.Dimensions(), Vector3(4, 6, 8));
    EXPECT_EQ(fromBounds.Rotation().w, 1.0f);
}

TEST(Box3, FlatBoxStaysFinite) {
    // The thickness on y is zero, so dividing by it would give infinity or NaN. A point above the
    // box must still land on its plane, and one beside it on its edge at x = 1.
    const Box3 flat(Vector3(0, 0, 0), Vector3(2, 0, 2));
    EXPECT_FALSE(flat.ContainsPoint(Vector3(0, 1, 0)));
    EXPECT_EQ(flat.ClosestPoint(Vector3(0, 3, 0)), Vector3(0, 0, 0));
    EXPECT_EQ(flat.ClosestPoint(Vector3(5, 0, 0)), Vector3(1, 0, 0));
}

TEST(Box3, SavesADefaultBoxAsAUnitCube) {
    Box3 box;
    box.OnBeforeSerialize();
    EXPECT_EQ(box.Rotation().w, 1.0f);
    EXPECT_EQ(box.Dimensions(), Vector3(1, 1, 1));
    // Explicit zero dimensions with a valid rotation survive the call, so a zero size alone must
    // not trigger the unit cube.
    Box3 flat(Vector3(0, 0, 0), Quaternion::identity, Vector3(0, 0, 0));
    flat.OnBeforeSerialize();
    EXPECT_EQ(flat.Dimensions(), Vector3(0, 0, 0));
    // This quaternion has length 2 and so is no rotation. It is repaired to w = 1 while the
    // dimensions stay as given.
    Box3 invalid(Vector3(0, 0, 0), Quaternion(0, 0, 0, 2), Vector3(3, 3, 3));
    invalid.OnBeforeSerialize();
    EXPECT_EQ(invalid.Rotation().w, 1.0f);
    EXPECT_EQ(invalid.Dimensions(), Vector3(3, 3, 3));
}

TEST(Capsule3, GeometryAlongItsAxis) {
    // Length 2 is the distance between the two sphere centres, at z = -1 and 1. The radius adds 1
    // at both ends, which puts the outer points at z = -2 and 2.
    const Capsule3 capsule(Vector3(0, 0, 0), Quaternion::identity, 2, 1);
    EXPECT_EQ(capsule.OuterEndPoint(), Vector3(0, 0, 2));
    EXPECT_EQ(capsule.OuterStartPoint(), Vector3(0, 0, -2));
    EXPECT_EQ(capsule.InnerEndPoint(), Vector3(0, 0, 1));
    EXPECT_EQ(capsule.StartSphere().Center(), Vector3(0, 0, -1));
    EXPECT_EQ(capsule.EndSphere().Radius(), 1.0f);
    // The point (1, 0, 1.5) lies past the inner end at z = 1, so it is measured from that sphere
    // centre: the offset (1, 0, 0.5) has length sqrt(1.25), about 1.118, leaving 0.118 outside the
    // radius. It would wrongly count as inside if the capsule had flat ends.
    struct Case {
        Vector3 point;
        bool inside;
        float distance;
        Vector3 closest;
    } const cases[] = {
        {{0, 0, 1.9f}, true, 0, {0, 0, 1.9f}},
        {{1, 0, 1.5f}, false, std::sqrt(1.25f) - 1, Vector3(0, 0, 1) + Vector3(1, 0, 0.5f).normalized()},
        {{3, 0, 0}, false, 2, {1, 0, 0}},
        {{0, 0, -5}, false, 3, {0, 0, -2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capsule.ContainsPoint(c.point), c.inside) << c.point;
        EXPECT_NEAR(capsule.DistanceTo(c.point), c.distance, 1e-5f) << c.point;
        EXPECT_EQ(capsule.ClosestPoint(c.point), c.closest) << c.point;
    }
    const Bounds bounds = capsule.GetBounds();
    EXPECT_EQ(bounds.extents, Vector3(1, 1, 2));
}

TEST(Capsule3, ConstructorsAndTransformation) {
    const Capsule3 between(Vector3(0, 0, 0), Vector3(4, 0, 0), -1);
    EXPECT_EQ(between.Center(), Vector3(2, 0, 0));
    EXPECT_EQ(between.Length(), 4.0f);
    EXPECT_EQ(between.Radius(), 1.0f);
    EXPECT_EQ(between.Direction(), Vector3(1, 0, 0));
    // A start point, a direction and a length are given here. The sign of the length is dropped
    // rather than reversing the direction, so the centre is half of 2 along +z from the start.
    const Capsule3 along(Vector3(0, 1, 0), Vector3(0, 0, 1), -2, 0.5f);
    EXPECT_EQ(along.Center(), Vector3(0, 1, 1));
    EXPECT_EQ(along.Length(), 2.0f);
    EXPECT_EQ(Capsule3(Vector3(0, 0, 0), Quaternion::identity, -3, -4).Radius(), 4.0f);

    Capsule3 scaled(Vector3(1, 0, 0), Quaternion::identity, 2, 1);
    // The centre (1, 0, 0) is scaled to (2, 0, 0) and then turned to (0, 0, -2). The radius takes
    // the scale, the expected length remains 2, and the axis turns from +z to +x.
    scaled.ApplyTransformation(Matrix4x4::TRS(Vector3(0, 0, 0), QUARTER_Y, Vector3(2, 2, 2)));
    EXPECT_EQ(scaled.Radius(), 2.0f);
    EXPECT_EQ(scaled.Length(), 2.0f);
    EXPECT_EQ(scaled.Center(), Vector3(0, 0, -2));
    EXPECT_EQ(scaled.Direction(), Vector3(1, 0, 0));
}

TEST(Sphere3, Geometry) {
    const Sphere3 sphere(Vector3(0, 0, 0), -2);
    EXPECT_EQ(sphere.Radius(), 2.0f);
    EXPECT_EQ(sphere.DistanceTo(Vector3(5, 0, 0)), 3.0f);
    EXPECT_EQ(sphere.DistanceTo(Vector3(1, 0, 0)), 0.0f);
    EXPECT_EQ(sphere.ClosestPoint(Vector3(5, 0, 0)), Vector3(2, 0, 0));
    EXPECT_EQ(sphere.ClosestPoint(Vector3(1, 0, 0)), Vector3(1, 0, 0));
    EXPECT_TRUE(sphere.ContainsPoint(Vector3(0, 2, 0)));
    EXPECT_FALSE(sphere.ContainsPoint(Vector3(0, 2.01f, 0)));
    EXPECT_EQ(sphere.GetBounds().extents, Vector3(2, 2, 2));
    // The constructor taking a centre and radius drops the sign, but SetRadius and the conversion
    // from BoundingSphere keep it.
    Sphere3 set;
    set.SetRadius(-1);
    EXPECT_EQ(set.Radius(), -1.0f);
    EXPECT_EQ(Sphere3(BoundingSphere(Vector3(1, 2, 3), -4)).Radius(), -4.0f);
    Sphere3 moved(Vector3(1, 0, 0), 1);
    // A sphere cannot stretch unevenly, so the radius takes the largest of the scales (1, 3, 2).
    // The centre's x is multiplied by 1, turned to -z and then raised by 1.
    moved.ApplyTransformation(Matrix4x4::TRS(Vector3(0, 1, 0), QUARTER_Y, Vector3(1, 3, 2)));
    EXPECT_EQ(moved.Center(), Vector3(0, 1, -1));
    EXPECT_EQ(moved.Radius(), 3.0f);
}

TEST(Cylinder3, Geometry) {
    const Cylinder3 cylinder(Vector3(0, 0, 0), Quaternion::identity, 2, 1);
    EXPECT_EQ(cylinder.HalfLength(), 1.0f);
    EXPECT_EQ(cylinder.StartPoint(), Vector3(0, 0, -1));
    EXPECT_EQ(cylinder.EndPoint(), Vector3(0, 0, 1));
    // Contains excludes the cap itself: (0, 0, 1) is outside although its distance is 0. Radial
    // and axial excess combine by Pythagoras, so (3, 0, 3) is 2 out both ways and sqrt(8) away,
    // while (0.5, 0, 3) has axial excess alone.
    struct Case {
        Vector3 point;
        bool inside;
        float distance;
        Vector3 closest;
    } const cases[] = {
        {{0, 0, 1}, false, 0, {0, 0, 1}},
        {{0, 0, 0.99f}, true, 0, {0, 0, 0.99f}},
        {{0, 0, 3}, false, 2, {0, 0, 1}},
        {{3, 0, 3}, false, std::sqrt(8.0f), {1, 0, 1}},
        {{0.5f, 0, 3}, false, 2, {0.5f, 0, 1}},
        {{0, 4, 0.5f}, false, 3, {0, 1, 0.5f}},
        {{0, 0.5f, -0.5f}, true, 0, {0, 0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cylinder.Contains(c.point), c.inside) << c.point;
        EXPECT_NEAR(cylinder.DistanceTo(c.point), c.distance, 1e-5f) << c.point;
        EXPECT_EQ(cylinder.ClosestPoint(c.point), c.closest) << c.point;
    }
    // The axis runs towards -z here, so the point at z = 1 lies 1 beyond the start cap.
    const Cylinder3 between(Vector3(0, 0, 0), Vector3(0, 0, -4), -1);
    EXPECT_EQ(between.Center(), Vector3(0, 0, -2));
    EXPECT_EQ(between.Length(), 4.0f);
    EXPECT_EQ(between.Radius(), 1.0f);
    EXPECT_FLOAT_EQ(between.DistanceTo(Vector3(0, 0, 1)), 1.0f);
    const Cylinder3 along(Vector3(0, 0, 0), Vector3(1, 0, 0), 2, 0.5f);
    EXPECT_EQ(along.EndPoint(), Vector3(2, 0, 0));
}

TEST(Shapes, EveryFieldIsSerialised) {
    struct Case {
        const Type& type;
        std::vector<std::string> fields;
    } const cases[] = {
        {TypeOf<Box3>(), {"_center", "_rotation", "_dimensions"}},
        {TypeOf<Capsule3>(), {"_center", "_rotation", "_length", "_radius"}},
        {TypeOf<Sphere3>(), {"_center", "_radius"}},
        {TypeOf<Cylinder3>(), {"_center", "_rotation", "_length", "_radius"}},
    };
    // Names are gathered in reflection order and compared as a whole, so a field that is added,
    // renamed or moved fails the test until its row is updated.
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const FieldInfo& f : c.type.Fields()) {
            names.push_back(f.name);
            EXPECT_TRUE(f.IsSerialized()) << f.name;
        }
        EXPECT_EQ(names, c.fields) << c.type.Name();
    }
    const FieldInfo* dimensions = TypeOf<Box3>().FindField("_dimensions");
    // The assertion ends the test on null, before the pointer is dereferenced below.
    ASSERT_NE(dimensions, nullptr);
    EXPECT_TRUE(dimensions->value->Is<Vector3>());
    Box3 box(Vector3(1, 2, 3), Vector3(4, 5, 6));
    // The address callback takes an untyped object pointer and returns an untyped field pointer,
    // so the cast must match the Vector3 type confirmed just above.
    EXPECT_EQ(*static_cast<Vector3*>(dimensions->address(&box)), Vector3(4, 5, 6));
}

}  // namespace
}  // namespace qm
