/*
 * Reads the scene list from the content folder and caches it in one process-wide state guarded by
 * a mutex. Scenes compares the cached root with the current asset root and reads the file again
 * when they differ or after Reload; IndexOf searches the copy that Scenes returns.
 */
#include "engine/assets/BuildList.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetPaths.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

struct ListState {
    std::mutex mutex;
    bool loaded = false;
    std::string root;
    std::vector<BuildListEntry> entries;
};

ListState& State() {
    static ListState state;
    return state;
}

// A missing file gives an empty list, which Scenes caches like any other result. The nesting check
// comes before the parse, so text nested too deeply is refused before nlohmann::json works through
// it.
std::vector<BuildListEntry> Read(const std::string& root) {
    const std::string shown = Platform::BUILD_LIST_FILE;
    const fs::path file = fs::path(root) / shown;
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const std::string text = ReadTextFile(file.string());
    CheckAssetNesting(text, shown);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw AssetFileException(shown, "", "", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw AssetFileException(shown, "", "", "the file must hold {\"scenes\": [path, ...]}");
    std::vector<BuildListEntry> out;
    for (const auto& item : doc["scenes"]) {
        std::optional<std::string> path = item.is_string() ? NormalizeAssetPath(item.get<std::string>()) : std::nullopt;
        // out.size() is the index of the item being read, as each earlier item added one entry.
        if (!path || path->empty())
            throw AssetFileException(shown, "", "scenes[" + std::to_string(out.size()) + "]", "not a scene path: " + item.dump());
        // "Scenes/Demo Level" gives the name "Demo Level"; without a slash npos + 1 is 0 and the
        // whole path is the name.
        out.push_back({path->substr(path->rfind('/') + 1), *path});
    }
    return out;
}

}  // namespace

std::vector<BuildListEntry> BuildList::Scenes() {
    ListState& s = State();
    std::lock_guard lock(s.mutex);
    std::string root = AssetRoot();
    if (!s.loaded || s.root != root) {
        // If Read throws, root and loaded keep their old values, so the next call tries again.
        s.entries = Read(root);
        s.root = root;
        s.loaded = true;
    }
    return s.entries;
}

std::optional<int> BuildList::IndexOf(const std::string& nameOrPath) {
    std::vector<BuildListEntry> scenes = Scenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == nameOrPath || scenes[i].assetPath == nameOrPath) return static_cast<int>(i);
    return std::nullopt;
}

// Only marks the list as stale; the file is read by the next call of Scenes.
void BuildList::Reload() {
    std::lock_guard lock(State().mutex);
    State().loaded = false;
}

}  // namespace qm
