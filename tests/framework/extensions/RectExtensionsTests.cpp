/*
 * Checks the arithmetic of RectExtensions on plain Rect values, so no engine host or scene is
 * needed. Whole results go through ExpectRect; where one number matters, a single field is
 * compared. The containment and clamping checks span y to y + height, while the last test treats y
 * as the top edge with the rectangle reaching downwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/extensions/RectExtensions.h"

namespace qm {
namespace {

using RE = RectExtensions;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// The largest rectangle of the wanted ratio that fits is expected. Ratio 1 keeps the height, so
// the width is 100 and centring gives x = (200 - 100) / 2 = 50; ratio 4 keeps the width, so the
// height is 200 / 4 = 50 and y is 25.
TEST(RectExtensionsTest, AspectRatioFitting) {
    const struct {
        float ratio;
        bool center;
        Rect expected;
    } cases[] = {{1, true, {50, 0, 100, 100}}, {1, false, {0, 0, 100, 100}}, {4, true, {0, 25, 200, 50}},
                 {0.5f, true, {75, 0, 50, 100}}, {2, false, {0, 0, 200, 100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        const Rect r = RE::WithAspectRatio(Rect(0, 0, 200, 100), c.ratio, c.center);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(RectExtensionsTest, HorizontalDivision) {
    // A width of 0 marks the part that takes what the fixed ones leave: 100 - 30 - 20 = 50.
    const auto plain = RE::DivideHorizontally(Rect(10, 0, 100, 20), {30, 0, 20});
    ASSERT_EQ(plain.size(), 3u);
    ExpectRect(plain[0], 10, 0, 30, 20);
    ExpectRect(plain[1], 40, 0, 50, 20);
    ExpectRect(plain[2], 90, 0, 20, 20);
    // Spacing shifts the later parts but does not shrink the zero-width one: 10 + 30 + 5 = 45,
    // then 45 + 50 + 5 = 100.
    const auto spaced = RE::DivideHorizontallyWithSpacing(Rect(10, 0, 100, 20), 5, {30, 0, 20});
    EXPECT_FLOAT_EQ(spaced[1].x, 45);
    EXPECT_FLOAT_EQ(spaced[2].x, 100);
    EXPECT_FLOAT_EQ(spaced[1].width, 50);
    // Here the gaps do come out of the width: (100 - 2 * 5) / 3 = 30, so parts start 35 apart.
    const auto equal = RE::DivideHorizontallyEqually(Rect(0, 0, 100, 10), 3, 5);
    ASSERT_EQ(equal.size(), 3u);
    for (int i = 0; i < 3; ++i) ExpectRect(equal[static_cast<size_t>(i)], 35.0f * static_cast<float>(i), 0, 30, 10);
    EXPECT_TRUE(RE::DivideHorizontallyEqually(Rect(0, 0, 100, 10), 0, 5).empty());
    EXPECT_THROW(RE::DivideHorizontallyEqually(Rect(0, 0, 100, 10), -1, 5), ArgumentOutOfRangeException);
}

TEST(RectExtensionsTest, EditsLinesContainmentAndClamping) {
    const Rect r(0, 0, 50, 50);
    EXPECT_FLOAT_EQ(RE::PlusHeight(r, 10).height, 40);
    EXPECT_FLOAT_EQ(RE::PlusWidth(r, 10).width, 60);
    // A line counts as 20 units: two lines move y by 40, and minus one line cuts the height from
    // 50 to 30.
    EXPECT_FLOAT_EQ(RE::MovedDownLine(r, 2).y, 40);
    EXPECT_FLOAT_EQ(RE::ExpandedDownLine(r, -1).height, 30);
    ExpectRect(RE::WithCenter(r, 100, 100), 75, 75, 50, 50);
    ExpectRect(RE::WithSize(RE::WithPosition(r, 1, 2), Vector2(3, 4)), 1, 2, 3, 4);
    EXPECT_TRUE(RE::Contains(r, r, false));
    EXPECT_TRUE(RE::Contains(r, r, true));
    EXPECT_TRUE(RE::Contains(r, Rect(10, 10, 40, 40), false));
    // Shared edges count as inside, so each of these crosses exactly one side, by 0.1.
    for (const Rect& out : {Rect(-0.1f, 0, 10, 10), Rect(0, -0.1f, 10, 10), Rect(40.1f, 0, 10, 10), Rect(0, 40.1f, 10, 10)})
        EXPECT_FALSE(RE::Contains(r, out, true));
    EXPECT_EQ(RE::Clamp(r, Vector2(70, -5)), Vector2(50, 0));
    EXPECT_EQ(RE::Clamp(r, Vector2(20, 30)), Vector2(20, 30));
}

TEST(RectExtensionsTest, WorldSpaceRectanglesReadFromTheTopLeft) {
    const Rect world(-50, 25, 100, 50);
    EXPECT_EQ(RE::GetCenterInWorldCoordinates(world), Vector2(0, 0));
    float xMin, xMax, yMin, yMax;
    // The top edge is y itself and the bottom is y - height, 25 - 50 = -25.
    RE::GetWorldCoordinates(world, xMin, xMax, yMin, yMax);
    EXPECT_EQ(xMin, -50);
    EXPECT_EQ(xMax, 50);
    EXPECT_EQ(yMin, -25);
    EXPECT_EQ(yMax, 25);
}

}  // namespace
}  // namespace qm
