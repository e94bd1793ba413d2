/*
 * Holds one constant 32-bit mask per layer, in which bit n set means a collision with layer n of
 * Layer.h. Because the matrix is symmetric, a pair is written twice: letting Pallbearer (8) meet
 * Coffin (7) takes bit 7 in the Pallbearer mask and bit 8 in the Coffin mask.
 */
#pragma once
// Per layer, the mask of the layers it collides with: the record of the
// project's physics settings (assets/physics-settings.json), which the
// physics reads. The matrix is symmetric. Every mask holds the unnamed layers
// 3 and 24..31 and Water, which meets everything.
#include <cstdint>

namespace qm {

class CollisionMatrix {
public:
    CollisionMatrix() = delete;
    static constexpr int32_t ALL_LAYERS = -1;
    static constexpr int32_t NO_LAYERS = 0;

    static constexpr int32_t DefaultCollisionMask = static_cast<int32_t>(0xFF107FD9u);
    // 0xFF000018 is the smallest mask here: 0x18 is bits 3 and 4, and 0xFF at the top is bits 24
    // to 31. As bit 31 is set in each layer's mask, all of them are negative as int32_t, so test a
    // masked result against zero with != and not with >.
    static constexpr int32_t TransparentFXCollisionMask = static_cast<int32_t>(0xFF000018u);
    // The engine's "Ignore Raycast" layer, 2.
    static constexpr int32_t IgnoreRaycastCollisionMask = static_cast<int32_t>(0xFF000018u);
    static constexpr int32_t WaterCollisionMask = -1;
    static constexpr int32_t UICollisionMask = static_cast<int32_t>(0xFF000018u);
    static constexpr int32_t GroundCollisionMask = static_cast<int32_t>(0xFF025AD9u);
    static constexpr int32_t CoffinCollisionMask = static_cast<int32_t>(0xFF020E59u);
    // 0x4C19 is bits 0, 3, 4, 10, 11 and 14. Ground (bit 6) is absent, so pallbearers get no
    // contacts from the Ground layer.
    static constexpr int32_t PallbearerCollisionMask = static_cast<int32_t>(0xFF004C19u);
    static constexpr int32_t CorpseCollisionMask = static_cast<int32_t>(0xFFD1ACD9u);
    static constexpr int32_t HazardCollisionMask = static_cast<int32_t>(0xFF106F99u);
    static constexpr int32_t GraveCollisionMask = static_cast<int32_t>(0xFF106FD9u);
    static constexpr int32_t SmallPropCollisionMask = static_cast<int32_t>(0xFF107059u);
    static constexpr int32_t MovingPlatformCollisionMask = static_cast<int32_t>(0xFFA05E19u);
    static constexpr int32_t TrippingHazardCollisionMask = static_cast<int32_t>(0xFF007D59u);
    static constexpr int32_t OceanFloorCollisionMask = static_cast<int32_t>(0xFF000218u);
    static constexpr int32_t CorpseOnlyCollisionMask = static_cast<int32_t>(0xFF000218u);
    static constexpr int32_t CorpseSelfCollisionCollisionMask = static_cast<int32_t>(0xFF0200D8u);
    static constexpr int32_t LanternCollisionMask = static_cast<int32_t>(0xFF080018u);
    static constexpr int32_t DarknessCollisionMask = static_cast<int32_t>(0xFF040018u);
    // Differs from MovingPlatform just in bit 14, TrippingHazard: 0x5E19 there, 0x1E19 here.
    static constexpr int32_t MovingPlatformTeam2CollisionMask = static_cast<int32_t>(0xFFA01E19u);
    static constexpr int32_t BoatTriggerCollisionMask = static_cast<int32_t>(0xFF102018u);
    static constexpr int32_t WaterCollisionHazardCollisionMask = static_cast<int32_t>(0xFF000218u);
    static constexpr int32_t BoatCollisionHazardCollisionMask = static_cast<int32_t>(0xFF102218u);
};

}  // namespace qm
