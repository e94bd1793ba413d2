/*
 * Draws small canvases into a backend that keeps its records and checks what came out: draw order,
 * clipping, colours, shaders and mesh rebuilds. The fixture hands a NullBackend to the render
 * pipeline and keeps a plain pointer to it, so a test builds a scene, runs frames and then reads
 * the records of the last one. The screen is 1600x900 with its centre at (800, 450), which is
 * where the expected pixel numbers come from. The world canvas test also raycasts, and so needs an
 * event system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "UiTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"

namespace qm {
namespace {

class UiDrawTest : public uitest::UiTest {
protected:
    void SetUp() override {
        SetAssetRoot(QM_SOURCE_DIR "/assets");
        Shader::ClearCache();
        auto b = std::make_unique<NullBackend>();
        // The tests read vertices out of the records, so geometry has to be kept before the first
        // frame is drawn.
        b->SetKeepGeometry(true);
        // The pointer is taken before the move. The pipeline owns the backend from then on, and
        // this pointer stays good only until TearDown replaces it.
        backend = b.get();
        RenderPipeline::SetBackend(std::move(b));
    }
    void TearDown() override {
        RenderPipeline::SetBackend(std::make_unique<NullBackend>());
        SetAssetRoot("");
    }
    NullBackend* backend = nullptr;
};

TEST_F(UiDrawTest, CanvasOrderMasksAndGroups) {
    // The canvas with the higher order is created first, so creation order alone would give the
    // opposite result to the one expected below.
    Canvas* high = MakeCanvas("High", 5);
    Canvas* low = MakeCanvas("Low", 0);
    Image* top = uitest::MakeImage("Top", high->transform(), {0, 0}, {10, 10});
    top->SetColor({1, 0, 0, 1});
    RectTransform* view = RectTransform::Create("View", low->transform());
    view->SetSizeDelta({100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    // Unclipped, this row would span x 650 to 950. The view covers 800 ± 50, hence the 750 to 850
    // bounds checked on the vertices.
    Image* row = uitest::MakeImage("Row", view->transform(), {0, 0}, {300, 50});
    row->SetColor({0, 1, 0, 1});
    auto* group = view->gameObject()->AddComponent<CanvasGroup>();
    // The group sits on the view, so its alpha reaches the row below it: 1 × 0.5 × 255 is 127.5,
    // which is why 128 is checked with a tolerance of 1.
    group->SetAlpha(0.5f);
    Frame();
    const auto& rec = backend->records();
    ASSERT_EQ(rec.size(), 2u);
    // The low canvas first; its row clipped to the 100-wide view at the centre.
    ASSERT_FALSE(rec[0].vertices.empty());
    for (const Vertex2D& v : rec[0].vertices) {
        EXPECT_GE(v.position.x, 750.0f - 1e-3f);
        EXPECT_LE(v.position.x, 850.0f + 1e-3f);
        EXPECT_EQ(v.color.g, 255);
        EXPECT_NEAR(v.color.a, 128, 1);
    }
    EXPECT_EQ(rec[1].vertices.front().color.r, 255);
    // Nothing changed: the same geometry next frame without rebuilding a mesh.
    uint64_t builds = row->meshBuilds();
    Frame();
    EXPECT_EQ(row->meshBuilds(), builds);
    EXPECT_EQ(backend->records().size(), 2u);
}

// Every vertex drawn this frame, as numbers.
std::vector<float> DrawnGeometry(const NullBackend& backend) {
    std::vector<float> out;
    for (const auto& r : backend.records())
        for (const Vertex2D& v : r.vertices)
            for (float f : {v.position.x, v.position.y, v.position.z, static_cast<float>(v.color.r), static_cast<float>(v.color.g),
                            static_cast<float>(v.color.b), static_cast<float>(v.color.a), v.uv.x, v.uv.y})
                out.push_back(f);
    return out;
}

// A canvas whose graphics did not change draws last frame's batches again;
// every kind of change still reaches the screen the frame it is made.
TEST_F(UiDrawTest, AnUnchangedCanvasDrawsAsBeforeAndEveryChangeShows) {
    struct Scene {
        Image* image;
        Text* text;
        CanvasGroup* group;
        RectTransform* view;
    };
    struct Case {
        const char* what;
        void (*change)(Scene&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case and reach
    // the scene only through their argument. The image for "added" spans x 775 to 785, inside the
    // 750 to 850 mask, so it cannot be cut away unseen.
    const Case cases[] = {
        {"moved", [](Scene& s) { s.image->transform()->SetLocalPosition({30, 5, 0}); }},
        {"recoloured", [](Scene& s) { s.image->SetColor({0, 0, 1, 1}); }},
        {"renderer colour", [](Scene& s) { s.image->SetRendererColor({1, 1, 1, 0.25f}); }},
        {"group alpha", [](Scene& s) { s.group->SetAlpha(0.2f); }},
        {"text", [](Scene& s) { s.text->SetText("离开"); }},
        {"disabled", [](Scene& s) { s.image->SetEnabled(false); }},
        {"deactivated", [](Scene& s) { s.text->gameObject()->SetActive(false); }},
        {"mask resized", [](Scene& s) { s.view->SetSizeDelta({60, 60}); }},
        {"added", [](Scene& s) { uitest::MakeImage("New", s.view->transform(), {-20, 0}, {10, 10}); }},
    };
    for (const Case& c : cases) {
        // Each case gets a new scene, so a change made by one cannot leak into the next.
        Canvas* canvas = MakeCanvas();
        RectTransform* view = RectTransform::Create("View", canvas->transform());
        view->SetSizeDelta({100, 100});
        view->gameObject()->AddComponent<RectMask2D>();
        // Brace initialisation follows the member order: image, text, group, view. The text stays
        // null until its label exists a few lines below.
        Scene scene{uitest::MakeImage("Row", view->transform(), {0, 0}, {300, 50}), nullptr,
                    view->gameObject()->AddComponent<CanvasGroup>(), view};
        RectTransform* label = RectTransform::Create("Label", view->transform());
        label->SetSizeDelta({200, 60});
        scene.text = label->gameObject()->AddComponent<Text>();
        scene.text->SetFont(Font::Load("Mobile/Chinese"));
        scene.text->SetText("返回");
        scene.text->SetAlignment(TextAnchor::MiddleCenter);  // inside the mask
        Frame();
        const std::vector<float> first = DrawnGeometry(*backend);
        ASSERT_FALSE(first.empty()) << c.what;
        Frame();
        // The comparison is exact, without a tolerance: an idle frame has to repeat the very same
        // numbers.
        EXPECT_EQ(DrawnGeometry(*backend), first) << c.what << ": nothing changed yet";
        c.change(scene);
        Frame();
        const std::vector<float> changed = DrawnGeometry(*backend);
        EXPECT_NE(changed, first) << c.what;
        // One more idle frame catches a change that shows once and then falls back to the older
        // geometry.
        Frame();
        EXPECT_EQ(DrawnGeometry(*backend), changed) << c.what << ": the frame after the change";
        // Destroyed at once, so the next case's first frame holds only its own canvas.
        Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(UiDrawTest, HiddenMaskGraphicTextShaderAndFades) {
    Canvas* canvas = MakeCanvas();
    Image* maskImage = uitest::MakeImage("Mask", canvas->transform(), {0, 0}, {200, 200});
    maskImage->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    RectTransform* label = RectTransform::Create("Label", maskImage->transform());
    label->SetSizeDelta({200, 60});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetFont(Font::Load("Mobile/Chinese"));
    text->SetFontSize(30);
    text->SetText("返回");
    text->SetAlignment(TextAnchor::MiddleCenter);  // well inside the mask: nothing to cut
    Frame();
    const auto& rec = backend->records();
    ASSERT_EQ(rec.size(), 1u);  // the mask's own image is not drawn
    EXPECT_EQ(rec[0].shader, "UI/Text SDF");
    // Two glyphs, each a quad of two triangles: 2 × 6 = 12 indices. Clipping could add more, which
    // is why the text is kept inside the mask.
    EXPECT_EQ(rec[0].indexCount, 12u);
    // A fade of the renderer colour reaches the vertices over its duration.
    text->CrossFadeAlpha(0.0f, 0.1f, true);
    // The ten frames have to cover the whole 0.1 s fade, since the check wants an alpha of exactly
    // 0 rather than a value on the way.
    Frame(10);
    const auto& faded = backend->records();
    for (const auto& r : faded)
        for (const Vertex2D& v : r.vertices) EXPECT_EQ(v.color.a, 0);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(UiDrawTest, WorldCanvasRaycastsAndDrawsThroughItsCamera) {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    // The orthographic size is half the view height, so 10 units fill 900 pixels, or 90 pixels a
    // unit.
    cam->SetOrthographicSize(5.0f);
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(RenderMode::WorldSpace);
    world->SetWorldCamera(cam);
    RectTransform* wrt = world->GetComponent<RectTransform>();
    wrt->SetSizeDelta({4, 4});
    wrt->SetAnchoredPosition({0, 0});  // it was fitted to the screen while an overlay
    // At 90 pixels a unit the sign covers x 935 to 1025 and y 405 to 495.
    Image* target = uitest::MakeImage("Sign", world->transform(), {2, 0}, {1, 1});
    // TopHit raycasts through the current event system, so one must exist before it is called.
    MakeEventSystem();
    Frame();
    const auto hitAt = uitest::TopHit;
    // Ten world units span the 900-pixel height: x = 2 is 180 pixels right of the centre.
    EXPECT_EQ(hitAt({980, 450}), target->gameObject());
    // The screen centre lies inside the 4x4 canvas but off the sign: the canvas itself is no
    // target, only its graphics are.
    EXPECT_EQ(hitAt({800, 450}), nullptr);
    bool drawnWithCamera = false;
    // A nonzero camera id marks a record drawn through a camera; one such record is enough.
    for (const auto& r : backend->records()) drawnWithCamera = drawnWithCamera || r.cameraId != 0;
    EXPECT_TRUE(drawnWithCamera);
}

}  // namespace
}  // namespace qm
