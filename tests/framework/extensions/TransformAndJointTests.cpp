/*
 * Checks transform and joint helpers by applying them to small hierarchies and physics bodies and
 * comparing the results with values worked out by hand. TransformTest builds a root with children
 * A and B and a grandchild A1, so world and local results differ once a parent moves. JointTest
 * builds a kinematic body and a jointed arm; one of its tests steps the physics, while the others
 * read joint settings straight back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/physics/ConfigurableJoint.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/JointExtensions.h"
#include "framework/extensions/TransformExtensions.h"
#include "framework/math/MatrixExtensions.h"

namespace qm {
namespace {

using TE = TransformExtensions;
using test::MakeObject;

// The macro hands over the caller's line number, which the trace then prints; a failed check
// inside the helper would otherwise point at the helper alone. Being variadic, it passes the
// optional tolerance on.
#define ExpectNear(...) ExpectNearAt(__LINE__, __VA_ARGS__)
void ExpectNearAt(int line, const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    SCOPED_TRACE("line " + std::to_string(line) + ": " + a.ToString(4) + " vs " + b.ToString(4));
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
// Rotations are compared by the angle between them, so rounding in single components does not
// matter.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) { EXPECT_LT(Quaternion::Angle(a, b), 0.05f); }

struct TransformTest : ::testing::Test {
    // Members are initialised in declaration order: the engine host has to exist before the
    // objects are made, and a parent before its children.
    EngineTestHost host{test::Headless()};
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("A", root->transform());
    GameObject* a1 = MakeObject("A1", a->transform());
    GameObject* b = MakeObject("B", root->transform());
};

// Joins the names in list order with single spaces, so one string comparison checks both the
// content and the order of a query.
std::string Names(const std::vector<Transform*>& v) {
    std::string out;
    for (Transform* t : v) out += (out.empty() ? "" : " ") + t->gameObject()->name();
    return out;
}

// The cases share one transform and build on each other, so their order matters. With the parent
// at x = 10 and local x = 1 the child starts at 11, AddX makes 12, and SetLocalX to 0 brings it to
// 10 in world space.
TEST_F(TransformTest, PerAxisEditsTable) {
    Transform* t = a->transform();
    root->transform()->SetPosition(Vector3(10, 0, 0));
    t->SetLocalPosition(Vector3(1, 2, 3));
    struct Case {
        const char* name;
        void (*edit)(Transform*);
        Vector3 position, localScale;
    };
    const Case cases[] = {
        {"AddX", [](Transform* x) { TE::AddX(x, 1); }, Vector3(12, 2, 3), Vector3::one},
        {"AddY", [](Transform* x) { TE::AddY(x, -2); }, Vector3(12, 0, 3), Vector3::one},
        {"SetZ", [](Transform* x) { TE::SetZ(x, 7); }, Vector3(12, 0, 7), Vector3::one},
        {"SetLocalX", [](Transform* x) { TE::SetLocalX(x, 0); }, Vector3(10, 0, 7), Vector3::one},
        {"SetScaleY", [](Transform* x) { TE::SetScaleY(x, 3); }, Vector3(10, 0, 7), Vector3(1, 3, 1)},
        {"SetScale", [](Transform* x) { TE::SetScale(x, 2); }, Vector3(10, 0, 7), Vector3(2, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(t);
        ExpectNear(t->position(), c.position);
        ExpectNear(t->localScale(), c.localScale);
    }
    root->transform()->SetLocalScale(Vector3(2, 4, 8));
    // Under a parent scale of (2, 4, 8) a world scale of one needs the local scale (1/2, 1/4,
    // 1/8).
    TE::SetLossyScale(t, Vector3(1, 1, 1));
    ExpectNear(t->lossyScale(), Vector3::one);
}

TEST_F(TransformTest, ResetAndTRSRecords) {
    Transform* t = a->transform();
    t->SetLocalPosition(Vector3(4, 5, 6));
    t->SetLocalRotation(Quaternion::Euler(10, 20, 30));
    t->SetLocalScale(Vector3(2, 2, 2));
    TE::Reset(t);
    EXPECT_EQ(t->localPosition(), Vector3::zero);
    EXPECT_EQ(t->localRotation(), Quaternion::identity);
    EXPECT_EQ(t->localScale(), Vector3::one);

    TE::ApplyLocalTransformation(t, TRS::Identity);
    EXPECT_EQ(t->localPosition(), Vector3::zero);
    const TRS quarter(Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(1, 2, 1));
    TE::ApplyLocalTransformation(t, quarter);
    // Applying the record twice adds the positions, 1 + 1 = 2, composes the rotations to 180
    // degrees and multiplies the scales, 2 * 2 = 4. The second offset is not turned by the first
    // rotation, which would give (1, 0, -1).
    TE::ApplyLocalTransformation(t, quarter);
    ExpectNear(t->localPosition(), Vector3(2, 0, 0));
    ExpectSameRotation(t->localRotation(), Quaternion::Euler(0, 180, 0));
    ExpectNear(t->localScale(), Vector3(1, 4, 1));

    TE::SetLocalTRS(t, Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 0, 45), Vector3(3, 3, 3)));
    ExpectNear(t->localPosition(), Vector3(1, 2, 3));
    ExpectSameRotation(t->localRotation(), Quaternion::Euler(0, 0, 45));
    ExpectNear(t->localScale(), Vector3(3, 3, 3));
    const Matrix4x4 local = TE::GetLocalTRSMatrix(t);
    ExpectNear(MatrixExtensions::GetTranslation(local), Vector3(1, 2, 3));
    root->transform()->SetPosition(Vector3(5, 0, 0));
    ExpectNear(MatrixExtensions::GetTranslation(TE::GetTRSMatrix(t)), Vector3(6, 2, 3));
    // SetTRS takes a world pose, so the parent's offset of 5 has to be taken out of the local
    // position.
    TE::SetTRS(t, TRS(Vector3(0, 9, 0), Quaternion::identity, Vector3::one));
    ExpectNear(t->position(), Vector3(0, 9, 0));
}

TEST_F(TransformTest, BothChildTransformationFormsFollowOneRule) {
    Transform* parent = a->transform();
    Transform* child = a1->transform();
    // The parent's own pose must not show in the results, so it is set to something different from
    // the pose passed in.
    parent->SetPosition(Vector3(1, 2, 3));
    parent->SetRotation(Quaternion::Euler(0, 30, 0));
    child->SetLocalPosition(Vector3(0, 0, 2));
    child->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    const Vector3 pose(5, 0, 0);
    const Quaternion poseRotation = Quaternion::Euler(0, 90, 0);
    const Vector3 poseScale(2, 2, 2);
    // The rule: the child's world pose if the parent stood at the given pose.
    const Vector3 expectedPosition = pose + poseRotation * (child->localPosition() * 2.0f);
    const Quaternion expectedRotation = poseRotation * child->localRotation();
    Vector3 p, s;
    Quaternion r;
    TE::CalculateChildTransformation(parent, child, pose, poseRotation, poseScale, p, r, s);
    // Worked through: the child offset (0, 0, 2) scaled by 2 is (0, 0, 4), turned 90 degrees about
    // y it is (4, 0, 0), and added to the pose it gives (9, 0, 0).
    ExpectNear(p, expectedPosition);
    ExpectSameRotation(r, expectedRotation);
    ExpectNear(s, Vector3(2, 2, 2));
    const Matrix4x4 m = TE::CalculateChildTransformation(parent, child, pose, poseRotation, poseScale);
    ExpectNear(m.MultiplyPoint3x4(Vector3::zero), expectedPosition);
    ExpectSameRotation(MatrixExtensions::GetRotation(m), expectedRotation);
    ExpectNear(MatrixExtensions::GetScale(m), Vector3(2, 2, 2));
}

TEST_F(TransformTest, MovingAParentWithoutItsChildren) {
    Transform* t = root->transform();
    a->transform()->SetPosition(Vector3(1, 0, 0));
    b->transform()->SetPosition(Vector3(0, 1, 0));
    b->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
    // The last argument asks for the children to keep their world poses, so their local poses must
    // change when the parent moves.
    TE::SetPositionAndRotation(t, Vector3(5, 5, 5), Quaternion::identity, true);
    ExpectNear(a->transform()->position(), Vector3(1, 0, 0));
    ExpectNear(b->transform()->position(), Vector3(0, 1, 0));
    ExpectNear(t->position(), Vector3(5, 5, 5));
    const Quaternion before = b->transform()->rotation();
    TE::SetPositionAndRotation(t, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0), true);
    ExpectSameRotation(b->transform()->rotation(), before);
    TE::SetPositionAndRotation(t, Vector3(0, 0, 0), Quaternion::identity, false);
    ExpectNear(a->transform()->position(), Vector3(-4, -5, -5), 1e-3f);
}

TEST_F(TransformTest, HierarchyQueries) {
    Transform* t = root->transform();
    EXPECT_EQ(Names(TE::GetChildren(t)), "A B");
    // The first flag puts the transform itself at the front; the second descends into
    // grandchildren, with each child followed directly by its own subtree.
    EXPECT_EQ(Names(TE::GetChildren(t, true)), "root A B");
    EXPECT_EQ(Names(TE::GetChildren(t, false, true)), "A A1 B");
    EXPECT_EQ(Names(TE::GetChildren(t, true, true)), "root A A1 B");
    EXPECT_EQ(TE::GetDepth(a1->transform()), 2);
    EXPECT_EQ(TE::GetDepth(t), 0);
    // A direct child wins over a deeper match under an earlier child.
    MakeObject("B", a->transform());
    EXPECT_EQ(TE::FindInChildren(t, "B"), b->transform());
    EXPECT_EQ(TE::FindInChildren(t, "A1"), a1->transform());
    EXPECT_EQ(TE::FindInChildren(t, "root"), t);
    EXPECT_EQ(TE::FindInChildren(t, "a1"), nullptr);
    int visited = 0;
    TE::ForEachChild(t, [&](Transform*) { ++visited; }, false, true);
    // The visit covers A, A1, the B added under A, and the original B; the root itself is left
    // out.
    EXPECT_EQ(visited, 4);
    TE::DestroyChildren(t);
    EXPECT_EQ(t->childCount(), 2);  // deferred
    host.Step();
    EXPECT_EQ(t->childCount(), 0);
}

TEST_F(TransformTest, UniformScaleAndDirections) {
    Transform* t = a1->transform();
    root->transform()->SetLocalScale(Vector3(2, 2, 2));
    // The slight y difference reaches A1 through the hierarchy: its world scale is about (2,
    // 2.0002, 2). The default tolerance rejects that, 0.001 accepts it, and the upward search
    // passes A1 and A before stopping at the root.
    a->transform()->SetLocalScale(Vector3(1, 1.0001f, 1));
    EXPECT_FALSE(TE::IsUniformlyScaled(t));
    EXPECT_TRUE(TE::IsUniformlyScaled(t, 0.001f));
    EXPECT_EQ(TE::GetFirstUniformlyScaledParent(t), root->transform());
    t->SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(TE::GetDirection(t, CartesianAxis::Z), Vector3(1, 0, 0));
    ExpectNear(TE::GetDirection(t, CartesianAxis::X), Vector3(0, 0, -1));
    try {
        TE::GetDirection(t, static_cast<CartesianAxis>(3));
        ADD_FAILURE();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "axis");
        EXPECT_NE(std::string(e.what()).find('3'), std::string::npos);
    }
    t->SetPosition(Vector3(1, 1, 1));
    // The offset is rotated but not scaled: local (0, 2, 3) turns into (3, 2, 0), which added to
    // (1, 1, 1) gives (4, 3, 1) although the object's world scale is about 2.
    ExpectNear(TE::TransformOffset(t, 0, 2, 3), Vector3(4, 3, 1));
    a->transform()->SetLocalScale(Vector3(3, 3, 3));
    EXPECT_EQ(TE::GetFirstUniformlyScaledParent(t), t) << "itself, once uniform";
}

// ---- joints ---------------------------------------------------------------------

struct JointTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    Rigidbody* anchorBody = nullptr;
    ConfigurableJoint* joint = nullptr;
    // The fixed body is kinematic and the arm ignores gravity, so a turn of the arm during a step
    // comes from the joint and not from falling.
    void SetUp() override {
        GameObject* fixed = GameObject::Create("fixed");
        anchorBody = fixed->AddComponent<Rigidbody>();
        anchorBody->SetIsKinematic(true);
        fixed->AddComponent<BoxCollider>();
        GameObject* arm = GameObject::Create("arm");
        arm->transform()->SetPosition(Vector3(0, -1, 0));
        arm->AddComponent<Rigidbody>()->SetUseGravity(false);
        arm->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 1, 0.2f));
        joint = arm->AddComponent<ConfigurableJoint>();
    }
};

TEST_F(JointTest, WorldAnchorRoundTripsWhileTheBodyStays) {
    joint->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    JointExtensions::SetWorldSpaceAnchor(joint, Vector3(0.3f, -0.5f, 0.2f));
    ExpectNear(JointExtensions::GetWorldSpaceAnchor(joint), Vector3(0.3f, -0.5f, 0.2f));
}

TEST_F(JointTest, TargetEqualToStartIsTheIdentityInEitherSpaceAndTheWrongSpaceIsLogged) {
    const Quaternion start = Quaternion::Euler(10, 20, 30);
    LogCapture log;
    JointExtensions::SetTargetRotationLocal(joint, start, start);
    ExpectSameRotation(joint->targetRotation(), Quaternion::identity);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    // The joint is not configured in world space yet, so this call logs an error, while the target
    // rotation still reads as identity.
    JointExtensions::SetTargetRotation(joint, start, start);
    ExpectSameRotation(joint->targetRotation(), Quaternion::identity);
    EXPECT_TRUE(log.Contains(LogType::Error, "SetTargetRotation must be used with joints that are configured in world "
                                             "space. For local space joints, use SetTargetRotationLocal."));
    joint->SetConfiguredInWorldSpace(true);
    log.Clear();
    JointExtensions::SetTargetRotationLocal(joint, start, start);
    // ASSERT ends the test if the entry is not there, since the next line indexes it.
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(log.Entries()[0].context, joint);
}

TEST_F(JointTest, DrivenJointTurnsTheBodyToTheTarget) {
    JointExtensions::SetupAngularJoint(joint, anchorBody, Vector3::right, Vector3::up, Vector3(0, 0.5f, 0), -90, 90,
                                       90, 90);
    JointExtensions::SetupAsCharacterJoint(joint);
    JointDrive drive;
    drive.positionSpring = 500;
    drive.positionDamper = 50;
    joint->SetSlerpDrive(drive);
    EXPECT_EQ(joint->rotationDriveMode(), RotationDriveMode::Slerp);
    EXPECT_GE(joint->slerpDrive().maximumForce, 3.4028235e38f);  // unlimited
    EXPECT_EQ(joint->slerpDrive().positionSpring, 500.0f);  // the rest of the drive kept
    EXPECT_EQ(joint->breakForce(), INFINITY);
    // The start rotation must be read before stepping, while the arm is still unturned. The arm
    // has no parent, so its local rotation equals its world rotation and the final check can
    // compare the world rotation with a local target.
    const Quaternion start = joint->transform()->localRotation();
    const Quaternion target = Quaternion::Euler(30, 0, 0);
    JointExtensions::SetTargetRotationLocal(joint, target, start);
    joint->SetSlerpDrive(drive);
    // These 120 steps of 0.02 s give the drive 2.4 s to reach 30 degrees, which lies within the
    // -90 to 90 limits; an error under 3 degrees is accepted.
    host.Step(120, 0.02f);
    EXPECT_LT(Quaternion::Angle(joint->transform()->rotation(), target), 3.0f);
}

TEST_F(JointTest, AngularSetupLimits) {
    JointExtensions::SetupAngularJoint(joint, anchorBody, Vector3::forward, Vector3::up, Vector3(0, 0.5f, 0), -30,
                                       60, 20, 10);
    EXPECT_EQ(joint->connectedBody(), anchorBody);
    EXPECT_TRUE(joint->autoConfigureConnectedAnchor());
    EXPECT_EQ(joint->axis(), Vector3::forward);
    EXPECT_EQ(joint->xMotion(), ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->angularYMotion(), ConfigurableJointMotion::Limited);
    const SoftJointLimit limits[] = {joint->lowAngularXLimit(), joint->highAngularXLimit(), joint->angularYLimit(),
                                     joint->angularZLimit()};
    const float expected[] = {-30, 60, 20, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(limits[i].limit, expected[i]);
        EXPECT_EQ(limits[i].bounciness, 0.0f);
        EXPECT_EQ(limits[i].contactDistance, 0.0f);
    }
}

}  // namespace
}  // namespace qm
