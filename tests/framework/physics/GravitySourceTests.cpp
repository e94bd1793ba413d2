#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "framework/math/MathUtils.h"

namespace qm {
namespace {

TEST(GravitySource, BallisticsReadTheEnginesGravity) {
    const Vector3 saved = Physics::gravity();
    Physics::SetGravity(Vector3(0, -4, 0));
    EXPECT_EQ(MathUtils::Gravity(), Vector3(0, -4, 0));
    // Launch and target level: the range is v^2 / g.
    EXPECT_FLOAT_EQ(MathUtils::CalculateMaxProjectileRange(Vector3::zero, Vector3(1, 0, 0), 4), 4.0f);
    EXPECT_EQ(MathUtils::CalculateProjectilePositionAtTime(Vector3::zero, Vector3::zero, 1), Vector3(0, -2, 0));
    Physics::SetGravity(saved);
}

}  // namespace
}  // namespace qm
