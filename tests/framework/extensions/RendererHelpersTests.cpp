/*
 * Checks the bounds, rendering-layer, material and particle helpers against small scenes built in
 * a headless engine host. The fixture creates one shared sprite in SetUp, and SpriteAt hangs
 * renderers showing it under a parent, so expected bounds follow from the child positions. The
 * host is a fixture member and therefore outlives the test body that uses its objects.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {
namespace {

using GOE = GameObjectExtensions;

struct RendererHelpersTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    Sprite* sprite = nullptr;
    void SetUp() override {
        // 2 x 2 world units, pivot in the middle: unit extents.
        Texture2D* texture = Texture2D::Create(200, 200);
        sprite = Sprite::Create(texture, Rect(0, 0, 200, 200), Vector2(0.5f, 0.5f), 100.0f);
    }
    SpriteRenderer* SpriteAt(GameObject* parent, float x) {
        // A template parent gets a template child, so the same helper builds both live and stored
        // hierarchies.
        GameObject* g = parent->IsTemplate() ? GameObject::CreateTemplate("sprite") : GameObject::Create("sprite");
        g->transform()->SetParent(parent->transform(), false);
        g->transform()->SetLocalPosition(Vector3(x, 0, 0));
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        return r;
    }
};

TEST_F(RendererHelpersTest, RendererBoundsMergeAndFollowTheModes) {
    GameObject* root = GameObject::Create("root");
    SpriteAt(root, 0);
    SpriteRenderer* far = SpriteAt(root, 10);
    const Bounds b = GOE::GetBounds(root, GetBoundsMode::RenderersOnly);
    EXPECT_EQ(b.center, Vector3(5, 0, 0));
    // The sprites cover x from -1 to 1 and from 9 to 11, so the merged box runs from -1 to 11:
    // center 5, extent 6.
    EXPECT_NEAR(b.extents.x, 6.0f, 1e-5f);
    EXPECT_EQ(GOE::GetBounds(root, GetBoundsMode::CollidersOnly).extents, Vector3::zero);
    far->SetEnabled(false);
    EXPECT_EQ(GOE::GetBounds(root, GetBoundsMode::CollidersAndRenderers).center, Vector3(0, 0, 0));
    far->SetEnabled(true);
    // Deactivating the object must hide its renderer from the bounds just as disabling the
    // component did, here with the default mode.
    far->gameObject()->SetActive(false);
    EXPECT_EQ(GOE::GetBounds(root).center, Vector3(0, 0, 0));
}

TEST_F(RendererHelpersTest, StoredTemplatesCountTheirEnabledRenderers) {
    GameObject* tmpl = GameObject::CreateTemplate("template");
    SpriteAt(tmpl, 4);
    const Bounds b = GOE::GetBounds(tmpl, GetBoundsMode::RenderersOnly);
    EXPECT_EQ(b.center, Vector3(4, 0, 0));
    EXPECT_EQ(b.extents.x, 1.0f);
}

TEST_F(RendererHelpersTest, RenderingLayersAndMaterialSlots) {
    SpriteRenderer* r = SpriteAt(GameObject::Create("root"), 0);
    MiscExtensions::AddRenderingLayer(r, 3);
    MiscExtensions::AddRenderingLayer(r, 35);  // layer 3 again
    // A fresh renderer has layer 0 set, which is why bit 0 shows beside bit 3. Layer 35 wraps to
    // 35 - 32 = 3 and sets nothing new.
    EXPECT_EQ(r->renderingLayerMask(), 1u | (1u << 3));
    MiscExtensions::RemoveRenderingLayer(r, 0);
    EXPECT_EQ(r->renderingLayerMask(), 1u << 3);
    MiscExtensions::AddRenderingLayer(r, 31);
    EXPECT_EQ(r->renderingLayerMask(), (1u << 3) | (1u << 31));

    Material* a = Material::Create(static_cast<Shader*>(nullptr));
    Material* b = Material::Create(static_cast<Shader*>(nullptr));
    // Both slots start with the same material, so replacing slot 1 also shows that slot 0 stays
    // untouched.
    r->SetSharedMaterials({a, a});
    MiscExtensions::SetSharedMaterial(r, b, 1);
    EXPECT_EQ(r->sharedMaterials(), (std::vector<Material*>{a, b}));
    MiscExtensions::SetSharedMaterial(r, b, 5);  // outside: nothing replaced
    EXPECT_EQ(r->sharedMaterials(), (std::vector<Material*>{a, b}));
}

TEST_F(RendererHelpersTest, EmittingAtAPositionAndSwitchingEmission) {
    auto* ps = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
    ps->shape.enabled = false;
    MiscExtensions::Emit(ps, Vector3(3, 4, 0), Quaternion::identity, 5);
    EXPECT_EQ(ps->particleCount(), 5);
    MiscExtensions::SetEmissionEnabled(ps, false);
    EXPECT_FALSE(ps->emission.enabled);
}

}  // namespace
}  // namespace qm
