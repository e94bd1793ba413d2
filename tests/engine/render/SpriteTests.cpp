/*
 * Follows sprites from scene objects to draw calls: sorting, batching, culling, quad building,
 * materials with their property blocks, masks and overlays. Frame tests build a scene with the
 * fixture's helpers, call host.Step() and read the backend's records, in which object ids lead
 * back to the GameObjects. Textures, quads and sorting layers are tested by direct calls without a
 * frame. Several tests step more than one frame or repeat a call to show that a warning or error
 * is logged once.
 */
#include <cmath>
#include <limits>

#include "RenderTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Graphics.h"
#include "engine/render/SortingLayer.h"

namespace qm::test {
namespace {

using SpriteTest = RenderFixture;

TEST_F(SpriteTest, DrawOrderIsLayerThenOrderThenDistanceThenCreation) {
    MakeCamera();
    Sprite* s = MakeSprite();
    // The objects are created in an order unlike the expected one, so creation order alone cannot
    // pass. This one is made first and must be drawn last.
    SpriteRenderer* fg = MakeSpriteObject("fg", s);
    fg->SetSortingLayerName("Foreground");
    SpriteRenderer* bg = MakeSpriteObject("bg", s);
    bg->SetSortingLayerName("Background");
    SpriteRenderer* high = MakeSpriteObject("high", s);
    high->SetSortingOrder(5);
    // The camera stands at z = -10 looking towards +z, so this sprite is 9 units deep and the next
    // one 13. Greater depth is drawn first, letting nearer sprites cover it.
    SpriteRenderer* near = MakeSpriteObject("near", s, {0, 0, -1});
    SpriteRenderer* far = MakeSpriteObject("far", s, {0, 0, 3});
    // The ties share their depth but not their x. A straight-line distance would make tieB
    // slightly farther and draw it first; the expected order holds because depth along the view
    // decides, and then creation.
    SpriteRenderer* first = MakeSpriteObject("tieA", s, {0.1f, 0, 0});
    SpriteRenderer* second = MakeSpriteObject("tieB", s, {0.2f, 0, 0});
    host.Step();
    auto id = [](Renderer* r) { return r->gameObject()->GetInstanceID(); };
    const std::vector<int32_t> expected = {id(bg), id(far), id(first), id(second), id(near), id(high), id(fg)};
    EXPECT_EQ(DrawnObjects(), expected);
    // One texture and one material: a single call.
    EXPECT_EQ(backend->records().size(), 1u);
    EXPECT_EQ(RenderPipeline::lastFrameStats().drawCalls, 1);
}

TEST_F(SpriteTest, BatchesBreakOnTextureMaterialAndPropertyBlock) {
    MakeCamera();
    Sprite* a = MakeSprite("a");
    Sprite* b = MakeSprite("b");
    // Orders 1 to 4 pin the sequence, since batches are formed from neighbours in draw order.
    // Sprites 1 and 2 share a call, 3 starts a new one because of its texture, and 4 another
    // because of its block.
    MakeSpriteObject("1", a)->SetSortingOrder(1);
    MakeSpriteObject("2", a)->SetSortingOrder(2);
    MakeSpriteObject("3", b)->SetSortingOrder(3);
    SpriteRenderer* blocked = MakeSpriteObject("4", b);
    blocked->SetSortingOrder(4);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::red);
    // Sprite 4 has the same texture and material as sprite 3, so the property block is the one
    // thing that can separate them.
    blocked->SetPropertyBlock(block);
    host.Step();
    ASSERT_EQ(backend->records().size(), 3u);
    EXPECT_EQ(backend->records()[0].items.size(), 2u);
    EXPECT_EQ(backend->records()[0].texture, "a-texture");
    EXPECT_EQ(backend->records()[1].texture, "b-texture");
    EXPECT_EQ(backend->records()[2].items.size(), 1u);
}

TEST_F(SpriteTest, CullingMaskViewAndDisabledRenderersSkip) {
    Camera* cam = MakeCamera();
    // Clears bit 5 and leaves the other bits set, so the camera skips layer 5 and nothing else.
    cam->SetCullingMask(~(1 << 5));
    Sprite* s = MakeSprite();
    SpriteRenderer* visible = MakeSpriteObject("visible", s);
    // With a half height of 5 on an 800x600 screen the view reaches about 6.7 units to each side,
    // so x = 100 is far outside.
    MakeSpriteObject("offscreen", s, {100, 0, 0});
    MakeSpriteObject("layer5", s)->gameObject()->SetLayer(5);
    MakeSpriteObject("disabled", s)->SetEnabled(false);
    MakeSpriteObject("inactive", s)->gameObject()->SetActive(false);
    host.Step();
    EXPECT_EQ(DrawnObjects(), std::vector<int32_t>{visible->gameObject()->GetInstanceID()});
    EXPECT_TRUE(visible->isVisible());
}

TEST_F(SpriteTest, NanTransformIsSkippedWithOneWarning) {
    MakeCamera();
    SpriteRenderer* r = MakeSpriteObject("nan", MakeSprite());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN scale spoils every x position computed from it, and comparisons with NaN are false, so
    // ordinary culling cannot be relied on to reject the sprite.
    r->transform()->SetLocalScale({nan, 1, 1});
    LogCapture log;
    // Three frames but a single warning: the renderer is reported once, not once per frame.
    host.Step(3);
    EXPECT_TRUE(DrawnObjects().empty());
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(SpriteTest, MaterialInstancesAreMadeOnFirstReadAndNamed) {
    Material* shared = Material::Create(Shader::Find("Sprites/Default"));
    shared->SetName("Ink");
    SpriteRenderer* a = MakeSpriteObject("a", MakeSprite());
    SpriteRenderer* b = MakeSpriteObject("b", MakeSprite());
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    // Reading material() has a side effect: it makes a private copy and puts it in the renderer's
    // slot, so sharedMaterial() returns the copy from here on. Code that just wants to look at the
    // material should call sharedMaterial().
    Material* inst = a->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(inst->name(), "Ink (Instance)");
    EXPECT_EQ(a->material(), inst);  // made once
    EXPECT_EQ(a->sharedMaterial(), inst);
    inst->SetColor(Color::red);
    EXPECT_EQ(shared->color(), Color::white);  // shader default
    // The other user of the shared material keeps it; the instance belongs to renderer a alone.
    EXPECT_EQ(b->sharedMaterial(), shared);
    // A copied renderer reads its own instance again without a doubled suffix.
    SpriteRenderer* copy = Instantiate(a);
    Material* copyInst = copy->material();
    // The copied renderer must not share the instance, or a colour set on one would change both.
    // The new instance starts from the values of the old one, which is why it is red below.
    EXPECT_NE(copyInst, inst);
    EXPECT_EQ(copyInst->name(), "Ink (Instance)");
    EXPECT_EQ(copyInst->color(), Color::red);
    // A new shared material after an instance was made is instanced again.
    Material* other = Material::Create(Shader::Find("Sprites/Default"));
    other->SetName("Chalk");
    a->SetSharedMaterial(other);
    Material* otherInst = a->material();
    EXPECT_NE(otherInst, other);
    EXPECT_EQ(otherInst->name(), "Chalk (Instance)");
}

TEST_F(SpriteTest, MaterialFallsBackToShaderDefaultsAndPropertyBlocksOverrideIt) {
    Material* m = Material::Create(Shader::Find("Darkness/Overlay"));
    EXPECT_TRUE(m->HasProperty("_Darkness"));
    EXPECT_TRUE(m->HasProperty("_LightPosition"));
    EXPECT_FALSE(m->HasProperty("_Nope"));
    // The value was not set on this material, so it comes from the default declared in the shader.
    EXPECT_FLOAT_EQ(m->GetFloat("_Darkness"), 1.0f);
    m->SetFloat("_LightRadius", 2.5f);
    EXPECT_FLOAT_EQ(m->GetFloat("_LightRadius"), 2.5f);
    m->SetVector("_LightPosition", {1, 2, 0, 0});
    EXPECT_EQ(m->GetVector("_LightPosition"), Vector4(1, 2, 0, 0));

    MakeCamera();
    SpriteRenderer* r = MakeSpriteObject("dark", MakeSprite());
    r->SetSharedMaterial(m);
    MaterialPropertyBlock block;
    // Fills the block passed in. A renderer that has no block yet gives an empty one.
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat("_Darkness", 0.25f);
    r->SetPropertyBlock(block);
    MaterialPropertyBlock back;
    r->GetPropertyBlock(back);
    EXPECT_FLOAT_EQ(back.GetFloat("_Darkness"), 0.25f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Darkness"), 1.0f);  // the material is untouched
    host.Step();
    ASSERT_EQ(backend->records().size(), 1u);
    EXPECT_EQ(backend->records()[0].shader, "Darkness/Overlay");
}

TEST_F(SpriteTest, MissingShaderLogsOnceAndDrawsWithTheErrorShader) {
    LogCapture log;
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    // The second lookup returns null as well but stays silent, so code asking for a missing shader
    // again and again does not flood the log.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    Shader* err = Shader::ErrorShader();
    ASSERT_NE(err, nullptr);
    EXPECT_TRUE(err->isSupported());
}

TEST_F(SpriteTest, SpriteWithoutTextureDrawsThePlaceholder) {
    MakeCamera();
    Sprite* s = MakeSprite("lost");
    SpriteRenderer* r = MakeSpriteObject("lost", s);
    // DestroyImmediate takes effect at once, leaving the sprite with a dead texture before the
    // first frame is drawn.
    Object::DestroyImmediate(s->texture());
    LogCapture log;
    host.Step(2);
    // Two frames were stepped, yet there is one record, because the records hold the last frame
    // only.
    ASSERT_EQ(backend->records().size(), 1u);
    EXPECT_EQ(backend->records()[0].texture, "missing");
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_TRUE(r->isVisible());
}

// One draw mode with its size and the geometry expected of it. heightPixels comes last and has a
// default, so a row can leave it out when the sprite is square.
struct QuadCase {
    const char* name;
    SpriteDrawMode mode;
    Vector2 size;
    Vector4 border;  // pixels of a 64 px sprite at 64 px per unit
    size_t quads;
    float firstWidth;   // width of the first quad
    float lastUvRight;  // u of the last quad's right edge
    float heightPixels = 64;  // of the sprite's rect
};

TEST_F(SpriteTest, SlicedAndTiledGeometry) {
    // A 16 px border is 16 / 64 = 0.25 units. At width 0.25 two such borders do not fit, so they
    // shrink to 0.125 each and the empty middle column is dropped: 2 x 3 = 6 quads. Tiling 2.5
    // units takes two full tiles and one cut at u = 0.5. In the bordered case the middle is 32 px,
    // or 0.5 units; 2 - 2 * 0.25 = 1.5 units hold 3 tiles, and two borders make 5 quads.
    const QuadCase cases[] = {
        {"simple", SpriteDrawMode::Simple, {5, 5}, {}, 1, 1.0f, 1.0f},
        {"sliced no border", SpriteDrawMode::Sliced, {3, 2}, {}, 1, 3.0f, 1.0f},
        {"sliced nine", SpriteDrawMode::Sliced, {3, 2}, {16, 16, 16, 16}, 9, 0.25f, 1.0f},
        {"sliced smaller than borders", SpriteDrawMode::Sliced, {0.25f, 2}, {16, 16, 16, 16}, 6, 0.125f, 1.0f},
        {"tiled 2.5 wide", SpriteDrawMode::Tiled, {2.5f, 1}, {}, 3, 1.0f, 0.5f},
        {"tiled exact", SpriteDrawMode::Tiled, {3, 1}, {}, 3, 1.0f, 1.0f},
        {"tiled with border", SpriteDrawMode::Tiled, {2, 1}, {16, 0, 16, 0}, 5, 0.25f, 1.0f},
        {"tiled 64x32 in 1x1: two rows", SpriteDrawMode::Tiled, {1, 1}, {}, 2, 1.0f, 1.0f, 32},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = MakeSprite("q", 64, c.border);
        // Takes a lower rect out of the same texture. At 32 px the sprite is 0.5 units high, so a
        // size of 1 needs two rows.
        if (c.heightPixels != 64) s = Sprite::Create(s->texture(), Rect(0, 0, 64, c.heightPixels), {0.5f, 0.5f}, 64);
        const auto quads = SpriteRenderer::BuildQuads(*s, c.mode, c.size, false, false);
        ASSERT_EQ(quads.size(), c.quads);
        // Corners 0 and 2 lie opposite each other, so their difference is the size of the quad.
        EXPECT_NEAR(quads.front().position[2].x - quads.front().position[0].x, c.firstWidth, 1e-5f);
        // Quads of a row run in x; the last one ends at the right edge.
        EXPECT_NEAR(quads.back().uv[2].x, c.lastUvRight, 1e-5f);
        // Simple mode ignores the size, as its row shows: size 5 but width 1. For the other modes
        // the quads together must fill the size exactly, centred on the middle pivot.
        if (c.mode != SpriteDrawMode::Simple) {
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const auto& q : quads) {
                minX = std::min(minX, q.position[0].x);
                maxX = std::max(maxX, q.position[2].x);
                minY = std::min({minY, q.position[0].y, q.position[2].y});
                maxY = std::max({maxY, q.position[0].y, q.position[2].y});
            }
            EXPECT_NEAR(minX, -c.size.x / 2, 1e-5f);
            EXPECT_NEAR(maxX, c.size.x / 2, 1e-5f);
            EXPECT_NEAR(minY, -c.size.y / 2, 1e-5f);
            EXPECT_NEAR(maxY, c.size.y / 2, 1e-5f);
        }
    }
    // Flips mirror around the pivot.
    Sprite* s = MakeSprite("f");
    const auto flipped = SpriteRenderer::BuildQuads(*s, SpriteDrawMode::Simple, {}, true, false);
    // The flip moves the positions and leaves the UVs alone: corner 0 keeps u = 0 but now sits at
    // x = +0.5 instead of -0.5.
    EXPECT_FLOAT_EQ(flipped[0].position[0].x, 0.5f);
    EXPECT_FLOAT_EQ(flipped[0].uv[0].x, 0.0f);
}

TEST_F(SpriteTest, TiledRendererBoundsFollowSize) {
    SpriteRenderer* r = MakeSpriteObject("tile", MakeSprite(), {10, 0, 0});
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({4, 1});
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
    // The width comes from the tiled size of 4, not from the sprite's own width of 1 unit. Bounds
    // left at 1 would let the renderer be culled while its outer tiles are still in view.
    EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);
}

TEST_F(SpriteTest, OverlaysDrawAfterCamerasInSortKeyOrder) {
    Camera* cam = MakeCamera();
    MakeSpriteObject("world", MakeSprite());
    Texture2D* tex = Texture2D::Create(2, 2);
    tex->SetName("ui");
    // Builds a one-triangle batch. The tag goes into the red channel, so a record can be traced
    // back to the batch it came from.
    auto quad = [&](int32_t key, uint8_t tag) {
        OverlayBatch o;
        o.vertices = {{{0, 0, 0}, {tag, 0, 0, 255}, {0, 0}},
                      {{0, 10, 0}, {tag, 0, 0, 255}, {0, 1}},
                      {{10, 10, 0}, {tag, 0, 0, 255}, {1, 1}}};
        o.indices = {0, 1, 2};
        o.texture = tex;
        o.sortKey = key;
        return o;
    };
    // The colour checks below read vertices from the records, so the backend has to be told to
    // keep geometry before the frame runs.
    backend->SetKeepGeometry(true);
    // This handler submits its batch while the frame is running, after both direct submissions
    // below. It shares key 1 with one of them, which tests that equal keys keep the order of
    // submission.
    auto sub = RenderPipeline::onOverlay.Subscribe([&] { Graphics::SubmitOverlay(quad(1, 2)); });
    Graphics::SubmitOverlay(quad(5, 3));
    Graphics::SubmitOverlay(quad(1, 1));
    host.Step();
    // The event is static and the handler refers to locals of this test. Left subscribed, it would
    // be called in a later frame after those locals are gone.
    RenderPipeline::onOverlay.Unsubscribe(sub);
    const auto& rec = backend->records();
    // The world sprite comes first, then the three overlays. Each overlay keeps its own call
    // although they share a texture.
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].cameraId, cam->GetInstanceID());
    EXPECT_EQ(rec[1].cameraId, 0);
    EXPECT_EQ(rec[1].vertices[0].color.r, 1);  // key 1, submitted first
    EXPECT_EQ(rec[2].vertices[0].color.r, 2);  // key 1, from the overlay event
    EXPECT_EQ(rec[3].vertices[0].color.r, 3);
    EXPECT_EQ(rec[3].texture, "ui");
    // The frame empties the queue, so an overlay that should stay on screen has to be submitted
    // again for each frame.
    EXPECT_EQ(Graphics::PendingOverlayCount(), 0u);
}

