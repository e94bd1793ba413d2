/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a local
 * rectangle and a position within its parent. Parents are mostly 200x100 with a centred pivot, so
 * their edges lie at x -100 and 100 and at y -50 and 50, and the expected numbers follow from
 * those. The remaining tests cover resizing through the parent, placement from an edge, world
 * corners under a canvas, refusal of non-finite input and a parent set through the plain
 * Transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/base/Debug.h"

namespace qm {
namespace {

using uitest::UiTest;
using RectTransformTest = UiTest;

void ExpectVec(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

// One row of the table: the five inputs and what must come out of them. The rectangle is relative
// to the pivot, so its x is -pivot.x * width and its y is -pivot.y * height.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;            // expected local rect in a 200x100 parent (pivot centred)
    Vector2 localPosition;
};

TEST_F(RectTransformTest, InvariantsAndRectDerivation) {
    // Size is the span between the anchors plus sizeDelta: "partial anchors" gives 0.5 * 200 + 10
    // = 110 by 0.5 * 100 + 0 = 50. Position is the anchor point plus anchoredPosition: "top-left
    // corner" starts from (-100, 50) and adds (30, -18), which gives (-70, 32). Where the anchors
    // are apart, the pivot picks the point between them, so a pivot of 0 in "partial anchors"
    // takes the left anchor, at x -50.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {-20, -10, 40, 20}, {0, 0}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -20}, {-95, -40, 190, 80}, {0, 0}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {30, -18}, {120, 100}, {0, -100, 120, 100}, {-70, 32}},
        {"bottom stretch", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {-100, 0, 200, 30}, {0, -45}},
        {"pivot corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {10, 10}, {50, 40}, {-50, 0, 50, 40}, {10, 10}},
        {"partial anchors", {0.25f, 0.5f}, {0.75f, 1}, {0, 0}, {0, 0}, {10, 0}, {0, 0, 110, 50}, {-50, 0}},
    };
    RectTransform* parent = RectTransform::Create("Parent");
    parent->SetSizeDelta({200, 100});
    for (const auto& c : cases) {
        RectTransform* rt = RectTransform::Create(c.name, parent->transform());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        Rect r = rt->rect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-4f) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 1e-4f) << c.name;
        EXPECT_NEAR(r.width, c.rect.width, 1e-4f) << c.name;
        EXPECT_NEAR(r.height, c.rect.height, 1e-4f) << c.name;
        Vector3 lp = rt->transform()->localPosition();
        ExpectVec({lp.x, lp.y}, c.localPosition, c.name);
        // The offsets are the rectangle's corners relative to the anchors. For "top-left corner"
        // offsetMin is (30, -18) - (0, 100) = (30, -118) and offsetMax is (30, -18) + (120, 0) =
        // (150, -18).
        ExpectVec(rt->offsetMin(), c.anchoredPosition - Vector2::Scale(c.sizeDelta, c.pivot), c.name);
        ExpectVec(rt->offsetMax(), c.anchoredPosition + Vector2::Scale(c.sizeDelta, Vector2::one - c.pivot), c.name);

