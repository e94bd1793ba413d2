/*
 * Registers the catalogue for reflection and answers id queries from one pointer-keyed map over
 * all five arrays. The first query builds that map, so a later change to an array goes unseen
 * until Initialize runs again.
 */
#include "mobile/world/LanAssets.h"

#include "engine/reflect/TypeMacros.h"

namespace qm {

QM_REGISTER(LanAssets) {
    t.Name("LanAssets").Namespace("")
        .Field<&LanAssets::fingerprint>("fingerprint")
        .Field<&LanAssets::sprites>("sprites")
        .Field<&LanAssets::materials>("materials")
        .Field<&LanAssets::meshes>("meshes")
        .Field<&LanAssets::clips>("clips")
        .Field<&LanAssets::prefabs>("prefabs");
}

template <class T>
void LanAssets::Add(const std::vector<Ref<T>>& array) {
    // An empty slot gets no entry but keeps its place: A, null, B gives A id 0 and B id 2.
    for (size_t i = 0; i < array.size(); ++i)
        if (const T* a = array[i].Get()) _ids[a] = static_cast<int32_t>(i);
}

void LanAssets::Initialize() {
    _ids.clear();
    Add(sprites);
    Add(materials);
    Add(meshes);
    Add(clips);
    Add(prefabs);
    _built = true;
}

int32_t LanAssets::Id(const Object* asset) {
    if (asset == nullptr) return -1;
    if (!_built) Initialize();
    auto it = _ids.find(asset);
    return it == _ids.end() ? -1 : it->second;
}

int32_t LanAssets::MaterialId(const Material* material) {
    const int32_t id = Id(material);
    if (id >= 0 || material == nullptr) return id;
    std::string name = material->name();
    static constexpr std::string_view INSTANCE = " (Instance)";
    // Removes each suffix, since a copy of a copy carries several: "Rock (Instance) (Instance)"
    // becomes "Rock".
    for (size_t at; (at = name.find(INSTANCE)) != std::string::npos;) name.erase(at, INSTANCE.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material* m = materials[i].Get();
        if (m != nullptr && m->name() == name && m->shader() == material->shader()) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace qm
