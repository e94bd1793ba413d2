#pragma once
// Loads assets by asset path (see AssetFile.h for the file forms): templates
// and data assets from JSON files, other kinds through registered file
// loaders; and builds scenes for the SceneManager. Every loaded asset is
// cached by path, so loading a path again gives the same object while it
// lives. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace qm {

class AssetLoader {
public:
    // A loader of files with its suffix (".txt", ".png", ...): given the
    // file and the asset path, returns the new asset, or null when it cannot.
    // Its files are looked for in the content folder, then in the
    // streaming-assets folder.
    using FileLoader = std::function<Object*(const std::string& file, const std::string& assetPath)>;
    static void RegisterFileLoader(const std::string& suffix, FileLoader loader);

    // The asset at the path that is, or carries (a template's component), a
    // value of the wanted type; null when there is none. A bad file throws
    // AssetFileException (template cycles included).
    static Object* Load(const std::string& assetPath, const Type& wanted);
    // Every such asset below the folder, in path order; bad files are logged
    // and skipped.
    static std::vector<Object*> LoadAll(const std::string& folderAssetPath, const Type& wanted);

    // Builds the scene of the build list by name into `scene`;
    // throws AssetFileException when it is unknown or bad.
    static void BuildScene(const std::string& name, Scene scene);
    // Registers the scene builder and the build list with the SceneManager.
    static void Install();

    // Destroys every cached asset and forgets parsed files (tests, tools).
    static void UnloadAll();
};

}  // namespace qm
