/*
 * Turns asset paths into files on disk and back, and reads those files. A path goes through
 * NormalizeAssetPath before it is joined to a root folder, and a refused one counts as a file not
 * found or an empty listing. The root is one process-wide setting behind a mutex; only the
 * FindAssetFile form that takes an AssetKind reads it, the others are given their root.
 */
#include "engine/assets/AssetPaths.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

struct RootState {
    std::mutex mutex;
    std::string root;
};

// Built on first use, so static initializers in other files can already ask for it.
RootState& Root() {
    static RootState state;
    return state;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::optional<std::string> NormalizeAssetPath(std::string_view path) {
    // Compared as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would count as
    // below 0x20.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    size_t b = 0, e = path.size();
    while (b < e && path[b] == '/') ++b;
    while (e > b && path[e - 1] == '/') --e;
    std::string out(path.substr(b, e - b));
    size_t start = 0;
    // The outer slashes are gone, so an empty part means a doubled one: "a//b" gives "a", then an
    // empty part at 2, and is refused.
    while (!out.empty() && start <= out.size()) {
        size_t slash = out.find('/', start);
        std::string_view part = std::string_view(out).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string AssetRoot() {
    std::lock_guard lock(Root().mutex);
    // DataPath runs under the lock, and the mutex is not recursive: it must not call back into
    // AssetRoot or SetAssetRoot.
    return Root().root.empty() ? Platform::DataPath() : Root().root;
}

void SetAssetRoot(const std::string& folder) {
    std::lock_guard lock(Root().mutex);
    Root().root = folder;
}

std::optional<std::string> FindAssetFile(const std::string& root, const std::string& assetPath, const std::string& suffix) {
    auto norm = NormalizeAssetPath(assetPath);
    // The empty path is the folder itself; with the suffix added it would name a file called just
    // ".json".
    if (!norm || norm->empty()) return std::nullopt;
    fs::path file = fs::path(root) / (*norm + suffix);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file.string();
}

std::optional<std::string> FindAssetFile(const std::string& assetPath, AssetKind kind) {
    return FindAssetFile(AssetRoot(), assetPath, AssetSuffix(kind));
}

bool AssetListingBefore(const AssetListing& a, const AssetListing& b) {
    return a.assetPath != b.assetPath ? a.assetPath < b.assetPath : a.suffixIndex < b.suffixIndex;
}

std::vector<AssetListing> ListAssets(const std::string& rootFolder, const std::string& folderAssetPath,
                                     const std::vector<std::string>& suffixes) {
    std::vector<AssetListing> out;
    auto norm = NormalizeAssetPath(folderAssetPath);
    if (!norm) return out;
    const fs::path root(rootFolder);
    const fs::path folder = norm->empty() ? root : root / *norm;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Relative to the root, not to the listed folder, so the result can go straight to
        // FindAssetFile with the same root.
        std::string rel = it->path().lexically_relative(root).generic_string();
        // The longest matching suffix decides (".prefab.json" before ".json").
        std::optional<size_t> best;
        // "UI/Menu.prefab.json" against ".json" and ".prefab.json" takes the second and lists
        // "UI/Menu". Of equally long matches the first stays.
        for (size_t i = 0; i < suffixes.size(); ++i)
            if (EndsWith(rel, suffixes[i]) && (!best || suffixes[i].size() > suffixes[*best].size())) best = i;
        if (best && rel.size() > suffixes[*best].size())
            out.push_back({rel.substr(0, rel.size() - suffixes[*best].size()), *best, it->path().string()});
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end(), AssetListingBefore);
    return out;
}

std::string ReadTextFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IOException("cannot read " + file);
    // One buffer of the file's size (and a byte, so that the first read meets
    // the end), read in place; a file longer than it said is read on to its end.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    std::string text(ec || size >= std::string().max_size() ? 4096 : static_cast<size_t>(size) + 1, '\0');
    size_t filled = 0;
    try {
        for (;;) {
            filled += static_cast<size_t>(
                in.rdbuf()->sgetn(text.data() + filled, static_cast<std::streamsize>(text.size() - filled)));
            // A read that leaves room has met the end: 100 bytes into a buffer of 101. A full
            // buffer may mean more, so it doubles.
            if (filled < text.size()) break;
            text.resize(text.size() * 2);
        }
    } catch (const std::ios_base::failure&) {
        // Like a stream copy: a read error ends the text where it stopped.
    }
    if (in.bad()) throw IOException("cannot read " + file);
    text.resize(filled);
    return text;
}

}  // namespace qm
