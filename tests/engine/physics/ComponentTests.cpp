/*
 * Runs the physics components inside a headless engine and checks messages, joints, queries,
 * filtering, materials and interpolation against values worked out by hand. The fixture makes a
 * new engine for each of its tests, builds boxes and ground, and advances time by whole fixed
 * steps. Recorder turns physics messages into short tokens, so a test can compare a whole history
 * as one string. Settings such as gravity, the layer matrix and the simulation mode are changed
 * through static calls, and the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/Rigidbody.h"

using namespace qm;

namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

// Records the messages its object receives, one token each.
class Recorder : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Recorder, ScriptBehaviour)
public:
    // Tokens are CE, CS and CX for collisions, TE, TS and TX for triggers and JB for a joint
    // break. Each is three characters with its trailing space, so the last one is the final three
    // characters.
    std::string log;
    Vector3 enterRelativeVelocity;
    Vector3 enterNormal;
    int contactCount = 0;
    bool destroyOtherOnEnter = false;
    // Stays at -1 until a joint breaks.
    float breakForce = -1;
    void OnCollisionEnter(const Collision& c) override {
        log += "CE ";
        enterRelativeVelocity = c.relativeVelocity;
        contactCount = c.contactCount();
        if (contactCount > 0) enterNormal = c.GetContact(0).normal;
        // Comes last, after the values the tests read have been copied out of the collision.
        if (destroyOtherOnEnter) DestroyImmediate(c.gameObject.Get());
    }
    void OnCollisionStay(const Collision&) override {
        // Folds a run of stays into one token, so the log doesn't depend on how many steps a
        // contact lasts. The length test comes first because size() - 3 would wrap around on a
        // shorter log and make substr throw.
        if (log.size() < 3 || log.substr(log.size() - 3) != "CS ") log += "CS ";
    }
    void OnCollisionExit(const Collision&) override { log += "CX "; }
    void OnTriggerEnter(Collider* other) override {
        log += "TE ";
        if (destroyOtherOnEnter) DestroyImmediate(other->gameObject());
    }
    void OnTriggerStay(Collider*) override {
        // The same folding as for collisions: a trigger overlapped for fifteen steps logs one TS.
        if (log.size() < 3 || log.substr(log.size() - 3) != "TS ") log += "TS ";
    }
    void OnTriggerExit(Collider*) override { log += "TX "; }
    void OnJointBreak(float force) override {
        log += "JB ";
        breakForce = force;
    }
};

// On its first stay, gives another object a recorder.
class Adder : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Adder, ScriptBehaviour)
public:
    GameObject* target = nullptr;
    Recorder* added = nullptr;
    void OnCollisionStay(const Collision&) override {
        // The null check keeps later stays from adding more recorders. The component is added
        // while the step's messages are still being delivered, which is the point of the test that
        // uses it.
        if (!added) added = target->AddComponent<Recorder>();
    }
};

}  // namespace

QM_REGISTER(Recorder) { t.Name("Recorder").Namespace("Tests"); }
QM_REGISTER(Adder) { t.Name("Adder").Namespace("Tests"); }

namespace {

struct PhysicsComponents : ::testing::Test {
    EngineTestHost host{Headless()};
    // Each frame is exactly one fixed step long. At 0.02 s a step, 50 steps are one second.
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    // p is the box's centre and size its full edge lengths. Without a body the collider is static.
    GameObject* Box(const Vector3& p, bool body, const Vector3& size = Vector3::one, int layer = 0) {
        GameObject* g = GameObject::Create("box");
        g->SetLayer(layer);
        g->transform()->SetPosition(p);
        g->AddComponent<BoxCollider>()->SetSize(size);
        if (body) g->AddComponent<Rigidbody>();
        return g;
    }
    // The top face is at y = 0, so a 1 m box rests with its centre at 0.5.
    GameObject* Ground() { return Box({0, -0.5f, 0}, false, {40, 1, 40}); }
};

}  // namespace

TEST_F(PhysicsComponents, MessagesReachColliderAndBodyObjects) {
    Ground();
    // A body whose collider sits on a child object.
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({0, 2, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform(), false);
    child->AddComponent<BoxCollider>();
    auto* onRoot = root->AddComponent<Recorder>();
    auto* onChild = child->AddComponent<Recorder>();
    EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // The 1.5 m fall takes sqrt(2 * 1.5 / 9.81) = 0.55 s, about 28 steps; the rest of the 1.2 s
    // gives time for stays and for settling.
    Steps(60);
    EXPECT_EQ(onChild->log.substr(0, 6), "CE CS ");
    EXPECT_EQ(onRoot->log, onChild->log);
    // Fell 1.5 m: the ground comes up at about 5.4 m/s relative to the body.
    EXPECT_NEAR(onChild->enterRelativeVelocity.y, 5.42f, 0.3f);
    // The normal points from the ground towards the receiver. A receiver on the ground sees the
    // opposite sign, as a later test checks.
    EXPECT_GT(onChild->enterNormal.y, 0.99f);
    EXPECT_GT(onChild->contactCount, 0);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f);
    // Lifted off: one exit.
    rb->SetPosition({0, 4, 0});
    Steps(1);
    EXPECT_EQ(onChild->log.substr(onChild->log.size() - 3), "CX ");
}

TEST_F(PhysicsComponents, ReceiversMadeLaterHearTheNextMessages) {
    // A box (its collider on a child of its body) rests on the ground with
    // no receiver anywhere; then a receiver appears, or the collider moves
    // to a body whose object has one.
    struct Case {
        const char* name;
        bool otherListens;  // from the start
        // Runs once the box is at rest, and returns the recorder that must hear the next step.
        Recorder* (*listen)(GameObject* body, GameObject* part, GameObject* other);
    };
    const Case cases[] = {
        {"on the collider's object", false, [](GameObject*, GameObject* part, GameObject*) {
             return part->AddComponent<Recorder>();
         }},
        {"on the body's object", false, [](GameObject* body, GameObject*, GameObject*) {
             return body->AddComponent<Recorder>();
         }},
        {"collider moved to a listening body", true, [](GameObject*, GameObject* part, GameObject* other) {
             // Without gravity the new body stays where it is, so the box it takes over keeps
             // touching the ground.
             other->AddComponent<Rigidbody>()->SetUseGravity(false);
             // Passing true keeps the world pose; the box must not move while it changes bodies.
             part->transform()->SetParent(other->transform(), true);
             return other->GetComponent<Recorder>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ground = Ground();
        GameObject* body = GameObject::Create("body");
        body->transform()->SetPosition({0, 0.5f, 0});
        body->AddComponent<Rigidbody>();
        GameObject* part = GameObject::Create("part");
        part->transform()->SetParent(body->transform(), false);
        part->AddComponent<BoxCollider>();
        // Without a collider or a body, it hears nothing yet.
        GameObject* other = GameObject::Create("other");
        other->transform()->SetPosition({0, 0.5f, 0});
        if (c.otherListens) other->AddComponent<Recorder>();
        // The contact has to exist before there is a receiver, or the test would show no more than
        // an ordinary enter.
        Steps(10);
        Recorder* rec = c.listen(body, part, other);
        Steps(1);
        // Matches CE as well as CS: a collider given to another body may begin its contact anew,
        // while a late receiver joins one that is under way.
        EXPECT_NE(rec->log.find("C"), std::string::npos);
        for (GameObject* g : {ground, body, part, other}) DestroyImmediate(g);
    }
}

TEST_F(PhysicsComponents, MessagesKeepWhatTheStepCaptured) {
    // Two boxes rest on the ground; a receiver the first box's message adds
    // to the second hears the second's message of the same step, and one
    // that destroys the other side leaves the next receiver the collision
    // as it was captured.
    GameObject* ground = Ground();
    GameObject* a = Box({-2, 0.5f, 0}, true);
    GameObject* b = Box({2, 0.5f, 0}, true);
    // Both contacts must be past their enter before the adder arrives.
    Steps(10);
    auto* adder = a->AddComponent<Adder>();
    adder->target = b;
    Steps(1);
    ASSERT_NE(adder->added, nullptr);
    // A stay and no enter: the second box had been touching the ground for ten steps when its
    // recorder appeared.
    EXPECT_EQ(adder->added->log, "CS ");

    auto* destroyer = ground->AddComponent<Recorder>();
    destroyer->destroyOtherOnEnter = true;
    // Added after the destroyer on the same object, so by the time it hears the enter the falling
    // box is already gone.
    auto* after = ground->AddComponent<Recorder>();
    // The Ref turns false once the object is destroyed, which ends the loop below; a plain pointer
    // couldn't tell.
    Ref<GameObject> victim = Box({0, 2, 0}, true);
    for (int i = 0; i < 60 && victim; ++i) Steps(1);
    EXPECT_FALSE(victim);
    // The ground also hears the two resting boxes, so its log opens with stays. Cutting at the
    // enter shows that nothing follows it, neither a stay nor an exit for the destroyed box.
    EXPECT_EQ(after->log.substr(after->log.find("CE")), "CE ");
    EXPECT_GT(after->contactCount, 0);
    EXPECT_LT(after->enterNormal.y, -0.99f);  // towards the ground
}

TEST_F(PhysicsComponents, TriggerAgainstKinematicMoverAndDestroyInsideMessage) {
    // The trigger spans x from 2.5 to 3.5 and the mover is 0.25 either side of its centre, so they
    // overlap while the mover is between 2.25 and 3.75.
    GameObject* trigger = Box({3, 0, 0}, false, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* rec = trigger->AddComponent<Recorder>();
    GameObject* mover = Box({0, 0, 0}, true, {0.5f, 0.5f, 0.5f});
    auto* rb = mover->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    for (int i = 0; i < 60; ++i) {
        // At 0.1 m a step the mover enters after about 23 steps, leaves after about 38 and ends at
        // 6.0, well clear of the trigger.
        rb->MovePosition(rb->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(rec->log, "TE TS TX ");
    EXPECT_NEAR(mover->transform()->position().x, 6.0f, 1e-3f);
    // Destroying the other object inside the enter message is safe.
    rec->log.clear();
    rec->destroyOtherOnEnter = true;
    GameObject* victim = Box({3, 3, 0}, true, {0.5f, 0.5f, 0.5f});
    (void)victim;
    // The victim drops 2.25 m, from 3 to 0.75, before it touches the trigger's top. That takes
    // 0.68 s or 34 steps, within the 50 given.
    Steps(50);
    // No stay and no exit may follow, since the victim went during its enter.
    EXPECT_EQ(rec->log, "TE ");
}

TEST_F(PhysicsComponents, JointBreakRaisesOnJointBreakAndDestroysTheJoint) {
    GameObject* g = Box({0, 5, 0}, true);
    // The weight is 2 * 9.81 = 19.62 N, above the break force of 10 set later, so hanging still is
    // enough to break the joint.
    g->GetComponent<Rigidbody>()->SetMass(2);
    auto* rec = g->AddComponent<Recorder>();
    // No connected body is set, so the joint pins the box to the world.
    auto* joint = g->AddComponent<ConfigurableJoint>();
    joint->SetXMotion(ConfigurableJointMotion::Locked);
    joint->SetYMotion(ConfigurableJointMotion::Locked);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    Steps(5);
    EXPECT_NEAR(g->transform()->position().y, 5, 1e-3f);
    // Watches the component: the handle must turn false when the break destroys it.
    Ref<ConfigurableJoint> handle(joint);
    joint->SetBreakForce(10);
    Steps(3);
    EXPECT_EQ(rec->log, "JB ");
    EXPECT_GT(rec->breakForce, 10);
    EXPECT_FALSE(handle);
    Steps(10);
    // With the joint gone, ten steps of free fall are about 0.2 m, which puts the box below 4.9.
    EXPECT_LT(g->transform()->position().y, 4.9f);
}

TEST_F(PhysicsComponents, HandJointHoldsACarriedBox) {
    // The game's hand joint: y spring 3000, x spring 500, unlimited force.
    GameObject* box = Box({0, 2, 0}, true, {2, 0.2f, 0.6f});
    box->GetComponent<Rigidbody>()->SetMass(10);
    for (float x : {-0.9f, 0.9f}) {
        GameObject* hand = Box({x, 1.9f, 0}, true, {0.1f, 0.1f, 0.1f});
        auto* rb = hand->GetComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        auto* j = hand->AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(box->GetComponent<Rigidbody>());
        // Both hands lock x here; the box stays level, so their spacing along it doesn't change.
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Free);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        j->SetAngularXMotion(ConfigurableJointMotion::Locked);
        j->SetAngularYMotion(ConfigurableJointMotion::Locked);
        j->SetXDrive({500, 5, 3.4028235e38f, false});
        j->SetYDrive({3000, 10, 3.4028235e38f, false});
    }
    // Three seconds for the damped springs to come to rest. The sag is 49.05 / 3000 = 0.016 m, so
    // the box ends at about 1.984.
    Steps(150);
    // Each joint carries half of 98.1 N on a 3000 spring.
    EXPECT_NEAR(box->transform()->position().y, 2 - 49.05f / 3000, 0.003f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0, 0.05f);
}

TEST_F(PhysicsComponents, BadInputIsRefusedAndLogged) {
    GameObject* g = Box({0, 0, 0}, true);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Counts from here on are running totals, so each check below includes the earlier warnings.
    LogCapture log;
    const float nan = std::nanf("");
    rb->SetVelocity({1, 0, 0});
    rb->AddForce({nan, 0, 0});
    rb->SetVelocity({INFINITY, 0, 0});
    rb->SetMass(nan);
    rb->MovePosition({0, nan, 0});
    // Four refusals: the force, the infinite velocity, the mass and the target. The valid velocity
    // before them adds none, and must survive them.
    EXPECT_EQ(log.Count(LogType::Warning), 4u);
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    EXPECT_EQ(rb->mass(), 1.0f);
    rb->SetMass(-3);
    // A negative mass warns too but isn't simply ignored by this check: whatever is stored has to
    // be positive.
    EXPECT_GT(rb->mass(), 0.0f);
    g->GetComponent<BoxCollider>()->SetSize({-1, 1, 1});
    EXPECT_EQ(log.Count(LogType::Warning), 6u);
    EXPECT_GT(g->GetComponent<BoxCollider>()->size().x, 0.0f);
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->SetRadius(0);
    EXPECT_EQ(log.Count(LogType::Warning), 7u);
    EXPECT_GT(sphere->bounds().extents.x, 0.0f);
    // The sphere is removed so that the last steps run with the box alone.
    DestroyImmediate(sphere);
    Steps(5);
    EXPECT_TRUE(std::isfinite(g->transform()->position().x));
    // 1 m/s for 5 steps of 0.02 s is 0.1 m, so none of the refused calls disturbed the motion.
    EXPECT_NEAR(g->transform()->position().x, 0.1f, 1e-3f);
}

TEST_F(PhysicsComponents, QueriesWithMasksAndTriggers) {
    // Boxes on layers 0, 3 (solid) and a trigger on layer 5 along +x.
    Box({2, 0, 0}, false, Vector3::one, 0);
    Box({4, 0, 0}, false, Vector3::one, 3);
    GameObject* t = Box({6, 0, 0}, false, Vector3::one, 5);
    t->GetComponent<BoxCollider>()->SetIsTrigger(true);
    const Vector3 o(0, 0, 0), dir(1, 0, 0);
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* name;
        int32_t mask;
        Q q;
        int hits;       // RaycastAll
        float nearest;  // Raycast distance, -1 for a miss
    };
    // The near faces are at x = 1.5, 3.5 and 5.5, which are the ray distances from the origin. The
    // trigger drops out under Ignore even when the mask names its layer.
    const Case cases[] = {
        {"all, triggers by default", Physics::AllLayers, Q::UseGlobal, 3, 1.5f},
        {"ignore triggers", Physics::AllLayers, Q::Ignore, 2, 1.5f},
        {"layer 3 only", 1 << 3, Q::Collide, 1, 3.5f},
        {"layer 5 trigger", 1 << 5, Q::Collide, 1, 5.5f},
        {"layer 5 ignored", 1 << 5, Q::Ignore, 0, -1},
        {"empty mask", 0, Q::Collide, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(Physics::RaycastAll(o, dir, 100, c.mask, c.q).size()), c.hits);
        RaycastHit hit;
        bool any = Physics::Raycast(o, dir, hit, 100, c.mask, c.q);
        EXPECT_EQ(any, c.nearest >= 0);
        if (any) {
            EXPECT_NEAR(hit.distance, c.nearest, 1e-3f);
            // The ray starts at the origin along x, so the hit's x equals its distance.
            EXPECT_NEAR(hit.point.x, c.nearest, 1e-3f);
            EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
            EXPECT_TRUE(hit.collider);
            // These boxes have no body, so the hit's transform is the collider's own. For a
            // collider on a body's child it is the body's, as the compound test shows.
            EXPECT_EQ(hit.transform.Get(), hit.collider->transform());
        }
        EXPECT_EQ(Physics::Linecast(o, {10, 0, 0}, c.mask, c.q), c.nearest >= 0);
        std::array<RaycastHit, 1> one;
        // The NonAlloc forms return how many entries they filled, so the count is capped at the
        // buffer's length.
        EXPECT_EQ(Physics::RaycastNonAlloc(o, dir, one, 100, c.mask, c.q), std::min(c.hits, 1));
        RaycastHit sweep;
        EXPECT_EQ(Physics::SphereCast(o, 0.25f, dir, sweep, 100, c.mask, c.q), c.nearest >= 0);
        if (c.nearest >= 0) {
            // The sphere touches when its centre is one radius short of the face: 1.5 - 0.25 =
            // 1.25.
            EXPECT_NEAR(sweep.distance, c.nearest - 0.25f, 0.02f);
        }
        EXPECT_EQ(static_cast<int>(Physics::SphereCastAll(o, 0.25f, dir, 100, c.mask, c.q).size()), c.hits);
        // The box is given by half extents, so this one is 0.4 m wide.
        EXPECT_EQ(Physics::BoxCast(o, {0.2f, 0.2f, 0.2f}, dir, sweep, Quaternion::identity, 100, c.mask, c.q),
                  c.nearest >= 0);
        EXPECT_EQ(Physics::CapsuleCast({0, -0.3f, 0}, {0, 0.3f, 0}, 0.2f, dir, sweep, 100, c.mask, c.q),
                  c.nearest >= 0);
        // Overlaps around the whole row.
        EXPECT_EQ(static_cast<int>(Physics::OverlapBox({4, 0, 0}, {3, 1, 1}, Quaternion::identity, c.mask, c.q).size()),
                  c.hits);
        // The sphere covers x from 1.4 to 6.6, which reaches the outer boxes, whose near faces
        // towards the centre are at 2.5 and 5.5.
        EXPECT_EQ(static_cast<int>(Physics::OverlapSphere({4, 0, 0}, 2.6f, c.mask, c.q).size()), c.hits);
        EXPECT_EQ(static_cast<int>(Physics::OverlapCapsule({1, 0, 0}, {7, 0, 0}, 0.4f, c.mask, c.q).size()), c.hits);
        EXPECT_EQ(Physics::CheckSphere({4, 0, 0}, 2.6f, c.mask, c.q), c.hits > 0);
        EXPECT_EQ(Physics::CheckBox({4, 0, 0}, {3, 1, 1}, Quaternion::identity, c.mask, c.q), c.hits > 0);
        EXPECT_EQ(Physics::CheckCapsule({1, 0, 0}, {7, 0, 0}, 0.4f, c.mask, c.q), c.hits > 0);
        std::array<Collider*, 2> two{};
        // Two slots for up to three colliders: the first case finds 3 and reports 2.
        EXPECT_EQ(Physics::OverlapSphereNonAlloc({4, 0, 0}, 2.6f, two, c.mask, c.q), std::min(c.hits, 2));
        EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({1, 0, 0}, {7, 0, 0}, 0.4f, two, c.mask, c.q), std::min(c.hits, 2));
        std::array<RaycastHit, 2> sweeps;
        EXPECT_EQ(Physics::SphereCastNonAlloc(o, 0.25f, dir, sweeps, 100, c.mask, c.q), std::min(c.hits, 2));
    }
    // The global setting decides UseGlobal.
    Physics::SetQueriesHitTriggers(false);
    // With the mask and trigger arguments left at their defaults the global setting applies, so
    // the three hits become the two solid boxes.
    EXPECT_EQ(Physics::RaycastAll(o, dir, 100).size(), 2u);
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsComponents, QueriesSeeTransformChangesAtOnce) {
    GameObject* g = Box({2, 0, 0}, false);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10));
    // No step or sync comes between the move and the query, so the query itself has to bring the
    // moved collider up to date.
    g->transform()->SetPosition({2, 5, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10));
    EXPECT_TRUE(Physics::CheckSphere({2, 5, 0}, 0.1f));
    Bounds b = g->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.y, 5, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    g->GetComponent<BoxCollider>()->SetEnabled(false);
    // A disabled collider reports empty bounds and disappears from queries, without a step here
    // either.
    EXPECT_EQ(g->GetComponent<BoxCollider>()->bounds().extents, Vector3::zero);
    EXPECT_FALSE(Physics::CheckSphere({2, 5, 0}, 0.1f));
}

TEST_F(PhysicsComponents, PenetrationAndClosestPoint) {
    GameObject* a = Box({0, 0, 0}, false);
    GameObject* s = GameObject::Create("sphere");
    // Far from the box on purpose: the overlap below must come from the poses passed in, not from
    // where the objects stand.
    s->transform()->SetPosition({10, 0, 0});
    auto* sphere = s->AddComponent<SphereCollider>();
    auto* box = a->GetComponent<BoxCollider>();
    Vector3 dir;
    float dist = 0;
    // The sphere posed 0.8 right of the box centre overlaps it by 0.2.
    EXPECT_TRUE(Physics::ComputePenetration(sphere, {0.8f, 0, 0}, Quaternion::identity, box, {0, 0, 0},
                                            Quaternion::identity, dir, dist));
    EXPECT_NEAR(dist, 0.2f, 0.01f);
    // The direction moves the first collider, the sphere, out of the second.
    EXPECT_NEAR(dir.x, 1, 0.01f);
    EXPECT_FALSE(Physics::ComputePenetration(sphere, {2, 0, 0}, Quaternion::identity, box, {0, 0, 0},
                                             Quaternion::identity, dir, dist));
    // A miss resets the distance, which still held 0.2 from the call before.
    EXPECT_EQ(dist, 0);
    struct Case {
        Vector3 point, expected;
    };
    // In order: a point off a face, one inside, which is its own closest point, and one off an
    // edge, which goes to the corner of the cross-section.
    for (Case c : {Case{{3, 0, 0}, {0.5f, 0, 0}}, Case{{0.1f, 0.2f, 0}, {0.1f, 0.2f, 0}}, Case{{2, 2, 0}, {0.5f, 0.5f, 0}}})
        EXPECT_LT(Vector3::Distance(Physics::ClosestPoint(box, c.point), c.expected), 1e-4f);
    // The sphere stands at x = 10 with radius 0.5, so its nearest point to 13 is 10.5.
    EXPECT_LT(Vector3::Distance(sphere->ClosestPoint({13, 0, 0}), {10.5f, 0, 0}), 1e-4f);
    // On the bounds: a corner of the box's AABB, and the point itself inside.
    EXPECT_LT(Vector3::Distance(box->ClosestPointOnBounds({2, 2, -3}), {0.5f, 0.5f, -0.5f}), 1e-4f);
    EXPECT_LT(Vector3::Distance(box->ClosestPointOnBounds({0.1f, 0, 0}), {0.1f, 0, 0}), 1e-4f);
}

TEST_F(PhysicsComponents, CollisionFilteringThroughTheApi) {
    GameObject* ground = Ground();
    GameObject* a = Box({-2, 1, 0}, true, Vector3::one, 3);
    GameObject* b = Box({2, 1, 0}, true, Vector3::one, 0);
    Physics::IgnoreLayerCollision(3, 0);
    // Set as (3, 0) and read as (0, 3): the layer matrix has no order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 3));
    // The second box shares layer 0 with the ground, so the layer rule leaves it alone and the
    // ignored pair is what lets it through.
    Physics::IgnoreCollision(b->GetComponent<Collider>(), ground->GetComponent<Collider>());
    // 0.8 s of free fall is about 3.1 m, from 1 to about -2.1; a box that was stopped would rest
    // at 0.5.
    Steps(40);
    EXPECT_LT(a->transform()->position().y, -1);  // layer 3 ignores the ground's layer 0
    EXPECT_LT(b->transform()->position().y, -1);  // the pair is ignored
    Physics::IgnoreLayerCollision(3, 0, false);
}

TEST_F(PhysicsComponents, AStackOfTenBoxesStandsAtTheDefaultIterations) {
    // The tolerances below are meant for this iteration count, so a changed default stops the test
    // here.
    ASSERT_EQ(Physics::defaultSolverIterations(), 6);
    Ground();
    std::vector<GameObject*> stack;
    // The boxes start face to face, with centres at 0.5, 1.5 and so on up to 9.5, so none has to
    // fall into place.
    for (int i = 0; i < 10; ++i) stack.push_back(Box({0, 0.5f + i, 0}, true));
    for (int seconds : {1, 10}) {
        SCOPED_TRACE(seconds);
        // The step counts add up: 50 make the first second and 450 more reach the tenth.
        Steps(seconds == 1 ? 50 : 450);
        for (int i = 0; i < 10; ++i) {
            Vector3 p = stack[static_cast<size_t>(i)]->transform()->position();
            // Sideways drift is measured apart from height, so a leaning stack shows up even while
            // the heights still fit.
            EXPECT_LT(Vector2(p.x, p.z).magnitude(), 0.02f) << "box " << i;
            EXPECT_NEAR(p.y, 0.5f + i, 0.01f) << "box " << i;
        }
    }
}

TEST_F(PhysicsComponents, ContinuousBodiesStopAtAThinWall) {
    // A 0.1 m sphere fired at a static wall 0.1 m thick, its near face at x = 4.95.
    Physics::SetGravity(Vector3::zero);
    Box({5, 0, 0}, false, {0.1f, 4, 4});
    using M = CollisionDetectionMode;
    struct Case {
        M mode;
        float speed;
        bool setBeforeActivation;
        bool stops;
    };
    // One step covers 1.2 m at 60 m/s, 2 m at 100 and 6 m at 300. A discrete ball at 60 is at 4.8
    // and then at 6.0, with its front at 4.9 before the jump, so it is never found touching the
    // wall.
    const Case cases[] = {
        {M::Discrete, 60, false, false},         {M::Discrete, 300, true, false},
        {M::Continuous, 60, false, true},        {M::Continuous, 100, true, true},
        {M::Continuous, 300, false, true},       {M::ContinuousDynamic, 60, true, true},
        {M::ContinuousDynamic, 100, false, true}, {M::ContinuousDynamic, 300, true, true},
        {M::ContinuousDynamic, 300, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.speed << " m/s, set "
                                        << (c.setBeforeActivation ? "before" : "after") << " activation");
        GameObject* ball = GameObject::Create("ball");
        // Starts inactive when the mode is to be set before activation, and is active from the
        // start otherwise; both routes have to reach the simulation.
        ball->SetActive(!c.setBeforeActivation);
        ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->SetCollisionDetectionMode(c.mode);
        ball->SetActive(true);
        rb->SetVelocity({c.speed, 0, 0});
        Steps(30);
        float x = ball->transform()->position().x;
        if (c.stops) {
            EXPECT_NEAR(x, 4.85f, 0.01f);  // resting against the near face
        } else {
            // The far face is at 5.05, so past 5.15 the whole ball is clear of it.
            EXPECT_GT(x, 5.15f);  // through the wall
        }
        // A stopped ball left against the wall would stand in the next one's way.
        DestroyImmediate(ball);
    }
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(PhysicsComponents, IgnoringATouchingPairActsAtOnce) {
    // A 0.25 m sphere resting on the ground; its collider is made before its
    // body, as a scene builds it.
    struct Case {
        const char* name;
        bool childCollider, kinematicGround;
    };
    const Case cases[] = {
        {"sphere body", false, false},
        {"compound child collider", true, false},
        {"kinematic ground", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ground = Ground();
        if (c.kinematicGround) ground->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->SetPosition({0, 0.25f, 0});
        // The collider goes on the holder, which is the ball itself or its child; the body and the
        // recorder stay on the ball.
        GameObject* holder = ball;
        if (c.childCollider) {
            holder = GameObject::Create("part");
            holder->transform()->SetParent(ball->transform(), false);
        }
        auto* sphere = holder->AddComponent<SphereCollider>();
        sphere->SetRadius(0.25f);
        ball->AddComponent<Rigidbody>();
        auto* rec = ball->AddComponent<Recorder>();
        Steps(20);
        // The ball must already be touching, or ignoring the pair would prove nothing about
        // existing contacts.
        ASSERT_EQ(rec->log, "CE CS ");
        ASSERT_NEAR(ball->transform()->position().y, 0.25f, 0.01f);
        Physics::IgnoreCollision(sphere, ground->GetComponent<Collider>());
        // Asked with the pair the other way round, so the order of the two colliders mustn't
        // matter.
        EXPECT_TRUE(Physics::GetIgnoreCollision(ground->GetComponent<Collider>(), sphere));
        // Cleared after the call, so the empty log checked below also rules out an exit during the
        // following steps.
        rec->log.clear();
        Steps(10);
        EXPECT_EQ(rec->log, "");  // no stay, no second enter
        // In free fall from the call on: 0.2 s.
        EXPECT_NEAR(ball->transform()->position().y, 0.25f - 0.5f * 9.81f * 0.04f, 0.01f);
        DestroyImmediate(ball);
        DestroyImmediate(ground);
    }
}

TEST_F(PhysicsComponents, CompoundChildrenAndRunTimeChanges) {
    GameObject* ground = Ground();
    (void)ground;
    // A body with two child colliders, left and right.
    GameObject* root = GameObject::Create("plank");
    root->transform()->SetPosition({0, 0.55f, 0});
    // The body comes before its child colliders here, so they have to join a body that already
    // exists.
    auto* rb = root->AddComponent<Rigidbody>();
    BoxCollider* sides[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* c = GameObject::Create(i == 0 ? "left" : "right");
        c->transform()->SetParent(root->transform(), false);
        c->transform()->SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        sides[i] = c->AddComponent<BoxCollider>();
        sides[i]->SetSize({0.5f, 0.1f, 0.5f});
    }
    // The lower faces start 0.5 m above the ground, a fall of 0.32 s or 16 steps, and the plank
    // then rests at half its thickness, 0.05.
    Steps(20);
    EXPECT_NEAR(root->transform()->position().y, 0.05f, 0.01f);
    // The two sides are the same size, so their centres at -1 and 1 balance at 0; with one
    // disabled the other's centre is the answer.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
    // Without the left child the centre of mass moves right.
    sides[0]->SetEnabled(false);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-3f);
    sides[0]->SetEnabled(true);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
    // A static collider moved under the body joins it.
    GameObject* extra = Box({0, 3, 0}, false);
    extra->transform()->SetParent(root->transform(), true);
    // Applies the new parent without running a step, so the next check sees the change of body
    // alone.
    Physics::SyncTransforms();
    EXPECT_EQ(extra->GetComponent<Collider>()->attachedRigidbody(), rb);
    DestroyImmediate(extra);
    // A trigger child never holds the body up.
    sides[0]->SetIsTrigger(true);
    sides[1]->SetIsTrigger(true);
    // 0.6 s of free fall is about 1.8 m, far past the limit of -0.5 if nothing holds the plank.
    Steps(30);
    EXPECT_LT(root->transform()->position().y, -0.5f);
    // A connected body destroyed under a joint: the joint lets go cleanly.
    GameObject* anchor = Box({0, 5, 0}, true);
    auto* joint = anchor->AddComponent<FixedJoint>();
    joint->SetConnectedBody(rb);
    EXPECT_NE(joint->PhysicsRecord(), nullptr);
    DestroyImmediate(root);
    // Checked before the next step: the record has to go together with the body it refers to, or
    // the solver would be left with a joint to a body that is gone.
    EXPECT_EQ(joint->PhysicsRecord(), nullptr);
    Steps(5);
    EXPECT_LT(anchor->transform()->position().y, 5.0f);
}

TEST_F(PhysicsComponents, HingeAndSpringJoints) {
    Physics::SetGravity(Vector3::zero);
    struct Case {
        const char* name;
        bool spring, motor, limits;
        float expected;  // degrees about the hinge after 3 s
    };
    const Case cases[] = {
        {"spring to 30", true, false, false, 30},
        {"motor at 20 deg/s", false, true, false, 60},
        {"motor stopped by the limit", false, true, true, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* door = Box({0, 0, 0}, true, {1, 0.1f, 0.1f});
        // Damping would slow the door and spoil the angles expected below.
        door->GetComponent<Rigidbody>()->SetAngularDamping(0);
        auto* hinge = door->AddComponent<HingeJoint>();
        hinge->SetAxis(Vector3::forward);
        hinge->SetUseSpring(c.spring);
        // Spring, motor and limits get values in every case; the three flags decide which of them
        // act.
        hinge->SetSpring({200, 10, 30});
        hinge->SetUseMotor(c.motor);
        hinge->SetMotor({20, 100, false});
        hinge->SetUseLimits(c.limits);
        hinge->SetLimits({-10, 45, 0});
        // Three seconds: the motor turns 20 * 3 = 60 degrees, or is held at the limit of 45 on the
        // way.
        Steps(150);
        EXPECT_NEAR(hinge->angle(), c.expected, 1.0f);
        // The hinge axis is the z axis and the door starts unrotated, so the joint's angle and the
        // door's z angle must agree in size and sign.
        EXPECT_NEAR(door->transform()->eulerAngles().z, c.expected, 1.0f);
        // The door turns about its own centre, so its position stays put.
        EXPECT_NEAR(door->transform()->position().x, 0, 1e-3f);
        DestroyImmediate(door);
    }
    // A spring pulling a body back to where it started.
    GameObject* ball = Box({5, 0, 0}, true, {0.2f, 0.2f, 0.2f});
    // With no connected body, the spring holds the ball to the point in the world where it was
    // made.
    auto* spring = ball->AddComponent<SpringJoint>();
    spring->SetSpring(100);
    spring->SetDamper(5);
    spring->SetTolerance(0);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 3, 0});
    // The damper of 5 on 1 kg makes the swing die down at 2.5 a second, so after 6 s hardly
    // anything is left of the 3 m/s push.
    Steps(300);
    EXPECT_LT(Vector3::Distance(ball->transform()->position(), {5, 0, 0}), 0.01f);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(PhysicsComponents, SpringJointHoldsTheAnchorsWithinItsDistances) {
    // A 1 kg ball on a spring of 200 to a world point at y = 5: slack between
    // the distances (widened by the tolerance), a spring outside them.
    struct Case {
        const char* name;
        float startY, minDistance, maxDistance, tolerance;
        float expectedY;
    };
    // At rest the spring carries the ball's weight, 9.81 N on 200, so it gives by 0.049 m beyond
    // whichever distance it rests on.
    const float sag = 9.81f / 200;
    // At the maximum the ball hangs at 5 - 1 - 0.049 = 3.951. Above the anchor the minimum pushes
    // it up and it rests at 5 + 1.5 - 0.049 = 6.451. An expected height of -1 marks the case
    // checked in free fall.
    const Case cases[] = {
        {"pulled together", 5, 0, 0, 0, 5 - sag},
        {"hangs at the maximum", 5, 0, 1, 0, 5 - 1 - sag},
        {"tolerance widens the slack", 5, 0, 1, 0.1f, 5 - 1.1f - sag},
        {"rests on the minimum above the anchor", 7, 1.5f, 3, 0, 5 + 1.5f - sag},
        {"free between the distances", 5.5f, 0, 2, 0, -1},  // falls through the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ball = Box({0, c.startY, 0}, true, {0.2f, 0.2f, 0.2f});
        auto* j = ball->AddComponent<SpringJoint>();
        // Switched off first, so that the point given next is used instead of one worked out from
        // the ball's start.
        j->SetAutoConfigureConnectedAnchor(false);
        j->SetConnectedAnchor({0, 5, 0});
        j->SetSpring(200);
        j->SetDamper(10);
        j->SetMinDistance(c.minDistance);
        j->SetMaxDistance(c.maxDistance);
        j->SetTolerance(c.tolerance);
        if (c.expectedY < 0) {
            // Still inside the slack after 0.2 s: nothing has acted on it.
            Steps(10);
            float t = 0.2f;
            // The drop is 0.196 m, from 5.5 to about 5.3, which is 0.3 from the anchor and inside
            // the slack of 0 to 2.
            EXPECT_NEAR(ball->transform()->position().y, c.startY - 9.81f * t * t / 2, 0.01f);
        } else {
            Steps(300);
            EXPECT_NEAR(ball->transform()->position().y, c.expectedY, 0.005f);
            EXPECT_NEAR(ball->transform()->position().x, 0, 1e-3f);
        }
        DestroyImmediate(ball);
    }
    // Refused values leave the joint as it was.
    GameObject* g = Box({0, 0, 0}, true);
    auto* j = g->AddComponent<SpringJoint>();
    LogCapture log;
    j->SetSpring(-1);
    j->SetDamper(std::nanf(""));
    j->SetMinDistance(-2);
    j->SetMaxDistance(INFINITY);
    j->SetTolerance(-0.5f);
    // One warning for each refused setter; the values read back below are those of a new joint.
    EXPECT_EQ(log.Count(LogType::Warning), 5u);
    EXPECT_EQ(j->spring(), 10.0f);
    EXPECT_EQ(j->damper(), 0.2f);
    EXPECT_EQ(j->minDistance(), 0.0f);
    EXPECT_EQ(j->maxDistance(), 0.0f);
    EXPECT_EQ(j->tolerance(), 0.025f);
}

TEST_F(PhysicsComponents, OverlapsReportOnlyTouchingConvexMeshes) {
    // A convex mesh cube of 1 m at the origin; probes 1.5 cm beside its +x face or 1.5 cm into it.
    GameObject* g = GameObject::Create("hull");
    auto* mesh = g->AddComponent<MeshCollider>();
    PhysicsMesh cube;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) cube.vertices.push_back({x, y, z});
    // Eight corners without triangles are enough for a convex hull.
    mesh->SetSharedMesh(cube);
    mesh->SetConvex(true);
    for (float gap : {0.015f, -0.015f}) {
        SCOPED_TRACE(gap);
        bool touches = gap < 0;
        const float r = 0.2f;
        // The x of the probe's nearest point: 0.515 beside the cube or 0.485 inside it. The probes
        // are centred one radius further out, so they all share this point.
        const float face = 0.5f + gap;
        EXPECT_EQ(Physics::OverlapSphere({face + r, 0, 0}, r).size(), touches ? 1u : 0u);
        EXPECT_EQ(Physics::CheckSphere({face + r, 0, 0}, r), touches);
        EXPECT_EQ(Physics::CheckBox({face + r, 0, 0}, {r, r, r}), touches);
        EXPECT_EQ(Physics::CheckCapsule({face + r, -0.3f, 0}, {face + r, 0.3f, 0}, r), touches);
    }
}

TEST_F(PhysicsComponents, ALayerChangedAtRunTimeReachesThePhysicsAtOnce) {
    // Layer 11 ignores layer 12. A box on layer 11 rests on ground of layer 11.
    Physics::IgnoreLayerCollision(11, 12);
    // Both start on layer 11, which doesn't ignore itself, so the box rests until its layer
    // changes.
    Box({0, -0.5f, 0}, false, {40, 1, 40}, 11);
    GameObject* box = Box({0, 0.5f, 0}, true, Vector3::one, 11);
    Steps(10);
    ASSERT_NEAR(box->transform()->position().y, 0.5f, 0.01f);
    box->SetLayer(12);
    // Queries see the new layer,
    EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, 0}, 0.1f, 1 << 12));
    // The old layer must stop matching too, or the box would be found under both.
    EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 0}, 0.1f, 1 << 11));
    // and so does the layer matrix: the box falls through the ground.
    Steps(10);
    EXPECT_LT(box->transform()->position().y, 0.3f);
    // Puts the layer matrix back as the test found it.
    Physics::IgnoreLayerCollision(11, 12, false);
}

TEST_F(PhysicsComponents, QueriesReportTheChildColliderOfACompoundBody) {
    GameObject* root = GameObject::Create("body");
    root->transform()->SetPosition({0, 10, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    // Kinematic, so the body hangs at y = 10 while the rays are cast from below.
    rb->SetIsKinematic(true);
    Collider* parts[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* c = GameObject::Create("part");
        c->SetLayer(i == 0 ? 8 : 9);
        c->transform()->SetParent(root->transform(), false);
        c->transform()->SetLocalPosition({i == 0 ? -2.0f : 2.0f, 0, 0});
        parts[i] = c->AddComponent<SphereCollider>();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        RaycastHit hit;
        Vector3 from(i == 0 ? -2.0f : 2.0f, 0, 0);
        ASSERT_TRUE(Physics::Raycast(from, Vector3::up, hit, 20));
        // Both spheres belong to one body, so the hit has to be traced to the right child, while
        // the body and transform reported are the root's.
        EXPECT_EQ(hit.collider.Get(), parts[i]);
        EXPECT_EQ(hit.rigidbody.Get(), rb);
        EXPECT_EQ(hit.transform.Get(), root->transform());
        // The sphere's lowest point is 0.5 below its centre at 10, so a ray from y = 0 travels
        // 9.5.
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        // The other child's layer masked out: still this one; its own layer out: a miss.
        EXPECT_TRUE(Physics::Raycast(from, Vector3::up, 20, 1 << (8 + i)));
        // 9 - i is the other child's layer: 9 for the first child, 8 for the second.
        EXPECT_FALSE(Physics::Raycast(from, Vector3::up, 20, 1 << (9 - i)));
        auto found = Physics::OverlapSphere({from.x, 10, 0}, 0.2f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], parts[i]);
    }
}

TEST(PhysicsLayerMask, NamesAndMasks) {
    LayerMask::SetLayerName(6, "Ground");
    LayerMask::SetLayerName(13, "MovingPlatform");
    struct Case {
        const char* name;
        int32_t layer;
    };
    for (Case c : {Case{"Default", 0}, Case{"Ground", 6}, Case{"MovingPlatform", 13}, Case{"Nope", -1}, Case{"", -1}})
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(6), "Ground");
    // A mask has 32 bits, so layers run from 0 to 31 and 40 has no name.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit, so the result is 64 + 8192 = 8256.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "MovingPlatform", "Nope"}), (1 << 6) | (1 << 13));
}

TEST(PhysicsInterpolation, BetweenSteps) {
    // 1 m/s along x, frames of 0.03 s: after the first frame one 0.02 s step
    // has run and the frame is half a step past it.
    struct Case {
        RigidbodyInterpolation mode;
        float x;
    };
    // After one step the body is at 0.02 with 0.01 s left over. None shows 0.02, Interpolate the
    // point half way from 0, and Extrapolate adds 1 * 0.01.
    for (Case c : {Case{RigidbodyInterpolation::None, 0.02f}, Case{RigidbodyInterpolation::Interpolate, 0.01f},
                   Case{RigidbodyInterpolation::Extrapolate, 0.03f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new engine for each mode, so no time left over from the last one shifts the first
        // step.
        EngineTestHost local{Headless()};
        GameObject* g = GameObject::Create("body");
        g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetInterpolation(c.mode);
        rb->SetVelocity({1, 0, 0});
        local.Step(1, 0.03f);
        EXPECT_NEAR(g->transform()->position().x, c.x, 1e-4f);
        // The body reports the simulated position, which is the same in the three modes whatever
        // the transform shows.
        EXPECT_NEAR(rb->position().x, 0.02f, 1e-4f);
        // The next step starts from the simulated pose, not the shown one.
        local.Step(1, 0.03f);
        // Two frames make 0.06 s, which is three steps of 0.02 m. Starting from the interpolated
        // 0.01 would fall short, and from the extrapolated 0.03 overshoot.
        EXPECT_NEAR(rb->position().x, 0.06f, 1e-4f);
    }
}

TEST(PhysicsSimulationMode, ScriptModeIsNeverSteppedByTheEngine) {
    EngineTestHost host{Headless()};
    GameObject* g = GameObject::Create("body");
    g->AddComponent<SphereCollider>();
    g->AddComponent<Rigidbody>();
    Physics::SetGravity({0, -20, 0});
    EXPECT_EQ(Physics::gravity(), Vector3(0, -20, 0));
    Physics::SetSimulationMode(SimulationMode::Script);
    host.Step(10, 0.02f);
    // Compared exactly: ten frames in script mode must not move the body at all.
    EXPECT_EQ(g->transform()->position(), Vector3::zero);
    Physics::Simulate(0.02f);
    // One step adds -20 * 0.02 = -0.4.
    EXPECT_NEAR(g->GetComponent<Rigidbody>()->velocity().y, -0.4f, 1e-4f);
    Physics::SetSimulationMode(SimulationMode::FixedUpdate);
    host.Step(1, 0.02f);
    // One more step, not eleven: the time that passed in script mode isn't caught up.
    EXPECT_NEAR(g->GetComponent<Rigidbody>()->velocity().y, -0.8f, 1e-4f);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(PhysicsComponents, MaterialChangesActOnTouchingContacts) {
    GameObject* ground = Ground();
    auto* ice = ScriptableObject::CreateInstance<PhysicMaterial>();
    ice->dynamicFriction = 0;
    // Minimum lets the zero win over whatever friction the box has; Maximum on the rough one
    // likewise makes sure that at least 1 applies.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    auto* rough = ScriptableObject::CreateInstance<PhysicMaterial>();
    rough->dynamicFriction = 1;
    rough->frictionCombine = PhysicMaterialCombine::Maximum;
    ground->GetComponent<Collider>()->SetSharedMaterial(ice);
    GameObject* box = Box({0, 0.5f, 0}, true);
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(5);
    rb->SetVelocity({3, 0, 0});
    Steps(20);
    EXPECT_NEAR(rb->velocity().x, 3, 0.05f);
    // The box is sliding on the ground at this moment, so the change has to reach a contact that
    // already exists.
    ground->GetComponent<Collider>()->SetSharedMaterial(rough);
    // Friction 1 slows the box by about 9.81 m/s in each second, so 3 m/s is gone in 0.31 s,
    // within the 0.5 s given.
    Steps(25);
    EXPECT_NEAR(rb->velocity().x, 0, 0.05f);
    // Editing the assigned material's values also takes effect.
    rough->dynamicFriction = 0;
    // The material is not assigned again; the edited object has to be read afresh, or the box
    // would be braked as before.
    rough->frictionCombine = PhysicMaterialCombine::Minimum;
    rb->SetVelocity({3, 0, 0});
    Steps(20);
    EXPECT_NEAR(rb->velocity().x, 3, 0.05f);
}
