#pragma once
// Operations over 32-bit layer masks: the physics layer mask (signed) and the
// rendering-layer mask (unsigned). Only a layer number's low five bits count
// (layer 32 is layer 0, -1 is layer 31). Masks are values; the results are new.
#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/physics/LayerMask.h"

namespace qm {

namespace layer_mask_detail {

constexpr uint32_t Bit(int32_t layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }

// A layer number from a boxed 32-bit integer: an empty value throws
// ArgumentNullException, any other type InvalidCastException.
int32_t Unbox(const std::any& value);

// The shared implementation; Names reads the layer-name table of the mask kind.
template <class Mask, class Bits, std::string (*Names)(int32_t)>
struct MaskOps {
    static Bits BitsOf(Mask m) { return static_cast<Bits>(m); }
    static Mask Of(uint32_t bits) { return Mask(static_cast<Bits>(bits)); }

    static std::vector<int32_t> GetLayers(Mask mask) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 32; ++i)
            if (Contains(mask, i)) out.push_back(i);
        return out;
    }
    static std::vector<std::string> GetLayerNames(Mask mask) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < 32; ++i)
            if (Contains(mask, i)) out.push_back(Names(i));
        return out;
    }
    static std::string LayersToString(Mask mask) {
        std::string out;
        bool first = true;
        for (int32_t i = 0; i < 32; ++i)
            if (Contains(mask, i)) {
                if (!first) out += ", ";
                out += Names(i);
                first = false;
            }
        return out;
    }
    static bool Contains(Mask layerMask, int32_t layer) {
        const uint32_t m = static_cast<uint32_t>(BitsOf(layerMask));
        return (m | Bit(layer)) == m;
    }
    static bool ContainsAny(Mask layerMask, Mask mask) {
        return (static_cast<uint32_t>(BitsOf(layerMask)) & static_cast<uint32_t>(BitsOf(mask))) != 0;
    }
    static bool ContainsAll(Mask layerMask, Mask mask) {
        for (int32_t i = 0; i < 32; ++i)
            if (Contains(mask, i) && !Contains(layerMask, i)) return false;
        return true;
    }
    static Mask With(Mask mask, const std::vector<std::any>& additionalLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (const std::any& a : additionalLayers) m |= Bit(Unbox(a));
        return Of(m);
    }
    static Mask With(Mask mask, const std::vector<int32_t>& additionalLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (int32_t l : additionalLayers) m |= Bit(l);
        return Of(m);
    }
    // Values of 32-bit enumerations count as their number.
    template <class E>
        requires std::is_enum_v<E> && (sizeof(E) == 4)
    static Mask With(Mask mask, const std::vector<E>& additionalLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (E l : additionalLayers) m |= Bit(static_cast<int32_t>(l));
        return Of(m);
    }
    static Mask With(Mask mask, int32_t additionalLayer) { return Of(static_cast<uint32_t>(BitsOf(mask)) | Bit(additionalLayer)); }
    static Mask WithAll(Mask) { return Of(0xFFFFFFFFu); }
    static Mask WithNone(Mask) { return Of(0u); }
    static Mask WithOut(Mask mask, const std::vector<std::any>& unwantedLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (const std::any& a : unwantedLayers) m &= ~Bit(Unbox(a));
        return Of(m);
    }
    static Mask WithOut(Mask mask, const std::vector<int32_t>& unwantedLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (int32_t l : unwantedLayers) m &= ~Bit(l);
        return Of(m);
    }
    template <class E>
        requires std::is_enum_v<E> && (sizeof(E) == 4)
    static Mask WithOut(Mask mask, const std::vector<E>& unwantedLayers) {
        uint32_t m = static_cast<uint32_t>(BitsOf(mask));
        for (E l : unwantedLayers) m &= ~Bit(static_cast<int32_t>(l));
        return Of(m);
    }
    static Mask WithOut(Mask mask, int32_t unwantedLayer) { return Of(static_cast<uint32_t>(BitsOf(mask)) & ~Bit(unwantedLayer)); }
    static Mask Inverse(Mask mask) { return Of(~static_cast<uint32_t>(BitsOf(mask))); }
};

std::string PhysicsLayerName(int32_t layer);
// The renderer keeps no rendering-layer names: every layer has the empty name.
std::string RenderingLayerName(int32_t layer);

}  // namespace layer_mask_detail

// The physics layer mask; names from the physics layer table.
class LayerMaskExtensions
    : public layer_mask_detail::MaskOps<LayerMask, int32_t, &layer_mask_detail::PhysicsLayerName> {};

// The renderer's rendering-layer mask (Renderer::renderingLayerMask).
class RenderingLayerMaskExtensions
    : public layer_mask_detail::MaskOps<uint32_t, uint32_t, &layer_mask_detail::RenderingLayerName> {};

}  // namespace qm
