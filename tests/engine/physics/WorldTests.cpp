/*
 * Checks how bodies move in a PhysicsWorld: free fall, frozen axes, spin clamps, forces, friction,
 * kinematic pushing and sleep. Helpers build live colliders and bodies; a test then sets
 * velocities or adds forces, steps 0.02 s at a time and compares the outcome with figures from
 * basic mechanics. Fields changed on a live body are followed by RefreshBody, and forces are added
 * before the step that should use them. Tests that loop over cases in the shared world remove each
 * body before the next, while the friction test builds a separate world per case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

using namespace qm;

namespace {

constexpr float DT = 0.02f;

struct PhysicsBodies : ::testing::Test {
    PhysicsWorld w;

    // Size, radius and height are all filled from one vector, so a caller need not know which of
    // them the kind uses: {1, 1, 1} gives a radius of 0.5 and a height of 1.
    PhysCollider* Shape(PhysShapeKind kind, btVector3 size, int layer = 0) {
        PhysCollider* c = w.CreateCollider(nullptr);
        c->kind = kind;
        c->size = size;
        c->radius = size.x() * 0.5f;
        c->height = size.y();
        c->layer = layer;
        c->live = true;
        return c;
    }
    // A static box collider at p.
    PhysCollider* Ground(btVector3 p, btVector3 size = {20, 1, 20}, int layer = 0) {
        PhysCollider* c = Shape(PhysShapeKind::Box, size, layer);
        c->pose.setOrigin(p);
        // The null body is what makes the collider static.
        w.AttachCollider(c, nullptr);
        return c;
    }
    // The collider is attached before SetBodyLive, so the body goes live with its shape. Mass
    // keeps its default; a test that needs another sets it and calls RefreshBody.
    PhysBody* Body(btVector3 p, PhysShapeKind kind = PhysShapeKind::Box, btVector3 size = {1, 1, 1}, int layer = 0,
                   bool kinematic = false) {
        PhysBody* b = w.CreateBody(nullptr);
        b->pose.setOrigin(p);
        b->isKinematic = kinematic;
        w.AttachCollider(Shape(kind, size, layer), b);
        w.SetBodyLive(b, true);
        return b;
    }
    // A 2 kg unit sphere at the origin, free of gravity and damping (inertia 0.2).
    PhysBody* FreeSphere() {
        PhysBody* b = Body({0, 0, 0}, PhysShapeKind::Sphere);
        // A solid sphere has inertia 2/5 * m * r^2, here 0.4 * 2 * 0.25 = 0.2, which the force
        // tests divide by.
        b->mass = 2;
        b->useGravity = false;
        b->angularDamping = 0;
        // The impulse case spins the sphere to 10 / 0.2 = 50 rad/s, which a lower clamp would cut
        // short.
        b->maxAngularVelocity = 1000;
        w.RefreshBody(b);
        return b;
    }
    // The loop ends only because DestroyCollider takes the collider off the body's list. Asking
    // for the last entry afresh each time avoids holding an iterator into a list that shrinks. The
    // body goes last.
    void Kill(PhysBody* b) {
        while (!b->colliders.empty()) w.DestroyCollider(b->colliders.back());
        w.DestroyBody(b);
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) w.Step(DT);
    }
    int Count(PhysEventKind kind, bool trigger) const {
        int n = 0;
        for (const auto& e : w.Events()) n += (e.kind == kind && e.trigger == trigger);
        return n;
    }
};

}  // namespace

// ---- body states ----

TEST_F(PhysicsBodies, FreeFallMatchesGravity) {
    PhysBody* b = Body({0, 10, 0}, PhysShapeKind::Sphere);
    Run(50);
    float t = 50 * DT;
    // The exact drop after 1 s is 4.905 m. Updating velocity and then position once per 0.02 s
    // would fall 5.003 m, 0.098 too far, so the 0.06 tolerance demands better accuracy than that
    // simple scheme.
    EXPECT_NEAR(b->pose.getOrigin().y(), 10 - 0.5f * 9.81f * t * t, 0.06f);
    EXPECT_NEAR(b->rb->getLinearVelocity().y(), -9.81f * t, 0.01f);
}

TEST_F(PhysicsBodies, BodyStates) {
    using RC = RigidbodyConstraints;
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
        bool useGravity;
        btVector3 velocity, angular;
        btVector3 expectMove;  // per axis: 1 = moves, 0 = frozen
        float maxAngular;
        btVector3 torque{0, 0, 0};  // applied every step
    };
    const Case cases[] = {
        {"free", RC::None, true, {1, 0, 1}, {0, 0, 0}, {1, 1, 1}, 7},
        {"freeze x", RC::FreezePositionX, true, {1, 0, 1}, {0, 0, 0}, {0, 1, 1}, 7},
        {"freeze y", RC::FreezePositionY, true, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, 7},
        {"freeze xz", RC::FreezePositionX | RC::FreezePositionZ, true, {1, 0, 1}, {0, 0, 0}, {0, 1, 0}, 7},
        {"no gravity", RC::None, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 7},
        {"spin clamp", RC::None, false, {0, 0, 0}, {0, 0, 50}, {0, 0, 0}, 3},
        {"spin clamp under torque", RC::None, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 3, {0, 0, 100}},
        {"freeze rotation z", RC::FreezeRotationZ, false, {0, 0, 0}, {0, 0, 5}, {0, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld& pw = w;
        PhysBody* b = Body({0, 50, 0}, PhysShapeKind::Sphere);
        b->constraints = c.constraints;
        b->useGravity = c.useGravity;
        b->maxAngularVelocity = c.maxAngular;
        b->angularDamping = 0;
        pw.RefreshBody(b);
        pw.SetVelocity(b, c.velocity);
        pw.SetAngularVelocity(b, c.angular);
        btVector3 start = b->pose.getOrigin();
        for (int i = 0; i < 10; ++i) {
            // A Force lasts for one step, so it is added again before each one and keeps working
            // against the clamp.
            if (c.torque.length2() > 0) pw.AddTorque(b, c.torque, ForceMode::Force);
            Run(1);
        }
        btVector3 moved = b->pose.getOrigin() - start;
        // In 0.2 s a speed of 1 m/s covers 0.2 m and gravity about as much, so a moving axis is
        // far above the 1e-3 threshold.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(std::fabs(moved[i]) > 1e-3f, c.expectMove[i] > 0) << "axis " << i;
        float spin = pw.GetAngularVelocity(b).length();
        // Freezing z must remove the starting 5 rad/s. Otherwise the spin is the smaller of its
        // start and the clamp: 50 with a clamp of 3 gives 3. A torque counts as infinite, so only
        // the clamp is left as the expected value.
        if (HasAll(c.constraints, RC::FreezeRotationZ))
            EXPECT_NEAR(spin, 0, 1e-4f);
        else
            EXPECT_NEAR(spin, std::min(c.torque.length2() > 0 ? INFINITY : c.angular.length(), c.maxAngular), 1e-3f);
        Kill(b);
    }
}

TEST_F(PhysicsBodies, KinematicMovePositionPushesDynamicBox) {
    Ground({0, -0.5f, 0});
    PhysBody* box = Body({2, 0.5f, 0});
    PhysBody* pusher = Body({0, 0.5f, 0}, PhysShapeKind::Box, {1, 1, 1}, 0, true);
    // Lets the box settle on the ground before its starting x is taken.
    Run(10);
    float x0 = box->pose.getOrigin().x();
    // The pusher covers 100 * 0.02 = 2 m. The facing sides start 1 m apart, so contact comes about
    // halfway and the box is pushed for the remaining metre.
    for (int i = 0; i < 100; ++i) {
        // Each target is built from the pose reached so far, so a step that fell short would carry
        // over and miss the final 2.0.
        btTransform t = pusher->pose;
        t.setOrigin(t.getOrigin() + btVector3(0.02f, 0, 0));
        w.MoveKinematic(pusher, t);
        w.Step(DT);
    }
    EXPECT_NEAR(pusher->pose.getOrigin().x(), 2.0f, 1e-4f);
    EXPECT_GT(box->pose.getOrigin().x(), x0 + 0.8f);
    // Unit boxes touch with their centres 1 m apart; 0.9 allows a slight overlap but not the
    // pusher passing into or through the box.
    EXPECT_GT(box->pose.getOrigin().x(), pusher->pose.getOrigin().x() + 0.9f);
}

TEST_F(PhysicsBodies, ForceModes) {
    // A sphere of mass 2 and radius 0.5 (inertia 0.2), one 0.02 s step without
    // gravity, pushed by 10 and turned by 10 about y.
    struct Case {
        ForceMode mode;
        float velocity, spin;
    };
    // Force divides by mass or inertia and scales with the step: 10 / 2 * 0.02 = 0.1 m/s and 10 /
    // 0.2 * 0.02 = 1 rad/s. Acceleration skips the division, Impulse skips the step, and
    // VelocityChange skips both.
    const Case cases[] = {{ForceMode::Force, 10 / 2.0f * DT, 10 / 0.2f * DT},
                          {ForceMode::Acceleration, 10 * DT, 10 * DT},
                          {ForceMode::Impulse, 10 / 2.0f, 10 / 0.2f},
                          {ForceMode::VelocityChange, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysBody* b = FreeSphere();
        EXPECT_NEAR(w.InertiaTensor(b).y(), 0.2f, 1e-4f);
        w.AddForce(b, {10, 0, 0}, c.mode);
        w.AddTorque(b, {0, 10, 0}, c.mode);
        w.Step(DT);
        EXPECT_NEAR(w.GetVelocity(b).x(), c.velocity, 1e-4f);
        EXPECT_NEAR(w.GetAngularVelocity(b).y(), c.spin, 1e-3f);
        // A force lasts one step only.
        w.Step(DT);
        EXPECT_NEAR(w.GetVelocity(b).x(), c.velocity, 1e-4f);
        EXPECT_NEAR(w.GetAngularVelocity(b).y(), c.spin, 1e-3f);
        Kill(b);
    }
}

TEST_F(PhysicsBodies, AForceOrATorqueAloneActs) {
    // The same sphere given only a force, or only a torque, in the modes that
    // wait for the step; nothing is left over for the step after.
    struct Case {
        ForceMode mode;
        bool torque;
        float velocity, spin;
    };
    const Case cases[] = {{ForceMode::Force, false, 10 / 2.0f * DT, 0},
                          {ForceMode::Force, true, 0, 10 / 0.2f * DT},
                          {ForceMode::Acceleration, false, 10 * DT, 0},
                          {ForceMode::Acceleration, true, 0, 10 * DT}};
    for (const Case& c : cases) {
        // Doubling the mode and adding the torque flag gives each row its own trace number.
        SCOPED_TRACE(static_cast<int>(c.mode) * 2 + (c.torque ? 1 : 0));
        PhysBody* b = FreeSphere();
        if (c.torque)
            w.AddTorque(b, {0, 10, 0}, c.mode);
        else
            w.AddForce(b, {10, 0, 0}, c.mode);
        // The second pass expects the same values: a force left over would raise 0.1 m/s to 0.2.
        for (int i = 0; i < 2; ++i) {
            w.Step(DT);
            EXPECT_NEAR(w.GetVelocity(b).x(), c.velocity, 1e-4f);
            EXPECT_NEAR(w.GetAngularVelocity(b).y(), c.spin, 1e-3f);
        }
        Kill(b);
    }
}

TEST_F(PhysicsBodies, TorqueAndForceAtPosition) {
    PhysBody* b = Body({0, 0, 0}, PhysShapeKind::Sphere);
    b->useGravity = false;
    b->angularDamping = 0;
    w.RefreshBody(b);
    // Off-centre impulse: linear and angular change.
    w.AddForceAtPosition(b, {0, 1, 0}, {0.5f, 0, 0}, ForceMode::Impulse);
    // No step has run, so Impulse must act at once. Getting 1 m/s from an impulse of 1 relies on
    // the default mass being 1.
    EXPECT_NEAR(w.GetVelocity(b).y(), 1.0f, 1e-5f);
    // The arm (0.5, 0, 0) crossed with the impulse (0, 1, 0) points along +z, hence a positive
    // spin.
    EXPECT_GT(w.GetAngularVelocity(b).z(), 0.1f);
    w.SetAngularVelocity(b, {0, 0, 0});
    w.AddTorque(b, {0, 2, 0}, ForceMode::VelocityChange);
    // VelocityChange ignores inertia, so 2 goes in and 2 rad/s comes out, again without a step.
    EXPECT_NEAR(w.GetAngularVelocity(b).y(), 2.0f, 1e-5f);
}

TEST_F(PhysicsBodies, FrictionCombine) {
    // A box sliding at 5 m/s on a tilted-free floor: the combined coefficient
    // decides how far it goes (d = v^2 / (2 mu g)).
    struct Case {
        float a, b;
        PhysicMaterialCombine ma, mb;
        float mu;
    };
    // When the two modes differ, one wins whichever side it is on: Minimum and Maximum each beat
    // Average, and Multiply beats Minimum, as 0.5 * 0.6 = 0.3 shows where Minimum would give 0.5.
    const Case cases[] = {
        {0.2f, 0.6f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Average, 0.4f},
        {0.2f, 0.6f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average, 0.2f},
        {0.2f, 0.6f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Maximum, 0.6f},
        {0.5f, 0.6f, PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Minimum, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mu);
        EXPECT_NEAR(CombineMaterialValue(c.a, c.ma, c.b, c.mb), c.mu, 1e-6f);
        PhysicsWorld pw;
        PhysCollider* g = pw.CreateCollider(nullptr);
        g->size = {200, 1, 20};
        g->pose.setOrigin({0, -0.5f, 0});
        g->live = true;
        g->material.dynamicFriction = c.b;
        g->material.frictionCombine = c.mb;
        pw.AttachCollider(g, nullptr);
        PhysBody* b = pw.CreateBody(nullptr);
        b->pose.setOrigin({0, 0.5f, 0});
        PhysCollider* bc = pw.CreateCollider(nullptr);
        bc->live = true;
        bc->material.dynamicFriction = c.a;
        bc->material.frictionCombine = c.ma;
        pw.AttachCollider(bc, b);
        pw.SetBodyLive(b, true);
        // Settles the box on the floor, so that friction acts from the start of the slide.
        for (int i = 0; i < 5; ++i) pw.Step(DT);
        pw.SetVelocity(b, {5, 0, 0});
        float x0 = b->pose.getOrigin().x();
        // The slide takes v / (mu g), at most 5 / (0.2 * 9.81) = 2.5 s, so 4 s brings every case
        // to rest. For mu 0.4 the distance is about 3.19 m.
        for (int i = 0; i < 200; ++i) pw.Step(DT);
        float expected = 25 / (2 * c.mu * 9.81f);
        EXPECT_NEAR(b->pose.getOrigin().x() - x0, expected, expected * 0.12f);
    }
}

TEST_F(PhysicsBodies, SleepAndWake) {
    PhysBody* b = Body({0, 5, 0});
    w.Sleep(b);
    EXPECT_TRUE(w.IsSleeping(b));
    Run(5);
    // Awake, the body would have fallen about 0.05 m by now, so this tight tolerance shows that
    // gravity does not move a sleeping body.
    EXPECT_NEAR(b->pose.getOrigin().y(), 5, 1e-6f);
    w.WakeUp(b);
    EXPECT_FALSE(w.IsSleeping(b));
    Run(5);
    EXPECT_LT(b->pose.getOrigin().y(), 5);
}
