/*
 * Queues meshes, objects and lines for immediate drawing, steps one recorded frame and reads the
 * red vertices back from the backend. The fixture holds a red quad whose own renderer is off, so
 * red in a frame comes from the call under test unless a test turns that renderer on. Order
 * matters: the pending count is read before host.Step(), because the step draws the queue and
 * empties it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "framework/extensions/DrawingUtils.h"
#include "framework/extensions/RecordedFrameTest.h"

namespace qm {
namespace {

struct DrawingUtilsTest : test::RecordedFrameTest {
    GameObject* thing = nullptr;
    void SetUp() override {
        RecordedFrameTest::SetUp();
        // A unit quad in red on an object at (1, 0, 0).
        Mesh* mesh = Mesh::Create();
        // The quad has its corner, not its centre, at the origin, so a copy drawn at x 5 spans 5
        // to 6.
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        mesh->SetColors({Color::red, Color::red, Color::red, Color::red});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        thing = GameObject::Create("thing");
        thing->transform()->SetPosition(Vector3(1, 0, 0));
        thing->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        thing->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(static_cast<Shader*>(nullptr)));
        thing->GetComponent<MeshRenderer>()->SetEnabled(false);  // only the drawn copies show
    }
    // The x of the red vertices drawn in the last frame.
    std::vector<float> RedX() const {
        std::vector<float> xs;
        for (const Vertex2D& v : RedVertices()) xs.push_back(v.position.x);
        return xs;
    }
};

TEST_F(DrawingUtilsTest, ObjectsDrawAtTheGivenPoseForOneFrame) {
    thing->GetComponent<MeshRenderer>()->SetEnabled(true);
    DrawingUtils::DrawGameObject(thing, Vector3(5, 0, 0), Quaternion::identity, Vector3::one, camera);
    // Off again before the step, so the object at x 1 adds no vertices and the four red ones
    // belong to the copy.
    thing->GetComponent<MeshRenderer>()->SetEnabled(false);
    host.Step();
    const auto xs = RedX();
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 5.0f);
    EXPECT_FLOAT_EQ(*std::max_element(xs.begin(), xs.end()), 6.0f);
    host.Step();
    EXPECT_TRUE(RedX().empty());
}

TEST_F(DrawingUtilsTest, BufferedDrawingKeepsNothingAcrossFrames) {
    thing->GetComponent<MeshRenderer>()->SetEnabled(true);
    for (int frame = 0; frame < 50; ++frame) {
        DrawingUtils::DrawGameObjectBuffer(thing, Vector3(0, 2, 0), Quaternion::identity, Vector3::one, camera, nullptr);
        EXPECT_EQ(Graphics::PendingOverlayCount(), 1u);
        host.Step();
        EXPECT_EQ(Graphics::PendingOverlayCount(), 0u);
        EXPECT_EQ(RedX().size(), 8u);  // the renderer itself and one copy a frame, never more
    }
}

TEST_F(DrawingUtilsTest, LayersOutsideTheCullingMaskAndShortLinesDrawNothing) {
    camera->SetCullingMask(1 << 3);
    // The mask holds layer 3 alone while the mesh is drawn on layer 4, so nothing is queued. The
    // line after it starts and ends at the same point and is dropped too.
    DrawingUtils::DrawMesh(thing->GetComponent<MeshFilter>(), Vector3::zero, Quaternion::identity, Vector3::one, camera,
                           nullptr, 4);
    DrawingUtils::DrawLine(Vector2(10, 10), Vector2(10, 10), Color::red);
    EXPECT_EQ(Graphics::PendingOverlayCount(), 0u);
    DrawingUtils::DrawLine(Vector2(10, 10), Vector2(110, 10), Color::red, 2.0f, false);
    EXPECT_EQ(Graphics::PendingOverlayCount(), 1u);
    host.Step();
    const auto xs = RedX();
    ASSERT_EQ(xs.size(), 4u);
    for (const DrawRecord& r : backend->records())
        for (const Vertex2D& v : r.vertices) {
            if (v.color == Color32(255, 0, 0, 255)) {
                // GUI y 10 lands at 590, counted from the bottom. The tolerance lets in both edges
                // of the line of width 2, at 589 and 591.
                EXPECT_NEAR(v.position.y, 590.0f, 1.01f);  // GUI y runs down
            }
        }
}

}  // namespace
}  // namespace qm
