/*
 * Checks that the game's layer numbers, layer masks and recorded collision rows agree with each
 * other and with what the physics world holds once the project settings are applied. The LAYERS
 * table ties the constants together, and most tests walk it: one compares the masks alone, one
 * reads the rows back from the physics, one checks the recorded rows against each other. The last
 * two state the outcome in terms of play, first as pairs of layers and then with bodies dropped on
 * a slab. A new layer needs its row in the table to be covered.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/session/CollisionMatrix.h"
#include "game/play/session/Layer.h"
#include "game/play/session/LayerMasks.h"

namespace qm {
namespace {

// One layer as seen from three places: its number, its mask and its collision row, in which bit b
// is set when the layer collides with layer b.
struct NamedLayer {
    const char* name;
    int32_t layer;      // as the physics numbers it
    int32_t mask;       // LayerMasks
    int32_t collision;  // CollisionMatrix
};

// IgnoreRaycast is -1 to the game; its collision row is the engine's layer 2.
const NamedLayer LAYERS[] = {
    {"Default", Layer::Default, LayerMasks::Default, CollisionMatrix::DefaultCollisionMask},
    {"TransparentFX", Layer::TransparentFX, LayerMasks::TransparentFX, CollisionMatrix::TransparentFXCollisionMask},
    {"Ignore Raycast", 2, LayerMasks::IgnoreRaycast, CollisionMatrix::IgnoreRaycastCollisionMask},
    {"Water", Layer::Water, LayerMasks::Water, CollisionMatrix::WaterCollisionMask},
    {"UI", Layer::UI, LayerMasks::UI, CollisionMatrix::UICollisionMask},
    {"Ground", Layer::Ground, LayerMasks::Ground, CollisionMatrix::GroundCollisionMask},
    {"Coffin", Layer::Coffin, LayerMasks::Coffin, CollisionMatrix::CoffinCollisionMask},
    {"Pallbearer", Layer::Pallbearer, LayerMasks::Pallbearer, CollisionMatrix::PallbearerCollisionMask},
    {"Corpse", Layer::Corpse, LayerMasks::Corpse, CollisionMatrix::CorpseCollisionMask},
    {"Hazard", Layer::Hazard, LayerMasks::Hazard, CollisionMatrix::HazardCollisionMask},
    {"Grave", Layer::Grave, LayerMasks::Grave, CollisionMatrix::GraveCollisionMask},
    {"SmallProp", Layer::SmallProp, LayerMasks::SmallProp, CollisionMatrix::SmallPropCollisionMask},
    {"MovingPlatform", Layer::MovingPlatform, LayerMasks::MovingPlatform, CollisionMatrix::MovingPlatformCollisionMask},
    {"TrippingHazard", Layer::TrippingHazard, LayerMasks::TrippingHazard, CollisionMatrix::TrippingHazardCollisionMask},
    {"OceanFloor", Layer::OceanFloor, LayerMasks::OceanFloor, CollisionMatrix::OceanFloorCollisionMask},
    {"CorpseOnly", Layer::CorpseOnly, LayerMasks::CorpseOnly, CollisionMatrix::CorpseOnlyCollisionMask},
    {"CorpseSelfCollision", Layer::CorpseSelfCollision, LayerMasks::CorpseSelfCollision,
     CollisionMatrix::CorpseSelfCollisionCollisionMask},
    {"Lantern", Layer::Lantern, LayerMasks::Lantern, CollisionMatrix::LanternCollisionMask},
    {"Darkness", Layer::Darkness, LayerMasks::Darkness, CollisionMatrix::DarknessCollisionMask},
    {"MovingPlatformTeam2", Layer::MovingPlatformTeam2, LayerMasks::MovingPlatformTeam2,
     CollisionMatrix::MovingPlatformTeam2CollisionMask},
    {"BoatTrigger", Layer::BoatTrigger, LayerMasks::BoatTrigger, CollisionMatrix::BoatTriggerCollisionMask},
    {"WaterCollisionHazard", Layer::WaterCollisionHazard, LayerMasks::WaterCollisionHazard,
     CollisionMatrix::WaterCollisionHazardCollisionMask},
    {"BoatCollisionHazard", Layer::BoatCollisionHazard, LayerMasks::BoatCollisionHazard,
     CollisionMatrix::BoatCollisionHazardCollisionMask},
};

// Valid for 0 to 31 only; the unsigned 1 keeps the shift to bit 31 well defined. A negative layer
// must not come here, which is one reason the table lists Ignore Raycast as 2 and not as the
// game's -1. Bit(6) is 64, the Ground mask.
uint32_t Bit(int32_t layer) { return 1u << layer; }

class LayerSettingsTest : public ::testing::Test {
protected:
    // The collision matrix is in place only after this call. A fatal failure in SetUp keeps the
    // test body from running, so no test goes on to judge default settings.
    void SetUp() override { ASSERT_TRUE(PhysicsSettings::ApplyProjectSettings()); }
    // The row of a layer as the physics world has it.
    static uint32_t WorldRow(int32_t layer) {
        // The physics stores which pairs to ignore, while the game records which pairs collide, so
        // the flag is inverted. A layer that ignores nothing gives 0xFFFFFFFF.
        uint32_t row = 0;
        for (int32_t b = 0; b < 32; ++b)
            if (!Physics::GetIgnoreLayerCollision(layer, b)) row |= Bit(b);
        return row;
    }
    EngineTestHost host;
};

// Compares constants only, so it needs neither the engine host nor the project settings.
TEST(LayerMasksTest, EachMaskIsTheBitOfItsLayerAndIgnoreRaycastIsBit31) {
    for (const NamedLayer& l : LAYERS) {
        SCOPED_TRACE(l.name);
        // The one exception to the rule: the mask of Ignore Raycast is bit 31, although its
        // collision row belongs to layer 2, whose own bit would be 4.
        const uint32_t expected = l.layer == 2 ? 0x80000000u : Bit(l.layer);
        EXPECT_EQ(static_cast<uint32_t>(l.mask), expected);
    }
    // Literal values pin the numbering itself, which the loop cannot do because it derives both
    // sides from the constants: 64 is bit 6 and 0x800000 is bit 23.
    EXPECT_EQ(LayerMasks::Ground, 64);
    EXPECT_EQ(LayerMasks::BoatCollisionHazard, 0x800000);
    EXPECT_EQ(Layer::IgnoreRaycast, -1);
    EXPECT_EQ(LayerMasks::ALL_LAYERS, -1);
    EXPECT_EQ(LayerMasks::NO_LAYERS, 0);
}

TEST_F(LayerSettingsTest, ThePhysicsNamesTheLayersAndHoldsTheMatrixTheGameRecords) {
    for (const NamedLayer& l : LAYERS) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(LayerMask::LayerToName(l.layer), l.name);
        EXPECT_EQ(WorldRow(l.layer), static_cast<uint32_t>(l.collision));
    }
    // Layers without a name keep the default of colliding with all 32 layers.
    for (int32_t unnamed : {3, 24, 31}) EXPECT_EQ(WorldRow(unnamed), 0xFFFFFFFFu) << unnamed;
}

TEST_F(LayerSettingsTest, TheMatrixIsSymmetric) {
    uint32_t rows[32] = {};
    // Rows start full because unnamed layers collide with everything; the named ones are then
    // overwritten. Named rows must therefore keep their bits for unnamed layers set: bit 3 of
    // Ground's row has to match bit 6 of row 3, which is 1.
    for (int32_t a = 0; a < 32; ++a) rows[a] = 0xFFFFFFFFu;
    for (const NamedLayer& l : LAYERS) rows[l.layer] = static_cast<uint32_t>(l.collision);
    // Bit b of row a and bit a of row b describe the same pair, so they have to be equal. A change
    // to one collision mask needs the matching change in the other layer's mask.
    for (int32_t a = 0; a < 32; ++a)
        for (int32_t b = 0; b < 32; ++b)
            EXPECT_EQ((rows[a] >> b) & 1u, (rows[b] >> a) & 1u) << a << " and " << b;
}

TEST_F(LayerSettingsTest, TheCarryingPairsCollideAsTheGameNeeds) {
    struct Pair {
        int32_t a, b;
        bool collide;
    } pairs[] = {
        {Layer::Corpse, Layer::Ground, true},   {Layer::Corpse, Layer::Coffin, true},
        {Layer::Corpse, Layer::Grave, true},    {Layer::Corpse, Layer::Pallbearer, false},
        {Layer::Coffin, Layer::Ground, true},   {Layer::Coffin, Layer::Grave, true},
        {Layer::Coffin, Layer::Pallbearer, false}, {Layer::Coffin, Layer::Coffin, false},
        {Layer::Pallbearer, Layer::Ground, false}, {Layer::Pallbearer, Layer::Pallbearer, false},
        {Layer::Pallbearer, Layer::Default, true}, {Layer::Corpse, Layer::Default, true},
        {Layer::Corpse, Layer::OceanFloor, true},  {Layer::Corpse, Layer::WaterCollisionHazard, true},
        {Layer::Water, Layer::Corpse, true},       {Layer::Water, Layer::Pallbearer, true},
    };
    // Asked in both orders, since the answer for a pair must not depend on which layer is named
    // first.
    for (const Pair& p : pairs) {
        SCOPED_TRACE(LayerMask::LayerToName(p.a) + " with " + LayerMask::LayerToName(p.b));
        EXPECT_EQ(!Physics::GetIgnoreLayerCollision(p.a, p.b), p.collide);
        EXPECT_EQ(!Physics::GetIgnoreLayerCollision(p.b, p.a), p.collide);
    }
}

// A body of each layer dropped on a ground slab: the corpse and the coffin
// land on it, a pallbearer body falls through.
TEST_F(LayerSettingsTest, BodiesLandOnTheGroundByTheirLayer) {
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(Layer::Ground);
    // The slab is centred on the origin and 1 thick, so its top is at y = 0.5. It has no Rigidbody
    // and stays where it is.
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));
    struct Drop {
        int32_t layer;
        bool lands;
    } drops[] = {{Layer::Corpse, true}, {Layer::Coffin, true}, {Layer::Pallbearer, false}};
    std::vector<GameObject*> bodies;
    // Bodies go to x = -6, 0 and 6: all above the slab, which reaches from -10 to 10, and far
    // enough apart not to touch each other.
    float x = -6;
    for (const Drop& d : drops) {
        GameObject* body = GameObject::Create(LayerMask::LayerToName(d.layer));
        body->SetLayer(d.layer);
        body->transform()->SetPosition(Vector3(x, 2, 0));
        body->AddComponent<BoxCollider>();
        body->AddComponent<Rigidbody>();
        bodies.push_back(body);
        x += 6;
    }
    // 150 steps of 0.02 are three seconds, time for the bodies to land and settle, or to drop well
    // below the slab.
    host.Step(150, 0.02f);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i]->name());
        // Bodies were added in the order of drops, so the same index serves both. A body that
        // lands rests with its centre at 1.0, the slab's top at 0.5 plus half its own height of 1;
        // one that ends below -5 has gone through.
        const float y = bodies[i]->transform()->position().y;
        if (drops[i].lands) EXPECT_NEAR(y, 1.0f, 0.05f);
        else EXPECT_LT(y, -5.0f);
    }
}

}  // namespace
}  // namespace qm
