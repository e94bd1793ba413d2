/*
 * Checks how cameras convert between world, screen and viewport space, how they are ordered and
 * chosen, and what they draw in a frame. The camera tests build their scene through the render
 * fixture, and those that draw advance the host by a step and then read what the recording backend
 * or the log received. The last test uses no fixture and works on the static screen and quality
 * settings directly, so it sets the values it depends on itself.
 */
#include "RenderTestSupport.h"

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/render/QualitySettings.h"

namespace qm::test {
namespace {

using CameraTest = RenderFixture;

// One camera setup for the round trip; the name labels both the camera object and the failure
// trace.
struct CameraCase {
    const char* name;
    bool orthographic;
    Rect viewport;
    Vector3 position;
    Vector3 euler;
};

TEST_F(CameraTest, ConversionsRoundTrip) {
    const CameraCase cases[] = {
        {"ortho full", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}},
        {"ortho top half", true, {0, 0.5f, 1, 0.5f}, {3, -2, -10}, {0, 0, 0}},
        {"ortho offset rotated", true, {0.25f, 0.1f, 0.5f, 0.6f}, {1, 2, -5}, {0, 0, 30}},
        {"perspective full", false, {0, 0, 1, 1}, {0, 1, -10}, {0, 0, 0}},
        {"perspective bottom half turned", false, {0, 0, 1, 0.5f}, {2, 0, -8}, {10, 20, 0}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 2.5f, 1}};
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.name, c.position);
        cam->SetOrthographic(c.orthographic);
        cam->SetRect(c.viewport);
        cam->transform()->SetRotation(Quaternion::Euler(c.euler));
        for (const Vector3& p : points) {
            // The z of the screen point carries the depth, and the way back needs it: x and y
            // alone fix only a line through the scene, not a point on it.
            const Vector3 s = cam->WorldToScreenPoint(p);
            const Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-3f);
            const Vector3 v = cam->WorldToViewportPoint(p);
            const Vector3 vb = cam->ViewportToWorldPoint(v);
            EXPECT_NEAR(vb.x, p.x, 1e-3f);
            EXPECT_NEAR(vb.y, p.y, 1e-3f);
            // A ray through the screen point passes through the world point.
            const Ray ray = cam->ScreenPointToRay(s);
            const Vector3 toPoint = p - ray.origin();
            // The cross product vanishes when the two vectors are parallel. For a direction of
            // unit length its magnitude is the distance from the point to the line of the ray.
            const Vector3 across = Vector3::Cross(toPoint, ray.direction());
            EXPECT_NEAR(across.magnitude(), 0.0f, 1e-3f);
        }
        // Removed at once rather than at the end of a frame, so cameras of earlier cases don't
        // pile up.
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, OrthographicMapsTheViewToTheViewport) {
    Camera* cam = MakeCamera("Main", {0, 0, -10}, 5.0f);
    cam->SetRect({0, 0.5f, 1, 0.5f});  // top half of 800x600: 800x300, aspect 8/3
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 300.0f);
    EXPECT_EQ(cam->pixelWidth(), 800);
    EXPECT_EQ(cam->pixelHeight(), 300);
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    // The viewport starts 300 px up and is 300 px high, so its middle lies at 300 + 150 = 450.
    EXPECT_NEAR(centre.y, 450.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // The half height is 5 units and the half width 5 * 8/3, about 13.33, so this point is the
    // view's top right corner.
    const Vector3 topRight = cam->WorldToViewportPoint({5.0f * 800.0f / 300.0f, 5.0f, 0});
    EXPECT_NEAR(topRight.x, 1.0f, 1e-4f);
    EXPECT_NEAR(topRight.y, 1.0f, 1e-4f);
    // Looking along +z: a point in front has a positive depth.
    EXPECT_GT(cam->worldToCameraMatrix().MultiplyPoint({0, 0, 0}).z, -10.0001f);
    // View space looks down its negative z axis: the point 10 units ahead has z = -10 here, while
    // its screen depth above is +10.
    EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint({0, 0, 0}).z, -10.0f, 1e-4f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndDepthOrdersDrawing) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    b->gameObject()->SetTag(Camera::MAIN_CAMERA_TAG);
    a->SetDepth(5);
    b->SetDepth(-1);
    EXPECT_EQ(Camera::main(), b);
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    // Lower depth comes first: B at -1 precedes A at 5 although it was made later.
    EXPECT_EQ(all[0], b);
    // The tag counts only while the camera can draw. Disabling the component and deactivating its
    // object are tried separately, and both must make main() fall back to the untagged camera.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    b->SetEnabled(true);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
}

