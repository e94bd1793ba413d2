/*
 * Checks the geometry that UI graphics build by reading back their mesh vertices and indices
 * instead of looking at rendered pixels. The tests hang a graphic under a canvas, change a
 * property and call mesh() again, so they also check that the setters take effect without a frame
 * in between. Expected coordinates are in the graphic's local space, measured from a centred
 * pivot. The caret test differs: it needs a Frame() before the caret object is looked up, and it
 * marks the caret dirty by hand between checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace qm {
namespace {

using ImageTest = uitest::UiTest;

Sprite* MakeSprite(Vector4 border = {}) {
    Texture2D* t = Texture2D::Create(64, 64);
    return Sprite::Create(t, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f, border);
}

// Starts inside out, so the first vertex replaces all four limits. An empty mesh leaves it
// inverted, with x0 at 1e9 and x1 at -1e9.
struct Bounds2 {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds2 Extent(const VertexHelper& vh) {
    Bounds2 b;
    for (const auto& v : vh.vertices()) {
        b.x0 = std::min(b.x0, v.position.x);
        b.y0 = std::min(b.y0, v.position.y);
        b.x1 = std::max(b.x1, v.position.x);
        b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

TEST_F(ImageTest, TypesBuildTheirMeshes) {
    Canvas* canvas = MakeCanvas();
    Image* img = uitest::MakeImage("Img", canvas->transform(), {0, 0}, {200, 100});
    img->SetSprite(MakeSprite({16, 16, 16, 16}));
    EXPECT_FLOAT_EQ(img->preferredWidth(), 64.0f);

    EXPECT_EQ(img->mesh().vertices().size(), 4u);
    img->SetType(Image::Type::Sliced);
    EXPECT_EQ(img->mesh().vertices().size(), 36u);  // nine quads
    // Leaving out the centre removes one quad of the nine: 36 - 4 = 32.
    img->SetFillCenter(false);
    EXPECT_EQ(img->mesh().vertices().size(), 32u);

    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    // A quarter of the 200 wide rectangle is 50, so the fill runs from -100 to -50. Origin 1
    // starts at the right edge instead, from 50 to 100.
    img->SetFillAmount(0.25f);
    Bounds2 b = Extent(img->mesh());
    EXPECT_FLOAT_EQ(b.x0, -100.0f);
    EXPECT_FLOAT_EQ(b.x1, -50.0f);
    img->SetFillOrigin(1);
    b = Extent(img->mesh());
    EXPECT_FLOAT_EQ(b.x0, 50.0f);

    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(0);  // from the bottom, clockwise: the left half first
    img->SetFillAmount(0.5f);
    b = Extent(img->mesh());
    EXPECT_NEAR(b.x1, 0.0f, 1e-3f);
    EXPECT_NEAR(b.x0, -100.0f, 1e-3f);
    // NaN compares unequal to everything, itself included, so reading back exactly 0 shows that it
    // was replaced and not stored. A fill of 0 must then leave no indices to draw.
    img->SetFillAmount(NAN);
    EXPECT_EQ(img->fillAmount(), 0.0f);
    EXPECT_TRUE(img->mesh().indices().empty());

    img->SetType(Image::Type::Tiled);
    // The rectangle needs 200 / 64 = 3.125 columns and 100 / 64 = 1.56 rows. Partial tiles still
    // take a quad of their own, which gives 4 by 2 tiles.
    img->SetFillAmount(1.0f);
    // 64-pixel tiles at 100 pixels per unit and a reference of 100: 64 units wide.
    EXPECT_EQ(img->mesh().vertices().size(), 4u * 4u * 2u);
    img->SetPreserveAspect(true);
    img->SetType(Image::Type::Simple);
    b = Extent(img->mesh());
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 100.0f);  // square sprite in a 200x100 rectangle
}

TEST_F(ImageTest, CustomMeshHookAndEffects) {
    // Overrides the mesh hook with a fixed triangle, so the vertex and index counts below come
    // from this code and the effect alone.
    struct Triangle : Image {
        QM_LOCAL_OBJECT(Triangle, Image, "UiTestTriangle")
        void OnPopulateMesh(VertexHelper& vh) override {
            vh.Clear();
            Rect r = GetPixelAdjustedRect();
            Color32 c{10, 20, 30, 40};
            vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
            vh.AddVert({r.center().x, r.yMax(), 0}, c, {0, 0});
            vh.AddVert({r.xMax(), r.yMin(), 0}, c, {0, 0});
            vh.AddTriangle(0, 1, 2);
        }
    };
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Tri", canvas->transform());
    auto* tri = rt->gameObject()->AddComponent<Triangle>();
    EXPECT_EQ(tri->mesh().vertices().size(), 3u);
    EXPECT_EQ(tri->mesh().vertices()[0].color.a, 40);
    auto* shadow = rt->gameObject()->AddComponent<Shadow>();
    // The effect doubles the geometry: three indices for the triangle and three for its shifted
    // copy. Vertices 0 and 3 are the same corner in the two copies, one unit apart in x.
    EXPECT_EQ(tri->mesh().indices().size(), 6u);
    EXPECT_FLOAT_EQ(tri->mesh().vertices()[0].position.x - tri->mesh().vertices()[3].position.x, 1.0f);
    // Switching the effect off has to invalidate the graphic's mesh too, since nothing is called
    // on the triangle itself.
    shadow->SetEnabled(false);
    EXPECT_EQ(tri->mesh().indices().size(), 3u);
    VertexHelper vh;
    vh.AddVert({0, 0, 0}, {}, {});
    // Only vertex 0 exists, so indices 1 and 2 are out of range.
    EXPECT_THROW(vh.AddTriangle(0, 1, 2), ArgumentOutOfRangeException);
}

TEST_F(ImageTest, InputFieldDrawsCaretAndSelection) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Field", canvas->transform());
    rt->SetSizeDelta({300, 50});
    RectTransform* lrt = RectTransform::Create("Text", rt->transform());
    lrt->SetSizeDelta({280, 50});
    auto* label = lrt->gameObject()->AddComponent<Text>();
    label->SetFont(Font::Load("Default"));
    label->SetFontSize(24);
    auto* f = rt->gameObject()->AddComponent<InputField>();
    f->SetTextComponent(label);
    f->SetText("abc");
    f->ActivateInputField();
    Frame();
    auto* caret = label->GetComponentInChildren<InputFieldCaret>();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->mesh().vertices().size(), 12u);  // three selected characters
    // Setting the position collapses the selection, so one caret quad replaces the three selection
    // quads.
    f->SetCaretPosition(1);
    f->caretBlinkRate = 0.0f;  // always shown
    caret->SetVerticesDirty();
    const auto& v = caret->mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    // The caret stands between 'a' and 'b'.
    float a = label->cachedTextGenerator().characters()[1].cursorPos.x;
    // The label is 280 wide about its centre, so rect().x is -140 and the added 140 cancels it.
    // The caret must therefore stand at the x the text generator reports for character 1.
    EXPECT_NEAR(v[0].position.x, a + label->rectTransform()->rect().x + 140.0f, 1e-3f);
    f->DeactivateInputField();
    caret->SetVerticesDirty();
    EXPECT_TRUE(caret->mesh().vertices().empty());
}

}  // namespace
}  // namespace qm
