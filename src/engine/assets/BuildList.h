#pragma once
// The build list: the scenes of the game in build-index order, read from
// "build-list.json" in the content folder: {"scenes": ["Scenes/Demo Level", ...]}
// (asset paths of *.scene.json files). A scene's name is the last part of
// its path.
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct BuildListEntry {
    std::string name;
    std::string assetPath;
};

class BuildList {
public:
    // The entries; read on first use and again after the content folder
    // changes. A missing file is an empty list; a bad one throws
    // AssetFileException.
    static std::vector<BuildListEntry> Scenes();
    // Build index of a scene by name or by asset path; the first entry wins.
    static std::optional<int> IndexOf(const std::string& nameOrPath);
    static void Reload();
};

}  // namespace qm
