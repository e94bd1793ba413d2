/*
 * Loads a material and an object template from the test data folder and checks that the authored
 * values reach the live objects. The fixture extends the render fixture: it redirects the asset
 * root once the base setup has run, and drops loaded assets and cached shaders afterwards so that
 * each test reads its data afresh.
 */
#include "RenderTestSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Instantiate.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qm::test {
namespace {

class RenderAssetTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        SetAssetRoot(QM_SOURCE_DIR "/tests/engine/render/data/assets");
        Shader::ClearCache();
    }
    // Undoes the setup in reverse: assets go first, then the shaders that loaded materials point
    // to, and the base fixture last.
    void TearDown() override {
        AssetLoader::UnloadAll();
        Shader::ClearCache();
        RenderFixture::TearDown();
    }
};

TEST_F(RenderAssetTest, MaterialAssetsCarryShaderAndValues) {
    // The cast gives null for a failed load as well as for an asset of another type, so the
    // assertion below covers both.
    auto* m = dynamic_cast<Material*>(AssetLoader::Load("Materials/Darkness", Material::StaticType()));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->shader(), nullptr);
    EXPECT_EQ(m->shader()->name(), "Darkness/Overlay");
    EXPECT_EQ(m->renderQueue(), 3100);
    EXPECT_FLOAT_EQ(m->GetFloat("_Darkness"), 0.75f);
    EXPECT_FLOAT_EQ(m->GetFloat("_LightRadius"), 0.0f);  // the shader's default
    EXPECT_EQ(m->GetVector("_LightPosition"), Vector4(1, 2, 0, 0));
    EXPECT_EQ(m->color(), Color(0, 0, 0, 1));
    // Compares pointers: the lookup by name must return the very shader the material holds, not an
    // equal copy.
    EXPECT_EQ(Shader::Find("Darkness/Overlay"), m->shader());
}

TEST_F(RenderAssetTest, TemplatesAuthorRendererCameraLineAndParticleFields) {
    auto* root = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Overlay", GameObject::StaticType()));
    ASSERT_NE(root, nullptr);
    // The checks run on the copy, so a field has to survive both loading and cloning.
    GameObject* g = Instantiate(root);
    auto* sr = g->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    ASSERT_NE(sr->sharedMaterial(), nullptr);
    // The shared material is checked before material() is called further down, because that call
    // yields a renderer's own instance with a suffixed name.
    EXPECT_EQ(sr->sharedMaterial()->name(), "Darkness");
    EXPECT_EQ(sr->color().a, 0.5f);
    EXPECT_TRUE(sr->flipX());
    EXPECT_EQ(sr->drawMode(), SpriteDrawMode::Tiled);
    EXPECT_EQ(sr->size(), Vector2(4, 2));
    EXPECT_EQ(sr->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(sr->sortingLayerName(), "Foreground");
    EXPECT_EQ(sr->sortingOrder(), 9);
    EXPECT_EQ(sr->material()->name(), "Darkness (Instance)");
    auto* line = g->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.5f);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.25f);
    auto* ps = g->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());  // playOnAwake off
    EXPECT_FLOAT_EQ(ps->main.duration, 2.0f);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 4);
    EXPECT_EQ(ps->randomSeed(), 7u);
    auto* cam = g->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 4.5f);
    EXPECT_EQ(cam->rect(), Rect(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(cam->depth(), 2.0f);
}

}  // namespace
}  // namespace qm::test
