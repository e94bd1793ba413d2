#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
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


// Drawing code in Update, as gizmo code runs: a shape drawn inside the scope
// goes through its matrix, one drawn after Dispose does not, and nested
// scopes put back the matrix each found.
class GizmoDrawer : public ScriptBehaviour {
    QM_LOCAL_OBJECT(GizmoDrawer, ScriptBehaviour, "ExtensionsTests.GizmoDrawer")

public:
    bool scoped = true;
    void Update() override {
        if (!scoped) return DebugUtils::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color::red);
        TemporaryGizmoMatrix moved(Matrix4x4::Translate(Vector3(2, 1, 0)));
        DebugUtils::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color::red);
        moved.Dispose();
    }
};

TEST_F(DebugDrawTest, TheGizmoMatrixMovesWhatIsDrawnInsideItsScope) {
    if (!DebugUtils::DRAWING) GTEST_SKIP();
    auto* drawer = GameObject::Create("drawer")->AddComponent<GizmoDrawer>();
    // The red vertices' extent in world units, from the screen positions.
    auto extent = [&] {
        Vector3 lo(1e9f, 1e9f, 0), hi(-1e9f, -1e9f, 0);
        for (const Vertex2D& v : RedVertices()) {
            lo = Vector3::Min(lo, v.position);
            hi = Vector3::Max(hi, v.position);
        }
        return std::pair{lo, hi};
    };
    host.Step();
    auto [lo, hi] = extent();
    EXPECT_NEAR(lo.x, 2.0f, 0.05f);
    EXPECT_NEAR(hi.x, 3.0f, 0.05f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 1.0f, 0.05f);
    EXPECT_TRUE(debug_draw::matrix().isIdentity()) << "Dispose put the identity back";
    drawer->scoped = false;
    host.Step();
    std::tie(lo, hi) = extent();
    EXPECT_NEAR(lo.x, 0.0f, 0.05f);
    EXPECT_NEAR(hi.x, 1.0f, 0.05f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 0.0f, 0.05f);

    const Matrix4x4 outerMatrix = Matrix4x4::Scale(Vector3(2, 2, 2)), innerMatrix = Matrix4x4::Translate(Vector3(5, 0, 0));
    TemporaryGizmoMatrix outer(outerMatrix);
    TemporaryGizmoMatrix inner(innerMatrix);
    EXPECT_EQ(debug_draw::matrix(), innerMatrix) << "the inner matrix replaces the outer one";
    inner.Dispose();
    EXPECT_EQ(debug_draw::matrix(), outerMatrix);
    outer.Dispose();
    EXPECT_TRUE(debug_draw::matrix().isIdentity());
}

}  // namespace
}  // namespace qm
