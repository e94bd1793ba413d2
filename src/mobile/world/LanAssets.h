#pragma once
// The catalogue that turns sprites, materials, meshes, audio clips and
// templates into small integer ids both phones agree on. An id is the index
// within its own array; -1 stands for none or an asset outside the catalogue.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace qm {

class LanAssets : public ScriptableObject {
    QM_OBJECT(LanAssets, ScriptableObject)
public:
    // Compared for equality by both phones; a short hash without "|".
    std::string fingerprint;
    std::vector<Ref<Sprite>> sprites;
    std::vector<Ref<Material>> materials;
    std::vector<Ref<Mesh>> meshes;
    std::vector<Ref<AudioClip>> clips;
    std::vector<Ref<GameObject>> prefabs;

    // Builds the map anew from the five arrays; an element listed twice keeps
    // its last index.
    void Initialize();
    // -1 for none or an object outside the catalogue.
    int32_t Id(const Object* asset);
    // Id, or for a run-time copy ("Name (Instance)") the first catalogue
    // material of that name with the same shader.
    int32_t MaterialId(const Material* material);

    template <class T>
    static T* At(const std::vector<Ref<T>>& array, int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= array.size()) return nullptr;
        return array[static_cast<size_t>(index)].Get();
    }

private:
    template <class T>
    void Add(const std::vector<Ref<T>>& array);

    std::unordered_map<const Object*, int32_t> _ids;
    bool _built = false;
};

}  // namespace qm