TEST_F(CameraTest, UntaggedCamerasOfEqualDepthPutTheFirstMadeFirst) {
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    first->SetEnabled(false);  // re-enabled, it keeps its place
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], second);
}

TEST_F(CameraTest, ZeroSizeViewportDrawsNothingWithoutErrors) {
    LogCapture log;
    Camera* cam = MakeCamera();
    // Only the width is 0, so the aspect is 0 as well, a value that a projection can't be divided
    // by.
    cam->SetRect({0.5f, 0.5f, 0, 0.5f});
    MakeSpriteObject("S", MakeSprite());
    host.Step();
    EXPECT_TRUE(backend->records().empty());
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
    Screen::SetResolution(0, 0, false);  // clamps to 1x1
    EXPECT_EQ(Screen::width(), 1);
    // A second frame at the clamped 1x1 size, where half of a pixel's extent has to be turned into
    // a viewport.
    host.Step();
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(CameraTest, CameraEventsLetGameCodeHideARendererFromOneCamera) {
    Camera* left = MakeCamera("Left");
    left->SetRect({0, 0, 0.5f, 1});
    Camera* right = MakeCamera("Right");
    right->SetRect({0.5f, 0, 0.5f, 1});
    SpriteRenderer* hidden = MakeSpriteObject("HiddenFromLeft", MakeSprite());
    SpriteRenderer* shown = MakeSpriteObject("Shown", MakeSprite("other"));
    // The flag is raised just before the left camera draws and lowered right after it, so the
    // right camera still sees the object. Without the second handler the flag would still be set
    // after the step.
    auto begin = RenderPipeline::beginCameraRendering.Subscribe([&](Camera* c) {
        if (c == left) hidden->SetForceRenderingOff(true);
    });
    auto end = RenderPipeline::endCameraRendering.Subscribe([&](Camera* c) {
        if (c == left) hidden->SetForceRenderingOff(false);
    });
    host.Step();
    const auto inLeft = DrawnObjects(left->GetInstanceID());
    const auto inRight = DrawnObjects(right->GetInstanceID());
    EXPECT_EQ(inLeft, std::vector<int32_t>{shown->gameObject()->GetInstanceID()});
    EXPECT_EQ(inRight.size(), 2u);
    EXPECT_FALSE(hidden->forceRenderingOff());
    // The handlers capture locals by reference, so they must be gone before this function returns;
    // a later frame would otherwise call them with dangling references.
    RenderPipeline::beginCameraRendering.Unsubscribe(begin);
    RenderPipeline::endCameraRendering.Unsubscribe(end);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

TEST(ScreenTest, SizeSafeAreaAndQualitySettingsWithoutAWindow) {
    Screen::SetResolution(1024, 768, false);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(Screen::currentResolution().width, 1024);
    EXPECT_FALSE(Screen::resolutions().empty());
    EXPECT_GT(Screen::dpi(), 0.0f);
    Screen::SetResolution(800, 600, FullScreenMode::FullScreenWindow);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false);

    struct Case {
        float scale;
        float expected;
    };
    // Values are held within 0.1 to 2, so 0 becomes 0.1 and 9 becomes 2. NaN needs a case of its
    // own: it compares false with both bounds and would slip through a plain clamp, so 1 is
    // expected instead.
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.1f}, Case{9.0f, 2.0f}, Case{std::nanf(""), 1.0f}}) {
        QualitySettings::SetRenderScale(c.scale);
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), c.expected);
    }
    QualitySettings::SetRenderScale(1.0f);
    // Sample counts round down to a supported step: 3 gives 2, 7 gives 4, 16 stops at 8 and -1
    // gives 0. The first entry names std::pair because the list's element type can't be deduced
    // from bare braces.
    for (const auto& [samples, expected] : {std::pair{0, 0}, {3, 2}, {4, 4}, {7, 4}, {16, 8}, {-1, 0}}) {
        QualitySettings::SetAntiAliasing(samples);
        EXPECT_EQ(QualitySettings::antiAliasing(), expected);
    }
    QualitySettings::SetAntiAliasing(0);
    QualitySettings::SetShadowDistance(-5.0f);
    EXPECT_EQ(QualitySettings::shadowDistance(), 0.0f);
    QualitySettings::SetShadowDistance(40.0f);
    EXPECT_EQ(QualitySettings::shadowDistance(), 40.0f);
}

}  // namespace
}  // namespace qm::test
