/*
 * Checks joints in a PhysicsWorld by simulating small spheres and comparing where they end up with
 * figures worked out by hand. Each test hangs a sphere from the world, or ties two together,
 * through settings that start fully locked and may then be opened on chosen axes, runs steps of
 * 0.02 s and reads back the pose, velocity or joint state. The world is new for each test but
 * shared by the cases inside one, so the table-driven tests destroy joint, collider and body, in
 * that order, before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

using namespace qm;

namespace {

constexpr float DT = 0.02f;
// Finite, unlike the INFINITY also found in the drive table, so both ways of asking for no cap are
// tried.
constexpr float UNLIMITED = 3.4028235e38f;

struct PhysicsJoints : ::testing::Test {
    PhysicsWorld w;
    // Pose, mass and kinematic flag are set and the collider attached before SetBodyLive, so the
    // body goes live complete. A test that changes a field later, such as useGravity, calls
    // RefreshBody to pass the change on.
    PhysBody* Sphere(btVector3 p, float mass = 1, bool kinematic = false) {
        PhysBody* b = w.CreateBody(nullptr);
        b->pose.setOrigin(p);
        b->mass = mass;
        b->isKinematic = kinematic;
        PhysCollider* c = w.CreateCollider(nullptr);
        c->kind = PhysShapeKind::Sphere;
        c->radius = 0.1f;
        c->live = true;
        w.AttachCollider(c, b);
        w.SetBodyLive(b, true);
        return b;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) w.Step(DT);
    }
};

// Entries 0 to 2 of motion are linear x, y, z and 3 to 5 are angular x, y, z; drive is indexed the
// same way. Tests open only the axes they need.
PhysJointSettings AllLocked() {
    PhysJointSettings s;
    for (auto& m : s.motion) m = PhysMotion::Locked;
    return s;
}

}  // namespace

TEST_F(PhysicsJoints, MotionsConstrainTheRightAxes) {
    // A body hung from the world, pushed sideways on every axis and spun.
    struct Case {
        const char* name;
        PhysMotion linear[3];
        PhysMotion angular[3];
        float limit;
    };
    const Case cases[] = {
        {"all locked", {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Locked},
         {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Locked}, 0},
        {"x free", {PhysMotion::Free, PhysMotion::Locked, PhysMotion::Locked},
         {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Locked}, 0},
        {"z limited", {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Limited},
         {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Locked}, 0.25f},
        {"angular z free", {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Locked},
         {PhysMotion::Locked, PhysMotion::Locked, PhysMotion::Free}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysBody* b = Sphere({0, 5, 0});
        b->useGravity = false;
        // Undamped, the 2 rad/s spin lasts, so a free z axis turns about 2 rad in the run, well
        // over the 0.5 checked below.
        b->angularDamping = 0;
        w.RefreshBody(b);
        PhysJointSettings s = AllLocked();
        for (int i = 0; i < 3; ++i) {
            s.motion[i] = c.linear[i];
            s.motion[3 + i] = c.angular[i];
        }
        s.linearLimit = c.limit;
        PhysJoint* j = w.CreateJoint(nullptr, b, nullptr, s, true, false);
        w.SetVelocity(b, {1, 1, 1});
        w.SetAngularVelocity(b, {0, 0, 2});
        // 50 steps make 1 s: at 1 m/s a free axis travels 1 m, the limited one stops at 0.25 m and
        // a locked one stays put.
        Run(50);
        btVector3 d = b->pose.getOrigin() - btVector3(0, 5, 0);
        for (int i = 0; i < 3; ++i) {
            float expected = c.linear[i] == PhysMotion::Free ? 1.0f : c.linear[i] == PhysMotion::Limited ? c.limit : 0.0f;
            EXPECT_NEAR(d[i], expected, 0.03f) << "axis " << i;
        }
        float turned = b->pose.getRotation().getAngle();
        EXPECT_EQ(turned > 0.5f, c.angular[2] == PhysMotion::Free);
        w.DestroyJoint(j);
        w.DestroyCollider(b->colliders[0]);
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsJoints, DrivenBodySettlesAtTarget) {
    // A 1 kg body hung on a y drive under gravity: sag = g / k.
    struct Case {
        const char* name;
        float spring, damper, maxForce;
        float targetY;  // joint target position
        float expected, tolerance;
    };
    // At rest the spring balances the weight: 9.81 / 3000 is a sag of 0.0033 m, and a target of
    // 0.5 shifts that to 0.4967. The last row differs: under a finite cap of 50 N it expects no
    // sag, and its 0.002 tolerance would reject the 0.0033 of a plain spring.
    const Case cases[] = {
        {"hand spring 3000", 3000, 10, UNLIMITED, 0, -9.81f / 3000, 0.0015f},
        {"hip pin 1000", 1000, 100, INFINITY, 0, -9.81f / 1000, 0.003f},
        {"ski seat 10000", 10000, 100, INFINITY, 0, -9.81f / 10000, 0.001f},
        {"target position", 3000, 50, UNLIMITED, 0.5f, 0.5f - 9.81f / 3000, 0.002f},
        {"capped servo holds", 3000, 10, 50, 0, 0, 0.002f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysBody* b = Sphere({0, 5, 0});
        PhysJointSettings s = AllLocked();
        s.motion[1] = PhysMotion::Free;
        s.drive[1] = {c.spring, c.damper, c.maxForce};
        s.targetPosition = {0, c.targetY, 0};
        PhysJoint* j = w.CreateJoint(nullptr, b, nullptr, s, true, false);
        Run(150);
        float y = b->pose.getOrigin().y() - 5;
        EXPECT_NEAR(y, c.expected, c.tolerance);
        EXPECT_TRUE(std::isfinite(y));
        // A body still bouncing could cross the expected height by chance, so it must also be
        // nearly at rest.
        EXPECT_LT(std::fabs(b->rb->getLinearVelocity().y()), 0.01f);
        w.DestroyJoint(j);
        w.DestroyCollider(b->colliders[0]);
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsJoints, TargetRotationSettlesAtItsInverse) {
    PhysBody* b = Sphere({0, 5, 0});
    b->useGravity = false;
    w.RefreshBody(b);
    PhysJointSettings s = AllLocked();
    s.motion[5] = PhysMotion::Free;
    s.drive[5] = {500, 20, UNLIMITED};
    // The rotation target has the opposite sign to its result: +0.5 rad about z settles at -0.5,
    // while targetPosition in the test above moves the body the same way as the target.
    s.targetRotation = btQuaternion(btVector3(0, 0, 1), 0.5f);
    w.CreateJoint(nullptr, b, nullptr, s, true, false);
    Run(200);
    btQuaternion q = b->pose.getRotation();
    // getAngle carries no direction, so the sign comes from the axis: 0.5 rad about -z reads as
    // -0.5.
    float angle = q.getAngle() * (q.getAxis().z() < 0 ? -1.0f : 1.0f);
    EXPECT_NEAR(angle, -0.5f, 0.01f);
}

TEST_F(PhysicsJoints, ConnectedBodiesAndCollision) {
    // Two bodies locked together fall as one; their overlap never pushes them
    // apart while enableCollision is false.
    PhysBody* a = Sphere({0, 5, 0});
    // Two radii of 0.1 with centres 0.1 apart overlap, so a contact response would show up as a
    // changed distance or an event.
    PhysBody* b = Sphere({0.1f, 5, 0});
    PhysJointSettings s = AllLocked();
    PhysJoint* j = w.CreateJoint(nullptr, a, b, s, true, false);
    Run(20);
    EXPECT_NEAR((b->pose.getOrigin() - a->pose.getOrigin()).length(), 0.1f, 1e-3f);
    // Free fall over 0.4 s is about 0.8 m, so passing 4.9 shows the pair is tied together and not
    // to the world.
    EXPECT_LT(a->pose.getOrigin().y(), 4.9f);
    EXPECT_TRUE(w.Events().empty());
    // Destroying a body takes its joints with it.
    w.DestroyCollider(b->colliders[0]);
    w.DestroyBody(b);
    EXPECT_TRUE(a->joints.empty());
    (void)j;
    // Steps once more to exercise the world after the joint has gone. It went with b, so j must
    // not be used or destroyed here.
    Run(2);
}

TEST_F(PhysicsJoints, BreakForce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // A 2 kg body held against gravity needs about 19.6 N.
    for (Case c : {Case{10, true}, Case{40, false}, Case{INFINITY, false}}) {
        SCOPED_TRACE(c.breakForce);
        PhysBody* b = Sphere({0, 5, 0}, 2);
        PhysJointSettings s = AllLocked();
        s.breakForce = c.breakForce;
        PhysJoint* j = w.CreateJoint(nullptr, b, nullptr, s, true, false);
        bool reported = false;
        // BrokenJoints is read after every step and the hits are gathered, so a break in any of
        // the 20 steps counts.
        for (int i = 0; i < 20; ++i) {
            w.Step(DT);
            for (PhysJoint* x : w.BrokenJoints()) reported |= x == j;
        }
        EXPECT_EQ(reported, c.breaks);
        EXPECT_EQ(j->broken, c.breaks);
        // A released body drops about 0.8 m in 0.4 s and ends near 4.2, while a held one stays at
        // 5.
        EXPECT_EQ(b->pose.getOrigin().y() < 4.5f, c.breaks);
        if (!c.breaks) {
            // lastForce is in newtons, not an impulse per step: 2 * 9.81 = 19.62, where the
            // impulse would be about 0.39.
            EXPECT_NEAR(j->lastForce, 19.62f, 0.5f);
        }
        w.DestroyJoint(j);
        w.DestroyCollider(b->colliders[0]);
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsJoints, TargetVelocityDrives) {
    // x free with a damper drive: the body moves at the target velocity,
    // with unlimited or capped force; a cap too small to act does nothing.
    struct Case {
        float maxForce;
        float expected;
    };
    // A maxForce of 0 means no force at all, not a missing cap.
    for (Case c : {Case{UNLIMITED, 1.0f}, Case{50, 1.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.maxForce);
        PhysBody* b = Sphere({0, 5, 0});
        b->useGravity = false;
        w.RefreshBody(b);
        PhysJointSettings s = AllLocked();
        s.motion[0] = PhysMotion::Free;
        // With a spring of 0 only the damper acts. From rest it asks for 100 * 1 = 100 N, more
        // than the cap of 50, but 50 N still brings 1 kg to 1 m/s within 0.02 s, so the run leaves
        // ample time.
        s.drive[0] = {0, 100, c.maxForce};
        s.targetVelocity = {1, 0, 0};
        PhysJoint* j = w.CreateJoint(nullptr, b, nullptr, s, true, false);
        Run(50);
        EXPECT_NEAR(w.GetVelocity(b).x(), c.expected, 0.01f);
        w.DestroyJoint(j);
        w.DestroyCollider(b->colliders[0]);
        w.DestroyBody(b);
    }
}
