/*
 * Builds a frustum from one camera, first orthographic and then perspective, and checks points and
 * corners against values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/math/Frustum.h"

namespace qm::test {
namespace {

TEST(FrustumFromCameraTest, OrthographicCameraGivesItsBoxPerspectiveItsPyramid) {
    EngineTestHost host;
    // An aspect of 2, which turns the half height of 5 into the half width of 10 used below.
    Screen::SetResolution(800, 400, false);
    GameObject* g = GameObject::Create("Cam");
    g->transform()->SetPosition({0, 0, -10});
    Camera* cam = g->AddComponent<Camera>();
    cam->SetOrthographicSize(5.0f);
    cam->SetNearClipPlane(1.0f);
    cam->SetFarClipPlane(100.0f);
    const Frustum box(*cam);
    // Half height 5, half width 10 at every depth.
    EXPECT_TRUE(box.ContainsPoint({9.9f, 4.9f, 50.0f}));
    EXPECT_FALSE(box.ContainsPoint({10.1f, 0.0f, 0.0f}));
    // The camera stands at z -10 with its near plane 1 ahead, so the volume begins at z -9.
    EXPECT_FALSE(box.ContainsPoint({0.0f, 0.0f, -9.5f}));  // before the near plane
    EXPECT_NEAR(box.NearTopLeftCorner().x, -10.0f, 1e-4f);
    EXPECT_NEAR(box.FarTopLeftCorner().y, 5.0f, 1e-4f);

    cam->SetOrthographic(false);
    cam->SetFieldOfView(90.0f);
    const Frustum pyramid(*cam);
    EXPECT_NEAR(pyramid.FarTopLeftCorner().y, 100.0f, 1e-3f);  // tan 45 x far
    // The far half height of 100 times the aspect of 2, negative on the left.
    EXPECT_NEAR(pyramid.FarTopLeftCorner().x, -200.0f, 1e-2f);
    EXPECT_TRUE(pyramid.ContainsPoint({15.0f, 0.0f, 0.0f}));  // 10 in front: 20 wide each way
    EXPECT_FALSE(pyramid.ContainsPoint({25.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace qm::test