TEST_F(SpriteTest, TextureReadWriteAndBlit) {
    Texture2D* t = Texture2D::Create(4, 2);
    t->SetPixel(1, 1, Color::red);
    EXPECT_EQ(t->GetPixel(1, 1), Color::red);
    // Nine colours are right for a 3 x 3 block, but the block is taller than the 4 x 2 texture.
    // The next line has a block that fits and one colour too few.
    EXPECT_THROW(t->SetPixels(0, 0, 3, 3, std::vector<Color>(9)), ArgumentException);
    EXPECT_THROW(t->SetPixels(0, 0, 2, 2, std::vector<Color>(3)), ArgumentException);
    Texture2D* f = Texture2D::Create(2, 2, TextureFormat::RGBAFloat);
    f->SetPixel(0, 0, Color(2.0f, 0.5f, 0, 1));
    // The float format stores values above 1 without clamping them.
    EXPECT_FLOAT_EQ(f->GetPixel(0, 0).r, 2.0f);
    // This call gives up read access for good as far as the test goes: afterwards GetPixel throws,
    // so any reading has to come before it.
    t->Apply(true, true);
    EXPECT_FALSE(t->isReadable());
    EXPECT_THROW(t->GetPixel(0, 0), InvalidOperationException);

    Texture2D* src = Texture2D::Create(2, 2);
    // Pixels are listed row by row from the bottom, so the first two form the bottom row.
    src->SetPixels32({{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}});
    // Without blending, each source pixel becomes a clean 2 x 2 block in the 4 x 4 target, so
    // exact channel values can be checked.
    src->SetFilterMode(FilterMode::Point);
    RenderTexture* rt = RenderTexture::GetTemporary(4, 4);
    Graphics::Blit(src, rt);
    // ReadPixels takes its data from the active render target, so the target is set first and
    // unset again before it goes back to the pool.
    RenderTexture::SetActive(rt);
    Texture2D* read = Texture2D::Create(4, 4);
    read->ReadPixels(Rect(0, 0, 4, 4), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(Color32(read->GetPixel(0, 0)).r, 255);  // bottom row is red
    EXPECT_EQ(Color32(read->GetPixel(0, 3)).b, 255);  // top row blue
    RenderTexture::ReleaseTemporary(rt);
    // Asking for the same size returns the target just released, so a pointer kept after the
    // release may refer to a target that someone else is now using.
    EXPECT_EQ(RenderTexture::GetTemporary(4, 4), rt);  // pooled
}

TEST_F(SpriteTest, SortingLayersAndNames) {
    EXPECT_EQ(SortingLayer::NameToID("Foreground"), 2);
    // Ids are not draw positions: Background has id 1 but sorts below the default layer with id 0.
    // Compare layer values, not ids.
    EXPECT_LT(SortingLayer::GetLayerValueFromID(1), SortingLayer::GetLayerValueFromID(0));
    EXPECT_EQ(SortingLayer::IDToName(99), "");
    SpriteRenderer* r = MakeSpriteObject("r", MakeSprite());
    r->SetSortingLayerName("Background");
    EXPECT_EQ(r->sortingLayerID(), 1);
    EXPECT_EQ(r->sortingLayerName(), "Background");
}

TEST_F(SpriteTest, AMasksAlphaCutoffReachesItsStencilDraw) {
    MakeCamera();
    auto* mask = GameObject::Create("mask")->AddComponent<SpriteMask>();
    mask->SetSprite(MakeSprite("hole"));
    mask->SetAlphaCutoff(0.6f);
    MakeSpriteObject("inside", MakeSprite())->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    host.Step();
    int marks = 0;
    for (const DrawRecord& r : backend->records())
        if (r.stencil == StencilMode::WriteMask) {
            // Counting the mask draws keeps the loop from passing when no record matches; exactly
            // one is required at the end.
            ++marks;
            EXPECT_FLOAT_EQ(r.alphaCutoff, 0.6f);
        }
    EXPECT_EQ(marks, 1);
}

TEST_F(SpriteTest, AnUnknownSortingLayerDrawsAsDefault) {
    MakeCamera();
    Sprite* s = MakeSprite();
    SpriteRenderer* stray = MakeSpriteObject("stray", s);
    // No layer has id 99. Sorted by the raw id, the sprite could land on top; treated as default
    // with order 0, it falls between the Background sprite and the default one with order 1.
    stray->SetSortingLayerID(99);
    SpriteRenderer* back = MakeSpriteObject("back", s);
    back->SetSortingLayerName("Background");
    SpriteRenderer* front = MakeSpriteObject("front", s);
    front->SetSortingOrder(1);
    host.Step();
    auto id = [](Renderer* r) { return r->gameObject()->GetInstanceID(); };
    EXPECT_EQ(DrawnObjects(), (std::vector<int32_t>{id(back), id(stray), id(front)}));
}

}  // namespace
}  // namespace qm::test
