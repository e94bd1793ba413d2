/*
 * Builds copies of a coffin carried by two moving hands with a jointed corpse inside, side by side
 * along z, and steps them under script control. RagdollLayout holds the shapes, joint points and
 * hand path for one copy at z = 0; ComponentRagdoll shifts them by the copy's z and turns them
 * into components. Each Step first gives the hands their new targets and then simulates, so the
 * coffin is dragged through its hand joints and the corpse by contact with the coffin.
 */
#pragma once
// The carried-coffin scene with kinematic hands (15 bodies a copy) made of
// components and stepped as the engine steps it, with the layout in Bullet's
// terms for a plain Bullet peer. Shared by the tests and the benchmarks.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "RagdollScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/Rigidbody.h"

namespace qm::test {

struct RagdollLayout {
    static constexpr float COFFIN_Y = 1.2f;

    struct PartSpec {
        // Both are in metres, with size as full edge lengths; at is the box's centre in the world
        // for the copy at z = 0.
        btVector3 at, size;
        float mass;
        // Index of an earlier entry in the same list, or -1 for the root, which gets no joint and
        // leaves its joint point unused.
        int parent;
        btVector3 joint;  // world point joining it to its parent
    };
    // The corpse, lying on its back along x at height f.
    static std::vector<PartSpec> Corpse(float f) {
        // Neighbours leave a small gap: entry 0 spans x from -0.25 to 0.05 and entry 1 from -0.5
        // to -0.26, joined at x = -0.25.
        return {
            {{-0.1f, f, 0}, {0.3f, 0.16f, 0.34f}, 3, -1, {}},
            {{-0.38f, f, 0}, {0.24f, 0.16f, 0.32f}, 2, 0, {-0.25f, f, 0}},
            {{-0.64f, f, 0}, {0.26f, 0.18f, 0.38f}, 3, 1, {-0.51f, f, 0}},
            {{-0.88f, f, 0}, {0.18f, 0.18f, 0.18f}, 1, 2, {-0.78f, f, 0}},
            {{0.18f, f, -0.09f}, {0.3f, 0.12f, 0.12f}, 1.5f, 0, {0.04f, f, -0.09f}},
            {{0.18f, f, 0.09f}, {0.3f, 0.12f, 0.12f}, 1.5f, 0, {0.04f, f, 0.09f}},
            {{0.5f, f, -0.09f}, {0.3f, 0.1f, 0.1f}, 1, 4, {0.34f, f, -0.09f}},
            {{0.5f, f, 0.09f}, {0.3f, 0.1f, 0.1f}, 1, 5, {0.34f, f, 0.09f}},
            {{-0.55f, f, -0.22f}, {0.24f, 0.09f, 0.09f}, 0.7f, 2, {-0.68f, f, -0.22f}},
            {{-0.55f, f, 0.22f}, {0.24f, 0.09f, 0.09f}, 0.7f, 2, {-0.68f, f, 0.22f}},
            {{-0.3f, f, -0.22f}, {0.24f, 0.08f, 0.08f}, 0.5f, 8, {-0.42f, f, -0.22f}},
            {{-0.3f, f, 0.22f}, {0.24f, 0.08f, 0.08f}, 0.5f, 9, {-0.42f, f, 0.22f}},
        };
    }

    struct BoxSpec {
        btVector3 center, size;
    };
    // The open coffin: bottom, two ends, two sides.
    static constexpr int COFFIN_BOXES = 5;
    static const BoxSpec* Coffin() {
        // Centres are relative to the coffin's origin, the middle of its bottom board. The array
        // is static, so the returned pointer stays valid; indices run from 0 to COFFIN_BOXES - 1.
        static const BoxSpec boxes[COFFIN_BOXES] = {{{0, 0, 0}, {2.2f, 0.1f, 0.7f}},
                                                    {{-1.05f, 0.3f, 0}, {0.1f, 0.6f, 0.7f}},
                                                    {{1.05f, 0.3f, 0}, {0.1f, 0.6f, 0.7f}},
                                                    {{0, 0.3f, -0.3f}, {2.2f, 0.6f, 0.1f}},
                                                    {{0, 0.3f, 0.3f}, {2.2f, 0.6f, 0.1f}}};
        return boxes;
    }

    // Where the kinematic hand h (0 left, 1 right) of a copy is at time t.
    static btVector3 HandAt(int h, float t, float z) {
        float start = h == 0 ? -0.9f : 0.9f;
        // The hand index shifts the phase by one radian, so the two hands bob out of step and tilt
        // the coffin. At t = 0 the left hand is at height 1.1 and the right at about 1.142.
        float bob = 0.05f * std::sin(t * 6.0f + static_cast<float>(h));
        return {start + RagdollScene::SPEED * t, 1.1f + bob, z};
    }
};

// The scene made of components; needs a running engine (an EngineTestHost).
class ComponentRagdoll {
public:
    static constexpr float DT = 0.02f;

