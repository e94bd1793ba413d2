/*
 * Puts the physics components through misuse: moves without a sync, NaN, infinite, zero or
 * negative input, deep reparenting, and destruction from inside their own messages. The fixture
 * gives each test its own engine host, builds boxes and advances by fixed steps; the tests then
 * compare queries, transforms, body state and logged warnings. Destroyer turns one chosen message
 * into an immediate destruction and reports it through a counter outside itself, since it may not
 * survive. Tests that change static Physics settings set them again at the end, and table cases
 * remove their objects before the next case starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/Rigidbody.h"

using namespace qm;

namespace {

// The order matters: the destruction test compares with >= TriggerEnter to tell trigger messages
// from collision ones, so the three collision values have to stay in front.
enum class Msg { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit, JointBreak };
// The Other values are worked out from the collider that the message hands over, the Own values
// from the component's own object.
enum class Target { OtherBody, OtherCollider, OtherObject, OwnObject, OwnJoint };

// Destroys one thing the first time its message arrives.
class Destroyer : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Destroyer, ScriptBehaviour)
public:
    Msg on = Msg::CollisionEnter;
    Target target = Target::OtherObject;
    // Counts each matching message, also those after the first that no longer destroy anything. A
    // value of 1 therefore means the message came exactly once while the component lived.
    int fired = 0;
    int* firedOut = nullptr;  // outlives the component
    void OnCollisionEnter(const Collision& c) override { Hit(Msg::CollisionEnter, c.collider.Get()); }
    void OnCollisionStay(const Collision& c) override { Hit(Msg::CollisionStay, c.collider.Get()); }
    void OnCollisionExit(const Collision& c) override { Hit(Msg::CollisionExit, c.collider.Get()); }
    void OnTriggerEnter(Collider* other) override { Hit(Msg::TriggerEnter, other); }
    void OnTriggerStay(Collider* other) override { Hit(Msg::TriggerStay, other); }
    void OnTriggerExit(Collider* other) override { Hit(Msg::TriggerExit, other); }
    // There is no other collider here, so only the Own targets can work with JointBreak; an Other
    // target would end in the null check in Hit.
    void OnJointBreak(float) override { Hit(Msg::JointBreak, nullptr); }

private:
    void Hit(Msg m, Collider* other) {
        // The order of the two tests matters: a message of another kind leaves through the first
        // one and does not raise fired, so it cannot use up the single shot.
        if (m != on || fired++ > 0) return;
        // Counted before the destruction, because with OwnObject this component goes away with its
        // object and the test can then read only the outside counter.
        if (firedOut) ++*firedOut;
        Object* victim = nullptr;
        switch (target) {
            case Target::OtherBody: victim = other ? other->attachedRigidbody() : nullptr; break;
            case Target::OtherCollider: victim = other; break;
            // This is the object that holds the collider, not the one that holds the body. For a
            // collider on a child it is the child, and the body's object stays.
            case Target::OtherObject: victim = other ? other->gameObject() : nullptr; break;
            case Target::OwnObject: victim = gameObject(); break;
            case Target::OwnJoint: victim = GetComponent<Joint>(); break;
        }
        // A failed assertion returns from Hit, so a null victim is reported as a test failure and
        // never reaches DestroyImmediate.
        ASSERT_NE(victim, nullptr);
        // Must stay the last statement: with OwnObject the component is destroyed while its own
        // method still runs, so no member may be used after this.
        DestroyImmediate(victim);
    }
};

// Counts every message, to see delivery goes on after a destruction.
class Counter : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Counter, ScriptBehaviour)
public:
    int count = 0;
    void OnCollisionEnter(const Collision&) override { ++count; }
    void OnCollisionStay(const Collision&) override { ++count; }
    void OnCollisionExit(const Collision&) override { ++count; }
    void OnTriggerEnter(Collider*) override { ++count; }
    void OnTriggerStay(Collider*) override { ++count; }
    void OnTriggerExit(Collider*) override { ++count; }
};

}  // namespace

QM_REGISTER(Destroyer) { t.Name("Destroyer").Namespace("Tests"); }
QM_REGISTER(Counter) { t.Name("Counter").Namespace("Tests"); }

namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

struct PhysicsRobustness : ::testing::Test {
    EngineTestHost host{Headless()};
    // One host step is one physics step of the fixed length. The bad input test shows the size: at
    // 0.5 m/s, five steps cover 0.05 m, which makes 0.02 s a step.
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    // Without a body the box is a static collider. The pose is set before the components are
    // added, so they start out at p and not at the origin.
    GameObject* Box(const Vector3& p, bool body, const Vector3& size = Vector3::one) {
        GameObject* g = GameObject::Create("box");
        g->transform()->SetPosition(p);
        g->AddComponent<BoxCollider>()->SetSize(size);
        if (body) g->AddComponent<Rigidbody>();
        return g;
    }
    static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool Finite(const Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }
};

}  // namespace

TEST_F(PhysicsRobustness, AutoSyncTransformsDecidesWhetherQueriesSeeMoves) {
    struct Case {
        const char* name;
        bool autoSync, syncByHand, expectSeen;
    };
    const Case cases[] = {
        {"auto sync on", true, false, true},
        {"auto sync off", false, false, false},
        {"off, synced by hand", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetAutoSyncTransforms(c.autoSync);
        EXPECT_EQ(Physics::autoSyncTransforms(), c.autoSync);
        GameObject* g = Box({2, 0, 0}, false);
        // Brings the new box into the queries at y 0 in all three cases. Without it, the case with
        // syncing off would have no known old pose to compare with.
        Physics::SyncTransforms();
        g->transform()->SetPosition({2, 5, 0});
        if (c.syncByHand) Physics::SyncTransforms();
        EXPECT_EQ(Physics::CheckSphere({2, 5, 0}, 0.1f), c.expectSeen);
        // The ray runs along y 0 and meets the box only at its old place, so its answer has to be
        // the opposite of the sphere check at y 5. Together they show the box is in exactly one of
        // the two places.
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10), !c.expectSeen);
        EXPECT_NEAR(g->GetComponent<BoxCollider>()->bounds().center.y, c.expectSeen ? 5 : 0, 1e-4f);
        // A step always takes the move.
        Steps(1);
        EXPECT_TRUE(Physics::CheckSphere({2, 5, 0}, 0.1f));
        DestroyImmediate(g);
    }
    // The last case leaves syncing off, so it is switched on again here.
    Physics::SetAutoSyncTransforms(true);
}

TEST_F(PhysicsRobustness, SolverIterationsSetHowFarAHeavyChainStretches) {
    // Five light links under a fixed point carrying a heavy weight: fewer
    // iterations leave more joint error.
    auto stretch = [&](int iterations) {
        Physics::SetDefaultSolverIterations(iterations);
        std::vector<GameObject*> links;
        Rigidbody* above = nullptr;
        for (int i = 0; i < 6; ++i) {
            // The centres sit at y 10, 9, 8, 7, 6 and 5. Boxes of 0.2 m leave gaps of 0.8 m, so
            // the links are held by the joints alone and not by contacts.
            GameObject* g = Box({0, 10.0f - i, 0}, true, {0.2f, 0.2f, 0.2f});
            auto* rb = g->GetComponent<Rigidbody>();
            // The mass ratio of 200 to 1 at the lower end makes the chain hard for an iterative
            // solver, which is what makes the iteration count show.
            rb->SetMass(i == 5 ? 200.0f : 1.0f);
            auto* j = g->AddComponent<ConfigurableJoint>();
            j->SetAnchor({0, 0.5f, 0});
            // Null for the first link, which ties it to the world; each later link hangs on the
            // one made before it.
            j->SetConnectedBody(above);
            j->SetXMotion(ConfigurableJointMotion::Locked);
            j->SetYMotion(ConfigurableJointMotion::Locked);
            j->SetZMotion(ConfigurableJointMotion::Locked);
            above = rb;
            links.push_back(g);
        }
        Steps(50);
        // The last link starts at y 5, so this is how far it sank in metres: a final y of 4.9
        // gives 0.1.
        float s = (10.0f - 5) - links.back()->transform()->position().y;
        for (GameObject* g : links) DestroyImmediate(g);
        return s;
    };
    float few = stretch(1);
    float many = stretch(30);
    EXPECT_GT(few, 3 * many);
    // The ratio alone would also hold for two tiny values, so the stretch with one iteration has
    // to be a real distance too.
    EXPECT_GT(few, 0.01f);
    LogCapture log;
    // Zero is raised to the lowest count, 1, with a single warning. The capture starts after the
    // chain runs, so their output is not counted.
    Physics::SetDefaultSolverIterations(0);
    EXPECT_EQ(Physics::defaultSolverIterations(), 1);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    Physics::SetDefaultSolverIterations(6);
}

TEST_F(PhysicsRobustness, ReparentingHigherUpMovesTheColliderToTheRightBody) {
    // Body A holds a collider two levels down (A > mid > leaf); mid is moved.
    struct Case {
        const char* name;
        // Used directly as an index into the parents array below, so the two orders have to match.
        int newParent;  // 0: body B, 1: the root, 2: a plain object under body B
        bool owner;     // expected owner: true = B, false = none
    };
    const Case cases[] = {
        {"under another body", 0, true},
        {"to the root", 1, false},
        {"under a plain child of another body", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Box({0, 10, 0}, true);
        GameObject* b = Box({5, 10, 0}, true);
        // Kinematic bodies do not fall, so the leaf stays where the ray expects it and
        // MovePosition carries it by an exact distance.
        for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* plain = GameObject::Create("plain");
        plain->transform()->SetParent(b->transform(), false);
        GameObject* mid = GameObject::Create("mid");
        mid->transform()->SetParent(a->transform(), false);
        GameObject* leaf = GameObject::Create("leaf");
        leaf->transform()->SetParent(mid->transform(), false);
        // Puts the leaf at (0, 7, 0) in the world: body A at y 10, mid with no offset, then 3 m
        // down.
        leaf->transform()->SetLocalPosition({0, -3, 0});
        auto* col = leaf->AddComponent<SphereCollider>();
        ASSERT_EQ(col->attachedRigidbody(), a->GetComponent<Rigidbody>());
        Transform* parents[] = {b->transform(), nullptr, plain->transform()};
        // The second argument keeps the world pose, so the leaf stays at (0, 7, 0) under whichever
        // parent it gets and one ray serves all three cases.
        mid->transform()->SetParent(parents[c.newParent], true);
        Steps(1);
        Rigidbody* expected = c.owner ? b->GetComponent<Rigidbody>() : nullptr;
        EXPECT_EQ(col->attachedRigidbody(), expected);
        // Queries and the bodies' motion agree with the new owner.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 7, -5}, {0, 0, 1}, hit, 10));
        EXPECT_EQ(hit.collider.Get(), col);
        EXPECT_EQ(hit.rigidbody.Get(), expected);
        if (c.owner) {
            auto* rb = b->GetComponent<Rigidbody>();
            // A collider that belongs to B has to ride along from z 0 to z 2. The two sphere
            // checks show that it arrived and left nothing behind at the old place.
            rb->MovePosition(rb->position() + Vector3(0, 0, 2));
            Steps(1);
            EXPECT_TRUE(Physics::CheckSphere({0, 7, 2}, 0.1f));
            EXPECT_FALSE(Physics::CheckSphere({0, 7, 0}, 0.1f));
        }
        for (GameObject* g : {a, b, mid}) DestroyImmediate(g);
    }
}

TEST_F(PhysicsRobustness, BadBodyInputIsRefusedAndLogged) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> call;
    };
    const Case cases[] = {
        {"velocity NaN", [&](Rigidbody& r) { r.SetVelocity({nan, 0, 0}); }},
        {"angular velocity inf", [&](Rigidbody& r) { r.SetAngularVelocity({0, inf, 0}); }},
        {"position NaN", [&](Rigidbody& r) { r.SetPosition({0, 0, nan}); }},
        {"rotation NaN", [&](Rigidbody& r) { r.SetRotation({nan, 0, 0, 1}); }},
        {"MovePosition inf", [&](Rigidbody& r) { r.MovePosition({inf, 0, 0}); }},
        {"MoveRotation NaN", [&](Rigidbody& r) { r.MoveRotation({0, nan, 0, 1}); }},
        {"mass inf", [&](Rigidbody& r) { r.SetMass(inf); }},
        {"mass NaN", [&](Rigidbody& r) { r.SetMass(nan); }},
        {"centre of mass NaN", [&](Rigidbody& r) { r.SetCenterOfMass({nan, 0, 0}); }},
        {"force inf", [&](Rigidbody& r) { r.AddForce({inf, 0, 0}, ForceMode::Impulse); }},
        {"relative force NaN", [&](Rigidbody& r) { r.AddRelativeForce({0, nan, 0}, ForceMode::VelocityChange); }},
        {"torque NaN", [&](Rigidbody& r) { r.AddTorque({nan, 0, 0}, ForceMode::Acceleration); }},
        {"force at a NaN point", [&](Rigidbody& r) { r.AddForceAtPosition({1, 0, 0}, {nan, 0, 0}, ForceMode::Impulse); }},
        {"drag NaN", [&](Rigidbody& r) { r.SetLinearDamping(nan); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Box({1, 2, 3}, true);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        // Gives the body a known state that differs from the defaults, so a refused call that
        // still resets the velocity or the mass is noticed. Gravity is off to keep the later
        // motion exact.
        rb->SetVelocity({0.5f, 0, 0});
        rb->SetMass(2);
        LogCapture log;
        c.call(*rb);
        // Exactly one warning: a silent refusal fails, and so does a bad value reported twice on
        // its way through.
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        EXPECT_EQ(rb->mass(), 2.0f);
        EXPECT_EQ(rb->drag(), 0.0f);
        EXPECT_EQ(rb->velocity(), Vector3(0.5f, 0, 0));
        EXPECT_EQ(rb->angularVelocity(), Vector3::zero);
        EXPECT_EQ(rb->position(), Vector3(1, 2, 3));
        Steps(5);
        // Five steps of 0.02 s at 0.5 m/s move x from 1 to 1.05. This also catches a bad force or
        // move target that was stored and only took effect in a later step.
        EXPECT_NEAR(Vector3::Distance(g->transform()->position(), {1.05f, 2, 3}), 0, 1e-4f);
        EXPECT_TRUE(Finite(g->transform()->rotation()));
        DestroyImmediate(g);
    }
}

TEST_F(PhysicsRobustness, ZeroAndNegativeSizesAreClampedAndLogged) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> call;
        std::function<float(GameObject&)> value;  // must stay positive
    };
    // The direction row turns its comparison into 1 or 0 to fit the shared check for a positive
    // value; it passes only if direction 5 ends up as 1.
    const Case cases[] = {
        {"box size zero", [](GameObject& g) { g.AddComponent<BoxCollider>()->SetSize({0, 1, 1}); },
         [](GameObject& g) { return g.GetComponent<BoxCollider>()->size().x; }},
        {"sphere radius negative", [](GameObject& g) { g.AddComponent<SphereCollider>()->SetRadius(-1); },
         [](GameObject& g) { return g.GetComponent<SphereCollider>()->radius(); }},
        {"capsule radius zero", [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetRadius(0); },
         [](GameObject& g) { return g.GetComponent<CapsuleCollider>()->radius(); }},
        {"capsule height negative", [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetHeight(-2); },
         [](GameObject& g) { return g.GetComponent<CapsuleCollider>()->height(); }},
        {"capsule direction 5", [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetDirection(5); },
         [](GameObject& g) { return g.GetComponent<CapsuleCollider>()->direction() == 1 ? 1.0f : 0.0f; }},
        {"mass negative", [](GameObject& g) { g.GetComponent<Rigidbody>()->SetMass(-3); },
         [](GameObject& g) { return g.GetComponent<Rigidbody>()->mass(); }},
        {"mass zero", [](GameObject& g) { g.GetComponent<Rigidbody>()->SetMass(0); },
         [](GameObject& g) { return g.GetComponent<Rigidbody>()->mass(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create("shape");
        g->transform()->SetPosition({0, 3, 0});
        // Added for all cases, before the call: the mass rows need a body to act on, and the shape
        // rows need one to show that the clamped shape can still be simulated.
        g->AddComponent<Rigidbody>();
        LogCapture log;
        c.call(*g);
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        EXPECT_GT(c.value(*g), 0.0f);
        Steps(10);
        EXPECT_TRUE(Finite(g->transform()->position()));
        // A finite position alone would also hold for a body that no longer moves, so it must have
        // fallen as well.
        EXPECT_LT(g->transform()->position().y, 3.0f);
        DestroyImmediate(g);
    }
}

TEST_F(PhysicsRobustness, DegenerateValuesGiveDefinedResults) {
    // A zero quaternion means no rotation, never NaN.
    GameObject* k = Box({0, 0, 0}, true);
    auto* rb = k->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // All four components are zero, so normalizing this without a check would divide by zero and
    // spread NaN into the pose.
    rb->MoveRotation({0, 0, 0, 0});
    Steps(2);
    EXPECT_TRUE(Finite(k->transform()->position()));
    EXPECT_TRUE(Finite(k->transform()->rotation()));
    // A driven joint given a zero target rotation holds the start pose.
    GameObject* d = Box({4, 0, 0}, true);
    auto* j = d->AddComponent<ConfigurableJoint>();
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetSlerpDrive({500, 10, INFINITY, false});
    j->SetRotationDriveMode(RotationDriveMode::Slerp);
    j->SetTargetRotation({0, 0, 0, 0});
    Steps(20);
    EXPECT_TRUE(Finite(d->transform()->rotation()));
    // The absolute value is needed because q and -q are the same rotation. A w of 0.999 allows a
    // turn of about 5 degrees.
    EXPECT_GT(std::fabs(d->transform()->rotation().w), 0.999f);
    // Queries with NaN or infinite probes find nothing and leave the world well.
    const float nan = std::nanf("");
    RaycastHit hit;
    Collider* buffer[4];
    EXPECT_FALSE(Physics::CheckSphere({nan, 0, 0}, 1));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, nan));
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {INFINITY, 1, 1}, buffer), 0);
    EXPECT_FALSE(Physics::SphereCast({nan, 0, 0}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_FALSE(Physics::CapsuleCast({0, -5, 0}, {0, nan, 0}, 0.5f, {0, 1, 0}, hit, 10));
    Vector3 dir;
    // Starts at 1 so that the later check for 0 proves the refused call wrote its output instead
    // of leaving it alone.
    float dist = 1;
    EXPECT_FALSE(Physics::ComputePenetration(k->GetComponent<Collider>(), {nan, 0, 0}, Quaternion::identity,
                                             d->GetComponent<Collider>(), {4, 0, 0}, Quaternion::identity, dir, dist));
    EXPECT_EQ(dist, 0);
    // An ordinary query after all the bad ones: the driven box is still found at its place.
    EXPECT_TRUE(Physics::CheckSphere({4, 0, 0}, 0.1f));
    // A transform moved to NaN by hand: the world keeps the last good pose,
    // warns once, and the falling body writes a good pose back.
    GameObject* f = Box({-4, 5, 0}, true);
    GameObject* s = Box({-8, 5, 0}, false);
    // The world needs one good pose for both boxes before the bad ones arrive, or there would be
    // nothing to keep.
    Steps(1);
    LogCapture log;
    f->transform()->SetPosition({nan, 5, 0});
    s->transform()->SetPosition({0, INFINITY, 0});
    Steps(3);
    // One warning for each of the two boxes over three steps, not one for each step.
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(Finite(f->GetComponent<Rigidbody>()->position()));
    EXPECT_TRUE(Finite(f->transform()->position()));
    // Only x is compared, since the body keeps falling and y changes. The static box has no body
    // to write a pose back, so for it the checks look at the world's shape and its bounds.
    EXPECT_NEAR(f->transform()->position().x, -4, 1e-4f);
    EXPECT_TRUE(Physics::CheckSphere({-8, 5, 0}, 0.1f));
    Bounds b = s->GetComponent<Collider>()->bounds();
    EXPECT_TRUE(Finite(b.center) && Finite(b.extents));
}

TEST_F(PhysicsRobustness, DestroyingAnythingInsideAnyMessageIsSafe) {
    // A box falls onto a ground plate (collision) or through a trigger plate;
    // the plate destroys something the first time one message arrives.
    struct Case {
        Msg on;
        Target target;
    };
    std::vector<Case> cases;
    // Six messages times four targets give 24 cases. The trace prints both as numbers: 3/2 is
    // TriggerEnter with OtherObject.
    for (Msg m : {Msg::CollisionEnter, Msg::CollisionStay, Msg::CollisionExit, Msg::TriggerEnter, Msg::TriggerStay,
                  Msg::TriggerExit})
        for (Target t : {Target::OtherBody, Target::OtherCollider, Target::OtherObject, Target::OwnObject})
            cases.push_back({m, t});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.on)) + "/" + std::to_string(static_cast<int>(c.target)));
        bool trigger = c.on >= Msg::TriggerEnter;
        GameObject* plate = Box({0, 0, 0}, false, {4, 0.5f, 4});
        plate->GetComponent<BoxCollider>()->SetIsTrigger(trigger);
        auto* destroyer = plate->AddComponent<Destroyer>();
        destroyer->on = c.on;
        destroyer->target = c.target;
        int fired = 0;
        destroyer->firedOut = &fired;
        // The raw pointer cannot be tested once the plate is destroyed; the Ref turns false
        // instead.
        Ref<GameObject> plateRef(plate);
        // The falling body has two child colliders, so one can go and one stay.
        GameObject* box = GameObject::Create("falling");
        box->transform()->SetPosition({0, 2, 0});
        box->AddComponent<Rigidbody>();
        box->AddComponent<Counter>();
        // Both child boxes can touch the plate in the same step, so the first message may destroy
        // something the second one is about. OtherCollider and OtherObject take one part and leave
        // the body with the other.
        for (float x : {-0.5f, 0.5f}) {
            GameObject* part = GameObject::Create("part");
            part->transform()->SetParent(box->transform(), false);
            part->transform()->SetLocalPosition({x, 0, 0});
            part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        }
        Ref<GameObject> boxRef(box);
        // Ends with the step in which the message first arrives, or after 120 steps, 2.4 s, when
        // the check below reports that it never came.
        for (int i = 0; i < 120 && !fired; ++i) {
            // Resting boxes are lifted away so the collision ends.
            if (i == 60 && boxRef && !trigger) boxRef->transform()->SetPosition({0, 8, 0});
            Steps(1);
        }
        EXPECT_EQ(fired, 1);
        // Steps on after the destruction, so that anything still pointing at the destroyed object
        // would be used.
        Steps(20);
        if (boxRef) {
            EXPECT_TRUE(Finite(boxRef->transform()->position()));
            DestroyImmediate(boxRef.Get());
        }
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(!plateRef, c.target == Target::OwnObject);
        if (plateRef) DestroyImmediate(plateRef.Get());
        // With both objects gone no shape may be left within 50 m; one that outlived its component
        // would show up here.
        EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 50).empty());
    }
}

TEST_F(PhysicsRobustness, DestroyingInsideOnJointBreakIsSafe) {
    struct Case {
        const char* name;
        Target target;
    };
    const Case cases[] = {
        {"the joint's own object", Target::OwnObject},
        {"the joint itself", Target::OwnJoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two weights hang on one anchor body; both joints break in one step.
        GameObject* anchor = Box({0, 10, 0}, true);
        anchor->GetComponent<Rigidbody>()->SetIsKinematic(true);
        Ref<GameObject> weights[2];
        for (int i = 0; i < 2; ++i) {
            GameObject* w = Box({i * 2.0f - 1, 8, 0}, true, {0.5f, 0.5f, 0.5f});
            // Ten kilograms pull with about 98 N, far above the break force of 20, so both joints
            // give way early in the run.
            w->GetComponent<Rigidbody>()->SetMass(10);
            auto* j = w->AddComponent<FixedJoint>();
            j->SetConnectedBody(anchor->GetComponent<Rigidbody>());
            j->SetBreakForce(20);
            auto* d = w->AddComponent<Destroyer>();
            d->on = Msg::JointBreak;
            d->target = c.target;
            weights[i] = w;
        }
        Steps(15);
        for (const Ref<GameObject>& w : weights) {
            if (c.target == Target::OwnObject) {
                EXPECT_FALSE(w);
            } else {
                ASSERT_TRUE(w);
                EXPECT_EQ(w->GetComponent<Joint>(), nullptr);
                // The object lives on in this case, so its own counter can be read: the break was
                // reported once and not again in later steps.
                EXPECT_EQ(w->GetComponent<Destroyer>()->fired, 1);
                EXPECT_LT(w->transform()->position().y, 7.9f);
            }
        }
        // The anchor body destroyed under live joints: they let go.
        GameObject* w = Box({0, 8, 0}, true);
        auto* j = w->AddComponent<FixedJoint>();
        j->SetConnectedBody(anchor->GetComponent<Rigidbody>());
        Steps(2);
        EXPECT_NEAR(w->transform()->position().y, 8, 0.01f);
        DestroyImmediate(anchor);
        // The joint component outlives the anchor, but its physics record is dropped at once,
        // without waiting for a step.
        EXPECT_EQ(j->PhysicsRecord(), nullptr);
        Steps(10);
        EXPECT_LT(w->transform()->position().y, 7.9f);
        for (const Ref<GameObject>& g : weights)
            if (g) DestroyImmediate(g.Get());
        DestroyImmediate(w);
    }
    // The joint's own body destroyed: the joint lets go and waits for a new one.
    GameObject* g = Box({0, 3, 0}, true);
    // With no connected body the joint holds the box to the world.
    auto* j = g->AddComponent<FixedJoint>();
    ASSERT_NE(j->PhysicsRecord(), nullptr);
    DestroyImmediate(g->GetComponent<Rigidbody>());
    EXPECT_EQ(j->PhysicsRecord(), nullptr);
    Steps(5);
    // Without its body, the collider stays in the scene as a static one.
    EXPECT_EQ(g->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    g->AddComponent<Rigidbody>();
    EXPECT_NE(j->PhysicsRecord(), nullptr);
    Steps(5);
    // Adding a body built the joint's record again. Five steps of free fall would cost about 0.06
    // m, well over the tolerance, so the joint really holds.
    EXPECT_NEAR(g->transform()->position().y, 3, 1e-3f);
}
