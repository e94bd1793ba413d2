/*
 * Checks the camera helpers by comparing their rays, rectangles and frusta with what the camera's
 * own conversions give, or with numbers worked out by hand. The fixture starts a headless engine,
 * fixes the screen at 800 by 600 and builds cameras at z = -10 looking along z. The expected pixel
 * values depend on that resolution, so a test that changes it puts it back before its later
 * checks.
 */
#include <gtest/gtest.h>

#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/extensions/CameraExtensions.h"
#include "framework/extensions/ExtensionsTestScene.h"

namespace qm {
namespace {

using CX = CameraExtensions;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraExtensionsTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    Camera* Make(const char* name, Rect viewport) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(Vector3(0, 0, -10));
        Camera* c = g->AddComponent<Camera>();
        c->SetRect(viewport);
        return c;
    }
    void SetUp() override { Screen::SetResolution(800, 600, false); }
};

TEST_F(CameraExtensionsTest, SplitScreenRaysGoThroughEachCamerasOwnViewport) {
    Camera* bottom = Make("bottom", Rect(0, 0, 1, 0.5f));
    Camera* top = Make("top", Rect(0, 0.5f, 1, 0.5f));
    for (Camera* c : {bottom, top}) {
        SCOPED_TRACE(c->gameObject()->name());
        // Viewport coordinates run from 0 to 1 inside each camera's own rectangle, so the two
        // cameras must give different origins for the same input.
        const Ray centre = c->ViewportPointToRay(Vector3(0.5f, 0.5f, 0));
        ExpectNear(CX::GetForwardRay(c).origin(), centre.origin());
        ExpectNear(CX::NormalizedScreenPointToRay(c, Vector2(0.5f, 0.5f)).origin(), centre.origin());
        const Ray corner = c->ViewportPointToRay(Vector3(1, 1, 0));
        ExpectNear(CX::NormalizedScreenPointToRay(c, Vector2(1, 1)).origin(), corner.origin());
    }
    // An odd screen height: the top half is 300.5 pixels high, its centre at 450.75.
    Screen::SetResolution(800, 601, false);
    // Projecting the ray's origin back to the screen shows which pixel it passes through: 300.5 +
    // 300.5 / 2 = 450.75.
    const Vector3 odd = top->WorldToScreenPoint(CX::GetForwardRay(top).origin());
    EXPECT_NEAR(odd.y, 450.75f, 0.01f);
    Screen::SetResolution(800, 600, false);
    // The top camera's centre is the upper quarter line of the screen.
    const Vector3 screen = top->WorldToScreenPoint(CX::GetForwardRay(top).origin());
    EXPECT_NEAR(screen.x, 400.0f, 0.01f);
    EXPECT_NEAR(screen.y, 450.0f, 0.01f);
}

TEST_F(CameraExtensionsTest, MouseRayFollowsThePointer) {
    Camera* c = Make("main", Rect(0, 0, 1, 1));
    // Input state is static, so it is cleared before and after; the injected move is read after
    // Update.
    InputSystem::Reset();
    InputInjection::InjectMouseMove(Vector2(200, 100));
    InputSystem::Update();
    ExpectNear(CX::GetMouseRay(c).origin(), c->ScreenPointToRay(Vector3(200, 100, 0)).origin());
    InputSystem::Reset();
}

TEST_F(CameraExtensionsTest, ScreenRectanglesOfBoxesAndCorners) {
    Camera* c = Make("main", Rect(0, 0, 1, 1));
    const Bounds box(Vector3(1, 2, 0), Vector3(2, 1, 3));
    const Vector3 lo = c->WorldToScreenPoint(box.min()), hi = c->WorldToScreenPoint(box.max());
    const Rect r = CX::GetScreenSpaceRect(box, c);
    EXPECT_NEAR(r.x, (lo.x + hi.x) * 0.5f, 1e-3f);  // the centre, not the corner
    EXPECT_NEAR(r.y, (lo.y + hi.y) * 0.5f, 1e-3f);
    EXPECT_NEAR(r.width, hi.x - lo.x, 1e-3f);
    EXPECT_NEAR(r.height, hi.y - lo.y, 1e-3f);

    const Vector3 a = c->ScreenToWorldPoint(Vector3(10, 20, 5)), b = c->ScreenToWorldPoint(Vector3(110, 70, 5));
    // Both corner orders must give the same positive size. The rectangle's y counts down from the
    // top, so the higher point at 70 becomes 600 - 70 = 530.
    for (const Rect& s : {CX::GetScreenspaceRect(c, a, b), CX::GetScreenspaceRect(c, b, a)}) {
        EXPECT_NEAR(s.x, 10, 1e-3f);
        EXPECT_NEAR(s.y, 600 - 70, 1e-3f);
        EXPECT_NEAR(s.width, 100, 1e-3f);
        EXPECT_NEAR(s.height, 50, 1e-3f);
    }
    c->SetAspect(16.0f / 9.0f);
    // The default orthographic view is 10 units high, so the width is 10 * 16 / 9 = 17.7777.
    const Vector2 d = CX::WorldspaceDimensions(c);
    EXPECT_NEAR(d.x, 17.7777f, 1e-3f);
    EXPECT_NEAR(d.y, 10.0f, 1e-6f);
}

TEST_F(CameraExtensionsTest, OrthographicCamerasGiveTheirBox) {
    Camera* c = Make("main", Rect(0, 0, 1, 1));
    // The size is half the view's height, so the box reaches from y = -2 to 2 at every depth.
    c->SetOrthographicSize(2);
    const Frustum box = CX::GetFrustum(c);
    EXPECT_TRUE(box.ContainsPoint(Vector3(0, 1.9f, 100)));   // far away, still inside the box
    EXPECT_FALSE(box.ContainsPoint(Vector3(0, 2.1f, 100)));
    c->SetOrthographic(false);
    const Frustum cone = CX::GetFrustum(c);
    // In perspective the view widens with distance, so y = 20 is inside at a depth of 110 from the
    // camera.
    EXPECT_TRUE(cone.ContainsPoint(Vector3(0, 20, 100)));
}

}  // namespace
}  // namespace qm
