// The GL backend on an offscreen window, compared with a reference picture
// kept as text: the frame averaged into 32x24 cells, one "rrggbb" per cell.
// QM_UPDATE_REFERENCE=1 rewrites the reference from the current picture
// (and leaves the picture as small-scene.png in the build folder).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QualitySettings.h"
#include "support/GlDriver.h"
#include "support/ScreenCells.h"

QM_GL_LEAK_SUPPRESSIONS

namespace qm::test {
namespace {

constexpr int W = 320, H = 240, CW = 32, CH = 24;
const char* REFERENCE = QM_SOURCE_DIR "/tests/engine/render/data/small-scene.txt";

class GlScreenshotTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        o.vsync = false;
        if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL: " << window.Error();
        PinGlDriver();
        RenderPipeline::UseWindow(&window);
    }
    void TearDown() override {
        RenderPipeline::UseWindow(nullptr);
        window.Close();
        QualitySettings::SetRenderScale(1.0f);
        QualitySettings::SetAntiAliasing(0);
        RenderFixture::TearDown();
    }
    // Cells of the back buffer, top row first.
    std::vector<Color32> Cells() {
        int w = 0, h = 0;
        const std::vector<uint8_t> px = window.ReadPixels(w, h);
        return test::AverageCells(px, w, CW, CH, w / CW, h / CH);
    }
    void BuildScene() {
        Camera* cam = MakeCamera("Main", {0, 0, -10}, 3.0f);
        cam->SetBackgroundColor({0.9f, 0.85f, 0.75f, 1});
        Sprite::ClearAtlases();
        MakeSpriteObject("Coffin", Sprite::Find("coffin"), {-1.0f, 0.5f, 0})->transform()->SetLocalScale({2, 2, 1});
        SpriteRenderer* grave = MakeSpriteObject("Grave", Sprite::Find("grave"), {2.2f, -1.5f, 0});
        grave->SetSortingOrder(1);
        SpriteRenderer* ground = MakeSpriteObject("Ground", Sprite::Find("ground-tile"), {0, -2.5f, 0});
        ground->SetDrawMode(SpriteDrawMode::Tiled);
        ground->SetSize({12, 1});
        auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
        line->SetPositions({{-3, 2, 0}, {0, 1.2f, 0}, {3, 2, 0}});
        line->SetWidth(0.15f, 0.15f);
        line->SetColors(Color::black, Color::red);
        // A red square in the top-left corner of the screen as an overlay.
        OverlayBatch o;
        const Color32 red(200, 30, 30, 255);
        o.vertices = {{{0, H - 40.0f, 0}, red, {0, 0}}, {{0, H, 0}, red, {0, 1}},
                      {{40, H, 0}, red, {1, 1}}, {{40, H - 40.0f, 0}, red, {1, 0}}};
        o.indices = {0, 1, 2, 0, 2, 3};
        Graphics::SubmitOverlay(o);
    }

    GlWindow window;
};

TEST_F(GlScreenshotTest, SmallSceneMatchesTheReference) {
    BuildScene();
    host.Step();
    const std::vector<Color32> cells = Cells();
    ASSERT_EQ(cells.size(), static_cast<size_t>(CW * CH));
    const int bad = test::CellsOffReference(cells, CW, REFERENCE, 24, [&] {
        window.SaveScreenshot(QM_BINARY_DIR "/small-scene.png");  // to look at
    });
    if (bad < 0) GTEST_SKIP() << "reference rewritten; picture in " QM_BINARY_DIR "/small-scene.png";
    // A few cells may differ on another rasteriser's edges.
    EXPECT_LE(bad, 8) << test::CellsToText(cells, CW);
    EXPECT_EQ(RenderPipeline::lastFrameStats().drawCalls, 5);  // coffin, grave, ground: three atlases; line; overlay
}

TEST_F(GlScreenshotTest, RenderScaleAndMsaaKeepThePicture) {
    BuildScene();
    host.Step();
    const std::vector<Color32> plain = Cells();
    QualitySettings::SetRenderScale(0.5f);
    QualitySettings::SetAntiAliasing(4);
    BuildScene();
    host.Step();
    const std::vector<Color32> scaled = Cells();
    // Read back through the backend after a scaled frame: the window's full-size picture.
    for (int samples : {4, 0}) {
        QualitySettings::SetAntiAliasing(samples);
        BuildScene();
        host.Step();
        const std::vector<Color32> back = Graphics::backend().ReadPixels(0, 0, W, H);
        ASSERT_EQ(back.size(), static_cast<size_t>(W * H));
        EXPECT_EQ(back[static_cast<size_t>(H - 10) * W + 10].r, 200) << samples;  // the red overlay, top left
    }
    int bad = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int d = std::abs(plain[i].r - scaled[i].r) + std::abs(plain[i].g - scaled[i].g) + std::abs(plain[i].b - scaled[i].b);
        if (d > 60) ++bad;
    }
    EXPECT_LE(bad, 20);
}

