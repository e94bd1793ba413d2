/*
 * Checks how a ground tile lays out its sprites and box collider from a width, a collider height
 * and optional end caps. A cap adds one unit outside the width, so the collider and secondary
 * sprites grow by one and their centre moves half a unit toward that side. The fixture builds a
 * tile by hand; its first step runs the layout, and later changes take effect through Regenerate.
 * The final test runs the same rules on a tile template loaded as an asset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/reflect/Type.h"
#include "framework/extensions/EditorAnnotations.h"
#include "game/level/GroundTile.h"

namespace qm {
namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

// A sprite of the given texture-rectangle size in pixels.
Sprite* SpriteOf(float width, float height) {
    // The texture size stays the same; only the rectangle decides the sprite's aspect, height
    // divided by width.
    Texture2D* texture = Texture2D::Create(512, 512);
    return Sprite::Create(texture, Rect(0, 0, width, height), {0.5f, 0.5f});
}

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

class GroundTileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tile has to exist before the renderers, because Renderer parents each new object to
        // it.
        GameObject* g = GameObject::Create("Tile");
        g->transform()->SetPosition({20, 0, 0});
        box = g->AddComponent<BoxCollider>();
        tile = g->AddComponent<GroundTile>();
        main = Renderer("Main", SpriteOf(200, 100));        // aspect 0.5
        shade = Renderer("Shade", SpriteOf(100, 100));      // aspect 1
        // The x of 7 should be replaced by the layout, while y and z should survive it.
        shade->transform()->SetLocalPosition({7, 0.3f, 0.1f});
        left = Renderer("Left cap", SpriteOf(100, 300));    // aspect 3
        right = Renderer("Right cap", SpriteOf(100, 100));  // aspect 1
        tile->SetWidth(4);
        tile->SetColliderHeight(0.8f);
        tile->SetMainTilingSprite(main);
        // The main sprite is in this list too, yet it must be laid out by its own rule and not by
        // the one for the others.
        tile->SetTilingSprites({main, shade});
    }
    SpriteRenderer* Renderer(const char* name, Sprite* sprite) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(tile->transform(), false);
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetDrawMode(SpriteDrawMode::Tiled);
        return r;
    }
    EngineTestHost host{Headless()};
    GroundTile* tile = nullptr;
    BoxCollider* box = nullptr;
    SpriteRenderer *main = nullptr, *shade = nullptr, *left = nullptr, *right = nullptr;
};

TEST_F(GroundTileTest, TheSpriteOffsetPutsAUnitWideTileOnTheBaseline) {
    struct Case {
        // The offset is (height / width - 1) / 2, which puts the bottom edge at -0.5 for every
        // aspect. At 100x300 the tile is 3 high with its centre at 1, so its bottom is 1 - 1.5 =
        // -0.5.
        float width, height, offset;
    } cases[] = {{100, 100, 0}, {200, 100, -0.25f}, {100, 300, 1}, {64, 96, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(GroundTile::GetSpriteVerticalOffset(SpriteOf(c.width, c.height)), c.offset, 1e-6f);
    }
    // Without a sprite the offset is 0 and nothing is thrown.
    EXPECT_EQ(GroundTile::GetSpriteVerticalOffset(nullptr), 0.0f);
}

TEST_F(GroundTileTest, CapsWidenTheStripAndTheColliderOutsideTheWidth) {
    struct Case {
        bool left, right;
        // The width is 4 plus one per cap, and the centre is half the difference between right and
        // left: a left cap alone gives 5 and -0.5.
        float colliderWidth, centre;
    } cases[] = {{true, true, 6, 0}, {true, false, 5, -0.5f}, {false, true, 5, 0.5f}, {false, false, 4, 0}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " right " << c.right);
        tile->SetLeftEdge(c.left, left);
        tile->SetRightEdge(c.right, right);
        // The first case tests the layout done at start; the later ones change the caps of a
        // running tile and must ask for a new layout.
        if (first) {
            host.Step(1);  // laid out at start
            first = false;
        } else {
            tile->Regenerate();
        }
        ExpectNear(box->size(), {c.colliderWidth, 0.8f, 1});
        ExpectNear(box->center(), {c.centre, 0, 0});
        // The main sprite spans the width on the baseline; the others span the caps too.
        ExpectNear(main->transform()->localPosition(), {0, -0.25f, 0});
        // One unit of width at aspect 0.5 is half a unit high, which also gives the -0.25 above.
        // The caps do not change this sprite.
        EXPECT_TRUE(main->size() == Vector2(4, 0.5f));
        // Only x follows the centre; the 0.3 and 0.1 from the fixture are kept.
        ExpectNear(shade->transform()->localPosition(), {c.centre, 0.3f, 0.1f});
        EXPECT_TRUE(shade->size() == Vector2(c.colliderWidth, 1));
        EXPECT_EQ(left->gameObject()->activeSelf(), c.left);
        EXPECT_EQ(right->gameObject()->activeSelf(), c.right);
        // A cap's centre is half the width plus half a unit out: 4 / 2 + 0.5 = 2.5. Its height
        // follows its own aspect, so the left cap at aspect 3 sits at y = 1. An unwanted cap is
        // inactive and its position is not checked.
        if (c.left) ExpectNear(left->transform()->localPosition(), {-2.5f, 1, 0});
        if (c.right) ExpectNear(right->transform()->localPosition(), {2.5f, 0, 0});
    }
}

TEST_F(GroundTileTest, TheColliderIsGroundWhereTheStripIs) {
    tile->SetLeftEdge(true, left);
    tile->SetRightEdge(false, right);
    host.Step(1);
    // The tile at x = 20 with a left cap covers x from 17 to 22, its top at 0.4.
    for (float x : {17.1f, 20.0f, 21.9f}) {
        SCOPED_TRACE(x);
        RaycastHit hit;
        // The left end is 20 - 2 - 1 = 17, the right end 20 + 2 = 22, and the top half of the 0.8
        // height. The outer probes lie 0.1 inside these ends, and the misses below 0.1 outside
        // them.
        ASSERT_TRUE(Physics::Raycast({x, 5, 0}, Vector3::down, hit, 10));
        EXPECT_NEAR(hit.point.y, 0.4f, 1e-3f);
    }
    EXPECT_FALSE(Physics::Raycast({16.9f, 5, 0}, Vector3::down, 10));
    EXPECT_FALSE(Physics::Raycast({22.1f, 5, 0}, Vector3::down, 10));
}

TEST_F(GroundTileTest, ACapsSpriteFieldShowsOnlyWhileTheCapIsWanted) {
    struct Case {
        const char* field;
        bool left;
    } cases[] = {{"_leftEdgeSprite", true}, {"_rightEdgeSprite", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Looked up by its reflected name, so renaming the field means changing the string here as
        // well.
        const FieldInfo* field = TypeOf<GroundTile>().GetField(c.field);
        ASSERT_NE(field, nullptr);
        const auto* exposeIf = field->GetAttribute<ExposeIfAttribute>();
        ASSERT_NE(exposeIf, nullptr);
        // Trying both values shows that the condition follows the tile's current state and is not
        // fixed.
        for (bool wanted : {false, true}) {
            if (c.left) tile->SetLeftEdge(wanted, left);
            else tile->SetRightEdge(wanted, right);
            EXPECT_EQ(exposeIf->EvaluateCondition(*tile), wanted);
        }
    }
}

TEST_F(GroundTileTest, MissingPartsAreSkipped) {
    LogCapture log;
    main->SetSprite(nullptr);
    tile->SetTilingSprites({main, nullptr, shade});
    // A cap that is wanted but has no renderer still takes up its unit: the strip below is 4 + 1 =
    // 5 wide and centred at -0.5.
    tile->SetLeftEdge(true, nullptr);
    tile->SetRightEdge(false, nullptr);
    // The fixture's box pointer must not be used after this; the layout has to cope without a
    // collider.
    Object::DestroyImmediate(box);
    host.Step(1);
    ExpectNear(shade->transform()->localPosition(), {-0.5f, 0.3f, 0.1f});
    EXPECT_TRUE(shade->size() == Vector2(5, 1));
    EXPECT_TRUE(main->size() == Vector2(1, 1));  // no sprite: left as it was
    EXPECT_TRUE(log.Entries().empty());
    // A bare tile lays out nothing and says nothing.
    GameObject::Create("Bare")->AddComponent<GroundTile>();
    host.Step(1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(GroundTileTemplateTest, TheGroundTileTemplateLaysItselfOutOnTheGroundLayer) {
    EngineTestHost host{Headless()};
    // The loader has to be installed before the template is asked for.
    AssetLoader::Install();
    LogCapture log;
    // The cast gives null for a failed load as well as for an asset of another type, so the next
    // check covers both.
    auto* source = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Ground Tile", GameObject::StaticType()));
    ASSERT_NE(source, nullptr);
    // The changes go to a copy, so the loaded template keeps its own width.
    GameObject* tile = Instantiate(source, Vector3(10, -0.5f, 0), Quaternion::identity);
    auto* ground = tile->GetComponent<GroundTile>();
    // Set before the first step, so the layout done at start already uses it.
    ground->SetWidth(12);
    host.Step(1);
    // The earth sprite is square: a strip one unit high on the baseline, its caps outside the width.
    auto* strip = tile->transform()->Find("Tiles")->gameObject()->GetComponent<SpriteRenderer>();
    ASSERT_NE(strip->sprite(), nullptr);
    EXPECT_TRUE(strip->size() == Vector2(12, 1));
    // Half of 12 plus half a unit is 6.5. With both caps the collider is 12 + 2 = 14 wide.
    ExpectNear(tile->transform()->Find("Left Edge")->localPosition(), {-6.5f, 0, 0});
    ExpectNear(tile->transform()->Find("Right Edge")->localPosition(), {6.5f, 0, 0});
    ExpectNear(tile->GetComponent<BoxCollider>()->size(), {14, 1, 1});
    EXPECT_EQ(tile->layer(), 6);
    // Standing on it: its top at y = 0 from x = 3 to 17.
    RaycastHit hit;
    // The tile is at y = -0.5 and its collider is 1 high, which puts the top at 0. It reaches 7 to
    // each side of x = 10, so 16.9 hits and 17.1 misses.
    ASSERT_TRUE(Physics::Raycast({16.9f, 5, 0}, Vector3::down, hit, 10));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({17.1f, 5, 0}, Vector3::down, 10));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
    // Runs while the host still exists, since the host is destroyed only when the test returns.
    AssetLoader::UnloadAll();
}

}  // namespace
}  // namespace qm
