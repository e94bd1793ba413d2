#include <gtest/gtest.h>

#include <vector>

#include "framework/extensions/DebugUtils.h"
#include "framework/extensions/RecordedFrameTest.h"

namespace qm {
namespace {

struct DebugDrawTest : test::RecordedFrameTest {
    // Vertices of the red debug lines drawn in the last frame (four per segment).
    size_t DebugVertices() const { return RedVertices().size(); }
};

TEST_F(DebugDrawTest, LinesDrawInDevelopmentBuildsForOneFrameOnly) {
    if (!DebugUtils::DRAWING) GTEST_SKIP() << "release build: drawing compiles to nothing";
    DebugUtils::DrawLine(Vector3(-1, 0, 0), Vector3(1, 0, 0), Color::red);
    DebugUtils::DrawBox(Vector3::zero, Vector3::one, Quaternion::Euler(30, 30, 0), Color::red);
    EXPECT_EQ(debug_draw::PendingCount(), 13u);
    host.Step();
    EXPECT_EQ(DebugVertices(), 13u * 4u);
    EXPECT_EQ(debug_draw::PendingCount(), 0u);
    host.Step();
    EXPECT_EQ(DebugVertices(), 0u);
}

TEST_F(DebugDrawTest, TheBufferDoesNotGrowAcrossFrames) {
    if (!DebugUtils::DRAWING) GTEST_SKIP();
    auto frame = [&] {
        DebugUtils::DrawSphere(Vector3::zero, 1.0f, Color::red);
        DebugUtils::DrawArrow(Vector3::zero, Vector3::up, Color::red);
        host.Step();
    };
    for (int i = 0; i < 3; ++i) frame();
    const size_t settled = debug_draw::Capacity();
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(debug_draw::Capacity(), settled);
    // Without a camera the lines are still dropped at the end of the frame.
    DestroyImmediate(camera->gameObject());
    DebugUtils::DrawLine(Vector3::zero, Vector3::one, Color::red);
    host.Step();
    EXPECT_EQ(debug_draw::PendingCount(), 0u);
}

TEST_F(DebugDrawTest, GizmoActionsRunAndTextDrawsNothing) {
    int runs = 0;
    DebugUtils::DrawGizmo([&] { ++runs; });
    EXPECT_EQ(runs, DebugUtils::DRAWING ? 1 : 0);
    DebugUtils::DrawText(Vector3::zero, "label");
    EXPECT_EQ(debug_draw::PendingCount(), 0u);
}

}  // namespace
}  // namespace qm
