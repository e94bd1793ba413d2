/*
 * Turns each number of Layer.h into a single-bit mask at compile time, for calls such as the
 * ground raycasts of LevelManager. Masks of several layers are made by OR: Ground | Coffin is 64 |
 * 128 = 192.
 */
#pragma once
// One layer mask per named layer: bit (layer AND 31), so IgnoreRaycast (-1)
// is bit 31 and no shift ever runs by a negative count.
#include <cstdint>

#include "game/play/session/Layer.h"

namespace qm {

namespace layer_masks_detail {
// Shifts an unsigned 1, so that reaching bit 31 does not overflow a signed int. Layer 6 gives 64;
// layer -1 becomes 0xFFFFFFFF, AND 31 is 31, and the result is the lowest int32_t, a negative
// mask. Numbers past 31 wrap round: 32 gives bit 0, the same as Default.
constexpr int32_t Of(int32_t layer) { return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u)); }
}  // namespace layer_masks_detail

class LayerMasks {
public:
    LayerMasks() = delete;
    // Forwards to the free function because the constants below need it while the class is still
    // incomplete, when a constexpr member function cannot yet be used in their initializers.
    static constexpr int32_t Of(int32_t layer) { return layer_masks_detail::Of(layer); }

    static constexpr int32_t Default = layer_masks_detail::Of(Layer::Default);
    static constexpr int32_t TransparentFX = layer_masks_detail::Of(Layer::TransparentFX);
    static constexpr int32_t IgnoreRaycast = layer_masks_detail::Of(Layer::IgnoreRaycast);
    static constexpr int32_t Water = layer_masks_detail::Of(Layer::Water);
    static constexpr int32_t UI = layer_masks_detail::Of(Layer::UI);
    static constexpr int32_t Ground = layer_masks_detail::Of(Layer::Ground);
    static constexpr int32_t Coffin = layer_masks_detail::Of(Layer::Coffin);
    static constexpr int32_t Pallbearer = layer_masks_detail::Of(Layer::Pallbearer);
    static constexpr int32_t Corpse = layer_masks_detail::Of(Layer::Corpse);
    static constexpr int32_t Hazard = layer_masks_detail::Of(Layer::Hazard);
    static constexpr int32_t Grave = layer_masks_detail::Of(Layer::Grave);
    static constexpr int32_t SmallProp = layer_masks_detail::Of(Layer::SmallProp);
    static constexpr int32_t MovingPlatform = layer_masks_detail::Of(Layer::MovingPlatform);
    static constexpr int32_t TrippingHazard = layer_masks_detail::Of(Layer::TrippingHazard);
    static constexpr int32_t OceanFloor = layer_masks_detail::Of(Layer::OceanFloor);
    static constexpr int32_t CorpseOnly = layer_masks_detail::Of(Layer::CorpseOnly);
    static constexpr int32_t CorpseSelfCollision = layer_masks_detail::Of(Layer::CorpseSelfCollision);
    static constexpr int32_t Lantern = layer_masks_detail::Of(Layer::Lantern);
    static constexpr int32_t Darkness = layer_masks_detail::Of(Layer::Darkness);
    static constexpr int32_t MovingPlatformTeam2 = layer_masks_detail::Of(Layer::MovingPlatformTeam2);
    static constexpr int32_t BoatTrigger = layer_masks_detail::Of(Layer::BoatTrigger);
    static constexpr int32_t WaterCollisionHazard = layer_masks_detail::Of(Layer::WaterCollisionHazard);
    static constexpr int32_t BoatCollisionHazard = layer_masks_detail::Of(Layer::BoatCollisionHazard);
    // As int32_t, -1 has all 32 bits set, so it includes the unnamed layers too.
    static constexpr int32_t ALL_LAYERS = -1;
    static constexpr int32_t NO_LAYERS = 0;
};

}  // namespace qm
