/*
 * Runs whole engine frames against a headless backend and checks what reaches it: atlas sprites
 * found by name and by path, renderer state carried over by Instantiate, and the order of mask
 * draws and screen clears. The fixture hands its backend to RenderPipeline and keeps a raw pointer
 * to it. A frame test therefore builds objects, calls host.Step() and then reads the draw records,
 * clear count or pixels of that last frame. Sprites belong to one engine run, so pointers to them
 * must be looked up again once a new host has started.
 */
#include "RenderTestSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Instantiate.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qm::test {
namespace {

using PipelineTest = RenderFixture;

TEST_F(PipelineTest, BuiltAtlasesGiveSpritesByNameAndBySourcePath) {
    // Starts from an empty atlas set, so the count on the next line comes from this load and not
    // from an earlier test.
    Sprite::ClearAtlases();
    ASSERT_GT(Sprite::LoadAtlases(), 10u);
    Sprite* face = Sprite::Find("face-normal");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->rect().width, 40.0f);
    EXPECT_EQ(face->rect().height, 32.0f);
    EXPECT_FLOAT_EQ(face->pixelsPerUnit(), 100.0f);
    ASSERT_NE(face->texture(), nullptr);
    // The face's eyes are ink: the sprite's rect really covers its pixels.
    const Rect r = face->rect();
    int ink = 0;
    for (int y = 0; y < static_cast<int>(r.height); ++y)
        for (int x = 0; x < static_cast<int>(r.width); ++x)
            if (face->texture()->GetPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y).a > 0.5f) ++ink;
    // The rect holds 40 x 32 = 1280 pixels. A rect pointing at an empty part of the atlas would
    // count 0, so a low threshold is enough and leaves room for the artwork to change.
    EXPECT_GT(ink, 20);
    Sprite* panel = Sprite::Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->border(), Vector4(12, 12, 12, 12));
    EXPECT_EQ(Sprite::Find("no-such-sprite"), nullptr);
    // Compares pointers: loading by source path must give the very object that Find returned, not
    // a second sprite with equal contents.
    EXPECT_EQ(AssetLoader::Load("sprites/pallbearer/face-normal", Sprite::StaticType()), face);
}

// Sprites are engine objects of one run; a later run (a test after a test,
// say) finds them afresh rather than the ended run's.
TEST_F(PipelineTest, ALaterEngineRunFindsLiveSpritesAgain) {
    ASSERT_NE(Sprite::Find("panel"), nullptr);
    EngineTestHost next;  // ends this run and starts a new one
    Sprite* panel = Sprite::Find("panel");
    ASSERT_NE(panel, nullptr);
    // A non-null pointer is not enough here, since a sprite left over from the ended run could
    // still be found by name. IsAlive tells the two apart.
    EXPECT_TRUE(panel->IsAlive());
    EXPECT_EQ(AssetLoader::Load("sprites/level/panel", Sprite::StaticType()), panel);
}