    explicit ComponentRagdoll(int copies) {
        // From here on the engine's own frames leave the bodies alone, and Step decides when time
        // passes.
        Physics::SetSimulationMode(SimulationMode::Script);
        float depth = RagdollScene::COPY_SPACING * static_cast<float>(copies - 1);
        // The ground's top is at y = 0 and it reaches 10 m past the first and last copy in z; in x
        // it runs from -50 to 350 to leave room for the walk.
        GameObject* ground = Object({150, -0.5f, depth * 0.5f}, 6);
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 20 + depth});
        for (int i = 0; i < copies; ++i) Build(RagdollScene::COPY_SPACING * static_cast<float>(i));
    }
    ~ComponentRagdoll() { Physics::SetSimulationMode(SimulationMode::FixedUpdate); }
    // A copy's destructor would switch the simulation mode back while the first scene is still in
    // use.
    ComponentRagdoll(const ComponentRagdoll&) = delete;
    ComponentRagdoll& operator=(const ComponentRagdoll&) = delete;

    void Step() {
        // Time advances first, so the targets are those for the end of the step about to run.
        _time += DT;
        for (size_t i = 0; i < _hands.size(); ++i)
            _hands[i]->MovePosition(FromBt(RagdollLayout::HandAt(static_cast<int>(i % 2), _time, _handZ[i])));
        Physics::Simulate(DT);
    }

    // Copy k starts at index 15 * k: coffin, left hand, right hand, then the twelve parts in
    // Corpse order.
    std::vector<Rigidbody*> bodies;  // coffin, hands, parts of each copy
    // Thirteen a copy: the two hand joints, then one for each part that has a parent.
    std::vector<Joint*> joints;

private:
    static GameObject* Object(btVector3 at, int layer) {
        GameObject* g = GameObject::Create("part");
        g->SetLayer(layer);
        g->transform()->SetPosition(FromBt(at));
        return g;
    }
    ConfigurableJoint* Join(GameObject* g, Rigidbody* to) {
        auto* j = g->AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(to);
        joints.push_back(j);
        return j;
    }
    void Build(float z) {
        using M = ConfigurableJointMotion;
        using RC = RigidbodyConstraints;
        const btVector3 dz(0, 0, z);
        GameObject* coffin = Object(btVector3(0, RagdollLayout::COFFIN_Y, 0) + dz, 7);
        // Five boxes on one object make a hollow compound body, which a single box could not be.
        for (int i = 0; i < RagdollLayout::COFFIN_BOXES; ++i) {
            const RagdollLayout::BoxSpec& b = RagdollLayout::Coffin()[i];
            auto* c = coffin->AddComponent<BoxCollider>();
            c->SetCenter(FromBt(b.center));
            c->SetSize(FromBt(b.size));
        }
        auto* coffinBody = coffin->AddComponent<Rigidbody>();
        coffinBody->SetMass(10);
        // Leaves the coffin free to move in x and y and to turn about z.
        coffinBody->SetConstraints(RC::FreezePositionZ | RC::FreezeRotationX | RC::FreezeRotationY);
        bodies.push_back(coffinBody);
        for (int h = 0; h < 2; ++h) {
            float x = h == 0 ? -0.9f : 0.9f;
            GameObject* hand = Object(btVector3(x, RagdollLayout::COFFIN_Y - 0.1f, 0) + dz, 0);
            auto* rb = hand->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            rb->SetConstraints(RC::FreezePositionZ | RC::FreezeRotationX | RC::FreezeRotationY);
            bodies.push_back(rb);
            // Left then right: Step takes the side from the index's parity, and _handZ must grow
            // in step with _hands.
            _hands.push_back(rb);
            _handZ.push_back(z);
            ConfigurableJoint* j = Join(hand, coffinBody);
            // With x locked at one hand, the other can slide along the coffin as it tilts; locking
            // both would fix their spacing along it.
            j->SetXMotion(h == 0 ? M::Locked : M::Free);
            j->SetYMotion(M::Free);
            j->SetZMotion(M::Locked);
            j->SetAngularXMotion(M::Locked);
            j->SetAngularYMotion(M::Locked);
            j->SetAngularZMotion(M::Free);
            j->SetXDrive({500, 5, 3.4028235e38f, false});
            // The height is held by this spring alone, with the largest finite float as its force
            // limit.
            j->SetYDrive({3000, 10, 3.4028235e38f, false});
        }
        // The parts' centres are at 1.35 and the floor's top at 1.25, so the thickest part, 0.18
        // high, starts 1 cm above it.
        std::vector<RagdollLayout::PartSpec> specs = RagdollLayout::Corpse(RagdollLayout::COFFIN_Y + 0.15f);
        std::vector<Rigidbody*> parts;
        for (const RagdollLayout::PartSpec& p : specs) {
            GameObject* g = Object(p.at + dz, 9);
            g->AddComponent<BoxCollider>()->SetSize(FromBt(p.size));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetMass(p.mass);
            parts.push_back(rb);
            bodies.push_back(rb);
        }
        for (size_t i = 0; i < specs.size(); ++i) {
            if (specs[i].parent < 0) continue;
            ConfigurableJoint* j = Join(parts[i]->gameObject(), parts[static_cast<size_t>(specs[i].parent)]);
            // The anchor is local to the part. Parts start unrotated, so a plain difference will
            // do, and the copy's z cancels out: for entry 1, x is -0.25 + 0.38 = 0.13.
            j->SetAnchor(FromBt(specs[i].joint - specs[i].at));
            j->SetXMotion(M::Locked);
            j->SetYMotion(M::Locked);
            j->SetZMotion(M::Locked);
            j->SetAngularXMotion(M::Limited);
            j->SetAngularYMotion(M::Limited);
            j->SetAngularZMotion(M::Limited);
            j->SetLowAngularXLimit({-20, 0, 0});
            j->SetHighAngularXLimit({20, 0, 0});
            j->SetAngularYLimit({30, 0, 0});
            j->SetAngularZLimit({40, 0, 0});
        }
    }

    std::vector<Rigidbody*> _hands;
    std::vector<float> _handZ;
    float _time = 0;
};

}  // namespace qm::test
