/*
 * Checks joint behaviour by building small rigid bodies, configuring a joint on them, running
 * fixed physics steps and comparing the resulting pose or velocity with values worked out by hand.
 * The fixture owns the engine host and supplies a stepping helper and a builder for a single body
 * jointed to the world; the carrier test builds its own pair instead. Googletest makes a new
 * fixture for each test, but the cases looped over inside one test share that host, so a loop
 * destroys its object before the next case puts another at the same spot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

using namespace qm;

namespace {

// The largest finite float, kept apart from INFINITY so that drives are tried with both ways of
// asking for no force cap.
constexpr float UNLIMITED = 3.4028235e38f;
using M = ConfigurableJointMotion;

struct ConfigurableJoints : ::testing::Test {
    EngineTestHost host{[] {
        EngineOptions o;
        o.runLoadPhases = false;
        return o;
    }()};
    // Durations in the tests are step counts: at 0.02 s a step, 20 steps are 0.4 s, so changing
    // the fixed step would shift the expected distances and angles.
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    // A 1 kg box joined to the world with all six motions as given.
    ConfigurableJoint* Jointed(const Vector3& p, M lx, M ly, M lz, M ax, M ay, M az, bool gravity) {
        GameObject* g = GameObject::Create("body");
        g->transform()->SetPosition(p);
        g->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        // Without damping a free spin keeps its speed, so the angle reached after a number of
        // steps follows from the starting angular velocity.
        rb->SetAngularDamping(0);
        auto* j = g->AddComponent<ConfigurableJoint>();
        j->SetXMotion(lx);
        j->SetYMotion(ly);
        j->SetZMotion(lz);
        j->SetAngularXMotion(ax);
        j->SetAngularYMotion(ay);
        j->SetAngularZMotion(az);
        return j;
    }
    // Gives the rotation in degrees, signed about the given axis. It returns the whole rotation
    // angle, not the part about that axis, so the result only means something when the body has
    // turned about that axis or its opposite.
    static float SignedAngleAbout(const Quaternion& q, const Vector3& axis) {
        float angle;
        Vector3 a;
        q.ToAngleAxis(angle, a);
        // Folds the angle into -180 to 180, then flips it if the reported axis points the other
        // way: 330 about +z gives -30, and so does 30 about -z.
        if (angle > 180) angle -= 360;
        return Vector3::Dot(a, axis) < 0 ? -angle : angle;
    }
};

}  // namespace

TEST_F(ConfigurableJoints, TargetRotationSettlesAtItsInverseInTheJointFrame) {
    // Angular x is the joint's axis: world z here. Either drive mode.
    struct Case {
        RotationDriveMode mode;
        float maxForce;
        float degrees;
    };
    for (Case c : {Case{RotationDriveMode::Slerp, UNLIMITED, 40}, Case{RotationDriveMode::Slerp, INFINITY, -25},
                   Case{RotationDriveMode::XYAndZ, UNLIMITED, 40}, Case{RotationDriveMode::XYAndZ, 200, 30}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.maxForce << " " << c.degrees);
        ConfigurableJoint* j = Jointed({0, 5, 0}, M::Locked, M::Locked, M::Locked, M::Free, M::Locked, M::Locked, false);
        j->SetAxis({0, 0, 1});
        j->SetSecondaryAxis({0, 1, 0});
        j->SetRotationDriveMode(c.mode);
        JointDrive d{500, 20, c.maxForce, false};
        // Both drives get the same settings, so the expected angle is the same whichever one the
        // mode selects.
        j->SetSlerpDrive(d);
        j->SetAngularXDrive(d);
        // The target is given in the joint's own frame, where x is the joint axis, so a turn about
        // Vector3::right becomes a turn about world z.
        j->SetTargetRotation(Quaternion::AngleAxis(c.degrees, Vector3::right));
        Steps(200);
        Quaternion q = j->GetComponent<Rigidbody>()->rotation();
        // The sign is reversed on purpose: a target of 40 must settle at -40 about world z, and
        // -25 at +25.
        EXPECT_NEAR(SignedAngleAbout(q, {0, 0, 1}), -c.degrees, 1.0f);
        DestroyImmediate(j->gameObject());
    }
}

TEST_F(ConfigurableJoints, AngularXLimitAboutTheAxisStopsTheBody) {
    // Limits [-30, 60] about the joint axis (world z); spun either way it
    // stops at one end, and the two ends lie 90 degrees apart.
    float stops[2];
    for (int side = 0; side < 2; ++side) {
        ConfigurableJoint* j =
            Jointed({0, 5, 0}, M::Locked, M::Locked, M::Locked, M::Limited, M::Locked, M::Locked, false);
        j->SetAxis({0, 0, 1});
        j->SetLowAngularXLimit({-30, 0, 0});
        j->SetHighAngularXLimit({60, 0, 0});
        auto* rb = j->GetComponent<Rigidbody>();
        // At 3 rad/s for 100 steps of 0.02 s an unhindered body would turn 6 rad, about 344
        // degrees, so it has ample time to reach either limit.
        rb->SetAngularVelocity({0, 0, side == 0 ? 3.0f : -3.0f});
        Steps(100);
        stops[side] = SignedAngleAbout(rb->rotation(), {0, 0, 1});
        EXPECT_NEAR((rb->rotation() * Vector3(0, 0, 1)).z, 1, 1e-3f);  // only about the axis
        DestroyImmediate(j->gameObject());
    }
    EXPECT_GT(stops[0], 0);
    EXPECT_LT(stops[1], 0);
    EXPECT_NEAR(stops[0] - stops[1], 90, 2.0f);
    // Either sign convention passes: the stops may be 60 and -30, or 30 and -60. The pairing
    // matters, since a symmetric 45 and -45 would satisfy the checks above.
    EXPECT_TRUE((std::fabs(stops[0] - 60) < 2 && std::fabs(stops[1] + 30) < 2) ||
                (std::fabs(stops[0] - 30) < 2 && std::fabs(stops[1] + 60) < 2));
}

TEST_F(ConfigurableJoints, LockingAFreeMotionAtRunTimeHoldsTheCurrentOffset) {
    struct Case {
        const char* name;
        int axis;
    };
    for (Case c : {Case{"y", 1}, Case{"x", 0}}) {
        SCOPED_TRACE(c.name);
        ConfigurableJoint* j =
            Jointed({0, 5, 0}, c.axis == 0 ? M::Free : M::Locked, c.axis == 1 ? M::Free : M::Locked, M::Locked,
                    M::Locked, M::Locked, M::Locked, false);
        auto* rb = j->GetComponent<Rigidbody>();
        Vector3 v;
        v[c.axis] = 1;
        rb->SetVelocity(v);
        Steps(20);  // about 0.4 m away
        // The body starts at y = 5 and x = 0, so only y needs its start subtracted to give the
        // distance travelled.
        float before = rb->position()[c.axis] - (c.axis == 1 ? 5.0f : 0.0f);
        EXPECT_GT(before, 0.3f);
        if (c.axis == 0) j->SetXMotion(M::Locked);
        else j->SetYMotion(M::Locked);
        // Gravity comes on only after the lock. In the y case it pulls along the newly locked
        // axis, where a lock that failed to hold would drop the body by metres within the 50
        // steps; in the x case it loads y, which was locked all along.
        rb->SetUseGravity(true);
        Steps(50);
        float after = rb->position()[c.axis] - (c.axis == 1 ? 5.0f : 0.0f);
        EXPECT_NEAR(after, before, 0.02f);
        EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.02f);
        DestroyImmediate(j->gameObject());
    }
    // The same for an angle: spun about z, then locked.
    {
        ConfigurableJoint* j = Jointed({0, 5, 0}, M::Locked, M::Locked, M::Locked, M::Locked, M::Locked, M::Free, false);
        auto* rb = j->GetComponent<Rigidbody>();
        rb->SetAngularVelocity({0, 0, 1});
        Steps(20);
        float before = SignedAngleAbout(rb->rotation(), {0, 0, 1});
        // 1 rad/s for 0.4 s is about 22.9 degrees. Only the size is checked here; the signed value
        // is what the lock must keep.
        EXPECT_GT(std::fabs(before), 20);
        j->SetAngularZMotion(M::Locked);
        Steps(50);
        EXPECT_NEAR(SignedAngleAbout(rb->rotation(), {0, 0, 1}), before, 0.5f);
        EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 0.01f);
        DestroyImmediate(j->gameObject());
    }
    // Locked before any step, against a connected anchor set by hand: the
    // body is pulled to the anchor.
    ConfigurableJoint* j = Jointed({0, 5, 0}, M::Free, M::Free, M::Free, M::Locked, M::Locked, M::Locked, false);
    // Turned off so that the anchor set next is kept. With no connected body it is a world
    // position, half a metre above the body's start.
    j->SetAutoConfigureConnectedAnchor(false);
    j->SetConnectedAnchor({0, 5.5f, 0});
    j->SetXMotion(M::Locked);
    j->SetYMotion(M::Locked);
    j->SetZMotion(M::Locked);
    Steps(50);
    EXPECT_NEAR(j->GetComponent<Rigidbody>()->position().y, 5.5f, 0.01f);
}

TEST_F(ConfigurableJoints, UnlimitedDrivesAreStableAndACapLimitsTheForce) {
    // A 1 kg body on a y drive under gravity: unlimited forces settle at g/k
    // below the target; a cap below the weight lets it fall away.
    struct Case {
        float spring, maxForce;
        bool holds;
        float massScale = 1;
    };
    for (Case c : {Case{3000, UNLIMITED, true}, Case{3000, INFINITY, true}, Case{10000, INFINITY, true},
                   Case{10000, INFINITY, true, 0.01f}, Case{3000, 50, true}, Case{3000, 5, false}}) {
        SCOPED_TRACE(::testing::Message() << c.spring << " " << c.maxForce << " " << c.massScale);
        ConfigurableJoint* j = Jointed({0, 5, 0}, M::Locked, M::Free, M::Locked, M::Locked, M::Locked, M::Locked, true);
        j->SetMassScale(c.massScale);
        j->SetYDrive({c.spring, 50, c.maxForce, false});
        j->SetTargetPosition({0, 0.25f, 0});
        auto* rb = j->GetComponent<Rigidbody>();
        Steps(150);
        float y = rb->position().y;
        // An assert, not an expect, because a drive that blew up to minus infinity would pass the
        // "fell away" check below.
        ASSERT_TRUE(std::isfinite(y));
        if (c.holds) {
            // Both FLT_MAX and INFINITY fail this comparison and so count as unlimited. A spring
            // of 3000 then gives 9.81 / 3000, about 0.0033 m, and an expected height near 5.2467;
            // a finite cap that holds is compared with 5.25 itself.
            float sag = c.maxForce < UNLIMITED ? 0.0f : 9.81f / c.spring;
            EXPECT_NEAR(y, 5.25f - sag, 0.003f);
            EXPECT_NEAR(rb->velocity().y, 0, 0.01f);
        } else {
            // A cap of 5 N against a weight of 9.81 N leaves a net downward pull of about 4.8 N,
            // enough to carry the body well below 4 in 3 s.
            EXPECT_LT(y, 4.0f);
        }
        DestroyImmediate(j->gameObject());
    }
}

TEST_F(ConfigurableJoints, AxisAndSecondaryAxisSetTheLinearFrame) {
    // One linear motion free; pushed along (1, 1, 1) the body moves along
    // that joint axis only. z is axis x secondary axis.
    struct Case {
        const char* name;
        Vector3 axis, secondary;
        float bodyYaw;
        bool worldSpace;
        int freeMotion;
        Vector3 expected;  // world direction of the free motion
    };
    const Case cases[] = {
        {"x along axis", {0, 0, 1}, {1, 0, 0}, 0, false, 0, {0, 0, 1}},
        {"y along secondary", {0, 0, 1}, {1, 0, 0}, 0, false, 1, {1, 0, 0}},
        {"z along their cross", {0, 0, 1}, {1, 0, 0}, 0, false, 2, {0, 1, 0}},
        {"local axis turns with the body", {1, 0, 0}, {0, 1, 0}, 90, false, 0, {0, 0, 1}},
        {"world axis does not", {1, 0, 0}, {0, 1, 0}, 90, true, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M m[3] = {M::Locked, M::Locked, M::Locked};
        m[c.freeMotion] = M::Free;
        ConfigurableJoint* j = Jointed({0, 5, 0}, m[0], m[1], m[2], M::Locked, M::Locked, M::Locked, false);
        auto* rb = j->GetComponent<Rigidbody>();
        // The yaw is applied before the axes are set and before any step, so the two yawed cases
        // differ only in whether the axis is read in the body's frame or the world's.
        rb->SetRotation(Quaternion::Euler(0, c.bodyYaw, 0));
        j->SetConfiguredInWorldSpace(c.worldSpace);
        j->SetAxis(c.axis);
        j->SetSecondaryAxis(c.secondary);
        rb->SetVelocity({1, 1, 1});
        Steps(20);
        Vector3 d = rb->position() - Vector3(0, 5, 0);
        // Each expected direction is a unit world axis, so (1, 1, 1) has a component of 1 m/s
        // along it, giving 0.4 m in 20 steps. The absolute value lets the joint axis point either
        // way.
        EXPECT_NEAR(std::fabs(Vector3::Dot(d, c.expected)), 0.4f, 0.02f);
        // Removes the part along the free direction; what remains is drift along the two locked
        // motions and must be near zero.
        EXPECT_NEAR((d - c.expected * Vector3::Dot(d, c.expected)).magnitude(), 0, 0.02f);
        DestroyImmediate(j->gameObject());
    }
}

TEST_F(ConfigurableJoints, BreakTorqueAboutTheAnchor) {
    // A 2 kg body held 1 m beside its anchor needs about 19.6 N m.
    struct Case {
        float breakTorque;
        bool breaks;
    };
    for (Case c : {Case{10, true}, Case{40, false}, Case{INFINITY, false}}) {
        SCOPED_TRACE(c.breakTorque);
        ConfigurableJoint* j =
            Jointed({0, 5, 0}, M::Locked, M::Locked, M::Locked, M::Locked, M::Locked, M::Locked, true);
        auto* rb = j->GetComponent<Rigidbody>();
        rb->SetMass(2);
        // Puts the anchor 1 m to the side of the centre of mass, so the weight of 2 x 9.81 N acts
        // on a 1 m arm. That lies between the limits of 10 and 40.
        j->SetAnchor({1, 0, 0});
        j->SetBreakTorque(c.breakTorque);
        // A broken joint is destroyed, so the raw pointer must not be used after stepping. The
        // handle tests as null once that happens, and the object is fetched now so that it can
        // still be destroyed at the end.
        Ref<ConfigurableJoint> handle(j);
        GameObject* g = j->gameObject();
        Steps(20);
        EXPECT_EQ(!handle, c.breaks);
        // A released body falls roughly 0.8 m in 0.4 s, well past the 4.8 mark, while a held one
        // stays near 5.
        EXPECT_EQ(rb->position().y < 4.8f, c.breaks);
        DestroyImmediate(g);
    }
}

TEST_F(ConfigurableJoints, CarriedBodyFollowsAMovingCarrier) {
    // A kinematic carrier moved each step; the overlapping connected body
    // holds the offset from creation (auto-configured connected anchor) and
    // is not pushed out while enableCollision is false.
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform()->SetPosition({0, 5, 0});
    carrier->AddComponent<BoxCollider>();
    auto* crb = carrier->AddComponent<Rigidbody>();
    crb->SetIsKinematic(true);
    GameObject* load = GameObject::Create("load");
    load->transform()->SetPosition({0.5f, 5, 0});
    load->AddComponent<BoxCollider>();
    auto* lrb = load->AddComponent<Rigidbody>();
    auto* j = carrier->AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(lrb);
    // The six setters share one signature, so a list of member pointers can lock all of them in
    // turn.
    for (auto set : {&ConfigurableJoint::SetXMotion, &ConfigurableJoint::SetYMotion, &ConfigurableJoint::SetZMotion,
                     &ConfigurableJoint::SetAngularXMotion, &ConfigurableJoint::SetAngularYMotion,
                     &ConfigurableJoint::SetAngularZMotion})
        (j->*set)(M::Locked);
    EXPECT_TRUE(j->autoConfigureConnectedAnchor());
    for (int i = 1; i <= 50; ++i) {
        // Each target is 0.02 m further on and is followed by one step, so the carrier travels at
        // about 1 m/s and ends at x = 1.
        crb->MovePosition({0.02f * static_cast<float>(i), 5, 0});
        Steps(1);
    }
    Vector3 offset = lrb->position() - crb->position();
    EXPECT_NEAR(crb->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR((offset - Vector3(0.5f, 0, 0)).magnitude(), 0, 0.01f);
}
