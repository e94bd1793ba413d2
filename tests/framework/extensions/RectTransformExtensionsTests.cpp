/*
 * Exercises anchors, margins, sizes, screen conversions and scrolling on real RectTransform
 * objects inside a headless engine host. RectTransformTest builds a parent and child, CanvasTest
 * adds a canvas on top of that setup, and ScrollTest builds its own hierarchy on request. Expected
 * numbers follow from the 960x540 screen and the sizes given to the fixtures, so changing either
 * changes the results. World and screen rectangles are in top-left form: y is the top edge and the
 * height runs downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/MiscExtensions.h"
#include "framework/extensions/RectTransformExtensions.h"

namespace qm {
namespace {

using RTE = RectTransformExtensions;

// The child hangs under a 400x200 parent, which is what stretched anchors and margins are measured
// against. The host is a member so that it exists before SetUp creates any object.
struct RectTransformTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    RectTransform* parent = nullptr;
    RectTransform* rt = nullptr;
    void SetUp() override {
        Screen::SetResolution(960, 540, false);
        parent = RectTransform::Create("parent");
        parent->SetSizeDelta(Vector2(400, 200));
        rt = RectTransform::Create("child", parent->transform());
    }
};

TEST_F(RectTransformTest, NamedAnchorsTable) {
    const struct {
        RectTransformHorizontalAnchor h;
        RectTransformVerticalAnchor v;
        Vector2 min, max;
    } cases[] = {
        {RectTransformHorizontalAnchor::Left, RectTransformVerticalAnchor::Top, {0, 1}, {0, 1}},
        {RectTransformHorizontalAnchor::Middle, RectTransformVerticalAnchor::Middle, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {RectTransformHorizontalAnchor::Right, RectTransformVerticalAnchor::Bottom, {1, 0}, {1, 0}},
        {RectTransformHorizontalAnchor::Stretch, RectTransformVerticalAnchor::Stretch, {0, 0}, {1, 1}},
    };
    // The same child is reused for each row, so both anchors must be overwritten every time. The
    // stretched row comes last because the checks after the loop start from its (0, 0) to (1, 1)
    // anchors.
    for (const auto& c : cases) {
        RTE::SetAnchors(rt, c.h, c.v);
        EXPECT_EQ(rt->anchorMin(), c.min);
        EXPECT_EQ(rt->anchorMax(), c.max);
    }
    EXPECT_TRUE(RTE::IsStretchedHorizontally(rt));
    RTE::SetHorizontalAnchor(rt, static_cast<RectTransformHorizontalAnchor>(7));  // no named mode: unchanged
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    // Setting the vertical pair must leave x alone, so the horizontal minimum is still the 0 from
    // the stretched row.
    RTE::SetVerticalAnchor(rt, 0.25f, 0.75f);
    EXPECT_EQ(RTE::GetVerticalAnchor(rt).Max(), 0.75f);
    EXPECT_EQ(RTE::GetHorizontalAnchor(rt).Min(), 0.0f);
}

TEST_F(RectTransformTest, MarginsAndTheirRoundingToEven) {
    RTE::SetAnchors(rt, RectTransformHorizontalAnchor::Stretch, RectTransformVerticalAnchor::Stretch);
    // The order is left, right, top, bottom. With stretched anchors the width is what the margins
    // leave of the parent: 400 - 2.5 - 3.5 = 394.
    RTE::SetMargins(rt, 2.5f, 3.5f, -2.5f, 10);
    EXPECT_EQ(RTE::GetMargins(rt), Vector4(2.5f, 3.5f, -2.5f, 10));
    EXPECT_EQ(RTE::GetLocalWidth(rt), 400 - 6);
    // Integer margins round halves to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -2.5
    // becomes -2. Rounding halves away from zero would give 3, 4 and -3.
    const RectOffset o = RTE::GetMarginsAsRectOffset(rt);
    EXPECT_EQ(o.left, 2);
    EXPECT_EQ(o.right, 4);
    EXPECT_EQ(o.top, -2);
    EXPECT_EQ(o.bottom, 10);
    RTE::SetLeftMargin(rt, 7);
    EXPECT_EQ(RTE::GetBottomMargin(rt), 10);  // the other component of the offset stays
    // Writing the vertical pair must keep the left margin of 7 set above, since a RectTransform
    // offset holds one horizontal and one vertical component together.
    RTE::SetVerticalMargins(rt, 1, 2);
    EXPECT_EQ(RTE::GetTopMargin(rt), 1);
    EXPECT_EQ(RTE::GetLeftMargin(rt), 7);
}

TEST_F(RectTransformTest, OffsetsSizesAndCorners) {
    rt->SetAnchoredPosition(Vector2(1, 2));
    // Each setter replaces one component and keeps the other: (1, 2) becomes (1, 3), then (3, 3).
    RTE::SetLocalOffsetY(rt, 3);
    EXPECT_EQ(RTE::GetLocalOffset(rt), Vector2(1, 3));
    RTE::SetLocalOffsetX(rt, 3);
    EXPECT_EQ(RTE::GetLocalOffset(rt), Vector2(3, 3));
    RTE::SetLocalDimensions(rt, 100, 50);
    EXPECT_EQ(RTE::GetLocalDimensions(rt), Vector2(100, 50));
    // The local position is the bottom-left corner, not the pivot. With the pivot in the middle at
    // (3, 3), half of 100x50 is taken off to give (-47, -22), and added to give the top-right
    // corner (53, 28).
    EXPECT_EQ(RTE::GetLocalPosition(rt), Vector2(3 - 50, 3 - 25));
    EXPECT_EQ(RTE::GetLocalCornerTopRight(rt), Vector2(53, 28));
    EXPECT_EQ(RTE::GetLocalCornerBottomLeft(rt), Vector2(-47, -22));
}

TEST_F(RectTransformTest, WorldRectangleInTopLeftForm) {
    RectTransform* r = RectTransform::Create("world");
    r->SetSizeDelta(Vector2(100, 50));
    // Without a parent the rectangle is centred on the origin, so its left edge is -50 and its top
    // edge is 50 / 2 = 25.
    const Rect w = RTE::GetWorldSpaceRect(r);
    EXPECT_EQ(w, Rect(-50, 25, 100, 50));
    EXPECT_EQ(RTE::GetWorldSpaceDimensions(r), Vector2(100, 50));
}

// Extends the parent and child setup with a canvas on a root of its own. The base SetUp must run
// first, because it sets the resolution the canvas works with. One engine step runs before a test
// reads the canvas rectangle.
struct CanvasTest : RectTransformTest {
    Canvas* canvas = nullptr;
    RectTransform* canvasRect = nullptr;
    void SetUp() override {
        RectTransformTest::SetUp();
        canvasRect = RectTransform::Create("canvas");
        canvas = canvasRect->gameObject()->AddComponent<Canvas>();
        host.Step();
    }
};

TEST_F(CanvasTest, OverlayConversionsRoundTripAndCentreOnThePivot) {
    // Each pixel goes to world space and back, and must return within 0.01. The points include a
    // corner, the centre, a fractional x and one near the far edge.
    for (Vector2 p : {Vector2(0, 0), Vector2(480, 270), Vector2(123.5f, 400), Vector2(959, 1)}) {
        const Vector3 world = CanvasExtensions::ScreenSpaceToWorldSpace(canvas, p);
        const Vector2 back = CanvasExtensions::WorldSpaceToScreenSpace(canvas, world);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // (480, 270) is half of 960x540, so it must land on the canvas pivot. Only x and y are
    // compared.
    const Vector3 centre = CanvasExtensions::ScreenSpaceToWorldSpace(canvas, Vector2(480, 270));
    const Vector3 pivot = canvasRect->transform()->position();
    EXPECT_NEAR(centre.x, pivot.x, 1e-3f);
    EXPECT_NEAR(centre.y, pivot.y, 1e-3f);
}

TEST_F(CanvasTest, ScreenSpaceRectanglesAndSizes) {
    RectTransform* item = RectTransform::Create("item", canvasRect->transform());
    item->SetSizeDelta(Vector2(100, 50));
    // Sizes are converted through this ratio rather than fixed numbers, so the test holds for
    // whatever width the canvas has.
    const float scale = canvasRect->rect().width / 960.0f;  // canvas units per pixel
    const Rect s = RTE::GetScreenSpaceRect(item, canvas);
    EXPECT_NEAR(s.width, 100 / scale, 1e-2f);
    EXPECT_NEAR(RTE::GetScreenSpaceHeight(item, canvas), RTE::GetScreenSpaceDimensions(item, canvas).y, 1e-6f);
    EXPECT_NEAR(RTE::GetScreenSpaceWidth(item, canvas), RTE::GetScreenSpaceDimensions(item, canvas).x, 1e-6f);
    // The rectangle's y is its top edge, so the centre lies half a height below it, by
    // subtraction.
    const Vector2 centre(s.x + s.width * 0.5f, s.y - s.height * 0.5f);
    EXPECT_TRUE(RTE::ContainsScreenSpacePoint(item, canvas, centre));
    EXPECT_FALSE(RTE::ContainsScreenSpacePoint(item, canvas, Vector2(s.x - 1, centre.y)));
    const Vector2 n = RTE::GetNormalizedPositionOfScreenSpacePoint(item, canvas, centre);
    EXPECT_NEAR(n.x, 0.5f, 1e-4f);
    EXPECT_NEAR(n.y, 0.5f, 1e-4f);
    // The reverse direction multiplies by the ratio: 100 pixels need a sizeDelta of 100 * scale
    // canvas units.
    RTE::SetScreenSpaceDimensions(item, canvas, Vector2(100, 50));
    EXPECT_NEAR(item->sizeDelta().x, 100 * scale, 1e-3f);
    EXPECT_NEAR(item->sizeDelta().y, 50 * scale, 1e-3f);
}

TEST_F(CanvasTest, CameraCanvasSeenEdgeOnFallsBackToTheCameraPoint) {
    GameObject* g = GameObject::Create("camera");
    g->transform()->SetPosition(Vector3(0, 0, -10));
    Camera* camera = g->AddComponent<Camera>();
    // Orthographic: every ray runs along +z, parallel to the turned canvas.
    canvas->SetRenderMode(RenderMode::WorldSpace);
    canvas->SetWorldCamera(camera);
    // After the turn the canvas lies in the plane x = 0. The ray through pixel (100, 100) starts
    // left of the screen centre and runs along z, so it never meets that plane and no hit point
    // exists.
    canvasRect->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // its plane contains the view direction
    canvasRect->transform()->SetPosition(Vector3(0, 0, 0));
    const Vector3 w = CanvasExtensions::ScreenSpaceToWorldSpace(canvas, Vector2(100, 100));
    // With no hit, the result must be the camera's own point for that pixel at depth 0.
    const Vector3 expected = camera->ScreenToWorldPoint(Vector3(100, 100, 0));
    EXPECT_NEAR(w.x, expected.x, 1e-3f);
    EXPECT_NEAR(w.y, expected.y, 1e-3f);
    EXPECT_NEAR(w.z, expected.z, 1e-3f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A scroll view 100 high over content 300 high holding rows of 50.
struct ScrollTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> rows;
    // Each test calls this first, since the pointers stay null until then. Content and rows are
    // anchored and pivoted at the top, so they extend downwards and row i starts 50 * i below the
    // content's top. A height of 300 gives six rows and 100 gives two.
    void Build(float contentHeight) {
        RectTransform* root = RectTransform::Create("scroll");
        root->SetSizeDelta(Vector2(100, 100));
        viewport = RectTransform::Create("viewport", root->transform());
        viewport->SetAnchors(Vector2::zero, Vector2::one);
        viewport->SetSizeDelta(Vector2::zero);
        content = RectTransform::Create("content", viewport->transform());
        content->SetAnchors(Vector2(0, 1), Vector2(1, 1));
        content->SetPivot(Vector2(0.5f, 1));
        content->SetSizeDelta(Vector2(0, contentHeight));
        content->SetAnchoredPosition(Vector2::zero);
        for (int i = 0; i * 50 < contentHeight; ++i) {
            RectTransform* row = RectTransform::Create("row", content->transform());
            row->SetAnchors(Vector2(0, 1), Vector2(1, 1));
            row->SetPivot(Vector2(0.5f, 1));
            row->SetSizeDelta(Vector2(0, 50));
            row->SetAnchoredPosition(Vector2(0, -50.0f * static_cast<float>(i)));
            rows.push_back(row);
        }
        scroll = root->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
    }
    // Corner 1 is the top left and corner 0, used by Bottom, is the bottom left.
    static float Top(const RectTransform* r) {
        Vector3 c[4];
        r->GetWorldCorners(c);
        return c[1].y;
    }
    static float Bottom(const RectTransform* r) {
        Vector3 c[4];
        r->GetWorldCorners(c);
        return c[0].y;
    }
};

TEST_F(ScrollTest, ScrollsARowBelowTheViewIntoView) {
    Build(300);
    scroll->SetVerticalNormalizedPosition(1);  // at the top
    RectTransform* last = rows.back();
    // Guards the premise: the last row must start out below the view, or the scroll would prove
    // nothing.
    ASSERT_LT(Bottom(last), Bottom(viewport));
    MiscExtensions::ScrollToShow(scroll, last, 0);
    // The last row ends 300 below the content's top and the view is 100 high, so the content must
    // move the full 200, which is position 0.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_GE(Bottom(last), Bottom(viewport) - 1e-3f);
    MiscExtensions::ScrollToShow(scroll, rows.front(), 0);  // above now
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_LE(Top(rows.front()), Top(viewport) + 1e-3f);
}

TEST_F(ScrollTest, ContentThatFitsLeavesThePositionAlone) {
    Build(100);  // exactly the viewport: nothing to scroll
    const float before = scroll->verticalNormalizedPosition();
    // The row is pushed out of view on purpose, so that only the lack of scroll range can keep the
    // position unchanged. That range is 100 - 100 = 0, and dividing by it would give NaN or
    // infinity.
    rows[0]->SetAnchoredPosition(Vector2(0, 30));  // sticks out above the viewport
    MiscExtensions::ScrollToShow(scroll, rows[0], 0.1f);
    const float after = scroll->verticalNormalizedPosition();
    EXPECT_FALSE(std::isnan(after));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace qm
