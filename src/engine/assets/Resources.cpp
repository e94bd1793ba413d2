/*
 * Maps resource paths to asset paths below the Resources folder and passes them to AssetLoader.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/base/Debug.h"

namespace qm {
namespace {

// "Mobile/LanAssets" becomes "Resources/Mobile/LanAssets", and "" becomes the folder itself;
// nullopt means the path could not be normalised.
std::optional<std::string> InResources(const std::string& path) {
    auto norm = NormalizeAssetPath(path);
    if (!norm) return std::nullopt;
    return norm->empty() ? std::string(Resources::FOLDER) : std::string(Resources::FOLDER) + "/" + *norm;
}

}  // namespace

Object* Resources::Load(const std::string& path, const Type& type) {
    auto assetPath = InResources(path);
    // The empty path needs its own test, since InResources turns it into the folder, which only
    // LoadAll can use.
    if (!assetPath || path.empty()) return nullptr;
    try {
        return AssetLoader::Load(*assetPath, type);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

std::vector<Object*> Resources::LoadAll(const std::string& folder, const Type& type) {
    auto assetPath = InResources(folder);
    if (!assetPath) return {};
    return AssetLoader::LoadAll(*assetPath, type);
}

}  // namespace qm