TEST_F(PipelineTest, RendererFieldsAreRegisteredAndCopiedByInstantiate) {
    Sprite* s = MakeSprite("hat");
    SpriteRenderer* r = MakeSpriteObject("Hat", s);
    // A field lost in the copy shows up only if its value differs from what a fresh component
    // holds, so keep these settings away from the defaults when editing them.
    r->SetColor({0.5f, 0.25f, 1, 0.75f});
    r->SetFlipX(true);
    r->SetFlipY(true);
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({3, 2});
    r->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    r->SetSortingLayerName("Foreground");
    r->SetSortingOrder(7);
    r->SetEnabled(false);
    auto* line = r->gameObject()->AddComponent<LineRenderer>();
    line->SetPositions({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    line->SetUseWorldSpace(false);
    auto* ps = r->gameObject()->AddComponent<ParticleSystem>();
    ps->SetRandomSeed(99);
    ps->SetUseAutoRandomSeed(false);
    ps->main.startColor = Color::green;
    Camera* cam = r->gameObject()->AddComponent<Camera>();
    cam->SetOrthographicSize(7.5f);
    cam->SetRect({0, 0.5f, 1, 0.5f});

    // Only the SpriteRenderer is passed, yet its whole GameObject is copied: the line renderer,
    // particle system and camera are fetched from the copy further down.
    SpriteRenderer* c = Instantiate(r);
    // The sprite is a reference to a shared asset, so the copy points at the same object instead
    // of a clone.
    EXPECT_EQ(c->sprite(), s);
    EXPECT_EQ(c->color(), r->color());
    EXPECT_TRUE(c->flipX() && c->flipY());
    EXPECT_EQ(c->drawMode(), SpriteDrawMode::Tiled);
    EXPECT_EQ(c->size(), Vector2(3, 2));
    EXPECT_EQ(c->maskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    // The layer was set by name but is stored as an id; "Foreground" has id 2.
    EXPECT_EQ(c->sortingLayerID(), 2);
    EXPECT_EQ(c->sortingOrder(), 7);
    EXPECT_FALSE(c->enabled());
    auto* cl = c->GetComponent<LineRenderer>();
    EXPECT_EQ(cl->positionCount(), 3);
    EXPECT_EQ(cl->GetPosition(2), Vector3(7, 8, 9));
    EXPECT_FALSE(cl->useWorldSpace());
    auto* cps = c->GetComponent<ParticleSystem>();
    EXPECT_EQ(cps->randomSeed(), 99u);
    EXPECT_EQ(cps->main.startColor, Color::green);
    auto* cc = c->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cc->orthographicSize(), 7.5f);
    EXPECT_EQ(cc->rect().y, 0.5f);
    // The descriptions carry the names the mirror reads.
    const Type& t = SpriteRenderer::StaticType();
    // Fields are looked up by string, so renaming one in the type description breaks this lookup
    // without any compile error. The failing name is printed with the check.
    for (const char* f : {"sprite", "color", "flipX", "flipY", "drawMode", "size", "maskInteraction"})
        EXPECT_NE(t.FindField(f), nullptr) << f;
    for (const char* f : {"enabled", "sortingLayerID", "sortingOrder"}) EXPECT_NE(t.FindField(f), nullptr) << f;
    for (const char* f : {"orthographic", "orthographicSize", "fieldOfView", "backgroundColor", "cullingMask",
                          "clearFlags", "nearClipPlane", "farClipPlane", "rect"})
        EXPECT_NE(Camera::StaticType().FindField(f), nullptr) << f;
    EXPECT_NE(SpriteMask::StaticType().FindField("alphaCutoff"), nullptr);
    // A frozen mirror keeps these running: they only present.
    for (const Type* p : {&Camera::StaticType(), &SpriteRenderer::StaticType(), &SpriteMask::StaticType(),
                          &LineRenderer::StaticType(), &ParticleSystem::StaticType()})
        EXPECT_TRUE(p->IsPresentationOnly()) << p->FullName();
}

TEST_F(PipelineTest, MasksDrawFirstIntoTheStencil) {
    MakeCamera();
    // Created before the mask on purpose of the check: if creation order decided, this sprite
    // would be the first record. Finding the mask at index 0 shows that masks are drawn ahead of
    // the sprites that test against them.
    SpriteRenderer* inside = MakeSpriteObject("inside", MakeSprite());
    inside->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    GameObject* m = GameObject::Create("Mask");
    auto* mask = m->AddComponent<SpriteMask>();
    mask->SetSprite(MakeSprite("hole"));
    host.Step();
    // One stencil write for the mask and one draw for the sprite. The ASSERT stops the test before
    // the indexing below could run past the end.
    ASSERT_EQ(backend->records().size(), 2u);
    EXPECT_EQ(backend->records()[0].stencil, StencilMode::WriteMask);
    EXPECT_EQ(backend->records()[0].shader, "Sprites/Mask");
    EXPECT_EQ(backend->records()[1].stencil, StencilMode::InsideMask);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

class ScreenClearTest : public RenderFixture {
protected:
    void TearDown() override {
        // The clear colour is static pipeline state and outlives the fixture. Left set, it would
        // add a clear to every frame of the tests that follow.
        RenderPipeline::SetScreenClearColor(std::nullopt);
        RenderFixture::TearDown();
    }
    // Reads a block of one by one pixel and returns its single element. Call it after host.Step(),
    // when the frame has been drawn.
    Color32 Pixel(int x, int y) const { return backend->ReadPixels(x, y, 1, 1)[0]; }
};

// The screen clear is the pipeline's frame start: a camera drawing into the
// left half paints over it, and the right half keeps it.
TEST_F(ScreenClearTest, TheScreenIsClearedBeforeTheCamerasDraw) {
    const Color sky{0.18f, 0.20f, 0.26f, 1.0f};
    RenderPipeline::SetScreenClearColor(sky);
    Camera* left = MakeCamera();
    // The rect is in fractions of the screen: 0.5 of 800 pixels puts the camera's right edge at x
    // = 400. The samples at x = 100 and x = 700 lie well to either side of it.
    left->SetRect(Rect(0, 0, 0.5f, 1));
    left->SetBackgroundColor(Color(1, 0, 0, 1));
    host.Step();
    EXPECT_EQ(Pixel(100, 300), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(700, 300), Color32(sky));
    // One clear for the whole screen and one by the camera for its own rect. Without a screen
    // colour, the second frame below counts just the camera's.
    EXPECT_EQ(backend->clearCount(), 2);
    // Without a colour the screen is left to the cameras.
    RenderPipeline::SetScreenClearColor(std::nullopt);
    host.Step();
    EXPECT_EQ(backend->clearCount(), 1);
    EXPECT_NE(Pixel(700, 300), Color32(sky));
}

}  // namespace
}  // namespace qm::test
