/*
 * Checks how screen sizes become canvas scale factors and how layout components size and place
 * their children. Tests change components, call Canvas::ForceUpdateCanvases() to run the scaling
 * and layout, and then read the rects. Child() supplies children with a known preferred size, and
 * TopLeftInParent() expresses positions as offsets from the parent's upper left corner, the terms
 * in which padding and spacing are worked out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"

namespace qm {
namespace {

using uitest::UiTest;
using CanvasTest = UiTest;
using LayoutTest = UiTest;

TEST_F(CanvasTest, ScaleWithScreenSizeMatchingHalfWidthHalfHeight) {
    struct Case { int w, h; float factor; };
    // At a match of 0.5 the factor is the geometric mean of the two ratios. For 2400x1080 they are
    // 2400/1600 = 1.5 and 1080/900 = 1.2, and the root of 1.8 is 1.3416408. For 1080x2400 they are
    // 0.675 and 2.6667, which also multiply to 1.8.
    const Case cases[] = {{1600, 900, 1.0f}, {3200, 1800, 2.0f}, {800, 450, 0.5f}, {1280, 720, 0.8f},
                          {2400, 1080, 1.3416408f}, {1080, 2400, 1.3416408f}, {1920, 1080, 1.2f}};
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1600, 900};
    scaler->matchWidthOrHeight = 0.5f;
    for (const auto& c : cases) {
        Screen::SetResolution(c.w, c.h, false);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.w << "x" << c.h;
        Rect r = canvas->GetComponent<RectTransform>()->rect();
        // The canvas rect is measured in canvas units, the screen size divided by the factor: 3200
        // pixels at factor 2 are 1600 units.
        EXPECT_NEAR(r.width, static_cast<float>(c.w) / c.factor, 1e-2f);
        EXPECT_NEAR(r.height, static_cast<float>(c.h) / c.factor, 1e-2f);
    }
}

TEST_F(CanvasTest, ScalerModesAndSortingOrderLimits) {
    // ComputeScaleFactor works from its arguments and the scaler's fields, so a scaler without a
    // canvas or GameObject will do.
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // The ratios are 1600/800 = 2 and 900/600 = 1.5. Expand takes the smaller, so the reference
    // area fits entirely; Shrink takes the larger.
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1600, 900}, 96), 1.5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1600, 900}, 96), 2.0f);
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({0, 900}, 96), 1.0f);  // no screen: no scaling
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1600, 900}, 144), 2.0f);
    // A screen that reports no DPI is treated as 96. The division by 72 turns dots per inch into
    // dots per point, as in 144 / 72 = 2 above.
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1600, 900}, 0), 96.0f / 72.0f);
    Canvas* canvas = MakeCanvas();
    canvas->SetSortingOrder(32000);
    EXPECT_EQ(canvas->sortingOrder(), 32000);
    canvas->SetSortingOrder(1000000);
    // Values beyond the limit are clamped to it, not wrapped or rejected.
    EXPECT_EQ(canvas->sortingOrder(), Canvas::MAX_SORTING_ORDER);
    canvas->SetScaleFactor(0.0f);
    // Zero must not get through, because the canvas size is found by dividing by this factor.
    EXPECT_GT(canvas->scaleFactor(), 0.0f);
}

TEST_F(CanvasTest, CanvasGroupsCombineUpToAnIgnoringGroup) {
    Canvas* canvas = MakeCanvas();
    RectTransform* a = RectTransform::Create("A", canvas->transform());
    RectTransform* b = RectTransform::Create("B", a->transform());
    RectTransform* c = RectTransform::Create("C", b->transform());
    auto* ga = a->gameObject()->AddComponent<CanvasGroup>();
    auto* gb = b->gameObject()->AddComponent<CanvasGroup>();
    ga->SetAlpha(0.5f);
    gb->SetAlpha(0.5f);
    ga->SetInteractable(false);
    // C has no group of its own; the values are gathered on the way up through B and A. Alphas
    // multiply, 0.5 * 0.5, while a single group that is not interactable is enough to block.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(c->gameObject()), 0.25f);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(c->gameObject()));
    // The walk still counts B but stops there, so A's alpha and its blocked interaction no longer
    // reach C.
    gb->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(c->gameObject()), 0.5f);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(c->gameObject()));
    gb->SetAlpha(NAN);
    // NaN is stored as 0. Kept as it is, it would spread through the product to every element
    // below the group.
    EXPECT_EQ(gb->alpha(), 0.0f);
}

// A child of fixed preferred size.
RectTransform* Child(Transform* parent, const char* name, float w, float h) {
    RectTransform* rt = RectTransform::Create(name, parent);
    // The element merely reports a preferred size. The rect itself gets its size from the parent's
    // layout group during the next canvas update.
    auto* le = rt->gameObject()->AddComponent<LayoutElement>();
    le->SetPreferredWidth(w);
    le->SetPreferredHeight(h);
    return rt;
}

// A rect is relative to its own pivot and localPosition places that pivot in the parent, so their
// sum gives edges in the parent's space. Subtracting y from the parent's top makes it grow
// downwards. The child needs a RectTransform as parent, and its scale and rotation are not taken
// into account.
Vector2 TopLeftInParent(RectTransform* child) {
    Vector3 lp = child->transform()->localPosition();
    Rect r = child->rect();
    Rect pr = child->parentRectTransform()->rect();
    return {lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax())};
}

TEST_F(LayoutTest, HorizontalGroupPaddingSpacingAndAlignment) {
    struct Case { TextAnchor align; float firstX; float firstY; };
    // The content is 30 + 2 + 43 = 75 wide and the space inside the padding 200 - 12 = 188,
    // leaving 113. Centred, a starts at 5 + 56.5 = 61.5; to the right, at 5 + 113 = 118.
    // Vertically a leaves 96 - 40 = 56, which gives 3 + 28 = 31 and 3 + 56 = 59.
    const Case cases[] = {{TextAnchor::UpperLeft, 5, 3}, {TextAnchor::MiddleCenter, 61.5f, 31}, {TextAnchor::LowerRight, 118, 59}};
    for (const auto& c : cases) {
        Canvas* canvas = MakeCanvas();
        RectTransform* group = RectTransform::Create("Group", canvas->transform());
        group->SetSizeDelta({200, 100});
        auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
        // The order is left, right, top, bottom, as the preferred sizes checked below bear out.
        h->SetPadding({5, 7, 3, 1});
        h->spacing = 2;
        // With expansion on, the children would take up the spare room and the alignment would
        // have nothing left to shift.
        h->childForceExpandWidth = false;
        h->childForceExpandHeight = false;
        h->SetChildAlignment(c.align);
        RectTransform* a = Child(group->transform(), "a", 30, 40);
        RectTransform* b = Child(group->transform(), "b", 43, 20);
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(a->rect().width, 30.0f);
        EXPECT_FLOAT_EQ(b->rect().height, 20.0f);
        Vector2 pa = TopLeftInParent(a), pb = TopLeftInParent(b);
        EXPECT_NEAR(pa.x, c.firstX, 1e-3f) << static_cast<int>(c.align);
        EXPECT_NEAR(pa.y, c.firstY, 1e-3f) << static_cast<int>(c.align);
        EXPECT_NEAR(pb.x, pa.x + 32.0f, 1e-3f);
        EXPECT_FLOAT_EQ(h->preferredWidth(), 5 + 30 + 2 + 43 + 7);
        EXPECT_FLOAT_EQ(h->preferredHeight(), 3 + 40 + 1);
        // Each case builds its own canvas. Removing it at once keeps the next forced update from
        // laying out this one too.
        Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(LayoutTest, VerticalGroupExpandsFlexibleChildren) {
    Canvas* canvas = MakeCanvas();
    RectTransform* group = RectTransform::Create("Group", canvas->transform());
    group->SetSizeDelta({100, 200});
    auto* v = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    RectTransform* a = Child(group->transform(), "a", 10, 50);
    RectTransform* b = Child(group->transform(), "b", 10, 50);
    Canvas::ForceUpdateCanvases();
    // 200 - 10 spacing - 100 preferred = 90 surplus shared by two flexible children.
    EXPECT_FLOAT_EQ(a->rect().height, 95.0f);
    EXPECT_FLOAT_EQ(b->rect().height, 95.0f);
    // The preferred width is 10, but across the group's direction an expanding child is stretched
    // to the full 100.
    EXPECT_FLOAT_EQ(a->rect().width, 100.0f);
    // The second child starts after the first one's 95 and the spacing of 10.
    EXPECT_NEAR(TopLeftInParent(b).y, 105.0f, 1e-3f);
    v->reverseArrangement = true;
    // reverseArrangement is a plain field, so setting it marks nothing. Without SetDirty the next
    // update would have no reason to lay the group out again.
    v->SetDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(TopLeftInParent(a).y, 105.0f, 1e-3f);
}

TEST_F(LayoutTest, GridPlacesCellsByCornerAndConstraint) {
    Canvas* canvas = MakeCanvas();
    RectTransform* group = RectTransform::Create("Grid", canvas->transform());
    group->SetSizeDelta({250, 250});
    auto* g = group->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {50, 40};
    g->spacing = {10, 5};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(RectTransform::Create("cell", group->transform()));
    g->SetDirty();
    Canvas::ForceUpdateCanvases();
    // One cell and one gap to the right, 50 + 10 = 60. Cell 2 opens the second row, one cell and
    // one gap down, 40 + 5 = 45.
    EXPECT_NEAR(TopLeftInParent(cells[1]).x, 60.0f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(cells[2]).y, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cells[0]->rect().width, 50.0f);
    // Three cells in two columns need two rows, even though the second is half empty.
    EXPECT_FLOAT_EQ(g->minHeight(), 40 + 5 + 40);
    // From the upper right: cell 0 in the right column of the top row.
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    g->SetDirty();
    Canvas::ForceUpdateCanvases();
    // The two columns form a block 50 + 10 + 50 = 110 wide that stays at the left of the group.
    // The right column therefore starts at 60, not at 250 - 50 = 200.
    EXPECT_NEAR(TopLeftInParent(cells[0]).x, 60.0f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(cells[0]).y, 0.0f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(cells[1]).x, 0.0f, 1e-3f);
    // The short last row is filled from the starting corner as well, so its single cell sits in
    // the right column.
    EXPECT_NEAR(TopLeftInParent(cells[2]).x, 60.0f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(cells[2]).y, 45.0f, 1e-3f);
}

TEST_F(LayoutTest, ContentSizeFitterAndRebuildOnlyWhenMarked) {
    Canvas* canvas = MakeCanvas();
    RectTransform* group = RectTransform::Create("Group", canvas->transform());
    auto* v = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({4, 6, 0, 0});
    auto* fit = group->gameObject()->AddComponent<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Child(group->transform(), "a", 80, 30);
    Canvas::ForceUpdateCanvases();
    // The child's 80 plus the horizontal padding of 4 + 6.
    EXPECT_FLOAT_EQ(group->rect().width, 90.0f);
    EXPECT_FLOAT_EQ(group->rect().height, 30.0f);
    // The update must leave the queue empty; an entry that marked itself again while being laid
    // out would cost a rebuild each frame.
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
    fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);  // same value: no mark
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
    // Adding a child and setting its sizes makes several changes, but they join into one pending
    // entry, so the layout runs once.
    Child(group->transform(), "b", 100, 10)->GetComponent<LayoutElement>()->SetPreferredHeight(12);
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 1u);
    Canvas::ForceUpdateCanvases();
    // The widest child decides the width, 100 + 10 = 110, while the heights add up, 30 + 12 = 42.
    EXPECT_FLOAT_EQ(group->rect().width, 110.0f);
    EXPECT_FLOAT_EQ(group->rect().height, 42.0f);
}

}  // namespace
}  // namespace qm
