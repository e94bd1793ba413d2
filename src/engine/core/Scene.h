#pragma once
// A handle to a loaded (or loading) scene. Handle 0 is no scene: templates
// (stored prefab assets) report it, and it is what IsValid tells apart.
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class GameObject;

struct Scene {
    int32_t handle = 0;

    bool IsValid() const;
    const std::string& name() const;     // "" for an invalid scene
    int32_t buildIndex() const;          // -1 when not from the build list
    bool isLoaded() const;
    int32_t rootCount() const;
    // Root objects in order (file order for loaded scenes).
    std::vector<GameObject*> GetRootGameObjects() const;

    bool operator==(const Scene&) const = default;
};

}  // namespace qm
