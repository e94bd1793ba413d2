/*
 * Names the layer numbers that LayerMasks turns into bits and that give the bit positions in
 * CollisionMatrix. These are indices and not masks: Ground is 6, while its mask is 64, so a
 * raycast needs the LayerMasks value.
 */
#pragma once
// The game's physics layer numbers. Layers 2, 3 and 24 to 31 have no name
// here; IgnoreRaycast is -1, which every mask reads as bit 31.
#include <cstdint>

namespace qm {

class Layer {
public:
    Layer() = delete;
    static constexpr int32_t Default = 0;
    static constexpr int32_t TransparentFX = 1;
    // Taken AND 31, -1 becomes 31. It is therefore a different layer from the engine's own layer
    // 2, which CollisionMatrix describes under the same name.
    static constexpr int32_t IgnoreRaycast = -1;
    static constexpr int32_t Water = 4;
    static constexpr int32_t UI = 5;
    static constexpr int32_t Ground = 6;
    static constexpr int32_t Coffin = 7;
    static constexpr int32_t Pallbearer = 8;
    static constexpr int32_t Corpse = 9;
    static constexpr int32_t Hazard = 10;
    static constexpr int32_t Grave = 11;
    static constexpr int32_t SmallProp = 12;
    static constexpr int32_t MovingPlatform = 13;
    static constexpr int32_t TrippingHazard = 14;
    static constexpr int32_t OceanFloor = 15;
    static constexpr int32_t CorpseOnly = 16;
    static constexpr int32_t CorpseSelfCollision = 17;
    static constexpr int32_t Lantern = 18;
    static constexpr int32_t Darkness = 19;
    static constexpr int32_t MovingPlatformTeam2 = 20;
    static constexpr int32_t BoatTrigger = 21;
    static constexpr int32_t WaterCollisionHazard = 22;
    static constexpr int32_t BoatCollisionHazard = 23;
};

}  // namespace qm