TEST_F(GlScreenshotTest, RenderTextureTargetsAndReadPixels) {
    RenderTexture* rt = RenderTexture::GetTemporary(64, 64);
    Camera* cam = MakeCamera("Offscreen", {0, 0, -10}, 1.0f);
    cam->SetTargetTexture(rt);
    cam->SetBackgroundColor({0, 0, 1, 1});
    MakeSpriteObject("Square", MakeSprite("white", 64), {0, 0, 0})->SetColor(Color::green);
    host.Step();
    RenderTexture::SetActive(rt);
    Texture2D* read = Texture2D::Create(64, 64);
    read->ReadPixels(Rect(0, 0, 64, 64), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(Color32(read->GetPixel(32, 32)).g, 255);  // the sprite
    EXPECT_EQ(Color32(read->GetPixel(1, 1)).b, 255);    // the clear colour around it
    // A blit of the target onto the screen.
    Graphics::Blit(rt, nullptr);
    int w = 0, h = 0;
    const auto px = window.ReadPixels(w, h);
    EXPECT_EQ(px[(static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4 + 1], 255);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(GlScreenshotTest, DarknessOverlayLightsACircleAndEveryShaderCompiles) {
    LogCapture log;
    Camera* cam = MakeCamera("Main", {0, 0, -10}, 1.0f);
    cam->SetBackgroundColor({1, 1, 1, 1});
    SpriteRenderer* dark = MakeSpriteObject("Darkness", MakeSprite("night", 64));
    dark->transform()->SetLocalScale({4, 4, 1});
    dark->SetColor(Color::black);
    dark->SetSharedMaterial(Material::Create(Shader::Find("Darkness/Overlay")));
    Material* m = dark->material();
    m->SetFloat("_Darkness", 1.0f);
    m->SetVector("_LightPosition", {0.5f, 0, 0, 0});
    m->SetFloat("_LightRadius", 0.0f);
    m->SetFloat("_LightRotation", 45.0f);
    // The radius comes from the renderer's property block, as the mirror sends it.
    MaterialPropertyBlock block;
    block.SetFloat("_LightRadius", 0.3f);
    dark->SetPropertyBlock(block);
    // The other shaders draw once each (compiling them) outside the view of the check.
    for (const char* name : {"Water/Scrolling", "Particles/Default", "Line", "UI/Default", "Sprites/Mask"}) {
        SpriteRenderer* r = MakeSpriteObject(name, MakeSprite("any", 4), {-0.9f, -0.9f, 0});
        r->transform()->SetLocalScale({0.05f, 0.05f, 1});
        Material* mat = Material::Create(Shader::Find(name));
        mat->SetVector("_ScrollSpeed", {0.5f, 0, 0, 0});
        r->SetSharedMaterial(mat);
        r->SetSortingOrder(-1);
    }
    host.Step();
    int w = 0, h = 0;
    const auto px = window.ReadPixels(w, h);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]; };
    // The light sits half a unit right of the centre (60 px at 120 px a unit).
    EXPECT_GT(at(w / 2 + 60, h / 2)[0], 240);  // lit: the white background shows
    EXPECT_LT(at(w / 2 - 60, h / 2)[0], 15);   // dark elsewhere
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(GlScreenshotTest, SpriteMasksLimitWhereSpritesShow) {
    Camera* cam = MakeCamera("Main", {0, 0, -10}, 1.0f);  // 2 units high over 240 px
    cam->SetBackgroundColor({0, 0, 0, 1});
    GameObject* m = GameObject::Create("Hole");
    m->AddComponent<SpriteMask>()->SetSprite(MakeSprite("hole", 64));  // 1 unit square in the middle
    SpriteRenderer* inside = MakeSpriteObject("Inside", MakeSprite("green", 64));
    inside->transform()->SetLocalScale({3, 3, 1});
    inside->SetColor(Color::green);
    inside->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    SpriteRenderer* outside = MakeSpriteObject("Outside", MakeSprite("red", 64));
    outside->transform()->SetLocalScale({3, 3, 1});
    outside->SetColor(Color::red);
    outside->SetSortingOrder(1);
    outside->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    host.Step();
    int w = 0, h = 0;
    const auto px = window.ReadPixels(w, h);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(at(w / 2, h / 2)[1], 255);  // green inside the hole
    EXPECT_EQ(at(w / 2, h / 2)[0], 0);
    EXPECT_EQ(at(w / 2 + 100, h / 2)[0], 255);  // red outside it
    EXPECT_EQ(at(w / 2 + 100, h / 2)[1], 0);
}

}  // namespace
}  // namespace qm::test
