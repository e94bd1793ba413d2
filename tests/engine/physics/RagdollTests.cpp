#include <gtest/gtest.h>

#include <cmath>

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

// Kinematic hands; full carrier rigs on sprung ground joints (31 bodies).
INSTANTIATE_TEST_SUITE_P(Carriers, PhysicsRagdoll, ::testing::Values(false, true));
