#include <gtest/gtest.h>

#include <cmath>

#include "ComponentRagdollScene.h"
#include "RagdollScene.h"

using namespace qm;

class PhysicsRagdoll : public ::testing::TestWithParam<bool> {};

TEST_P(PhysicsRagdoll, StaysTogetherInACarriedBoxForSixtySeconds) {
    test::RagdollScene scene(GetParam());
    float worstGap = 0;
    for (int i = 0; i < 3000; ++i) {
        scene.Step();
        if (i > 50) worstGap = std::max(worstGap, scene.WorstJointGap());
    }
    EXPECT_LT(worstGap, 0.03f);
    // The box went the whole way, level, at the carriers' height.
    btVector3 c = scene.coffin->pose.getOrigin();
    EXPECT_NEAR(c.x(), 60 * test::RagdollScene::SPEED, 0.2f);
    // The rigs' sprung hips and bending arms carry it lower and tilted a little.
    EXPECT_NEAR(c.y(), GetParam() ? 0.8f : 1.1f, 0.1f);
    EXPECT_LT(scene.coffin->pose.getRotation().getAngle(), GetParam() ? 0.15f : 0.1f);
    // Every part is still inside the box and at rest relative to it.
    btTransform inv = scene.coffin->pose.inverse();
    for (PhysBody* p : scene.parts) {
        btVector3 local = inv * p->pose.getOrigin();
        ASSERT_TRUE(std::isfinite(local.x()) && std::isfinite(local.y()) && std::isfinite(local.z()));
        EXPECT_LT(std::fabs(local.x()), 1.0f);
        EXPECT_GT(local.y(), 0.0f);
        EXPECT_LT(local.y(), 0.6f);
        EXPECT_LT(std::fabs(local.z()), 0.3f);
        btVector3 v = p->rb->getLinearVelocity() - scene.coffin->rb->getLinearVelocity();
        EXPECT_LT(v.length(), 0.5f);
    }
}


namespace {

// A corpse of twelve capsules dropped across two boxes of different heights:
// the torso lands on the higher one, the legs reach down over its edge.
struct CapsuleRagdollOnBoxes {
    PhysicsWorld world;
    std::vector<PhysBody*> parts;

    void StaticBox(btVector3 at, btVector3 size) {
        PhysCollider* c = world.CreateCollider(nullptr);
        c->size = size;
        c->pose.setOrigin(at);
        c->live = true;
        world.AttachCollider(c, nullptr);
    }

