/*
 * Keeps one process-wide list of layers, in which a layer's position is its draw rank and its id
 * is the value callers hold. The list is built on first use; SetLayers and ResetLayers replace its
 * contents, and the lookups scan it from the front. GetLayerValueFromID turns an id into its
 * position.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace qm {

namespace {
std::vector<SortingLayer::Layer> Defaults() {
    return {{"Background", 1}, {"Default", 0}, {"Foreground", 2}, {"Overlay", 3}};
}
std::vector<SortingLayer::Layer>& List() {
    static std::vector<SortingLayer::Layer> l = Defaults();
    return l;
}
}  // namespace

const std::vector<SortingLayer::Layer>& SortingLayer::layers() { return List(); }

void SortingLayer::SetLayers(std::vector<Layer> layers) {
    if (std::none_of(layers.begin(), layers.end(), [](const Layer& l) { return l.id == 0; }))
        layers.insert(layers.begin(), {"Default", 0});
    List() = std::move(layers);
}

void SortingLayer::ResetLayers() { List() = Defaults(); }

int32_t SortingLayer::NameToID(std::string_view name) {
    for (const Layer& l : List())
        if (l.name == name) return l.id;
    return 0;
}

std::string SortingLayer::IDToName(int32_t id) {
    for (const Layer& l : List())
        if (l.id == id) return l.name;
    return {};
}

bool SortingLayer::IsValid(int32_t id) { return !IDToName(id).empty(); }

int32_t SortingLayer::GetLayerValueFromID(int32_t id) {
    const auto& l = List();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].id == id) return static_cast<int32_t>(i);
    // With the list from Defaults, id 2 gives 2 in the loop above, while an unknown id 9 lands
    // here and gives 1, the position of id 0.
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].id == 0) return static_cast<int32_t>(i);
    return 0;
}

}  // namespace qm