        // Setting one offset keeps the other.
        Vector2 keepMax = rt->offsetMax();
        // With offsetMax held, the difference has to go into the size: sizeDelta becomes 3
        // narrower and 4 taller, and anchoredPosition moves according to the pivot.
        rt->SetOffsetMin(rt->offsetMin() + Vector2(3, -4));
        ExpectVec(rt->offsetMax(), keepMax, c.name);
        Vector2 keepMin = rt->offsetMin();
        rt->SetOffsetMax(rt->offsetMax() + Vector2(-7, 2));
        ExpectVec(rt->offsetMin(), keepMin, c.name);
        // Both identities are checked again from the current values, since the two setters have
        // changed size and position together.
        ExpectVec(rt->offsetMin(), rt->anchoredPosition() - Vector2::Scale(rt->sizeDelta(), rt->pivot()), c.name);
        ExpectVec(rt->offsetMax(), rt->anchoredPosition() + Vector2::Scale(rt->sizeDelta(), Vector2::one - rt->pivot()), c.name);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentsSize) {
    struct Probe : UIBehaviour {
        QM_LOCAL_OBJECT(Probe, UIBehaviour, "RectProbe")
        int changes = 0;
        void OnRectTransformDimensionsChange() override { ++changes; }
    };
    RectTransform* parent = RectTransform::Create("Parent");
    parent->SetSizeDelta({200, 100});
    RectTransform* child = RectTransform::Create("Child", parent->transform());
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({0, 0});
    // Added once the child has its anchors and size, so that setup is not counted. The parent's
    // new width and height arrive in one call and must count as a single change.
    auto* probe = child->gameObject()->AddComponent<Probe>();
    parent->SetSizeDelta({300, 50});
    EXPECT_FLOAT_EQ(child->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(child->rect().height, 50.0f);
    EXPECT_EQ(probe->changes, 1);
    parent->SetAnchoredPosition({5, 5});  // moving without resizing is no dimension change
    EXPECT_EQ(probe->changes, 1);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndInsetFromEdges) {
    RectTransform* parent = RectTransform::Create("Parent");
    parent->SetSizeDelta({200, 100});
    RectTransform* rt = RectTransform::Create("Child", parent->transform());
    rt->SetAnchors({0.25f, 0}, {0.75f, 1});
    // The anchors span half of the parent's 200, which is 100, so a width of 150 leaves 50 for
    // sizeDelta.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    EXPECT_FLOAT_EQ(rt->rect().width, 150.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 50.0f);

    rt->SetPivot({0.5f, 0.5f});
    // Placing from the right edge moves both x anchors to 1, which gives up the stretch between
    // 0.25 and 0.75.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 40);
    EXPECT_EQ(rt->anchorMin().x, 1.0f);
    EXPECT_EQ(rt->anchorMax().x, 1.0f);
    Vector3 corners[4];
    rt->GetLocalCorners(corners);
    Vector3 lp = rt->transform()->localPosition();
    // Corners are relative to the pivot, so localPosition has to be added to reach the parent's
    // space. Corner 0 is the lower left, 1 the upper left and 2 the upper right.
    EXPECT_NEAR(lp.x + corners[2].x, 90.0f, 1e-4f);  // right edge 10 inside the parent's (100)
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    lp = rt->transform()->localPosition();
    rt->GetLocalCorners(corners);
    // The parent's top is at 50, and an inset of 5 puts the child's top edge at 45.
    EXPECT_NEAR(lp.y + corners[1].y, 45.0f, 1e-4f);
    // The same inset with the pivot at a corner.
    rt->SetPivot({0, 0});
    // With the pivot on the left edge, localPosition.x must be 50 and corner 2 lies 40 further
    // right, so the sum is still 90.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 40);
    lp = rt->transform()->localPosition();
    rt->GetLocalCorners(corners);
    EXPECT_NEAR(lp.x + corners[2].x, 90.0f, 1e-4f);
    EXPECT_NEAR(corners[2].x - corners[0].x, 40.0f, 1e-4f);
}

TEST_F(RectTransformTest, WorldCornersOfAnOverlayCanvasArePixels) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Box", canvas->transform());
    // Anchors and pivot both sit at the lower left, so anchoredPosition is counted straight from
    // the canvas corner and the opposite corner is (100 + 20, 50 + 10).
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({100, 50});
    rt->SetSizeDelta({20, 10});
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 50.0f, 1e-3f);
    EXPECT_NEAR(c[2].x, 120.0f, 1e-3f);
    EXPECT_NEAR(c[2].y, 60.0f, 1e-3f);
}

TEST_F(RectTransformTest, NonFiniteValuesAreRefused) {
    LogCapture log;
    RectTransform* rt = RectTransform::Create("Box");
    rt->SetSizeDelta({10, 10});
    // The vector is refused as a whole: the finite 3 must not reach y either, so the size stays
    // (10, 10).
    rt->SetSizeDelta({NAN, 3});
    rt->SetAnchoredPosition({INFINITY, 0});
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 10));
    EXPECT_EQ(rt->anchoredPosition(), Vector2::zero);
    EXPECT_GE(log.Count(LogType::Warning), 2u);
}

TEST_F(RectTransformTest, ReparentingThroughTheTransformIsFollowed) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Box");
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    // The parent is set on the Transform and not on the RectTransform, which has to notice the
    // change itself. Its stretched anchors and zero sizeDelta then take the full canvas width of
    // 1600.
    rt->transform()->SetParent(canvas->transform(), false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(rt->rect().width, 1600.0f);
    Vector3 lp = rt->transform()->localPosition();
    EXPECT_FLOAT_EQ(lp.x, 0.0f);
    EXPECT_FLOAT_EQ(lp.y, 0.0f);
}

}  // namespace
}  // namespace qm
