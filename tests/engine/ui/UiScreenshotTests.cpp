// A small Chinese menu drawn by the GL backend on an offscreen window,
// compared with a reference kept as text: the frame averaged into 5x5-pixel
// cells, one "rrggbb" per cell. QM_UPDATE_REFERENCE=1 rewrites the reference
// (and leaves the picture as chinese-menu.png in the build folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "support/ScreenCells.h"

namespace qm {
namespace {

constexpr int W = 400, H = 225, CELL = 5;
const char* REFERENCE = QM_SOURCE_DIR "/tests/engine/ui/data/chinese-menu.txt";

class UiScreenshotTest : public uitest::UiTest {
protected:
    void SetUp() override {
        SetAssetRoot(QM_SOURCE_DIR "/assets");
        Shader::ClearCache();
        WindowOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        o.vsync = false;
        if (!window.IsOpen() && !window.Open(o)) GTEST_SKIP() << "no offscreen GL: " << window.Error();
        RenderPipeline::UseWindow(&window);
        Screen::SetResolution(W, H, false);
    }
    void TearDown() override {
        RenderPipeline::UseWindow(nullptr);
        SetAssetRoot("");
    }
    std::vector<Color32> Cells() {
        int w = 0, h = 0;
        const std::vector<uint8_t> px = window.ReadPixels(w, h);
        return test::AverageCells(px, w, w / CELL, h / CELL, CELL, CELL);
    }
    Text* Label(Transform* parent, const char* s, Vector2 pos, Vector2 size, int fontSize) {
        RectTransform* rt = RectTransform::Create(s, parent);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetFont(Font::Load("Mobile/Chinese"));
        t->SetFontSize(fontSize);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetColor({0.10f, 0.095f, 0.085f, 1});
        t->SetText(s);
        return t;
    }
    void BuildMenu() {
        GameObject* camObj = GameObject::Create("Camera");
        camObj->transform()->SetPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->SetBackgroundColor({0.2f, 0.25f, 0.3f, 1});
        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {800, 450};
        scaler->matchWidthOrHeight = 0.5f;
        Image* card = uitest::MakeImage("Menu", canvas->transform(), {0, 0}, {600, 380});
        card->SetColor({0.83f, 0.81f, 0.74f, 0.95f});
        Label(card->transform(), "局域网合作", {0, 140}, {500, 60}, 42);
        const char* titles[2] = {"创建房间", "返回"};
        for (int i = 0; i < 2; ++i) {
            Image* b = uitest::MakeImage(titles[i], card->transform(), {0, 30.0f - 110.0f * static_cast<float>(i)}, {360, 80});
            b->SetColor({0.86f, 0.84f, 0.77f, 0.96f});
            b->gameObject()->AddComponent<Button>();
            Text* t = Label(b->transform(), titles[i], {0, 0}, {340, 80}, 30);
            auto* o = t->gameObject()->AddComponent<Outline>();
            o->SetEffectColor({1, 1, 1, 0.6f});
        }
        Image* fill = uitest::MakeImage("Fill", card->transform(), {-75, -160}, {250, 10});
        fill->SetColor({0.10f, 0.095f, 0.085f, 1});
    }
    // Open for the whole run: closing it unloads the GL driver, whose own
    // start-up blocks would then read as leaks without a module to name.
    static inline GlWindow& window = *new GlWindow();
};

TEST_F(UiScreenshotTest, ChineseMenuMatchesTheReference) {
    BuildMenu();
    Frame(2);
    const std::vector<Color32> cells = Cells();
    ASSERT_EQ(cells.size(), static_cast<size_t>((W / CELL) * (H / CELL)));
    const int bad = test::CellsOffReference(cells, W / CELL, REFERENCE, 36,
                                            [&] { window.SaveScreenshot(QM_BINARY_DIR "/chinese-menu.png"); });
    if (bad < 0) GTEST_SKIP() << "reference rewritten; picture in " QM_BINARY_DIR "/chinese-menu.png";
    // Glyph edges may fall a little differently on another rasteriser.
    EXPECT_LE(bad, static_cast<int>(cells.size() / 50)) << "cells off: " << bad;
    // Text strokes darken the card where the title is: the title's cells are
    // not all paper.
    int dark = 0;
    for (int cy = 5; cy <= 10; ++cy)
        for (int cx = 25; cx < 55; ++cx) {
            const Color32 c = cells[static_cast<size_t>(cy * (W / CELL) + cx)];
            if (c.r + c.g + c.b < 3 * 150) ++dark;
        }
    EXPECT_GT(dark, 3);
}

}  // namespace
}  // namespace qm
