// Whole runs folded into one number, step by step: every body's pose and
// velocities, every joint's force readings and every event with its
// contacts. The stepping may change how it gets there, never these bits.
// (Bullet is the same library in every build, and the flags forbid fused
// multiply-adds, so Debug, Release and sanitized builds agree.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "ComponentRagdollScene.h"
#include "RagdollScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"

using namespace qm;

namespace {

// A running FNV-1a hash: each byte is mixed in by xor and then a multiplication. The result
// depends on the order as well as the values, so any change in what is added, or when, gives
// another number.
struct Fingerprint {
    uint64_t value = 0xcbf29ce484222325ull;
    void Add(uint32_t x) {
        // Takes the low byte first by shifting, so the result does not depend on the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i) {
            value ^= (x >> (8 * i)) & 0xFFu;
            value *= 0x100000001b3ull;
        }
    }
    void Add(float f) {
        uint32_t bits;
        // The exact bits count, not the value: 0.0 and -0.0 compare equal but give different
        // fingerprints. Copying the bytes is the defined way to read them.
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
    void Add(const btVector3& v) {
        // A btVector3 stores a fourth float; it is left out because it is not part of the vector's
        // value.
        for (int i = 0; i < 3; ++i) Add(v[i]);
    }
    void Add(const btTransform& t) {
        for (int r = 0; r < 3; ++r) Add(t.getBasis()[r]);
        Add(t.getOrigin());
    }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Quaternion& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
};

void AddBodies(Fingerprint& f, const PhysicsWorld& w, const std::vector<PhysBody*>& bodies) {
    for (const PhysBody* b : bodies) {
        f.Add(b->pose);
        f.Add(w.GetVelocity(b));
        f.Add(w.GetAngularVelocity(b));
        // Sleeping is folded in as well, since a body may fall asleep a step earlier or later with
        // hardly any change in its pose.
        f.Add(static_cast<uint32_t>(w.IsSleeping(b)));
    }
}

void AddJoints(Fingerprint& f, const std::vector<PhysJoint*>& joints) {
    for (const PhysJoint* j : joints) {
        f.Add(j->feedback.m_appliedForceBodyA);
        f.Add(j->feedback.m_appliedTorqueBodyA);
        f.Add(j->lastForce);
        f.Add(j->lastTorque);
        f.Add(static_cast<uint32_t>(j->broken));
    }
}

void AddEvents(Fingerprint& f, const PhysicsWorld& w) {
    for (const PhysEvent& e : w.Events()) {
        // Packs two facts into one number with the trigger flag in the lowest bit: a kind of value
        // 1 gives 2 for a collision and 3 for a trigger.
        f.Add(static_cast<uint32_t>(e.kind) * 2 + (e.trigger ? 1 : 0));
        // Ids stand in for the colliders because addresses differ between runs. They tie the
        // number to the order in which the scene creates its colliders.
        f.Add(static_cast<uint32_t>(e.a->id));
        f.Add(static_cast<uint32_t>(e.b->id));
        // The length goes in before the contacts, so a contact that moves from one event to the
        // next changes the number.
        f.Add(static_cast<uint32_t>(e.contacts.size()));
        for (const PhysContact& c : e.contacts) {
            f.Add(c.point);
            f.Add(c.normal);
            f.Add(c.separation);
        }
        f.Add(e.impulse);
        f.Add(e.relativeVelocity);
    }
}

uint64_t CarriedRagdolls(bool rigs, int copies, int steps) {
    test::RagdollScene scene(rigs, copies);
    std::vector<PhysBody*> bodies = scene.parts;
    // The lists are joined once in a fixed order. Another order would give another number for the
    // same motion.
    bodies.insert(bodies.end(), scene.hands.begin(), scene.hands.end());
    bodies.push_back(scene.coffin);
    std::vector<PhysJoint*> joints = scene.limbs;
    joints.insert(joints.end(), scene.rigJoints.begin(), scene.rigJoints.end());
    joints.insert(joints.end(), scene.groundJoints.begin(), scene.groundJoints.end());
    Fingerprint f;
    for (int i = 0; i < steps; ++i) {
        scene.Step();
        AddBodies(f, scene.world, bodies);
        AddJoints(f, joints);
        AddEvents(f, scene.world);
    }
    return f.value;
}

// Things that fall, swing, break and go to sleep on the ground: a jointed
// chain (one joint with a break force it never reaches) carrying a trigger,
// a box on a distance spring from the world, and a hanging box that breaks
// off when another lands on it.
uint64_t SettlingPile(int steps) {
    PhysicsWorld w;
    std::vector<PhysBody*> bodies;
    std::vector<PhysJoint*> joints;
    // A null body makes the collider static, as for the ground.
    auto collider = [&](PhysBody* body, btVector3 size, bool trigger, btVector3 at = {0, 0, 0}) {
        PhysCollider* c = w.CreateCollider(nullptr);
        c->size = size;
        c->pose.setOrigin(at);
        c->isTrigger = trigger;
        c->live = true;
        w.AttachCollider(c, body);
        return c;
    };
    auto box = [&](btVector3 at, btVector3 size, float mass) {
        PhysBody* b = w.CreateBody(nullptr);
        b->pose.setOrigin(at);
        // Each body is tilted by 0.1 rad times its index, read before it is added to the list: 0
        // for the first, 0.4 for the fifth. This keeps the boxes from landing flat and all alike.
        b->pose.setRotation(btQuaternion(btVector3(0, 0, 1), 0.1f * static_cast<float>(bodies.size())));
        b->mass = mass;
        collider(b, size, false);
        w.SetBodyLive(b, true);
        bodies.push_back(b);
        return b;
    };
    // One metre thick with its centre at -0.5, so the top of the ground is at y 0.
    collider(nullptr, {20, 1, 20}, false, {0, -0.5f, 0});

    PhysJointSettings limb;
    for (int k = 0; k < 3; ++k) limb.motion[k] = PhysMotion::Locked;
    for (int k = 3; k < 6; ++k) limb.motion[k] = PhysMotion::Limited;
    limb.lowAngularXLimit = -30;
    limb.highAngularXLimit = 30;
    limb.angularYLimit = 20;
    limb.angularZLimit = 45;
    PhysBody* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        PhysBody* link = box({0.42f * static_cast<float>(i), 1.0f + 0.1f * static_cast<float>(i), 0}, {0.4f, 0.1f, 0.1f}, 1);
        // The first link has no neighbour, so four links make three joints. The one with the break
        // force is made at i 2 and is therefore joints[1], which the check at the end relies on.
        if (previous) {
            PhysJointSettings s = limb;
            // Half of the 0.42 m spacing, which puts the pivot in the middle of the small gap
            // between two links.
            s.anchor = {-0.21f, 0, 0};
            if (i == 2) s.breakForce = 1e5f;
            joints.push_back(w.CreateJoint(nullptr, link, previous, s, true, false));
        }
        previous = link;
    }
    PhysCollider* sensor = collider(bodies[0], {0.5f, 0.5f, 0.5f}, true);
    sensor->kind = PhysShapeKind::Sphere;
    sensor->radius = 0.3f;
    // The shape was changed after the collider had been attached as a box, so the world has to be
    // told to take it up again.
    w.RefreshCollider(sensor);

