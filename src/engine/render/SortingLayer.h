#pragma once
// Sorting layers draw in list order; renderers within one layer by their
// order in layer. Each layer has a fixed id (what renderers store).
// The layers at start: "Background" (1), "Default" (0), "Foreground" (2),
// "Overlay" (3).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class SortingLayer {
public:
    struct Layer {
        std::string name;
        int32_t id = 0;
    };
    static const std::vector<Layer>& layers();
    // Replaces the list; "Default" (id 0) is kept where given or put first.
    static void SetLayers(std::vector<Layer> layers);
    static void ResetLayers();
    // 0 for an unknown name.
    static int32_t NameToID(std::string_view name);
    // Empty for an unknown id.
    static std::string IDToName(int32_t id);
    static bool IsValid(int32_t id);
    // Position in the list; an unknown id sorts as "Default".
    static int32_t GetLayerValueFromID(int32_t id);
};

}  // namespace qm
