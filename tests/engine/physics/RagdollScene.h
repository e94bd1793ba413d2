#pragma once
// A carried coffin scene on the Bullet side: an open box carried through
// driven hand joints (y spring 3000), with a 12-body ragdoll lying in it.
// The carriers are either two kinematic hands or two 7-body rigs whose hips
// hang from kinematic ground bodies on y springs of 1000 (31 bodies in all).
// Copies stand side by side along z. Shared by the tests and the benchmarks.
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace qm::test {

struct RagdollScene {
    static constexpr float SPEED = 1.5f;  // walking pace of the carriers
    static constexpr float COPY_SPACING = 3.0f;  // along z
    PhysicsWorld world;
    PhysBody* coffin = nullptr;        // of the first copy
    std::vector<PhysBody*> hands;      // moved kinematically, two per copy
    std::vector<PhysJoint*> rigJoints;     // limb pins of the carrier rigs
    std::vector<PhysJoint*> groundJoints;  // sprung, so not counted as gaps
    std::vector<PhysBody*> parts;
    std::vector<PhysJoint*> limbs;
    float time = 0;

    PhysCollider* Box(PhysBody* body, btVector3 center, btVector3 size, int layer) {
        PhysCollider* c = world.CreateCollider(nullptr);
        c->size = size;
        c->center = center;
        c->layer = layer;
        c->live = true;
        world.AttachCollider(c, body);
        return c;
    }
    PhysBody* Body(btVector3 p, float mass, bool kinematic = false) {
        PhysBody* b = world.CreateBody(nullptr);
        b->pose.setOrigin(p);
        b->mass = mass;
        b->isKinematic = kinematic;
        b->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY;
        return b;
    }

    explicit RagdollScene(bool rigs = false, int copies = 1) {
        float depth = COPY_SPACING * static_cast<float>(copies - 1);
        PhysCollider* ground = Box(nullptr, {0, 0, 0}, {400, 1, 20 + depth}, 6);
        ground->pose.setOrigin({150, -0.5f, depth * 0.5f});
        world.AttachCollider(ground, nullptr);
        // Carriers keep clear of the box, the corpse, the ground and each other;
        // their joints and drives do the carrying.
        for (int layer : {6, 7, 8, 9}) world.SetIgnoreLayerCollision(8, layer, true);
        for (int i = 0; i < copies; ++i) Build(rigs, COPY_SPACING * static_cast<float>(i));
    }

    void Build(bool rigs, float z) {

        // Open box: bottom, two ends, two sides; its floor 1.2 above the ground.
        const float y = 1.2f;
        const btVector3 dz(0, 0, z);
        PhysBody* box = Body(btVector3(0, y, 0) + dz, 10);
        if (!coffin) coffin = box;
        Box(box, {0, 0, 0}, {2.2f, 0.1f, 0.7f}, 7);
        Box(box, {-1.05f, 0.3f, 0}, {0.1f, 0.6f, 0.7f}, 7);
        Box(box, {1.05f, 0.3f, 0}, {0.1f, 0.6f, 0.7f}, 7);
        Box(box, {0, 0.3f, -0.3f}, {2.2f, 0.6f, 0.1f}, 7);
        Box(box, {0, 0.3f, 0.3f}, {2.2f, 0.6f, 0.1f}, 7);
        world.SetBodyLive(box, true);

        for (int i = 0; i < 2; ++i) {
            float x = i == 0 ? -0.9f : 0.9f;
            PhysBody* hand = nullptr;
            if (rigs) {
                PhysBody* ground = Body(btVector3(x, 0, -0.5f) + dz, 1, true);
                world.SetBodyLive(ground, true);
                hands.push_back(ground);
                PhysBody* hips = Limb(btVector3(x, 0.8f, -0.5f) + dz, {0.3f, 0.3f, 0.2f}, 3);
                PhysJointSettings g;
                for (auto& m : g.motion) m = PhysMotion::Locked;
                g.motion[1] = PhysMotion::Free;
                g.drive[1] = {1000, 50, 3.4028235e38f};
                groundJoints.push_back(world.CreateJoint(nullptr, ground, hips, g, true, false));
                PhysBody* head = Limb(btVector3(x, 1.1f, -0.62f) + dz, {0.2f, 0.2f, 0.2f}, 1);
                Hang(head, hips, btVector3(x, 0.95f, -0.6f) + dz);
                for (float dx : {-0.08f, 0.08f})
                    Hang(Limb(btVector3(x + dx, 0.45f, -0.5f) + dz, {0.1f, 0.4f, 0.1f}, 1), hips,
                         btVector3(x + dx, 0.65f, -0.5f) + dz);
                PhysBody* upper = Limb(btVector3(x, 1.02f, -0.42f) + dz, {0.08f, 0.14f, 0.08f}, 0.5f);
                Hang(upper, hips, btVector3(x, 0.95f, -0.42f) + dz);
                hand = Limb(btVector3(x, 1.13f, -0.42f) + dz, {0.08f, 0.08f, 0.08f}, 0.3f);
                Hang(hand, upper, btVector3(x, 1.09f, -0.42f) + dz);
            } else {
                hand = Body(btVector3(x, y - 0.1f, 0) + dz, 1, true);
                world.SetBodyLive(hand, true);
                hands.push_back(hand);
            }
            PhysJointSettings s;
            s.motion[0] = i == 0 ? PhysMotion::Locked : PhysMotion::Free;
            s.motion[1] = PhysMotion::Free;
            s.motion[2] = PhysMotion::Locked;
            s.motion[3] = s.motion[4] = PhysMotion::Locked;
            s.motion[5] = PhysMotion::Free;
            s.drive[0] = {500, 5, 3.4028235e38f};
            s.drive[1] = {3000, 10, 3.4028235e38f};
            world.CreateJoint(nullptr, hand, box, s, true, false);
        }

        // Lying on its back along x: head, chest, belly, pelvis, thighs, shins,
        // upper arms, forearms.
        struct Part {
            btVector3 at, size;
            float mass;
            int parent;
            btVector3 joint;  // world point joining it to its parent
        };
        const float f = y + 0.15f;
        const Part layout[] = {
            {{-0.1f, f, 0}, {0.3f, 0.16f, 0.34f}, 3, -1, {}},                     // 0 pelvis
            {{-0.38f, f, 0}, {0.24f, 0.16f, 0.32f}, 2, 0, {-0.25f, f, 0}},       // 1 belly
            {{-0.64f, f, 0}, {0.26f, 0.18f, 0.38f}, 3, 1, {-0.51f, f, 0}},       // 2 chest
            {{-0.88f, f, 0}, {0.18f, 0.18f, 0.18f}, 1, 2, {-0.78f, f, 0}},       // 3 head
            {{0.18f, f, -0.09f}, {0.3f, 0.12f, 0.12f}, 1.5f, 0, {0.04f, f, -0.09f}},  // 4 thigh
            {{0.18f, f, 0.09f}, {0.3f, 0.12f, 0.12f}, 1.5f, 0, {0.04f, f, 0.09f}},    // 5 thigh
            {{0.5f, f, -0.09f}, {0.3f, 0.1f, 0.1f}, 1, 4, {0.34f, f, -0.09f}},        // 6 shin
            {{0.5f, f, 0.09f}, {0.3f, 0.1f, 0.1f}, 1, 5, {0.34f, f, 0.09f}},          // 7 shin
            {{-0.55f, f, -0.22f}, {0.24f, 0.09f, 0.09f}, 0.7f, 2, {-0.68f, f, -0.22f}},  // 8 upper arm
            {{-0.55f, f, 0.22f}, {0.24f, 0.09f, 0.09f}, 0.7f, 2, {-0.68f, f, 0.22f}},    // 9 upper arm
            {{-0.3f, f, -0.22f}, {0.24f, 0.08f, 0.08f}, 0.5f, 8, {-0.42f, f, -0.22f}},   // 10 forearm
            {{-0.3f, f, 0.22f}, {0.24f, 0.08f, 0.08f}, 0.5f, 9, {-0.42f, f, 0.22f}},     // 11 forearm
        };
        const size_t first = parts.size();
        for (const Part& p : layout) {
            PhysBody* b = Body(p.at + dz, p.mass);
            b->constraints = RigidbodyConstraints::None;
            Box(b, {0, 0, 0}, p.size, 9);
            world.SetBodyLive(b, true);
            parts.push_back(b);
        }
        for (size_t i = 0; i < std::size(layout); ++i) {
            const Part& p = layout[i];
            if (p.parent < 0) continue;
            PhysJointSettings s;
            for (int k = 0; k < 3; ++k) s.motion[k] = PhysMotion::Locked;
            for (int k = 3; k < 6; ++k) s.motion[k] = PhysMotion::Limited;
            s.lowAngularXLimit = -20;
            s.highAngularXLimit = 20;
            s.angularYLimit = 30;
            s.angularZLimit = 40;
            PhysBody* part = parts[first + i];
            s.anchor = part->pose.inverse() * (p.joint + dz);
            PhysBody* parent = parts[first + static_cast<size_t>(p.parent)];
            limbs.push_back(world.CreateJoint(nullptr, part, parent, s, true, false));
        }
    }

    // A carrier part on layer 8, moving in the plane.
    PhysBody* Limb(btVector3 p, btVector3 size, float mass) {
        PhysBody* b = Body(p, mass);
        Box(b, {0, 0, 0}, size, 8);
        world.SetBodyLive(b, true);
        return b;
    }
    // Pins a limb to its parent at a world point (rotation limited).
    void Hang(PhysBody* limb, PhysBody* parent, btVector3 at) {
        PhysJointSettings s;
        for (int k = 0; k < 3; ++k) s.motion[k] = PhysMotion::Locked;
        for (int k = 3; k < 6; ++k) s.motion[k] = PhysMotion::Limited;
        s.lowAngularXLimit = -20;
        s.highAngularXLimit = 20;
        s.angularYLimit = 30;
        s.angularZLimit = 40;
        s.anchor = limb->pose.inverse() * at;
        rigJoints.push_back(world.CreateJoint(nullptr, limb, parent, s, true, false));
    }

    // One fixed step: the carriers walk right (the kinematic hands also bob).
    void Step(float dt = 0.02f) {
        time += dt;
        for (size_t h = 0; h < hands.size(); ++h) {
            int i = static_cast<int>(h % 2);
            btTransform t = hands[h]->pose;
            btVector3 p = t.getOrigin();
            float start = i == 0 ? -0.9f : 0.9f;
            float bob = 0.05f * std::sin(time * 6.0f + static_cast<float>(i));
            t.setOrigin({start + SPEED * time, rigs() ? 0.0f : 1.1f + bob, p.z()});
            world.MoveKinematic(hands[h], t);
        }
        world.Step(dt);
    }
    bool rigs() const { return !groundJoints.empty(); }

    // Largest gap between the two ends of a limb joint (corpse and rigs).
    float WorstJointGap() const {
        float worst = 0;
        for (const PhysJoint* j : limbs) worst = std::max(worst, Gap(j));
        for (const PhysJoint* j : rigJoints) worst = std::max(worst, Gap(j));
        return worst;
    }
    static float Gap(const PhysJoint* j) {
        btVector3 a = j->body->pose * j->settings.anchor;
        btVector3 b = j->connected->pose * j->settings.connectedAnchor;
        return (a - b).length();
    }
};

}  // namespace qm::test
