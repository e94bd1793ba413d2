/*
 * Keeps one table of 32 layer names and turns names into layer numbers and bit masks. Lookups and
 * renames share that table, so SetLayerName changes what later GetMask calls find.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace qm {

namespace {

std::array<std::string, 32>& Names() {
    // Built on first use, so calls made during static initialisation find it ready.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

QM_REGISTER(LayerMask) {
    t.Name("LayerMask").Namespace("").ValueType().Field<&LayerMask::value>("value");
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        int32_t layer = NameToLayer(name);
        // "Default" (0) and "UI" (5) give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int32_t>(mask);
}

std::string LayerMask::LayerToName(int32_t layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<size_t>(layer)];
}

int32_t LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match layer 3.
    if (layerName.empty()) return -1;
    for (size_t i = 0; i < 32; ++i)
        if (Names()[i] == layerName) return static_cast<int32_t>(i);
    return -1;
}

void LayerMask::SetLayerName(int32_t layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace qm
