/*
 * Builds small UI hierarchies, forces a layout pass and compares the resulting edges and sizes
 * with sums worked out by hand. The fixture creates a group with children of given sizes, and its
 * helpers measure from the group's left and top edges, whatever the pivots are. Settings take
 * effect in these checks after a rebuild, so each test changes them first, then rebuilds, then
 * measures. The fitter tests reuse the fixture but build their own parent and child.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "framework/extensions/CustomLayouts.h"
#include "framework/extensions/ExtensionsTestScene.h"

namespace qm {
namespace {

using A = CustomLayoutGroup::Alignment;

struct LayoutTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    RectTransform* group = nullptr;
    std::vector<RectTransform*> children;

    template <class G>
    G* Group(Vector2 size, std::vector<Vector2> childSizes) {
        // A second call replaces the group but appends to the children, so a test that calls it
        // twice must drop the earlier children before using their indices.
        group = RectTransform::Create("group");
        group->SetSizeDelta(size);
        for (Vector2 s : childSizes) {
            RectTransform* c = RectTransform::Create("child", group->transform());
            c->SetSizeDelta(s);
            children.push_back(c);
        }
        return group->gameObject()->AddComponent<G>();
    }
    void Rebuild() { LayoutRebuilder::ForceRebuildLayoutImmediate(group); }
    // Distance of the child's left edge from the group's left edge.
    float Left(int i) const {
        const RectTransform* c = children[static_cast<size_t>(i)];
        // The local position is that of the child's pivot, and rect().x leads from a pivot to the
        // left edge. Applying it on both sides cancels the pivots out.
        return c->transform()->localPosition().x + c->rect().x - group->rect().x;
    }
    // Distance of the child's top edge below the group's top edge.
    float Top(int i) const {
        const RectTransform* c = children[static_cast<size_t>(i)];
        return group->rect().yMax() - (c->transform()->localPosition().y + c->rect().yMax());
    }
    float Width(int i) const { return children[static_cast<size_t>(i)]->rect().width; }
};

TEST_F(LayoutTest, ExpandingGroupGrowsToItsContent) {
    auto* g = Group<ExpandingLayoutGroup>(Vector2(10, 30), {{10, 10}, {20, 10}});
    g->SetPadding(RectOffset(5, 7, 0, 0));
    g->SetSpacing(2);
    Rebuild();
    // The width is the paddings, sizes and spacing together: 5 + 10 + 2 + 20 + 7 = 44, whatever
    // the starting width of 10.
    EXPECT_FLOAT_EQ(group->rect().width, 44);
    EXPECT_FLOAT_EQ(Left(0), 5);
    EXPECT_FLOAT_EQ(Left(1), 17);
    g->SetChildAlignment(TextAnchor::UpperRight);  // Reverse
    Rebuild();
    // Reversed, the second child comes first at the left padding, and the first follows at 5 + 20
    // + 2 = 27.
    EXPECT_FLOAT_EQ(Left(0), 27);
    EXPECT_FLOAT_EQ(Left(1), 5);
}

TEST_F(LayoutTest, DistributedGroupUniformAndKeptSizes) {
    auto* g = Group<DistributedLayoutGroup>(Vector2(100, 20), {{10, 10}, {20, 10}, {10, 10}});
    g->SetSpacing(5);
    Rebuild();
    for (int i = 0; i < 3; ++i) {
        // Two gaps of 5 leave 90 units for three children, so each is 30 wide and starts 35 after
        // the one before.
        EXPECT_FLOAT_EQ(Width(i), 30);
        EXPECT_FLOAT_EQ(Left(i), 35.0f * static_cast<float>(i));
    }
    auto* kept = Group<DistributedLayoutGroup>(Vector2(100, 20), {{10, 10}, {20, 10}, {10, 10}});
    children.erase(children.begin(), children.begin() + 3);
    kept->SetChildSize(DistributedLayoutGroup::ChildSizeMode::KeepSize);
    Rebuild();
    // The children keep 40 of the 100 units, and the other 60 form two gaps of 30. The second
    // starts at 10 + 30 = 40 and the third at 40 + 20 + 30 = 90.
    EXPECT_FLOAT_EQ(Left(0), 0);
    EXPECT_FLOAT_EQ(Left(1), 40);
    EXPECT_FLOAT_EQ(Left(2), 90);
    EXPECT_FLOAT_EQ(Width(1), 20);
}

TEST_F(LayoutTest, FixedGroupSizesAndCentredStart) {
    auto* g = Group<FixedLayoutGroup>(Vector2(100, 20), {{5, 5}, {5, 5}, {5, 5}});
    using LD = FixedLayoutGroup::LayoutData;
    LD fixed{FixedLayoutGroup::SizeType::Fixed, 20, 0, 0};
    LD one{FixedLayoutGroup::SizeType::Flexible, 0, 1, 0};
    LD three{FixedLayoutGroup::SizeType::Flexible, 0, 3, 0};
    // The fixed child takes 20, and the remaining 80 are shared in the ratio 1 to 3 as 20 and 60.
    // The third therefore starts at 20 + 20 = 40.
    g->SetSizing({fixed, one, three});
    Rebuild();
    EXPECT_FLOAT_EQ(Width(0), 20);
    EXPECT_FLOAT_EQ(Width(1), 20);
    EXPECT_FLOAT_EQ(Width(2), 60);
    EXPECT_FLOAT_EQ(Left(2), 40);

    LD ten{FixedLayoutGroup::SizeType::Fixed, 10, 0, 0};
    LD twenty{FixedLayoutGroup::SizeType::Fixed, 20, 0, 0};
    g->SetSizing({ten, twenty});  // the third child is left alone
    g->SetSpacing(5);
    // The two sized children and the gap take 10 + 5 + 20 = 35, so centring starts them at (100 -
    // 35) / 2 = 32.5 and the second follows at 47.5.
    g->SetChildAlignment(TextAnchor::MiddleCenter);
    Rebuild();
    EXPECT_FLOAT_EQ(Left(0), 32.5f);
    EXPECT_FLOAT_EQ(Left(1), 47.5f);
    EXPECT_TRUE(g->IgnoreLayout(2));
}

TEST_F(LayoutTest, FixedGroupMakesItsSizingOnce) {
    auto* g = Group<FixedLayoutGroup>(Vector2(90, 20), {{5, 5}, {5, 5}, {5, 5}});
    Rebuild();
    // No sizing was given, so the first rebuild makes one entry per child, and these share the 90
    // units equally.
    ASSERT_EQ(g->sizing().size(), 3u);
    EXPECT_FLOAT_EQ(Width(0), 30);
    // A child that arrives after the sizing exists gets no entry, even after another rebuild.
    RectTransform::Create("late", group->transform());
    Rebuild();
    EXPECT_EQ(g->sizing().size(), 3u);
}

// Cross axis with padding top 4 and bottom 10 in a group 50 high: a centred
// child sits in the middle of the 36 units inside the padding.
TEST_F(LayoutTest, CrossAxisCentreKeepsBothPaddings) {
    auto* g = Group<ExpandingLayoutGroup>(Vector2(10, 50), {{10, 6}});
    g->SetPadding(RectOffset(0, 0, 4, 10));
    const struct {
        TextAnchor anchor;
        CustomLayoutGroup::OtherAxis other;
        float top, height;
    } cases[] = {
        {TextAnchor::UpperLeft, CustomLayoutGroup::OtherAxis::KeepSize, 4, 6},
        {TextAnchor::MiddleLeft, CustomLayoutGroup::OtherAxis::KeepSize, 4 + (36 - 6) * 0.5f, 6},
        {TextAnchor::LowerLeft, CustomLayoutGroup::OtherAxis::KeepSize, 50 - 10 - 6, 6},
        {TextAnchor::UpperLeft, CustomLayoutGroup::OtherAxis::Expand, 4, 36},
        {TextAnchor::MiddleLeft, CustomLayoutGroup::OtherAxis::Expand, 4, 36},
        {TextAnchor::LowerLeft, CustomLayoutGroup::OtherAxis::Expand, 4, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor) * 10 + static_cast<int>(c.other));
        // The Expand cases write a height of 36 into the child, so its size is put back before
        // each case.
        children[0]->SetSizeDelta(Vector2(10, 6));
        g->SetChildAlignment(c.anchor);
        g->SetOtherAxis(c.other);
        Rebuild();
        EXPECT_FLOAT_EQ(Top(0), c.top);
        EXPECT_FLOAT_EQ(children[0]->rect().height, c.height);
    }
}

TEST_F(LayoutTest, AlignmentsAndQueryErrors) {
    auto* g = Group<ExpandingLayoutGroup>(Vector2(10, 10), {{1, 1}});
    g->SetChildAlignment(TextAnchor::MiddleRight);
    EXPECT_EQ(g->HorizontalAlignment(), A::Reverse);
    EXPECT_EQ(g->VerticalAlignment(), A::Center);
    // The cast makes a value past the last anchor, which must be rejected and not mapped to some
    // alignment.
    g->SetChildAlignment(static_cast<TextAnchor>(9));
    EXPECT_THROW(g->HorizontalAlignment(), ArgumentException);
    EXPECT_THROW(CustomLayoutGroup::GetSize(group, 2), IndexOutOfRangeException);
    // The exception is caught by hand because its parameter name is checked as well; ADD_FAILURE
    // reports a call that returned normally.
    try {
        g->GetStartPosition(0, static_cast<A>(3), 10, 5);
        ADD_FAILURE();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "alignment");
    }
    EXPECT_EQ(g->GetChildRectTransform(-1), nullptr);
    EXPECT_EQ(g->GetChildRectTransform(1), nullptr);
}

struct FitterTest : LayoutTest {};

TEST_F(FitterTest, FitsTheChildsPreferredWidthPlusMargins) {
    group = RectTransform::Create("fitter");
    RectTransform* child = RectTransform::Create("child", group->transform());
    auto* element = child->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredWidth(80);
    auto* fitter = group->gameObject()->AddComponent<ChildSizeFitter>();
    fitter->SetChildRect(child);
    fitter->SetMargin(RectOffset(4, 6, 0, 0));
    fitter->SetHorizontalFit(ChildSizeFitter::FitMode::PreferredSize);
    Rebuild();
    // The preferred width plus both margins gives 80 + 4 + 6 = 90.
    EXPECT_FLOAT_EQ(group->rect().width, 90);
    // The child is stretched between the parent's edges, so its offsets are the margins
    // themselves, with the right one negative because it points inwards.
    EXPECT_EQ(child->anchorMin().x, 0.0f);
    EXPECT_EQ(child->anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(child->rect().width, 80);
    EXPECT_FLOAT_EQ(child->offsetMin().x, 4);
    EXPECT_FLOAT_EQ(child->offsetMax().x, -6);
    // The same value again does not mark the layout.
    LayoutRebuilder::RebuildPending();
    fitter->SetHorizontalFit(ChildSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
    fitter->SetverticalFit(ChildSizeFitter::FitMode::MinSize);
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 1u);
}

TEST_F(FitterTest, AVerticalFitKeepsTheTopAndBottomMarginsOnTheirSides) {
    group = RectTransform::Create("fitter");
    RectTransform* child = RectTransform::Create("child", group->transform());
    child->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    auto* fitter = group->gameObject()->AddComponent<ChildSizeFitter>();
    fitter->SetChildRect(child);
    fitter->SetMargin(RectOffset(0, 0, 4, 6));
    fitter->SetverticalFit(ChildSizeFitter::FitMode::PreferredSize);
    Rebuild();
    EXPECT_FLOAT_EQ(group->rect().height, 60);
    EXPECT_FLOAT_EQ(child->rect().height, 50);
    // The y axis points up, so offsetMax belongs to the top edge and offsetMin to the bottom. The
    // unequal margins of 4 and 6 would reveal a swap that the total height of 60 hides.
    EXPECT_FLOAT_EQ(child->offsetMax().y, -4) << "top";
    EXPECT_FLOAT_EQ(child->offsetMin().y, 6) << "bottom";
}

}  // namespace
}  // namespace qm