    PhysBody* swing = box({3, 2, 0}, {0.2f, 0.2f, 0.2f}, 1);
    PhysJointSettings spring;
    spring.distanceSpring = {true, 300, 4, 0, 0.3f, 0.01f};
    spring.connectedAnchor = {3.5f, 3, 0.2f};
    joints.push_back(w.CreateJoint(nullptr, swing, nullptr, spring, false, false));
    w.SetVelocity(swing, {0, 0, 1});

    PhysBody* hanger = box({-3, 2, 0}, {0.3f, 0.3f, 0.3f}, 1);
    PhysJointSettings held;
    for (auto& m : held.motion) m = PhysMotion::Locked;
    // The hanging box weighs about 10 N and stays up by itself; it takes the blow of the 4 kg box
    // from above to pass 60. This joint has to be created last, as the check below finds it with
    // back().
    held.breakForce = 60;
    held.breakTorque = 200;
    joints.push_back(w.CreateJoint(nullptr, hanger, nullptr, held, true, false));
    box({-3, 3, 0}, {0.3f, 0.3f, 0.3f}, 4);

    Fingerprint f;
    for (int i = 0; i < steps; ++i) {
        w.Step(0.02f);
        AddBodies(f, w, bodies);
        AddJoints(f, joints);
        AddEvents(f, w);
        // The joint's position in the list is added, not its pointer, which would differ from run
        // to run.
        for (PhysJoint* j : w.BrokenJoints())
            f.Add(static_cast<uint32_t>(std::find(joints.begin(), joints.end(), j) - joints.begin()));
    }
    // The run went through what it is meant to cover.
    EXPECT_TRUE(joints.back()->broken);
    // These checks guard the coverage: a scene that no longer broke a joint or fell asleep could
    // still repeat the same number without testing those paths.
    EXPECT_FALSE(joints[1]->broken);
    EXPECT_TRUE(w.IsSleeping(bodies[0]));
    return f.value;
}

// The component scene: transforms, body velocities and joint forces.
uint64_t ComponentRagdolls(int copies, int steps) {
    EngineOptions o;
    o.runLoadPhases = false;
    // Declared before the scene, so it is destroyed after it and the components still have their
    // engine while they go.
    EngineTestHost host(o);
    test::ComponentRagdoll scene(copies);
    Fingerprint f;
    for (int i = 0; i < steps; ++i) {
        scene.Step();
        for (Rigidbody* b : scene.bodies) {
            f.Add(b->transform()->position());
            f.Add(b->transform()->rotation());
            f.Add(b->velocity());
            f.Add(b->angularVelocity());
        }
        for (Joint* j : scene.joints) {
            f.Add(j->currentForce());
            f.Add(j->currentTorque());
        }
    }
    return f.value;
}

}  // namespace

TEST(PhysicsStepFingerprint, RunsGiveTheRecordedBits) {
    struct Case {
        const char* name;
        // Each run builds and drops its own scene, so no state of one case reaches the next.
        std::function<uint64_t()> run;
        uint64_t expected;
    };
    const Case cases[] = {
        {"carried ragdolls, two copies", [] { return CarriedRagdolls(false, 2, 250); }, 0x69410ed40cbfabd7ull},
        {"carrier rigs", [] { return CarriedRagdolls(true, 1, 250); }, 0x7e60479d465a65c6ull},
        {"settling pile", [] { return SettlingPile(500); }, 0x72271761dcaef70eull},
        {"component ragdolls, two copies", [] { return ComponentRagdolls(2, 200); }, 0xdd0d88a893788a15ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t got = c.run();
        // On a mismatch the new value is printed in hex, in the same form as the entries in the
        // table.
        EXPECT_EQ(got, c.expected) << std::hex << "0x" << got;
    }
}
