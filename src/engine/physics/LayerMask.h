#pragma once
// A set of the 32 physics layers (bit n for layer n), and the project's layer names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/reflect/TypeMacros.h"
#include "engine/reflect/Type.h"

namespace qm {

struct LayerMask {
    QM_TYPE(LayerMask, ::qm::NoBase)

    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}  // NOLINT(google-explicit-constructor)
    constexpr operator int32_t() const { return value; }  // NOLINT(google-explicit-constructor)

    // The mask of the named layers; unknown names are skipped.
    static int32_t GetMask(std::initializer_list<std::string_view> layerNames);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int32_t layer);
    // -1 for an unknown name.
    static int32_t NameToLayer(std::string_view layerName);
    // Project setting: names layer 0..31 (others are ignored).
    static void SetLayerName(int32_t layer, std::string name);
};

}  // namespace qm