    explicit CapsuleRagdollOnBoxes(float turn = 0.15f, float f = 1.3f) {
        StaticBox({0, -0.5f, 0}, {20, 1, 20});
        StaticBox({-0.6f, 0.3f, 0}, {1.1f, 0.6f, 1.2f});
        StaticBox({0.6f, 0.15f, 0.1f}, {0.9f, 0.3f, 1.2f});
        const btQuaternion tilt(btVector3(0, 1, 0), turn);
        for (const test::RagdollLayout::PartSpec& p : test::RagdollLayout::Corpse(f)) {
            PhysBody* b = world.CreateBody(nullptr);
            b->pose = btTransform(tilt, quatRotate(tilt, p.at));
            b->mass = p.mass;
            PhysCollider* c = world.CreateCollider(nullptr);
            c->kind = PhysShapeKind::Capsule;
            c->direction = 0;
            c->radius = std::min(p.size.y(), p.size.z()) * 0.5f;
            c->height = p.size.x();
            c->live = true;
            world.AttachCollider(c, b);
            world.SetBodyLive(b, true);
            parts.push_back(b);
        }
        std::vector<test::RagdollLayout::PartSpec> specs = test::RagdollLayout::Corpse(f);
        for (size_t i = 0; i < specs.size(); ++i) {
            if (specs[i].parent < 0) continue;
            PhysJointSettings s;
            for (int k = 0; k < 3; ++k) s.motion[k] = PhysMotion::Locked;
            for (int k = 3; k < 6; ++k) s.motion[k] = PhysMotion::Limited;
            s.lowAngularXLimit = -20;
            s.highAngularXLimit = 20;
            s.angularYLimit = 30;
            s.angularZLimit = 40;
            s.anchor = specs[i].joint - specs[i].at;
            world.CreateJoint(nullptr, parts[i], parts[static_cast<size_t>(specs[i].parent)], s, true, false);
        }
    }
    int Sleeping() const {
        int n = 0;
        for (const PhysBody* b : parts) n += world.IsSleeping(b) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(PhysicsSleeping, ARagdollAtRestOnBoxesSleepsBy10SecondsAndStaysAsleep) {
    CapsuleRagdollOnBoxes scene;
    int wokeAgain = 0;
    for (int i = 1; i <= 3000; ++i) {
        scene.world.Step(0.02f);
        if (i == 500) {
            ASSERT_EQ(scene.Sleeping(), 12) << "at 10 s";
        }
        if (i > 500 && scene.Sleeping() < 12) ++wokeAgain;
    }
    EXPECT_EQ(wokeAgain, 0);
    EXPECT_GT(scene.parts[0]->pose.getOrigin().y(), 0.5f) << "the torso rests on the higher box";
}

// What moves slowly is not put to sleep: a glide at 5 cm/s, a turn at
// 0.4 rad/s (both under the sleeping speeds), and a box whose support goes
// after it fell asleep on it.
TEST(PhysicsSleeping, SlowMotionGoesOnAndALostSupportWakes) {
    struct Case {
        const char* name;
        btVector3 velocity, angularVelocity;
        bool removeSupport;
    };
    const Case cases[] = {
        {"glide", {0.05f, 0, 0}, {0, 0, 0}, false},
        {"turn", {0, 0, 0}, {0, 0.4f, 0}, false},
        {"support removed", {0, 0, 0}, {0, 0, 0}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PhysicsWorld w;
        PhysicMaterialValues ice;
        ice.dynamicFriction = ice.staticFriction = 0;
        ice.frictionCombine = PhysicMaterialCombine::Minimum;
        auto staticBox = [&](btVector3 at, btVector3 size) {
            PhysCollider* c = w.CreateCollider(nullptr);
            c->size = size;
            c->pose.setOrigin(at);
            c->material = ice;
            c->live = true;
            w.AttachCollider(c, nullptr);
            return c;
        };
        staticBox({0, -0.5f, 0}, {40, 1, 40});
        PhysCollider* support = staticBox({0, 0.5f, 0}, {2, 1, 2});
        PhysBody* box = w.CreateBody(nullptr);
        box->pose.setOrigin({0, 1.25f, 0});
        box->angularDamping = 0;
        PhysCollider* c = w.CreateCollider(nullptr);
        c->size = {0.5f, 0.5f, 0.5f};
        c->material = ice;
        c->live = true;
        w.AttachCollider(c, box);
        w.SetBodyLive(box, true);
        w.SetVelocity(box, k.velocity);
        w.SetAngularVelocity(box, k.angularVelocity);
        for (int i = 0; i < 500; ++i) w.Step(0.02f);
        if (k.removeSupport) {
            EXPECT_TRUE(w.IsSleeping(box));
            w.DestroyCollider(support);
            for (int i = 0; i < 50; ++i) w.Step(0.02f);
            EXPECT_NEAR(box->pose.getOrigin().y(), 0.25f, 0.02f) << "fell to the ground";
        } else {
            EXPECT_FALSE(w.IsSleeping(box));
            EXPECT_NEAR(box->pose.getOrigin().x(), 10 * k.velocity.x(), 0.01f);
            EXPECT_NEAR(w.GetAngularVelocity(box).y(), k.angularVelocity.y(), 0.01f);
        }
    }
}

// Carriers that stand still let the coffin and its corpse fall asleep (the
// kinematic hands sleep too, or Bullet keeps all near them awake); walking on
// wakes them.
TEST(PhysicsSleeping, ACoffinAsleepWhileTheCarriersStandFollowsThemOff) {
    test::RagdollScene scene;
    for (int i = 0; i < 500; ++i) scene.world.Step(0.02f);
    ASSERT_TRUE(scene.world.IsSleeping(scene.coffin));
    for (int i = 0; i < 250; ++i) scene.Step();
    EXPECT_FALSE(scene.world.IsSleeping(scene.coffin));
    EXPECT_NEAR(scene.coffin->pose.getOrigin().x(), 5 * test::RagdollScene::SPEED, 0.2f);
    EXPECT_LT(scene.WorstJointGap(), 0.03f);
}

// A body hung from a kinematic one that touches nothing is woken through the
// joint alone when it moves.
TEST(PhysicsSleeping, ABodyHungFromAStillKinematicOneFollowsItOffAndAStillKinematicMadeDynamicFalls) {
    PhysicsWorld w;
    PhysBody* hook = w.CreateBody(nullptr);
    hook->pose.setOrigin({0, 3, 0});
    hook->isKinematic = true;
    w.SetBodyLive(hook, true);
    PhysBody* box = w.CreateBody(nullptr);
    box->pose.setOrigin({0, 2, 0});
    PhysCollider* c = w.CreateCollider(nullptr);
    c->size = {0.4f, 0.4f, 0.4f};
    c->live = true;
    w.AttachCollider(c, box);
    w.SetBodyLive(box, true);
    PhysJointSettings s;
    for (auto& m : s.motion) m = PhysMotion::Locked;
    s.anchor = {0, 1, 0};
    w.CreateJoint(nullptr, box, hook, s, true, false);
    for (int i = 0; i < 200; ++i) w.Step(0.02f);
    ASSERT_TRUE(w.IsSleeping(box));
    for (int i = 1; i <= 50; ++i) {
        btTransform t = hook->pose;
        t.setOrigin({0.02f * static_cast<float>(i), 3, 0});
        w.MoveKinematic(hook, t);
        w.Step(0.02f);
    }
    EXPECT_NEAR(box->pose.getOrigin().x(), 1.0f, 0.05f);
    // Made dynamic after standing still (and so asleep), a kinematic body falls.
    PhysBody* lone = w.CreateBody(nullptr);
    lone->pose.setOrigin({5, 3, 0});
    lone->isKinematic = true;
    w.SetBodyLive(lone, true);
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    lone->isKinematic = false;
    w.RefreshBody(lone);
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_LT(lone->pose.getOrigin().y(), 0.0f);
}

// Kinematic hands; full carrier rigs on sprung ground joints (31 bodies).
INSTANTIATE_TEST_SUITE_P(Carriers, PhysicsRagdoll, ::testing::Values(false, true));
